#include "kelvida/state/keys.h"

#include <algorithm>

#include "base/text_helpers.h"
#include "text/cp437.h"

namespace kv {

namespace {

// Where "INSERT" shows while typing inserts: the top row, at the right.
constexpr int kInsertIndicatorRow = 1;
constexpr int kInsertIndicatorColumn = 70;

}  // namespace

std::string finishedEditText(int field_kind, std::string text) {
  if (field_kind > 1) {
    const auto blank = text.find(' ');
    if (blank != std::string::npos) text.resize(blank);
  }
  text.resize(withoutTrailingBlanks(text).size());
  return text;
}

int Keyboard::readKey() {
  for (;;) {
    int raw = con_.rawKey();
    last_extended_ = raw >= kExtendedKey && raw < kPcLetter;
    int k;
    if (raw >= kPcLetter) {
      // A letter beyond ASCII, upper-cased as a letter: never a command code.
      const uint8_t capital = pcCapital(static_cast<uint8_t>(raw - kPcLetter));
      k = capital >= 128 ? pcLetter(capital) : capital;
    } else if (raw >= kExtendedKey)
      k = (raw - kExtendedKey) + 60;
    else if (raw >= 97)
      k = raw - 32;
    else
      k = raw;
    if (k == key::F10 && command_ && !command_running_) {
      // The action may draw anything; the wait resumes where it was.
      Screen& s = con_.screen();
      int row = s.row(), col = s.col();
      uint8_t attr = s.attr();
      bool visible = s.cursorVisible();
      command_running_ = true;
      try {
        command_(live_);
      } catch (...) {
        command_running_ = false;
        throw;
      }
      command_running_ = false;
      s.color(attr & 0x0F, attr >> 4);
      s.locate(row, col);
      s.setCursorVisible(visible);
      continue;
    }
    return k;
  }
}

int Keyboard::askYesNo() {
  Screen& s = con_.screen();
  // Behind a letter in column 80 the cursor still stands on it.
  s.locate(s.row(), s.pendingWrap() ? s.col() : std::max(1, s.col() - 1));
  int k = readKey();
  if (k >= kPcLetter)
    con_.printStored(std::string(1, static_cast<char>(k - kPcLetter)));
  else if (k >= 32 && k < 256 && k != 127)
    con_.print(std::string(1, static_cast<char>(k)));
  con_.newline();
  con_.present();  // the answer shows before whatever it starts
  return k;
}

void Keyboard::clearStatusRows() {
  con_.locate(kUpperStatusRow, 1);
  con_.print(std::string(kStatusRowBlanks, ' '));
  con_.locate(kLowerStatusRow, 1);
  con_.print(std::string(kStatusRowBlanks, ' '));
  con_.locate(kUpperStatusRow, 1);
}

void Keyboard::showInsertIndicator() {
  Screen& s = con_.screen();
  int row = s.row(), col = s.col();
  con_.locate(kInsertIndicatorRow, kInsertIndicatorColumn);
  if (insert_mode_) {
    con_.color(kInverse);
    con_.print("INSERT");
  } else {
    con_.color(kNormal);
    con_.print("      ");
  }
  con_.color(kNormal);
  con_.locate(row, col);
}

void Keyboard::toggleInsert() {
  insert_mode_ = !insert_mode_;
  showInsertIndicator();
}

Keyboard::ScopedCommand::ScopedCommand(Keyboard& kb, CommandAction action)
    : kb_(kb), previous_(std::move(kb.command_)) {
  kb_.command_ = std::move(action);
}

Keyboard::ScopedCommand::~ScopedCommand() { kb_.command_ = std::move(previous_); }

void Keyboard::setEditorText(std::string text) {
  if (editor_text_ == nullptr) return;
  const size_t before_cursor = static_cast<size_t>(std::max(0, live_.position - 1));
  if (text.size() < before_cursor) text.resize(before_cursor, ' ');
  *editor_text_ = std::move(text);
}

namespace {

// Characters of `text` from 1-based position `from` to its end.
std::string from(const std::string& text, int pos) {
  return pos - 1 < static_cast<int>(text.size()) ? text.substr(pos - 1) : std::string();
}

std::string first(const std::string& text, int n) {
  return text.substr(0, std::clamp(n, 0, static_cast<int>(text.size())));
}

}  // namespace

EditResult Keyboard::editField(int field_kind, int column_offset, std::string text,
                               const std::string& restore_text, bool changed) {
  Screen& s = con_.screen();
  const int row = s.row();
  const bool short_field = field_kind > 1;
  // Printing stops at column 80, so an edit never scrolls the screen.
  auto printClipped = [&](const std::string& t) {
    int room = Screen::kCols - s.col() + 1;
    if (s.pendingWrap()) room = 0;
    // A field holds data, never the program's own line ends: stored control
    // bytes show as their glyphs.
    con_.printStored(t.substr(0, std::max(0, std::min<int>(room, t.size()))));
  };
  int p = 1;
  int k = 0;
  bool position = true;
  // The command action sees this edit only while it runs.
  // An edit cut short (the F10 action ending the screen) still leaves insert
  // mode off, as every edit does.
  struct LiveGuard {
    EditorView& live;
    EditorView saved;
    std::string*& editor_text;
    std::string* saved_text;
    bool& insert_mode;
    ~LiveGuard() {
      live = saved;
      editor_text = saved_text;
      insert_mode = false;
    }
  } live_guard{live_, live_, editor_text_, editor_text_, insert_mode_};
  editor_text_ = &text;
  for (;;) {
    if (position) {
      if (short_field && p > 8) {
        errorBeep();
        p -= 1;
      }
      if (column_offset + p > Screen::kCols) {  // long and plain fields end at column 80
        errorBeep();
        p = Screen::kCols - column_offset;
      }
      con_.locate(row, column_offset + p);
      con_.cursor(true);
    }
    position = true;
    live_ = EditorView{&text, p, insert_mode_, changed, field_kind};
    k = readKey();
    const int len = static_cast<int>(text.size());
    if (k == key::Enter || k == key::Esc || k == key::Down || k == key::Up || k == key::PgUp ||
        k == key::PgDn || k == key::Home)
      break;
    switch (k) {
      case key::Right:
        ++p;
        if (len < p) text += ' ';
        break;
      case key::Left:
        if (p == 1) {
          errorBeep();
          position = false;
        } else {
          --p;
        }
        break;
      case key::Backspace:
        if (p == 1) {
          errorBeep();
          position = false;
          break;
        }
        con_.locate(row, column_offset + p - 1);
        printClipped(from(text, p) + " ");
        text = first(text, p - 2) + from(text, p) + " ";
        --p;
        changed = true;
        break;
      case key::Del:
        if (p > len) {
          position = false;
          break;
        }
        printClipped(from(text, p + 1) + " ");
        text = first(text, p - 1) + from(text, p + 1) + " ";
        changed = true;
        break;
      case key::End:
        p = 1;
        text = restore_text;
        con_.locate(row, column_offset + 1);
        con_.color(kAnswerColour);
        if (field_kind == kLongField) {
          printClipped(std::string(40, ' '));
          con_.locate(row, column_offset + 1);
        }
        printClipped(text);
        if (text.size() < 8) printClipped(std::string(8 - text.size(), ' '));
        break;
      case key::Ins: toggleInsert(); break;
      case key::CtrlY:
        changed = true;
        con_.locate(row, column_offset + 1);
        printClipped(std::string(text.size(), ' '));
        text.clear();
        p = 1;
        break;
      default:
        // F1-F9 and Shift+Tab arrive as codes of characters (F1 is 119); they
        // type nothing.
        // A letter beyond ASCII is typed as its PC code.
        if ((k >= 32 && k <= 127 && !last_extended_) || k >= kPcLetter) {
          const char c = static_cast<char>(k >= kPcLetter ? k - kPcLetter : k);
          if (!insert_mode_) {
            con_.color(kTypedColour);
            printClipped(std::string(1, c));
            con_.color(kAnswerColour);
            text = first(text, p - 1) + c + (len > p ? from(text, p + 1) : std::string(" "));
          } else {
            con_.color(kTypedColour);
            printClipped(std::string(1, c));
            con_.color(kAnswerColour);
            printClipped(from(text, p));
            text = first(text, p - 1) + c + from(text, p);
          }
          changed = true;
          ++p;
        } else {
          position = false;  // no meaning in the editor
        }
    }
  }
  // End of the edit.
  if (insert_mode_) toggleInsert();
  return EditResult{finishedEditText(field_kind, std::move(text)), k, changed};
}

}  // namespace kv
