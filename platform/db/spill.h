// Where a dataset keeps the rows it fetched but holds no longer in memory: a private temporary
// file (gone when closed, or when the process ends) that takes blocks of rows and gives them
// back by the place it returned for them, as the original data-access layer cached a cursor's
// rows on local disk.
//
// Values keep their type: Null and Empty, Boolean, Integer, Int64, Double, String, DateTime and
// Blob read back as they were written. Not thread-safe: one dataset's own store.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/variant.h"

namespace db {

class SpillFile {
 public:
  struct Place {
    int64_t offset = -1;  // -1: never written
    uint32_t bytes = 0;
  };

  SpillFile() = default;
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Appends the rows; raises EDatabaseError when the temporary file cannot be made or written
  // (the caller may then keep the rows in memory).
  Place Write(size_t count, const std::function<const std::vector<Variant>&(size_t)>& row);
  // The rows written at `place`, in their order.
  void Read(const Place& place, std::vector<std::vector<Variant>>& rows);
  // Forgets every block (the file shrinks to nothing).
  void Clear();

 private:
  std::FILE* file_ = nullptr;
  int64_t end_ = 0;
  std::string buffer_;
};

}  // namespace db
