#pragma once
// Upper-casing and blank trimming, the one copy every layer uses.
#include <string>
#include <string_view>

namespace kv {

// a to z become A to Z; every other byte stays.
constexpr char upperLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upperLetters(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperLetter(c);
  return out;
}

// Every code above 96 lowered by 32: a to z become A to Z, and the codes 123
// to 255 become 91 to 223 (the utilities' rule for typed answers).
inline std::string upperCodesAbove96(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u > 96) c = static_cast<char>(u - 32);
  }
  return out;
}

// Stored and typed texts reach the caller's terminal only as printable
// ASCII (names are typed in ASCII; anything else would be a control): every
// other byte becomes '?'.
inline std::string printable(std::string s) {
  for (char& c : s)
    if (c < 0x20 || c > 0x7e) c = '?';
  return s;
}

// The text without the blanks (code 32) at its end; empty when all blank.
constexpr std::string_view withoutTrailingBlanks(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// The text without the blanks at either end; empty when all blank.
constexpr std::string_view withoutOuterBlanks(std::string_view text) {
  const std::string_view tail_trimmed = withoutTrailingBlanks(text);
  const auto start = tail_trimmed.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view{} : tail_trimmed.substr(start);
}

}  // namespace kv
