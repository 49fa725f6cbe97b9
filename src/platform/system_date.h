#pragma once
// The system date as the printed reports show it.
#include <string>

namespace kv {

// Today's local date as MM-DD-YYYY.
std::string localDate();

}  // namespace kv
