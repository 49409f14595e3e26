// Splits an SQL script into statements the way SQL*Plus reads it, so scripts written for the
// host's Oracle database run unchanged (schema files, demo data, the reference host's `sql`).
#pragma once
#include <string>
#include <vector>

namespace hostdb {

// Rules:
// - A statement ends at a ";" outside string literals, "quoted names" and comments; the ";" is
//   dropped.
// - A PL/SQL block (first word BEGIN or DECLARE, or CREATE [OR REPLACE] TRIGGER / PROCEDURE /
//   FUNCTION / PACKAGE / TYPE) ends only at a line holding nothing but "/"; its own semicolons,
//   the final "END;" included, stay in the text.
// - A line holding only "/" also ends a statement written without ";"; after a statement that
//   already ended it does nothing (it is not run twice).
// - Comments and blank lines before a statement are dropped; comments inside a statement (such
//   as the marker "/*PRG# 6111*/") are kept as written. Statements are trimmed.
// - Text left at the end of the script without a terminator is returned as a last statement.
std::vector<std::string> SplitSqlScript(const std::string& script);

}  // namespace hostdb
