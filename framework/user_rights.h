// The user's rights on the current screen, from the server package ORVAN.PKG_ORVAN
// (1 = denied). Read by the list and record bases at every show.
#pragma once

class TComponent;

struct TDireitosUsuario {
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};

// Runs the rights statement on "Data_Base" with a statement owned by `owner` and freed before
// returning (also on failure, whose database error reaches the caller).
TDireitosUsuario LeDireitosUsuario(TComponent* owner);
