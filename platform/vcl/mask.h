// Edit masks of the original platform ("99-9999;0;_"): the mask, then whether literals are
// kept in the text (1, the default) or only in what the control shows (0), then the blank
// character. Mask characters: 0 digit, 9 digit or blank, # digit or sign, L/l letter, A/a
// letter or digit, C/c any character, > upper case and < lower case from there on, \ makes the
// next character a literal; any other character is a literal.
#pragma once
#include <string>
#include <vector>

class TEditMask {
 public:
  TEditMask() = default;
  explicit TEditMask(const std::string& mask);
  bool Empty() const { return items_.empty(); }
  bool SaveLiterals() const { return saveLiterals_; }
  char Blank() const { return blank_; }
  // What the control shows after the user typed `typed`: typed characters fill the slots in
  // order (characters that do not fit a slot are skipped, typed literals are taken as the
  // literal), unfilled slots show the blank character.
  std::string Format(const std::string& typed) const;
  // The text of a shown value: without literals when they are not kept; blanks removed.
  std::string Strip(const std::string& shown) const;

 private:
  struct Item {
    bool literal;
    char ch;    // the literal, or the slot's mask character
    int caseMode;  // 0 as typed, 1 upper, 2 lower
  };
  std::vector<Item> items_;
  bool saveLiterals_ = true;
  char blank_ = '_';
};
