/*
 * Implements the editing, lookup and text conversion of a list of lines held in one vector. An
 * edit made through a method calls the virtual Changed once the vector has its new content, while
 * the mutable operator[] only raises the unwatched flag. Lookups scan from the front and compare
 * through AnsiUpperCase, so the first match wins. The two parsers build a separate vector and move
 * it in at the end, so Changed sees the finished list.
 */
#include "platform/core/strings.h"

#include "platform/core/exceptions.h"
#include "platform/core/text.h"

namespace {

[[noreturn]] void OutOfBounds(int i) {
  throw Exception("List index out of bounds (" + std::to_string(i) + ")");
}

bool NeedsQuotes(const std::string& s) {
  // Without the unsigned cast, UTF-8 bytes from 0x80 would be negative where char is signed and
  // would count as blanks.
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',') return true;
  return false;
}

// NUL is not a blank here although NeedsQuotes counts it, so an unquoted NUL stays part of its
// item when parsed.
bool IsBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

}  // namespace

const std::string& TStrings::operator[](int i) const {
  if (i < 0 || i >= Count()) OutOfBounds(i);
  return lines_[static_cast<size_t>(i)];
}

std::string& TStrings::operator[](int i) {
  if (i < 0 || i >= Count()) OutOfBounds(i);
  // The caller can write through the reference after this returns, so Changed could not be called
  // at the right moment. The flag goes up even if the caller only reads.
  unwatched_ = true;
  return lines_[static_cast<size_t>(i)];
}

void TStrings::SetStrings(int i, std::string v) {
  if (i < 0 || i >= Count()) OutOfBounds(i);
  lines_[static_cast<size_t>(i)] = std::move(v);
  Changed();
}

int TStrings::Add(std::string line) {
  lines_.push_back(std::move(line));
  Changed();
  return Count() - 1;
}

void TStrings::Insert(int index, std::string line) {
  // An index equal to Count() is allowed and appends.
  if (index < 0 || index > Count()) OutOfBounds(index);
  lines_.insert(lines_.begin() + index, std::move(line));
  Changed();
}

void TStrings::Delete(int index) {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  lines_.erase(lines_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  if (lines_.empty()) return;
  lines_.clear();
  Changed();
}

void TStrings::AddStrings(const TStrings& other) {
  if (other.lines_.empty()) return;
  // Copy first: other may be this list.
  const std::vector<std::string> copy = other.lines_;
  lines_.insert(lines_.end(), copy.begin(), copy.end());
  Changed();
}

int TStrings::IndexOf(const std::string& s) const {
  const std::string key = AnsiUpperCase(s);
  for (int i = 0; i < Count(); ++i)
    if (AnsiUpperCase(lines_[static_cast<size_t>(i)]) == key) return i;
  return -1;
}

std::string TStrings::Text() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l;
    out += "\r\n";
  }
  return out;
}

// A line break ends a line and does not start another: "a\r\n" gives one line, while "a\r\n\r\nb"
// gives "a", "" and "b".
void TStrings::SetText(const std::string& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
    lines.push_back(text.substr(i, j - i));
    if (j < text.size() && text[j] == '\r') {
      ++j;
      if (j < text.size() && text[j] == '\n') ++j;
    } else if (j < text.size()) {
      ++j;
    }
    i = j;
  }
  lines_ = std::move(lines);
  Changed();
}

std::string TStrings::CommaText() const {
  std::string out;
  for (size_t k = 0; k < lines_.size(); ++k) {
    if (k) out += ',';
    const std::string& s = lines_[k];
    if (NeedsQuotes(s))
      out += '"' + StringReplaceAll(s, "\"", "\"\"") + '"';
    else
      out += s;
  }
  return out;
}

// Blanks separate items just as commas do: a b,"c,d" gives the three items a, b and c,d.
void TStrings::SetCommaText(const std::string& text) {
  std::vector<std::string> items;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  while (i < n) {
    std::string item;
    if (text[i] == '"') {
      ++i;
      // A doubled quote stands for one quote inside the item, and a single one closes it. Without
      // a closing quote the item runs to the end of the text.
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      const size_t start = i;
      while (i < n && !IsBlank(text[i]) && text[i] != ',') ++i;
      item = text.substr(start, i - start);
    }
    items.push_back(std::move(item));
    while (i < n && IsBlank(text[i])) ++i;
    if (i < n && text[i] == ',') {
      // A comma at the very end stands before one more empty item, so "a," gives "a" and "". The
      // outer loop stops at n and would not add it.
      if (i + 1 == n) items.emplace_back();
      do ++i;
      while (i < n && IsBlank(text[i]));
    }
  }
  lines_ = std::move(items);
  Changed();
}

std::string TStrings::Names(int i) const {
  const std::string& l = (*this)[i];
  const size_t eq = l.find('=');
  return eq == std::string::npos ? std::string() : l.substr(0, eq);
}

std::string TStrings::ValueFromIndex(int i) const {
  const std::string& l = (*this)[i];
  const size_t eq = l.find('=');
  return eq == std::string::npos ? std::string() : l.substr(eq + 1);
}

int TStrings::IndexOfName(const std::string& name) const {
  const std::string key = AnsiUpperCase(name);
  for (int i = 0; i < Count(); ++i) {
    const std::string& l = lines_[static_cast<size_t>(i)];
    const size_t eq = l.find('=');
    // A line without "=" never matches, not even for an empty name; the line "=x" does match an
    // empty name.
    if (eq != std::string::npos && AnsiUpperCase(l.substr(0, eq)) == key) return i;
  }
  return -1;
}

std::string TStrings::Values(const std::string& name) const {
  const int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValue(const std::string& name, const std::string& value) {
  const int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
  } else if (i >= 0) {
    // The line is rewritten whole, so it takes the spelling of the name passed in.
    SetStrings(i, name + "=" + value);
  } else {
    Add(name + "=" + value);
  }
}
