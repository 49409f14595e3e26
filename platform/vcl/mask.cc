/*
 * Turns a mask text into a list of literals and slots, then uses that list in both directions.
 * Format lays typed characters over it to give the shown text, one byte for each item. Strip
 * relies on that: it tells literals from typed characters by position alone, so it needs a text
 * laid out by the same mask.
 */
#include "platform/vcl/mask.h"

#include <cctype>

namespace {

bool Fits(char slot, char c) {
  // The cctype calls are undefined for negative values, which a plain char can hold.
  unsigned char u = static_cast<unsigned char>(c);
  switch (slot) {
    case '0': case '9': return std::isdigit(u);
    case '#': return std::isdigit(u) || c == '+' || c == '-';
    case 'L': case 'l': return std::isalpha(u) || u >= 0x80;
    case 'A': case 'a': return std::isalnum(u) || u >= 0x80;
    default: return true;  // C, c
  }
}

// Keep in step with Fits: a slot character added only here would accept anything through its
// default case.
bool IsSlot(char c) {
  switch (c) {
    case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
      return true;
    default: return false;
  }
}

}  // namespace

TEditMask::TEditMask(const std::string& mask) {
  // Sections are split at the last two unescaped ";".
  std::vector<size_t> semis;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '\\') { ++i; continue; }
    if (mask[i] == ';') semis.push_back(i);
  }
  std::string body = mask;
  // For "99-9999;0;_" the separators are at 7 and 9: the body is "99-9999", literals are not kept
  // and the blank is "_".
  if (semis.size() >= 2) {
    size_t a = semis[semis.size() - 2], b = semis.back();
    body = mask.substr(0, a);
    std::string save = mask.substr(a + 1, b - a - 1);
    saveLiterals_ = save != "0";
    if (b + 1 < mask.size()) blank_ = mask[b + 1];
  } else if (semis.size() == 1) {
    body = mask.substr(0, semis[0]);
    saveLiterals_ = mask.substr(semis[0] + 1) != "0";
  }
  int caseMode = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    // A backslash at the very end has nothing to escape and becomes a literal itself in the last
    // branch.
    if (c == '\\' && i + 1 < body.size()) {
      items_.push_back({true, body[++i], 0});
    } else if (c == '>') {
      if (i + 1 < body.size() && body[i + 1] == '<') { caseMode = 0; ++i; }
      else caseMode = 1;
    } else if (c == '<') {
      caseMode = 2;
    } else if (c == '!') {
      // Leading blanks trimmed on display: no effect on the stored text here.
    } else {
      items_.push_back({!IsSlot(c), c, caseMode});
    }
  }
}

std::string TEditMask::Format(const std::string& typed) const {
  std::string out;
  size_t p = 0;
  for (const Item& it : items_) {
    if (it.literal) {
      // Typing the literal is optional: under "99-9999" both "123456" and "12-3456" give
      // "12-3456".
      if (p < typed.size() && typed[p] == it.ch) ++p;
      out += it.ch;
      continue;
    }
    while (p < typed.size() && !Fits(it.ch, typed[p])) ++p;
    if (p < typed.size()) {
      char c = typed[p++];
      if (it.caseMode == 1) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (it.caseMode == 2) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out += c;
    } else {
      out += blank_;
    }
  }
  return out;
}

std::string TEditMask::Strip(const std::string& shown) const {
  bool filled = false;
  for (size_t i = 0; i < shown.size() && i < items_.size(); ++i)
    if (!items_[i].literal && shown[i] != blank_) filled = true;
  if (!filled) return "";  // nothing typed: no text, whatever the literals
  std::string out;
  for (size_t i = 0; i < shown.size(); ++i) {
    bool literal = i < items_.size() && items_[i].literal;
    // The position test keeps a literal that happens to equal the blank character.
    if (shown[i] == blank_ && !literal) continue;
    if (literal && !saveLiterals_) continue;
    out += shown[i];
  }
  return out;
}
