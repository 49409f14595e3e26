/*
 * Fetches the three denials from the server package in one row and turns them into flags.
 */
#include "framework/user_rights.h"

#include <memory>

#include "platform/db/query.h"

TDireitosUsuario LeDireitosUsuario(TComponent* owner) {
  std::unique_ptr<TQuery> q(new TQuery(owner));
  q->SetDatabaseName("Data_Base");
  q->SQL().Add(
      "SELECT NVL(orvan.pkg_orvan.get_NO_INSERT,0) NO_INSERT, "
      "NVL(orvan.pkg_orvan.get_NO_UPDATE,0) NO_UPDATE, "
      "NVL(orvan.pkg_orvan.get_NO_DELETE,0) NO_DELETE from DUAL");
  q->Open();
  TDireitosUsuario d;
  // NVL makes an unset denial 0 and only 1 denies, so an unset right stays allowed.
  d.NO_Insert = q->FieldByName("NO_INSERT")->AsInteger() == 1;
  d.NO_Update = q->FieldByName("NO_UPDATE")->AsInteger() == 1;
  d.NO_Delete = q->FieldByName("NO_DELETE")->AsInteger() == 1;
  return d;
}
