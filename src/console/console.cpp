#include "console/console.h"

#include "console/numtext.h"

namespace kv {

void Console::print(std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\a') {
      screen_.print(text.substr(start, i - start));
      bell();
      start = i + 1;
    }
  }
  screen_.print(text.substr(start));
}

void Console::nextZone() {
  int next = nextZoneColumn(screen_.col());
  if (next > Screen::kCols)
    screen_.newline();
  else
    screen_.print(std::string(next - screen_.col(), ' '));
}

// Removes the character just typed from the screen.
void Console::eraseBehindCursor() {
  int r = screen_.row(), c = screen_.col();
  if (screen_.pendingWrap()) {
    // the last character filled column 80; the cursor still stands on it
  } else if (c > 1) {
    --c;
  } else if (r > 1) {
    --r;
    c = Screen::kCols;
  }
  screen_.locate(r, c);
  screen_.print(" ");
  screen_.locate(r, c);
}

std::string Console::readTypedLine() {
  std::string line;
  for (;;) {
    int key = rawKey();
    if (key == 13) return line;
    if (key == 8) {
      if (!line.empty()) {
        line.pop_back();
        eraseBehindCursor();
      }
    } else if (key == 27) {
      for (size_t i = 0; i < line.size(); ++i) eraseBehindCursor();
      line.clear();
    } else if (key >= 32 && key < 127) {
      if (line.size() < kMaxLine) {
        line.push_back(static_cast<char>(key));
        screen_.print(std::string(1, static_cast<char>(key)));
      } else {
        bell();
      }
    }
  }
}

std::string Console::inputLine(std::string_view prompt, bool question, bool stay_on_line) {
  print(prompt);
  if (question) print("? ");
  std::string line = readTypedLine();
  if (!stay_on_line) newline();
  return line;
}

double Console::inputNumber(std::string_view prompt, bool question, bool stay_on_line) {
  for (;;) {
    print(prompt);
    if (question) print("? ");
    std::string line = readTypedLine();
    double value = 0;
    if (isNumberText(line, &value)) {
      if (!stay_on_line) newline();
      return value;
    }
    newline();
    printLine("?Redo from start");
  }
}

}  // namespace kv
