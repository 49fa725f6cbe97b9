#include "kvtool/error_report.h"

#include <cmath>

#include "text/numtext.h"
#include "kvtool/tool.h"

namespace kv {

namespace {

// The message of a failure that restarts or retries; empty for one that is
// shown as undefined.
std::string message(const KvTool& tool, int number) {
  switch (number) {
    case kSubscript: return "TOO MANY ITEMS FOR ONE TABLE";
    case kStringTooLong: return "TEXT TOO LONG";
    case kFileNotFound: return "FILE '" + tool.last_file + "' NOT FOUND";
    case kDiskFull: return "DISK FULL";
    case kFileAlreadyOpen: return "FILE '" + tool.last_file + "' IS CURRENTLY OPEN";
    case kBadFileName: return "ILLEGAL FILE NAME";
    case kTooManyFiles: return "DIRECTORY FULL";
    case kDeviceUnavailable:
    case kDeviceTimeout:
    case kDeviceFault: return "PRINTER NOT READY";
    case kPermissionDenied: return "DISK OR FILE IS WRITE PROTECTED";
    case kDiskNotReady: return "DISK DRIVE NOT READY";
    case kPathFileAccess: return "PATH/FILE ACCESS ERROR";
    case kPathNotFound: return "PATH NOT FOUND";
    case kQuoteNotStorable: return "CODE 34 (\") CANNOT BE STORED IN KELVIDA.DTA, USE ANOTHER CODE";
    default: return {};
  }
}

}  // namespace

ReportOutcome errorReport(KvTool& tool, const Failure& f, int place, bool may_end) {
  Console& c = tool.console;
  c.newline();
  if (f.number == kDivisionByZero) return ReportOutcome::NextStep;
  // A listed message ends its line; the undefined error's line goes on
  // with "PRESS 'RETURN'".
  std::string text = message(tool, f.number);
  bool undefined = text.empty();
  if (undefined) {
    c.newline();
    text = "   UNDEFINED ERROR (" + plainNumber(f.number) + ") IN LINE " +
           plainNumber(f.place ? f.place : place) + ", ";
  }
  c.print(text);
  if (!undefined || may_end) c.newline();
  if (may_end) c.printLine("ESC OR Q ENDS KV-TOOL");
  c.print("PRESS 'RETURN'");
  std::string key = waitKey(tool);
  if (may_end && (key == "\x1b" || key == "Q" || key == "q")) throw EndTool{};
  bool retry = f.number == kDiskNotReady || f.number == kPathNotFound;
  return retry ? ReportOutcome::Retry : ReportOutcome::Restart;
}

float quotient(float a, float b, int place) {
  if (b == 0) throw Failure(kDivisionByZero, place);
  return finite(a / b, place);
}

float power(float base, float exponent, int place) {
  if (base < 0 && std::floor(exponent) != exponent) throw Failure(kIllegalCall, place);
  if (base == 0 && exponent < 0) throw Failure(kDivisionByZero, place);
  return finite(std::pow(base, exponent), place);
}

float naturalLog(float x, int place) {
  if (!(x > 0)) throw Failure(kIllegalCall, place);
  return std::log(x);
}

float finite(float x, int place) {
  if (!std::isfinite(x)) throw Failure(kOverflow, place);
  return x;
}

}  // namespace kv
