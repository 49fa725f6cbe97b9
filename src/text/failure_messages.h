#pragma once
// The one table of failure messages, each program's text side by side: what
// the error handlers show for a failure number, and which failures are
// worth a retry.
#include <string>
#include <string_view>

namespace kv {

enum class Program { Kelvida, KvTool };

// The message for `number` in `program`, with `file_name` where the message
// names the file; empty when the program has none (an undefined error).
std::string failureMessage(Program program, int number, std::string_view file_name);

// The message with the failure's cause behind it, on one line of the
// screen (79 columns; a longer cause is cut at its end with "..."):
// "PRINTER NOT READY: cannot start lp: no such program". The message alone
// without a cause.
std::string messageWithCause(const std::string& message, const std::string& cause);
struct Failure;
// The message for a failure: as failureMessage, with the failure's own file
// (the journal, say) named where it has one - in the "@" of the message, or
// after it.
std::string failureMessageOf(Program program, const Failure& failure, std::string_view file_name);

// "(failure 70: DISK OR FILE IS WRITE PROTECTED)": the number and, where
// KELVIDA has them, its words for it, for a file shown as `shown`.
std::string failureInWords(const Failure& f, const std::string& shown);

// Failures that may pass when tried again (a drive not ready, a path not
// found): both programs offer the step again after them.
bool failureMayPass(int number);

// "   UNDEFINED ERROR (n) IN LINE place, ", the line of a failure no message names.
std::string undefinedErrorLine(int number, int place);

}  // namespace kv
