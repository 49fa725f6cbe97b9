#include "text/numtext.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/checked_math.h"
#include "base/failure.h"

namespace kv {
namespace {

// A positive value as its decimal digits: value = d1.d2d3... x 10^exp, no
// trailing zeros; no digits at all means zero.
struct Decimal {
  std::string digits;
  int exp = 0;
};

// The exact decimal expansion of a positive double, so that rounding below
// sees the true value, not a pre-rounded one. a = M x 2^e with M odd has -e
// digits after the point when e < 0; asking for that many (plus a margin,
// which prints as zeros) keeps the output exact and short.
Decimal exactDecimal(double a) {
  Decimal d;
  if (a == 0) return d;
  int binExp = 0;
  const double fraction = std::frexp(a, &binExp);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int binLow = binExp - 53 + std::countr_zero(mantissa);
  const int x = static_cast<int>(std::floor(std::log10(a)));
  const int precision = std::clamp((binLow < 0 ? x - binLow : x) + 2, 1, 770);
  char buf[800];
  std::snprintf(buf, sizeof buf, "%.*e", precision, a);
  std::string_view s(buf);
  std::size_t e = s.find('e');
  d.digits.push_back(s[0]);
  d.digits.append(s.substr(2, e - 2));
  d.exp = std::atoi(buf + e + 1);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps `keep` significant digits, the rest rounding half away from zero.
void roundDigits(Decimal& d, int keep) {
  if (d.digits.empty() || static_cast<int>(d.digits.size()) <= keep) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

void requireFinite(double v) {
  if (!std::isfinite(v)) throw Failure(kOverflow);
}

std::string sevenDigitText(double v) {
  requireFinite(v);
  if (v == 0) return "0";  // negative zero too
  Decimal d = exactDecimal(std::fabs(v));
  roundDigits(d, 7);
  const int k = static_cast<int>(d.digits.size());
  const int x = d.exp;
  std::string out = v < 0 ? "-" : "";
  if (x >= 7 || (x < 0 && (-x - 1) + k > 7)) {
    out += d.digits[0];
    if (k > 1) out += "." + d.digits.substr(1);
    const std::string ex = std::to_string(std::abs(x));
    return out + "E" + (x < 0 ? "-" : "+") + (ex.size() < 2 ? "0" : "") + ex;
  }
  if (x < 0) return out + "." + std::string(static_cast<std::size_t>(-x - 1), '0') + d.digits;
  const std::size_t whole = static_cast<std::size_t>(x) + 1;
  if (d.digits.size() <= whole) return out + d.digits + std::string(whole - d.digits.size(), '0');
  return out + d.digits.substr(0, whole) + "." + d.digits.substr(whole);
}

// What a scan of a number text found.
struct Scan {
  std::string cleaned;     // sign, digits, point, "e", exponent: blanks removed
  bool digits = false;     // the mantissa had at least one digit
  bool complete = true;    // an exponent letter was followed by digits
  bool whole = false;      // nothing but blanks followed the number
  bool onlyBlanks = true;  // the text held nothing but blanks
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

Scan scanNumber(std::string_view text) {
  Scan s;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && isBlank(text[i])) ++i;
  };
  auto at = [&](auto pred) {
    skip();
    return i < text.size() && pred(text[i]);
  };
  skip();
  s.onlyBlanks = i == text.size();
  if (at([](char c) { return c == '+' || c == '-'; })) s.cleaned += text[i++];
  bool point = false;
  while (at([&](char c) { return isDigit(c) || (c == '.' && !point); })) {
    if (text[i] == '.')
      point = true;
    else
      s.digits = true;
    s.cleaned += text[i++];
  }
  if (s.digits && at([](char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; })) {
    ++i;
    std::string ex = "e";
    if (at([](char c) { return c == '+' || c == '-'; })) ex += text[i++];
    bool exDigits = false;
    while (at(isDigit)) {
      ex += text[i++];
      exDigits = true;
    }
    if (exDigits)
      s.cleaned += ex;
    else
      s.complete = false;
  }
  skip();
  s.whole = i == text.size();
  return s;
}

double valueOf(const Scan& s) {
  if (!s.digits) return 0;
  return std::strtod(s.cleaned.c_str(), nullptr);
}

bool inSingleRange(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

}  // namespace

std::string numberText(float v) { return sevenDigitText(v); }
std::string numberText(int v) { return std::to_string(v); }

std::string plainNumber(float v) {
  std::string t = numberText(v);
  return (t[0] == '-' ? t : " " + t) + " ";
}
std::string plainNumber(int v) { return (v < 0 ? "" : " ") + std::to_string(v) + " "; }

std::optional<double> readAsOneNumber(std::string_view text) {
  double v = 0;
  if (!isNumberText(text, &v)) return std::nullopt;
  return v;
}

double numericValue(std::string_view text) {
  double v = valueOf(scanNumber(text));
  if (!inSingleRange(v)) throw Failure(kOverflow);
  return v;
}

bool isNumberText(std::string_view text, double* value) {
  Scan s = scanNumber(text);
  bool ok = s.onlyBlanks || (s.digits && s.complete && s.whole);
  double v = valueOf(s);
  if (!ok || !inSingleRange(v)) return false;
  if (value) *value = v;
  return true;
}

int roundWhole(double v) { return checked::nearestWhole(v, 0); }
int wholePart(double v) { return checked::wholeInRange(std::floor(v), 0); }

// The number is rounded to the picture's places after the point and set
// right-aligned in the picture's width. A minus sign takes a digit position;
// a 0 stands before the point of a value below 1 when a position is left for
// it. A number that does not fit is written in full behind "%", as its number
// text when it has more than seven digits before the point. A value that
// rounds to zero is written without a minus sign.
std::string picture(std::string_view pic, double v) {
  requireFinite(v);
  const std::size_t pointAt = pic.find('.');
  const bool hasPoint = pointAt != std::string_view::npos;
  const std::string_view before = pic.substr(0, hasPoint ? pointAt : pic.size());
  const std::string_view after = hasPoint ? pic.substr(pointAt + 1) : std::string_view{};
  const std::size_t intPos =
      static_cast<std::size_t>(std::count(before.begin(), before.end(), '#'));
  const int decPos = static_cast<int>(std::count(after.begin(), after.end(), '#'));

  Decimal d = exactDecimal(std::fabs(v));
  roundDigits(d, d.exp + 1 + decPos);
  const bool neg = v < 0 && !d.digits.empty();

  // Digits before and after the point of the rounded value.
  std::string intStr;
  std::string frac(static_cast<std::size_t>(decPos), '0');
  for (std::size_t k = 0; k < d.digits.size(); ++k) {
    const int place = d.exp - static_cast<int>(k);  // power of ten of this digit
    if (place >= 0) {
      if (intStr.empty()) intStr.assign(static_cast<std::size_t>(place) + 1, '0');
      intStr[intStr.size() - 1 - static_cast<std::size_t>(place)] = d.digits[k];
    } else {
      frac[static_cast<std::size_t>(-place - 1)] = d.digits[k];
    }
  }
  const std::string tail = hasPoint ? "." + frac : "";
  const std::string sign = neg ? "-" : "";

  if (intStr.size() + sign.size() > intPos) {
    // Beyond seven digits the rest would be noise of the binary value: the
    // number text says it, in exponent form.
    if (intStr.size() > 7) return "%" + sevenDigitText(v);
    return "%" + sign + intStr + tail;
  }
  if (intStr.empty() && intPos > sign.size()) intStr = "0";
  std::string body = sign + intStr + tail;
  if (body.size() < pic.size()) body.insert(0, pic.size() - body.size(), ' ');
  return body;
}

std::string textPicture(std::string_view pic, std::string_view text) {
  std::string out(text.substr(0, pic.size()));
  out.resize(pic.size(), ' ');
  return out;
}

int nextZoneColumn(int col) { return ((col - 1) / 14 + 1) * 14 + 1; }

std::string quoteText(std::string_view text) { return "\"" + std::string(text) + "\""; }

void QuotedLine::separate() {
  if (!empty_) items_ += ',';
  empty_ = false;
}

QuotedLine& QuotedLine::add(std::string_view text) {
  separate();
  items_ += quoteText(text);
  return *this;
}

QuotedLine& QuotedLine::add(float v) {
  separate();
  items_ += numberText(v);
  return *this;
}

QuotedLine& QuotedLine::add(int v) {
  separate();
  items_ += numberText(v);
  return *this;
}

QuotedLine& QuotedLine::addRaw(std::string_view item) {
  separate();
  items_ += item;
  return *this;
}

std::string QuotedLine::line() const { return items_ + "\r\n"; }

}  // namespace kv
