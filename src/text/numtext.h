#pragma once
// Number text rules shared by every screen, report and file: number text,
// plain output, reading a number from text, whole-number rounding, pictures,
// print zones and quoted-item lines.
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Shortest decimal form with at most seven significant digits: no trailing
// zeros, no 0 before the point (".5"), a minus sign when negative, exponent
// form ("1.5E+07", "1.234567E-02") when seven places cannot show the value.
// A value below 1 stays in fixed form while its zeros after the point and its
// digits fit in seven places (".0001", ".0123457"); from 1E+07 up it is
// always exponent form. The eighth digit rounds half away from zero.
// A value that is not finite is an overflow failure.
std::string numberText(float v);
std::string numberText(int v);

// Plain output: a blank (or the minus sign), the number text, one blank.
// " 3 ", "-3 ", " .5 ".
std::string plainNumber(float v);
std::string plainNumber(int v);

// The value a text begins with. Blanks are skipped wherever they stand; an
// optional sign, digits with at most one point and an optional exponent
// (E or D, optional sign, digits) are read; reading stops at the first other
// character; no digits give 0. "1 2.5" -> 12.5, "12X" -> 12, "-.5e1" -> -5.
// A value beyond the single-precision range is an overflow failure.
double numericValue(std::string_view text);

// True when the whole text (blanks anywhere) is one number, or only blanks
// (value 0); the value goes to *value when value is not null. Refuses "12X",
// "1.2.3", "--1", "1E" and values beyond the single-precision range.
bool isNumberText(std::string_view text, double* value);

// The value of a numeric field's text as an editor hands it over (a short
// field already cut at its first blank) or as a file gives it: the whole text
// must read as one number, and an empty (or all-blank) text is 0. Nothing for
// a text that is not a number ("ABC", "4,5", "12X") or one beyond the
// single-precision range, so the caller can refuse it instead of reading 0.
std::optional<double> readAsOneNumber(std::string_view text);

// Nearest whole number, exact halves away from zero; a result outside
// -32768..32767 (or a value that is not a number) is an overflow failure.
int roundWhole(double v);
// Largest whole number not greater than v; the same overflow rule.
int wholePart(double v);

// Number picture of "#" digit positions and one optional "." (see numtext.cpp).
// "##.##" of .5 -> " 0.50", "###" of 2.5 -> "  3", "##.#" of 1234.5 -> "%1234.5".
std::string picture(std::string_view pic, double v);

// Text picture "\" n blanks "\": the text left-aligned in n + 2 places, cut or
// padded with blanks.
std::string textPicture(std::string_view pic, std::string_view text);

// Print zones of 14 columns starting at 1, 15, 29, 43, 57, 71, 85 ...: the
// start column of the zone after the one holding 1-based column `col`.
int nextZoneColumn(int col);

// A text item in double quotes. The text is taken as it is: the files that
// use this layout cannot carry a double quote inside an item.
std::string quoteText(std::string_view text);

// One comma-separated line of items, ended by CR LF.
class QuotedLine {
 public:
  QuotedLine& add(std::string_view text);  // quoted text item
  QuotedLine& add(const char* text) { return add(std::string_view(text)); }
  QuotedLine& add(float v);                   // number text
  QuotedLine& add(int v);                     // number text
  QuotedLine& addRaw(std::string_view item);  // written as given (plain number, picture)
  std::string line() const;                   // items joined by commas, then "\r\n"

 private:
  std::string items_;
  bool empty_ = true;
  void separate();
};

}  // namespace kv
