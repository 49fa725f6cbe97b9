// What a typed text or a computed value gives a record's field: the rules
// data entry, the forms and the CSV import share.
#include "records/entry_rules.h"

#include <gtest/gtest.h>

#include <optional>

namespace kv {
namespace {

TEST(EntryRules, ATypedSingleIsOneNumberARecordCanHold) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  const Case cases[] = {
      {"72.5", 72.5f}, {"", 0.0f}, {"-3", -3.0f}, {"4,5", {}}, {"ABC", {}}, {"1E39", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(typedSingle(c.text), c.value) << '"' << c.text << '"';
}

TEST(EntryRules, AWholeFieldTakesTheNearestWholeNumberItHolds) {
  struct Case {
    std::optional<double> value;
    std::optional<int16_t> whole;
  };
  const Case cases[] = {
      {2.6, 3},      {-2.6, -3},     {32767.4, 32767}, {-32768.0, -32768},
      {32768.0, {}}, {-32769.0, {}}, {1e10, {}},       {std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? *c.value : -1);
    EXPECT_EQ(storableWhole(c.value), c.whole);
  }
  // A single field's value (data entry's) is rounded as it was typed.
  EXPECT_EQ(storableWhole(typedSingle("299.6")), 300);
}

TEST(EntryRules, AMissingValueStaysMissing) {
  EXPECT_EQ(storableSingle(std::optional<double>()), std::nullopt);
  EXPECT_EQ(storableSingle(std::optional<double>(0.25)), 0.25f);
}

}  // namespace
}  // namespace kv
