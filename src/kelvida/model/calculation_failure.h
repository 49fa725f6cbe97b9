#pragma once
// The outcome of a kinetic calculation that ends before its results are
// complete: an arithmetic fault, a result out of range, or a target that can
// never be reached. The caller that owns the entry or screen reaction catches it.
#include <stdexcept>
#include <string>

namespace kv {

struct CalculationFailure : std::runtime_error {
  explicit CalculationFailure(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace kv
