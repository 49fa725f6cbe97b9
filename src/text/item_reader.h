#pragma once
// The reading side of quoted-item files (KELVIDA.DTA, KPRINT.DRV): items
// separated by commas and line ends, texts in double quotes, numbers bare.
// The writing side is QuotedLine in numtext.h.
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Why a text item could not be read.
enum class Unsound { None, Unclosed, Quote };

// Items of the file, one after the other, by the reading rules of the
// layout. A DOS end-of-file mark (Ctrl-Z) outside a quoted item ends the
// stream like its end; inside quotes it is a byte of the item (a control
// string may hold code 26).
class ItemReader {
 public:
  explicit ItemReader(std::string_view bytes) : bytes_(bytes) {}

  // No byte left after the last item's line end.
  bool atEnd() const { return pos_ >= bytes_.size() || bytes_[pos_] == '\x1a'; }

  // A text item; nothing when no item is left, its closing quote is missing
  // or an unquoted item holds a double quote (`*unsound` tells which).
  std::optional<std::string> text(Unsound* unsound) {
    *unsound = Unsound::None;
    skipLeading();
    if (atEnd()) return std::nullopt;
    std::string item;
    if (bytes_[pos_] == '"') {
      size_t close = bytes_.find('"', pos_ + 1);
      if (close == std::string_view::npos) {
        *unsound = Unsound::Unclosed;
        return std::nullopt;
      }
      item = std::string(bytes_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close + 1;
      while (!atEnd() && !separator(bytes_[pos_])) ++pos_;  // rest up to comma or line end
    } else {
      size_t start = pos_;
      while (!atEnd() && !separator(bytes_[pos_])) ++pos_;
      item = std::string(bytes_.substr(start, pos_ - start));
      if (item.find('"') != std::string::npos) {  // could never be written back
        *unsound = Unsound::Quote;
        return std::nullopt;
      }
    }
    endItem();
    return item;
  }

  // A number item: the token up to the next comma, blank or line end.
  // Nothing when no item is left; `*token` holds what stood there.
  bool number(std::string* token) {
    skipLeading();
    if (atEnd()) return false;
    size_t start = pos_;
    while (!atEnd() && !separator(bytes_[pos_]) && bytes_[pos_] != ' ') ++pos_;
    *token = std::string(bytes_.substr(start, pos_ - start));
    while (!atEnd() && bytes_[pos_] == ' ') ++pos_;
    endItem();
    return true;
  }

  size_t position() const { return pos_; }

  // Skips blanks and line ends; true when that reaches the end.
  bool onlyBlankLeft() {
    skipLeading();
    return atEnd();
  }

 private:
  static bool separator(char c) { return c == ',' || c == '\r' || c == '\n'; }
  void skipLeading() {
    while (!atEnd() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\r' || bytes_[pos_] == '\n'))
      ++pos_;
  }
  // Consumes the comma or the line end (CR, LF or CR LF) that ends an item.
  void endItem() {
    if (atEnd()) return;
    if (bytes_[pos_] == ',') {
      ++pos_;
    } else if (bytes_[pos_] == '\r') {
      ++pos_;
      if (!atEnd() && bytes_[pos_] == '\n') ++pos_;
    } else if (bytes_[pos_] == '\n') {
      ++pos_;
    }
  }

  std::string_view bytes_;
  size_t pos_ = 0;
};

}  // namespace kv
