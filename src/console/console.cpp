#include "console/console.h"

#include <algorithm>

#include "text/numtext.h"

namespace kv {

namespace {

// The character a typed key stands for in a line: a letter beyond ASCII
// as its PC code, as typed.
char typedCharacter(int key) { return static_cast<char>(key >= kPcLetter ? key - kPcLetter : key); }

}  // namespace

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

int Console::rawKey() {
  job_status_.clear();  // seen: the next screen may have row 25 to itself
  for (;;) {
    const int key = terminal_.readKey(screen_);
    if (key != extended(scan::F1) || !help_) return key;
    showHelp(*help_);
  }
}

// A frame in the middle of the screen: the screen's name in its top edge,
// one line per key, and how to leave it at the foot.
void Console::showHelp(const HelpPage& page) {
  const Screen saved = screen_;
  constexpr int kWidth = 70, kLeft = 6, kKeys = 14;
  const int rows = static_cast<int>(std::min<size_t>(page.lines.size(), Screen::kRows - 6));
  const int top = (Screen::kRows - rows - 4) / 2 + 1;
  auto padded = [](std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
  };
  screen_.color(kHelpColours.fg, kHelpColours.bg);
  screen_.locate(top, kLeft);
  const std::string title = " KEYS: " + std::string(page.screen) + " ";
  screen_.printGlyphs(std::string{glyph::kTopLeft, glyph::kEdge} + title +
                      std::string(kWidth - 3 - title.size(), glyph::kEdge) + glyph::kTopRight);
  for (int i = 0; i < rows + 2; ++i) {
    std::string text;
    if (i > 0 && i <= rows) {
      const HelpLine& line = page.lines[size_t(i - 1)];
      text = " " + padded(line.keys, kKeys) + line.meaning;
    }
    screen_.locate(top + 1 + i, kLeft);
    screen_.printGlyphs(glyph::kSide + padded(text, kWidth - 2) + glyph::kSide);
  }
  screen_.locate(top + rows + 3, kLeft);
  const std::string foot = " ANY KEY RETURNS TO THE SCREEN ";
  screen_.printGlyphs(glyph::kBottomLeft + std::string(kWidth - 3 - foot.size(), glyph::kEdge) +
                      foot + glyph::kEdge + glyph::kBottomRight);
  screen_.setCursorVisible(false);
  terminal_.readKey(screen_);
  screen_.restore(saved);
}

void Console::cls() {
  screen_.cls();
  if (!job_status_.empty()) showJobStatus();
}

void Console::endPrintJob() {
  if (!printer_.inJob()) return;
  present();  // ending a job may wait for a slow printer or print command
  printer_.endJob();
  // Column 80 stays free; a long destination keeps its end, where the
  // file name is.
  const std::string lead = "PRINT JOB WENT TO ";
  const size_t room = Screen::kCols - 1 - lead.size();
  std::string where = printer_.jobDestination();
  if (where.size() > room) where = "..." + where.substr(where.size() - (room - 3));
  const std::string status = lead + where;
  job_status_ = status;
  showJobStatus();
}

// Row 25, light grey on black; the cursor and colour stay as they were.
void Console::showJobStatus() {
  int r = screen_.row(), c = screen_.col();
  uint8_t attr = screen_.attr();
  screen_.color(kNormal.fg, kNormal.bg);
  screen_.locate(kLowerStatusRow, 1);
  std::string text = job_status_;
  text.resize(Screen::kCols - 1, ' ');
  screen_.printGlyphs(text);
  screen_.color(attr & 0x0F, (attr >> 4) & 0x07);
  screen_.locate(r, c);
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

// A line typed on row 25 stays on that row: rows 1-24 would scroll under
// it. When it outgrows the row, the row shows its end (the text scrolls
// sideways) and the cursor stays behind the last character typed.
std::string Console::readLineOnLastRow() {
  const int start = screen_.col();
  const size_t room = static_cast<size_t>(Screen::kCols - start);  // column 80 holds the cursor
  std::string line;
  size_t shown = 0;  // characters of the line on the row
  auto redraw = [&] {
    size_t visible = std::min(line.size(), room);
    std::string text = line.substr(line.size() - visible);
    text.resize(std::max(visible, shown), ' ');
    screen_.locate(Screen::kRows, start);
    screen_.printGlyphs(text);
    screen_.locate(Screen::kRows, start + static_cast<int>(visible));
    shown = visible;
  };
  for (;;) {
    int key = rawKey();
    if (key == 13) return line;
    if (key == 8) {
      if (!line.empty()) line.pop_back();
    } else if (key == 27) {
      line.clear();
    } else if ((key >= 32 && key < 127) || key >= kPcLetter) {
      if (line.size() < kMaxLine)
        line.push_back(typedCharacter(key));
      else
        bell();
    } else {
      continue;
    }
    redraw();
  }
}

std::string Console::readTypedLine() {
  if (screen_.row() == Screen::kRows) return readLineOnLastRow();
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
    } else if ((key >= 32 && key < 127) || key >= kPcLetter) {
      if (line.size() < kMaxLine) {
        line.push_back(typedCharacter(key));
        screen_.printGlyphs(std::string(1, line.back()));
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
