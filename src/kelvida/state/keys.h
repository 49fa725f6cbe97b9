#pragma once
// Keyboard and field-editing helpers of the main program.
#include <functional>
#include <string>

#include "console/console.h"

namespace kv {

// Key codes as ReadKey delivers them.
namespace key {
constexpr int Backspace = 8, Enter = 13, CtrlY = 25, Esc = 27, F10 = 128, Home = 131, Up = 132,
              PgUp = 133, Left = 135, Right = 137, End = 139, Down = 140, PgDn = 141, Ins = 142,
              Del = 143;
}

// Field kinds of EditField.
constexpr int kLongField = 1;
constexpr int kShortField = 3;
constexpr int kPlainField = 0;

// The text an edit of a field of `field_kind` ends with for the live text
// `text`: a short field up to its first blank, no blanks at the end.
std::string finishedEditText(int field_kind, std::string text);

// The live state of the field being edited, as a command-key action sees it.
struct EditorView {
  const std::string* text = nullptr;  // null when no field is being edited
  int position = 1;                   // cursor position p, 1 = first character of the field
  bool insert_mode = false;
  bool changed = false;  // the edit has altered the text so far
  int field_kind = kPlainField;

  // The text the edit would end with now, as a key that ends it gives it.
  std::string finishedText() const { return finishedEditText(field_kind, *text); }
};

struct EditResult {
  std::string text;
  int ending_key = 0;
  bool changed = false;
};

// The keyboard of the main program: ReadKey, EditField and the one
// command-key action that F10 runs inside the key wait.
class Keyboard {
 public:
  using CommandAction = std::function<void(const EditorView&)>;

  explicit Keyboard(Console& console) : con_(console) {}

  // One key: letters upper-cased (every code from 97 up lowered by 32),
  // extended keys as scan code + 60, a letter typed beyond ASCII as
  // pcLetter(its capital's PC code) or, where the code page lacks the
  // capital, its plain capital ('O' for ô). While a command action is installed an
  // F10 press runs it at once and the wait goes on.
  int readKey();
  // Precondition: the question ends with its default letter and the cursor
  // stands right behind it.
  int askYesNo();
  // The in-place line editor. `changed` is only ever set, never cleared.
  EditResult editField(int field_kind, int column_offset, std::string text,
                       const std::string& restore_text, bool changed = false);
  void errorBeep() { con_.tone(500, 55); }
  void clearStatusRows();

  bool insertMode() const { return insert_mode_; }

  // From a command action while a field is being edited: the editor takes
  // `text` as its text and goes on with the cursor where it stands (the text
  // padded with blanks up to it). The screen is the caller's to draw.
  void setEditorText(std::string text);

  // Installs the F10 action for the lifetime of the returned guard (one at a
  // time; an action that is running is not started again).
  class ScopedCommand {
   public:
    ScopedCommand(Keyboard& kb, CommandAction action);
    ~ScopedCommand();
    ScopedCommand(const ScopedCommand&) = delete;
    ScopedCommand& operator=(const ScopedCommand&) = delete;

   private:
    Keyboard& kb_;
    CommandAction previous_;
  };

 private:
  void toggleInsert();
  void showInsertIndicator();

  Console& con_;
  bool insert_mode_ = false;
  CommandAction command_;
  bool command_running_ = false;
  EditorView live_;                     // what the running editor shows, for the command action
  std::string* editor_text_ = nullptr;  // the running editor's text
  bool last_extended_ = false;          // the key just read was an extended key
};

}  // namespace kv
