/*
 * Prints the report for a failure, waits for a key and tells guarded() and step() whether to
 * retry, restart or go on; a division by zero only ends the line.
 */
#include "kvtool/error_report.h"

#include "kvtool/tool.h"
#include "text/failure_messages.h"

namespace kv {

ReportOutcome errorReport(KvTool& tool, const Failure& f, int place, bool may_end) {
  Console& c = tool.console;
  c.newline();
  if (f.number == kDivisionByZero) return ReportOutcome::NextStep;
  // A listed message ends its line; the undefined error's line goes on
  // with "PRESS 'RETURN'".
  std::string text =
      messageWithCause(failureMessageOf(Program::KvTool, f, tool.last_file), f.cause);
  bool undefined = text.empty();
  if (undefined) {
    c.newline();
    // The place carried by the failure itself wins; the caller's `place` serves only when that is
    // 0.
    text = undefinedErrorLine(f.number, f.place ? f.place : place);
  }
  c.print(text);
  if (!undefined || may_end) c.newline();
  if (may_end) c.printLine("ESC OR Q ENDS KV-TOOL");
  c.print("PRESS 'RETURN'");
  std::string key = waitKey(tool);
  if (may_end && (key == "\x1b" || key == "Q" || key == "q")) throw EndTool{};
  return failureMayPass(f.number) ? ReportOutcome::Retry : ReportOutcome::Restart;
}

}  // namespace kv
