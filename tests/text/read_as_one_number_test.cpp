// The one rule for a numeric field's text, as screens and imports read it.
#include <gtest/gtest.h>

#include "text/numtext.h"

namespace kv {
namespace {

TEST(ReadAsOneNumber, TheWholeTextIsOneNumberOrNothing) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"", 0.0},   {"  ", 0.0}, {"72.5", 72.5}, {"-3", -3.0},
      {"ABC", {}}, {"4,5", {}}, {"12X", {}},    {"1E39", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(readAsOneNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace kv
