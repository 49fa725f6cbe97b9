#include "config/config_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "text/numtext.h"
#include "platform/dosfs.h"

namespace kv {

namespace {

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
    while (!atEnd() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\r' || bytes_[pos_] == '\n')) ++pos_;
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

void say(std::string* problem, std::string text) {
  if (problem && problem->empty()) *problem = std::move(text);
}

const char* what(Unsound u) {
  return u == Unsound::Quote ? " holds a double quote" : " has no closing double quote";
}

const char* reasonOf(Unsound u) {
  return u == Unsound::Quote ? "a double quote in the name" : "no closing quote";
}

// A text that gives a number: blanks anywhere, a sign, then a digit or a
// point and a digit.
bool beginsWithNumber(std::string_view text) {
  std::string packed;
  for (char ch : text)
    if (ch != ' ') packed += ch;
  size_t i = 0;
  if (i < packed.size() && (packed[i] == '+' || packed[i] == '-')) ++i;
  if (i < packed.size() && packed[i] == '.') ++i;
  return i < packed.size() && packed[i] >= '0' && packed[i] <= '9';
}

}  // namespace

namespace {

// The twelve fields of a printer record, in file order.
std::array<std::string*, 12> fields(PrinterRecord& p) {
  return {&p.printer_name,   &p.form_feed,     &p.compressed_print, &p.elongated_print,
          &p.elongated_off,  &p.unidirectional, &p.bidirectional,   &p.margin_init,
          &p.margin_col0,    &p.margin_col5,   &p.margin_col10,     &p.normal_print};
}

}  // namespace

const char* const kLeadingItemNames[kLeadingItems] = {
    "PRINTER NAME",       "FORM FEED",          "COMPRESSED PRINT",    "ELONGATED PRINT",
    "ELONGATED PRINT OFF", "UNIDIRECTIONAL",     "BIDIRECTIONAL",       "MARGIN INITIAL CODE",
    "MARGIN AT COLUMN 0", "MARGIN AT COLUMN 5", "MARGIN AT COLUMN 10", "NORMAL PRINT",
    "DATA DIRECTORY",     "SLOPE",              "INTERCEPT",
};

ConfigRead scanConfiguration(std::string_view bytes, size_t dialyzer_places) {
  ConfigRead r;
  Configuration& c = r.config;
  std::array<std::string*, 12> printer = fields(c.printer);
  std::string* leading[kLeadingItems];
  std::copy(printer.begin(), printer.end(), leading);
  leading[12] = &c.data_directory;
  leading[13] = &c.parameters.slope;
  leading[14] = &c.parameters.intercept;
  ItemReader in(bytes);
  // What could not be read stays as it stands, from where its item began.
  auto keepFrom = [&](size_t at) { r.unread = std::string(bytes.substr(at)); };
  Unsound unsound = Unsound::None;
  for (size_t i = 0; i < kLeadingItems; ++i) {
    size_t start = in.position();
    std::optional<std::string> item = in.text(&unsound);
    if (!item) {
      r.leading_items = i;
      if (unsound != Unsound::None) {
        r.problem = "item " + std::to_string(i + 1) + what(unsound);
        keepFrom(start);
      } else {
        r.problem = "the file ends after " + std::to_string(i) +
                    " of its 15 printer, directory and parameter items";
        keepFrom(in.position());  // an end-of-file mark, if any
      }
      return r;
    }
    *leading[i] = std::move(*item);
  }
  for (;;) {
    size_t start = in.position();
    if (in.onlyBlankLeft()) {  // a trailing empty line is harmless
      keepFrom(in.position());
      break;
    }
    size_t number = c.dialyzers.size() + 1;
    std::string where = "dialyzer line " + std::to_string(number);
    auto stop = [&](std::string problem, std::string reason) {
      r.problem = std::move(problem);
      r.reason = std::move(reason);
      r.unread_dialyzer = number;
      keepFrom(start);
    };
    if (c.dialyzers.size() >= dialyzer_places) {
      r.more_dialyzers = true;
      stop("more than " + std::to_string(dialyzer_places) + " dialyzers: only the first " +
               std::to_string(dialyzer_places) + " are read",
           "more than " + std::to_string(dialyzer_places) + " dialyzers");
      break;
    }
    std::optional<std::string> name = in.text(&unsound);
    if (!name) {
      stop(where + what(unsound), reasonOf(unsound));
      break;
    }
    std::string token;
    double ka = 0;
    if (!in.number(&token)) {
      stop(where + " has no coefficient", "no coefficient");
      break;
    }
    if (token.empty() || !isNumberText(token, &ka)) {
      stop(where + " has a coefficient that is not a number: " + token, "coefficient not a number");
      break;
    }
    c.dialyzers.push_back({std::move(*name), static_cast<float>(ka)});
  }
  return r;
}

Configuration parseConfiguration(std::string_view bytes, size_t dialyzer_places,
                                 std::string* problem) {
  ConfigRead r = scanConfiguration(bytes, dialyzer_places);
  if (problem) *problem = r.problem;
  return std::move(r.config);
}

std::vector<PrinterRecord> parsePrinterList(std::string_view bytes, std::string* problem) {
  if (problem) problem->clear();
  std::vector<PrinterRecord> list;
  ItemReader in(bytes);
  while (!in.atEnd() && !in.onlyBlankLeft()) {
    PrinterRecord p;
    Unsound unsound = Unsound::None;
    for (std::string* field : fields(p)) {
      std::optional<std::string> item = in.text(&unsound);
      if (!item) {
        say(problem, "printer record " + std::to_string(list.size() + 1) + " is incomplete");
        return list;
      }
      *field = std::move(*item);
    }
    list.push_back(std::move(p));
  }
  return list;
}

std::string formatConfiguration(const Configuration& c) {
  PrinterRecord p = c.printer;
  auto check = [](const std::string& text) -> const std::string& {
    if (!storableItem(text))
      throw std::invalid_argument("KELVIDA.DTA cannot hold a double quote inside an item");
    return text;
  };
  QuotedLine line1;
  for (const std::string* s : fields(p)) line1.add(check(*s));
  QuotedLine line2;
  line2.add(check(c.data_directory)).add(check(c.parameters.slope)).add(check(c.parameters.intercept));
  std::string out = line1.line() + line2.line();
  for (const DialyzerEntry& d : c.dialyzers) out += QuotedLine().add(check(d.name)).add(d.ka).line();
  return out;
}

ModelParameters modelParameters(const ModelParameterTexts& texts) {
  return {static_cast<float>(numericValue(texts.slope)),
          static_cast<float>(numericValue(texts.intercept))};
}

std::string parametersWithoutNumber(const ModelParameterTexts& texts) {
  bool slope = !beginsWithNumber(texts.slope);
  bool intercept = !beginsWithNumber(texts.intercept);
  if (slope && intercept) return "slope/intercept";
  return slope ? "slope" : intercept ? "intercept" : "";
}

ConfigRead scanConfigurationFile(const FileSystem& fs, size_t dialyzer_places) {
  return scanConfiguration(fs.readAll(kConfigFileName), dialyzer_places);
}

Configuration readConfiguration(const FileSystem& fs, size_t dialyzer_places,
                                std::string* problem) {
  return parseConfiguration(fs.readAll(kConfigFileName), dialyzer_places, problem);
}

void writeConfiguration(FileSystem& fs, const Configuration& config, std::string_view unread) {
  fs.writeAtomic(kConfigFileName, formatConfiguration(config) + std::string(unread));
}

}  // namespace kv
