/*
 * Turns failure numbers into the texts shown to the user, from one table with a column for each
 * program. The lookup scans the table for the number, picks the program's column and puts the file
 * name in place of the "@". The functions that name a failure's own file or put a failure in words
 * build on that lookup. An empty text means there is no message, and it passes through them so
 * that a caller can tell.
 */
#include "text/failure_messages.h"

#include <array>

#include "base/failure.h"
#include "text/numtext.h"

namespace kv {
namespace {

// A text for each program; nullptr where the program has no message. "@"
// stands for the file name.
struct Message {
  int number;
  const char* kelvida;
  const char* kvtool;
};

// Shared by two entries below, as KELVIDA words both failures alike.
constexpr const char* kPatients = "EXCEEDED MAXIMUM # OF PATIENTS";

constexpr std::array kMessages = {
    Message{kFileNotFound, "FILE '@' NOT FOUND", "FILE '@' NOT FOUND"},
    Message{kDiskFull, "DISK FULL", "DISK FULL"},
    Message{kFileAlreadyOpen, "FILE '@' IS CURRENTLY OPEN", "FILE '@' IS CURRENTLY OPEN"},
    Message{kBadFileName, "ILLEGAL FILE NAME", "ILLEGAL FILE NAME"},
    Message{kTooManyFiles, "DIRECTORY FULL", "DIRECTORY FULL"},
    Message{kDeviceUnavailable, "PRINTER NOT READY", "PRINTER NOT READY"},
    Message{kDeviceTimeout, "PRINTER NOT READY", "PRINTER NOT READY"},
    Message{kDeviceFault, "PRINTER NOT READY", "PRINTER NOT READY"},
    Message{kPermissionDenied, "DISK OR FILE IS WRITE PROTECTED",
            "DISK OR FILE IS WRITE PROTECTED"},
    Message{kDiskNotReady, "DISK DRIVE NOT READY", "DISK DRIVE NOT READY"},
    Message{kPathFileAccess, "PATH/FILE ACCESS ERROR", "PATH/FILE ACCESS ERROR"},
    Message{kPathNotFound, "PATH NOT FOUND", "PATH NOT FOUND"},
    // KELVIDA's tables are its patients; KV-TOOL's are codes and dialyzers.
    Message{kSubscript, kPatients, "TOO MANY ITEMS FOR ONE TABLE"},
    Message{kStringTooLong, kPatients, "TEXT TOO LONG"},
    Message{kNotPlainFile, "'@' IS A LINK OR DEVICE, NOT A FILE: NOTHING WRITTEN",
            "'@' IS A LINK OR DEVICE, NOT A FILE: NOTHING WRITTEN"},
    Message{kQuoteNotStorable, nullptr,
            "CODE 34 (\") CANNOT BE STORED IN KELVIDA.DTA, USE ANOTHER CODE"},
};

}  // namespace

std::string failureMessage(Program program, int number, std::string_view file_name) {
  for (const Message& m : kMessages) {
    if (m.number != number) continue;
    const char* text = program == Program::Kelvida ? m.kelvida : m.kvtool;
    // Must come before the copy into a string, which may not be built from a null pointer.
    if (!text) return {};
    std::string out = text;
    // One replacement only, so an "@" inside the file name itself stays as it is.
    if (auto at = out.find('@'); at != std::string::npos) out.replace(at, 1, file_name);
    return out;
  }
  return {};
}

std::string messageWithCause(const std::string& message, const std::string& cause) {
  // An empty message stays empty even with a cause, and a message without a cause is not cut.
  if (cause.empty() || message.empty()) return message;
  constexpr size_t kRoom = 79;
  std::string line = message + ": " + cause;
  // An 80-character line keeps its first 76 characters and gets "...", which makes 79.
  if (line.size() > kRoom) line = line.substr(0, kRoom - 3) + "...";
  return line;
}

std::string failureMessageOf(Program program, const Failure& failure, std::string_view file_name) {
  if (failure.file.empty()) return failureMessage(program, failure.number, file_name);
  std::string text = failureMessage(program, failure.number, failure.file);
  // With the file A.DTA, a full disk gives "DISK FULL: A.DTA", while "FILE 'A.DTA' NOT FOUND"
  // already names it and stays.
  if (!text.empty() && text.find(failure.file) == std::string::npos) text += ": " + failure.file;
  return text;
}

bool failureMayPass(int number) { return number == kDiskNotReady || number == kPathNotFound; }

std::string failureInWords(const Failure& f, const std::string& shown) {
  // The KELVIDA column is used whichever program runs, so a number without a text there shows as
  // the bare number.
  std::string why = failureMessage(Program::Kelvida, f.number, shown);
  while (!why.empty() && (why.back() == ' ' || why.back() == ',')) why.pop_back();
  return "(failure " + std::to_string(f.number) + (why.empty() ? "" : ": " + why) + ")";
}

std::string undefinedErrorLine(int number, int place) {
  // plainNumber puts a blank on both sides of a positive number: 5 and 120 give "( 5 ) IN LINE
  // 120 , ".
  return "   UNDEFINED ERROR (" + plainNumber(number) + ") IN LINE " + plainNumber(place) + ", ";
}

}  // namespace kv
