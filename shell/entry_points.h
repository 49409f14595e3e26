// The export table as data (from shell/entry_points.def): every entry point with its ordinal,
// and whether it is exported today. shell/exports.map lists exactly the exported names.
#pragma once
#include <vector>

struct TEntryPoint {
  int Ordinal;
  const char* Name;
  bool Exported;  // false: a print edition not built yet
};

const std::vector<TEntryPoint>& TabelaEntryPoints();
