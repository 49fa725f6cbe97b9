/*
 * Turns the bytes of the configuration file into a Configuration and back without losing what it
 * cannot read. scanConfiguration takes the leading items, then pairs of dialyzer name and
 * coefficient, and stops at the first unsound one; the bytes from there on go into the result's
 * unread text. Handing that text to either write function puts it back behind the formatted items,
 * so an unreadable tail survives a rewrite. parseConfiguration and readConfiguration give up that
 * text and return just the values and the problem. The journaled write also records the changed
 * lines with digests of the old and new contents.
 */
#include "config/config_file.h"
#include "base/sha256.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/failure.h"
#include "base/places.h"
#include "platform/dosfs.h"
#include "text/item_reader.h"
#include "text/numtext.h"

namespace kv {

namespace {

// Keeps the first problem reported: a later one does not replace it. A null pointer means the
// caller wants no text.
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
  // Blanks are dropped first, so "- .5" counts as a number, while "+." and an empty text do not.
  // What follows the first digit is not looked at.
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
  // The pointers lead into p, so they are good just as long as p lives. Reading and writing both
  // take their order from here; moving one entry changes the file layout.
  return {&p.printer_name,  &p.form_feed,      &p.compressed_print, &p.elongated_print,
          &p.elongated_off, &p.unidirectional, &p.bidirectional,    &p.margin_init,
          &p.margin_col0,   &p.margin_col5,    &p.margin_col10,     &p.normal_print};
}

}  // namespace

// The order must match the targets set up in scanConfiguration: the printer fields, then index 12
// for the directory, 13 for the slope and 14 for the intercept.
const char* const kLeadingItemNames[kLeadingItems] = {
    "PRINTER NAME",        "FORM FEED",
    "COMPRESSED PRINT",    "ELONGATED PRINT",
    "ELONGATED PRINT OFF", "UNIDIRECTIONAL",
    "BIDIRECTIONAL",       "MARGIN INITIAL CODE",
    "MARGIN AT COLUMN 0",  "MARGIN AT COLUMN 5",
    "MARGIN AT COLUMN 10", "NORMAL PRINT",
    "DATA DIRECTORY",      "SLOPE",
    "INTERCEPT",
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
      // Items before this one are already stored, so a file that fails at its fourth item gives a
      // count of 3 and three filled fields.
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
    // Counted from the entries already accepted, so it names the line about to be read, starting
    // at 1.
    size_t number = c.dialyzers.size() + 1;
    std::string where = "dialyzer line " + std::to_string(number);
    // Keeps the bytes from the start of the line, not from the failing item, so a name already
    // read is not lost. With three good dialyzers and a fourth lacking its coefficient, the table
    // holds 3, the unread number is 4 and the unread text begins at the fourth name.
    auto stop = [&](std::string problem, std::string reason) {
      r.problem = std::move(problem);
      r.reason = std::move(reason);
      r.unread_dialyzer = number;
      keepFrom(start);
    };
    // Tested after the blank check, so a file with exactly the permitted number of dialyzers and
    // an empty last line is no excess; one more entry is.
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
  // Assigned even when there is no problem, which clears a text from an earlier call. The values
  // read before a problem are still returned, so the caller must look at the problem to know they
  // are partial.
  if (problem) *problem = r.problem;
  return std::move(r.config);
}

std::vector<PrinterRecord> parsePrinterList(std::string_view bytes, std::string* problem) {
  // say() writes only into an empty text, so an old message left here would hide a new one.
  if (problem) problem->clear();
  std::vector<PrinterRecord> list;
  ItemReader in(bytes);
  while (!in.atEnd() && !in.onlyBlankLeft()) {
    PrinterRecord p;
    Unsound unsound = Unsound::None;
    for (std::string* field : fields(p)) {
      std::optional<std::string> item = in.text(&unsound);
      if (!item) {
        // The incomplete record is dropped and the complete ones before it are returned: 30 items
        // give two records and a message about record 3.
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
  // fields() needs a record it may change, so the constant configuration's printer is copied.
  PrinterRecord p = c.printer;
  // Throws while the text is still being formed. Both write functions format before they touch the
  // file, so a refused item leaves the stored file as it was.
  auto check = [](const std::string& text) -> const std::string& {
    if (!storableItem(text))
      throw Failure(kQuoteNotStorable, place::kToolWriteConfig,
                    "KELVIDA.DTA cannot hold a double quote inside an item");
    return text;
  };
  QuotedLine line1;
  for (const std::string* s : fields(p)) line1.add(check(*s));
  QuotedLine line2;
  line2.add(check(c.data_directory))
      .add(check(c.parameters.slope))
      .add(check(c.parameters.intercept));
  std::string out = line1.line() + line2.line();
  for (const DialyzerEntry& d : c.dialyzers)
    out += QuotedLine().add(check(d.name)).add(d.ka).line();
  return out;
}

ModelParameters modelParameters(const ModelParameterTexts& texts) {
  // Nothing here tells a missing number from a real one; parametersWithoutNumber() names the texts
  // that do not begin with a number.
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

// The unread text is appended byte for byte; leaving it out drops the part of the file that the
// scan could not take in.
void writeConfiguration(FileSystem& fs, const Configuration& config, std::string_view unread) {
  fs.writeAtomic(kConfigFileName, formatConfiguration(config) + std::string(unread));
}

Journal configurationJournal(const FileSystem& fs, std::string_view program) {
  const std::string label(kJournalFileName);
  return Journal(fs.resolve(label).parent_path(), label, thisWriter(program), fs.seam());
}

void writeConfigurationJournaled(FileSystem& fs, const Configuration& config,
                                 std::string_view unread, std::string_view program,
                                 const LockFile* held) {
  const std::string after = formatConfiguration(config) + std::string(unread);
  std::optional<std::string> before;
  if (fs.exists(kConfigFileName)) before = fs.readAll(kConfigFileName);
  // A missing file never compares equal, so creating one is journaled. Equal contents are still
  // written, but leave no journal entry.
  if (before == after) {
    fs.writeAtomic(kConfigFileName, after);
    return;
  }
  JournalEntry e;
  e.action = journal_action::kConfigChange;
  e.file = kConfigFileName;
  // A missing file is compared as empty text here; the kAbsent mark in the check below keeps it
  // apart from a file that exists but is empty.
  e.fields = changedLines(before.value_or(std::string()), after);
  e.check = {fs.resolve(kConfigFileName).filename().string(), 0,
             before ? sha256Hex(*before) : std::string(kAbsent), sha256Hex(after)};
  // The write is passed in as a step for record() to run, and it stores the same string whose
  // digest is in the entry. Forming that text anew for the write could let the two differ.
  configurationJournal(fs, program)
      .record(
          e, [&] { fs.writeAtomic(kConfigFileName, after); }, held);
}

}  // namespace kv
