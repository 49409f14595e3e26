// TStrings: a list of lines. Text joins lines with CR LF; name=value access takes the first
// line with the name (names compared ignoring case).
#pragma once
#include <string>
#include <vector>

class TStrings {
 public:
  TStrings() = default;
  virtual ~TStrings() = default;
  TStrings(const TStrings&) = default;
  TStrings(TStrings&&) = default;
  // Lines assigned whole do not tell Changed: they may differ from what a watcher saw.
  TStrings& operator=(const TStrings& o) {
    lines_ = o.lines_;
    unwatched_ = true;
    return *this;
  }
  TStrings& operator=(TStrings&& o) noexcept {
    lines_ = std::move(o.lines_);
    unwatched_ = true;
    return *this;
  }

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int i) const;
  std::string& operator[](int i);
  const std::string& Strings(int i) const { return (*this)[i]; }
  void SetStrings(int i, std::string v);

  int Add(std::string line);
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear();
  void AddStrings(const TStrings& other);
  void Assign(const TStrings& other) { if (this != &other) { Clear(); AddStrings(other); } }
  int IndexOf(const std::string& s) const;  // ignoring case, -1 if absent

  // Lines joined, each followed by CR LF. SetText splits on CR LF, LF or CR.
  std::string Text() const;
  void SetText(const std::string& text);
  // Comma-separated, quoting items that hold blanks, commas or quotes.
  std::string CommaText() const;
  void SetCommaText(const std::string& text);

  std::string Names(int i) const;
  std::string ValueFromIndex(int i) const;
  int IndexOfName(const std::string& name) const;
  std::string Values(const std::string& name) const;
  // Sets the value of the first line with the name; an empty value deletes that line.
  void SetValue(const std::string& name, const std::string& value);

  const std::vector<std::string>& Lines() const { return lines_; }
  // The lines may have changed without Changed (a line written through its reference, the
  // list assigned whole): who watches them compares them instead.
  bool Unwatched() const { return unwatched_; }
  bool operator==(const TStrings& o) const { return lines_ == o.lines_; }

  auto begin() const { return lines_.begin(); }
  auto end() const { return lines_.end(); }

 protected:
  virtual void Changed() {}

 private:
  std::vector<std::string> lines_;
  bool unwatched_ = false;
};

using TStringList = TStrings;
