#pragma once
// A typed data drive\directory, checked the one way both programs check it:
// a drive letter A to Z and a colon (B:), or that followed by "\" and a path
// (C:\DATA or C:\DATA\). Whether the directory exists is not tested.
#include <string>
#include <string_view>

namespace kv {

enum class DirectoryVerdict {
  Accepted,
  NotStorable,    // holds a double quote, which KELVIDA.DTA cannot carry
  NoDriveLetter,  // first character not A to Z
  NoColon,        // one character, or the second is not ":"
  NoBackslash,    // longer than a drive, and the third character is not "\"
};

struct DirectoryCheck {
  DirectoryVerdict verdict = DirectoryVerdict::NoDriveLetter;
  // Accepted: the directory as it is kept, a "\" behind a path (a bare drive
  // stays without one), so that file names can be appended directly.
  std::string directory;
  // The line that answers a refused drive or path, and whether an empty line
  // follows it; empty for Accepted and for NotStorable, which the screens
  // answer with a beep alone.
  const char* refusal = "";
  bool empty_line_after = false;
};

// `typed` as the program's input delivers it: letters are upper-cased there,
// not here. The quote is looked for first, then the drive, the colon and the
// backslash in that order. An empty text has no drive letter.
DirectoryCheck checkDataDirectory(std::string_view typed);

}  // namespace kv
