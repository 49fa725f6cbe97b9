/*
 * Builds the two sampling-order descriptions by value. Each also carries its counterpart's
 * extension and name, so an edit to one must be mirrored in the other. Lookups go by `order`
 * alone; other() applied twice returns the first format.
 */
#include "records/sampling_format.h"

namespace kv {

SamplingFormat prePostPre() {
  return {SamplingOrder::kPrePostPre,
          ".BAB",
          ".ABA",
          "pre-post-pre",
          "post-pre-post",
          {"BEFORE 1ST", "AFTER  1ST", "BEFORE 2ND"}};
}

SamplingFormat postPrePost() {
  return {SamplingOrder::kPostPrePost,
          ".ABA",
          ".BAB",
          "post-pre-post",
          "pre-post-pre",
          {"AFTER  1ST", "BEFORE 2ND", "AFTER  2ND"}};
}

SamplingFormat samplingFormat(SamplingOrder order) {
  return order == SamplingOrder::kPrePostPre ? prePostPre() : postPrePost();
}

SamplingFormat other(const SamplingFormat& format) {
  return format.order == SamplingOrder::kPrePostPre ? postPrePost() : prePostPre();
}

}  // namespace kv
