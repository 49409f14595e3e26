# Embeds the host database's SQL (hostdb/schema/*.sql, hostdb/demo/*.sql) into the hostdb
# library as a generated .cc, so CreateSchema and LoadDemoData work from any directory.
# Included by the top CMakeLists after the areas; also runs in script mode (-P) to generate.

if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB schema_files "${ROOT}/schema/*.sql")
  file(GLOB demo_files "${ROOT}/demo/*.sql")
  set(text "// Generated from hostdb/schema and hostdb/demo by cmake/hostdb_embed.cmake. Do not edit.\n")
  string(APPEND text "#include \"hostdb/embedded_sql.h\"\n\nnamespace hostdb::embedded {\n\nconst File kFiles[] = {\n")
  set(count 0)
  foreach(f IN LISTS schema_files demo_files)
    file(RELATIVE_PATH rel "${ROOT}" "${f}")
    file(READ "${f}" content)
    string(APPEND text "  {\"${rel}\", R\"HOSTDB_SQL(${content})HOSTDB_SQL\"},\n")
    math(EXPR count "${count} + 1")
  endforeach()
  string(APPEND text "};\n\nconst size_t kFileCount = ${count};\n\n}  // namespace hostdb::embedded\n")
  file(WRITE "${OUT}" "${text}")
  return()
endif()

if(TARGET hostdb)
  file(GLOB hostdb_sql_files CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/hostdb/schema/*.sql" "${CMAKE_SOURCE_DIR}/hostdb/demo/*.sql")
  set(hostdb_embedded_cc "${CMAKE_BINARY_DIR}/generated/hostdb/embedded_sql.cc")
  add_custom_command(
    OUTPUT "${hostdb_embedded_cc}"
    COMMAND "${CMAKE_COMMAND}" -DROOT=${CMAKE_SOURCE_DIR}/hostdb -DOUT=${hostdb_embedded_cc}
            -P "${CMAKE_SOURCE_DIR}/cmake/hostdb_embed.cmake"
    DEPENDS ${hostdb_sql_files} "${CMAKE_SOURCE_DIR}/cmake/hostdb_embed.cmake"
    COMMENT "Embedding the host database SQL"
    VERBATIM)
  target_sources(hostdb PRIVATE "${hostdb_embedded_cc}")
endif()
