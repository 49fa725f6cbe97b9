/*
 * Formats the current local date; tm counts months from 0 and years from 1900, hence the
 * additions.
 */
#include "platform/system_date.h"

#include <cstdio>
#include <ctime>

namespace kv {

std::string localDate() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  return text;
}

}  // namespace kv
