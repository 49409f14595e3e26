// The host database stand-in: the ORVAN schemas (tables, views, sequences, reference rows), the
// host's server packages and functions, and demo data. The SQL is embedded in the library, so
// callers work from any directory.
//
// Failures raise EDatabaseError naming the script and quoting the engine's message.
#pragma once
#include <memory>

#include "platform/db/driver.h"

namespace hostdb {

// Runs the DDL of every schema on an empty database, plus the reference rows the host ships
// with (error translations, entity types, layout field codes). Runs in one transaction. On
// PostgreSQL it also installs the host packages as server functions.
void CreateSchema(db::Connection& conn);

// Registers the host packages and functions on the connection. Their session state (current
// company, collected accounting inconsistencies) belongs to this connection and dies with it:
// call once per connection. On PostgreSQL the packages are server functions (CreateSchema
// installs them): this only declares the session's own tables.
void RegisterPackages(db::Connection& conn);

// Applies the server settings stored in the database (ORVAN.CONFIG_SERVIDOR) to the session:
// the server clock's offset from the workstation's. Call once the schema exists.
void ApplyServerSettings(db::Connection& conn);

// Loads the demo plant (companies, suppliers with layouts, products, customers, orders with
// invoices and lots, receiving orders in each situation) on a database made by CreateSchema.
void LoadDemoData(db::Connection& conn);

// Test helper: a private in-memory database with the schema and the packages, no demo data.
std::shared_ptr<db::Connection> OpenMemory();

}  // namespace hostdb
