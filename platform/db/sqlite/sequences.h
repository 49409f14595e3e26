// Sequences, handed out as the host database's sequence cache does. The catalog row of a
// sequence holds in NEXT_VALUE the first value no session has reserved. A session reserves a
// block with one short write and hands its values out from memory: no disk write per draw, gaps
// when a session ends, never a value twice. Blocks grow while a session keeps drawing, so a bulk
// run writes the catalog rarely. A draw inside a write transaction of this session reserves
// inside it; a rollback writes its reservations again. The session's side (drawing, reserving,
// settling what a rollback undid) is in sequences.cc.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#pragma GCC visibility push(hidden)
namespace db::sqlite::internal {

constexpr int64_t kFirstBlock = 16;
constexpr int64_t kLargestBlock = 4096;

struct SequenceBlock {
  int64_t next = 0;       // the next value to hand out
  int64_t left = 0;       // values left in the block
  int64_t increment = 1;
  int64_t size = kFirstBlock;  // the size of the next block to reserve
  bool verify = false;    // the catalog row went away in this session: look before drawing
};

// The sequences a translated statement draws from: the names in oracle_nextval('NAME').
std::vector<std::string> DrawnSequences(const std::string& sqliteSql);

}  // namespace db::sqlite::internal
#pragma GCC visibility pop
