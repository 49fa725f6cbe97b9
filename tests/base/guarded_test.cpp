#include <gtest/gtest.h>

#include <string>

#include "base/guarded.h"

namespace kv {
namespace {

// A step that fails `failures` times with `number`, then succeeds.
struct FlakyStep {
  int failures;
  int number;
  int runs = 0;
  std::string operator()() {
    ++runs;
    if (runs <= failures) throw Failure(number, 7);
    return "done";
  }
};

TEST(Guarded, RetriesUntilTheStepRunsAndDropsOnlyAStepWithoutResult) {
  auto retryOn71 = [](const Failure& f) {
    return f.number == 71 ? AfterFailure::Retry : AfterFailure::Drop;
  };
  FlakyStep flaky{2, 71};
  EXPECT_EQ(guardedBy(retryOn71, flaky), "done");
  EXPECT_EQ(flaky.runs, 3);

  int runs = 0;
  EXPECT_FALSE(guardedBy(retryOn71, [&] {
    ++runs;
    throw Failure(11);
  }));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(guardedBy(retryOn71, [] {}));

  // A step with a result has nothing to go on with: the failure passes on.
  FlakyStep once{1, 11};
  EXPECT_THROW(guardedBy(retryOn71, once), Failure);
}

}  // namespace
}  // namespace kv
