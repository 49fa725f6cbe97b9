#pragma once
// The two sampling orders of patient files. The order is a property of the
// file (its extension); records of both have the same layout.
#include <array>
#include <string>

namespace kv {

enum class SamplingOrder { kPrePostPre, kPostPrePost };

struct SamplingFormat {
  SamplingOrder order = SamplingOrder::kPrePostPre;
  std::string extension;  // ".BAB" or ".ABA"
  std::string other_extension;
  std::string name;  // "pre-post-pre" or "post-pre-post"
  std::string other_name;
  std::array<std::string, 3> labels;  // sample labels in time order
};

// BUN-1/Wt-1 before the 1st dialysis, BUN-2/Wt-2 after it, BUN-3/Wt-3 before the 2nd.
SamplingFormat prePostPre();
// BUN-1/Wt-1 after the 2nd dialysis, BUN-2/Wt-2 after the 1st, BUN-3/Wt-3 before the 2nd.
SamplingFormat postPrePost();
SamplingFormat other(const SamplingFormat& format);
// The format of the files of `order`.
SamplingFormat samplingFormat(SamplingOrder order);

}  // namespace kv
