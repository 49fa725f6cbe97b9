/*
 * Logs changes to the files of a folder as JSON objects, one per line, each change line written
 * before its change and closed by a later done or failed line with the same random id.
 * Journal::record builds the lines with ObjectText, appends and syncs them through Held, runs the
 * change and appends the outcomes, all under the folder's lock. For reading, parseJournal cuts the
 * text into lines, Parser makes a Value of each and lineOfValue a JournalLine. Where a run ended
 * between the two lines, settleOpen compares the file's present digest with those stored in the
 * entry and writes the missing outcome.
 */
#include "platform/journal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include "base/sha256.h"
#include "platform/errno_map.h"
#include "platform/lock_file.h"
#include "platform/own_files.h"
#include "text/utf8.h"

#ifndef KV_VERSION
// Fallback for a build that does not define the version; thisWriter puts it after the program
// name, so change lines then read "<program> unknown".
#define KV_VERSION "unknown"
#endif

namespace kv {

namespace {

using Op = FaultSeam::Op;

// ---- JSON text -----------------------------------------------------------

void appendQuoted(std::string& out, std::string_view text) {
  // A line end inside a value becomes the two characters \n, which keeps an entry on one physical
  // line; parseJournal depends on that, since it splits at line ends before it parses.
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    // Needed because char may be signed: a byte from 0x80 up would then be negative, pass the test
    // for control codes and index kHex out of range. As unsigned it goes out unchanged, so UTF-8
    // text stays readable.
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// A JSON object written key by key, in the order given.
class ObjectText {
 public:
  ObjectText& text(std::string_view key, std::string_view value) {
    keyOf(key);
    appendQuoted(out_, value);
    return *this;
  }
  ObjectText& number(std::string_view key, long value) {
    keyOf(key);
    out_ += std::to_string(value);
    return *this;
  }
  ObjectText& flag(std::string_view key, bool value) {
    keyOf(key);
    out_ += value ? "true" : "false";
    return *this;
  }
  // `json` must be a complete JSON value already; it is copied in without quoting or checking.
  // Used for nested arrays and objects.
  ObjectText& raw(std::string_view key, std::string_view json) {
    keyOf(key);
    out_ += json;
    return *this;
  }
  std::string done() { return out_ + "}"; }

 private:
  void keyOf(std::string_view key) {
    // A length of 1 means only the opening brace is there, so the first key gets no comma before
    // it.
    out_ += out_.size() == 1 ? "" : ",";
    appendQuoted(out_, key);
    out_ += ':';
  }
  std::string out_ = "{";
};

std::string arrayOfStudies(const std::vector<JournalStudy>& studies) {
  std::string out = "[";
  for (const JournalStudy& s : studies) {
    if (out.size() > 1) out += ',';
    out += ObjectText().text("unitno", s.unitno).text("date", s.date).text("name", s.name).done();
  }
  return out + "]";
}

// A parsed JSON value: only what the journal writes (objects, arrays,
// strings, whole numbers, true and false).
struct Value {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  bool boolean = false;
  long number = 0;
  std::string string;
  std::vector<Value> items;
  // An object's members, names and values side by side (a pair would need
  // the whole Value here, which clang's library refuses).
  std::vector<std::string> member_names;
  // Entry i belongs to member_names[i]; the two vectors must grow together.
  std::vector<Value> member_values;

  // Linear search; with a repeated key the first one wins. The pointer leads into this Value and
  // is good only while the Value lives unchanged.
  const Value* member(std::string_view key) const {
    for (std::size_t i = 0; i < member_names.size(); ++i)
      if (member_names[i] == key) return &member_values[i];
    return nullptr;
  }
};

// Signals that a line is not what the journal writes, whether in its JSON form or in the type of a
// field. parseJournal catches it for each line, so one bad line does not stop the reading.
struct BadLine {};

// Recursive-descent reader over one line. at_ is the next unread character, and s_ is only a view,
// so the text must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}
  Value whole() {
    Value v = value(0);
    skip();
    // Anything but blanks after the value makes the line bad, such as two objects run together on
    // one line.
    if (at_ != s_.size()) throw BadLine{};
    return v;
  }

 private:
  void skip() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r')) ++at_;
  }
  // Skips blanks first and throws at the end of the text, so a caller may read s_[at_] straight
  // after it.
  char peek() {
    skip();
    if (at_ >= s_.size()) throw BadLine{};
    return s_[at_];
  }
  void expect(char c) {
    if (peek() != c) throw BadLine{};
    ++at_;
  }
  bool word(std::string_view w) {
    if (s_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  Value value(int depth) {
    // Bounds the recursion whatever a line holds. The outer object is depth 0; the deepest value
    // lineOf writes, a string inside a triple of "fields", is at depth 3.
    if (depth > 8) throw BadLine{};
    Value v;
    const char c = peek();
    if (c == '{') {
      v.type = Value::Type::Object;
      ++at_;
      if (peek() == '}') {
        ++at_;
        return v;
      }
      for (;;) {
        if (peek() != '"') throw BadLine{};
        std::string key = string();
        expect(':');
        v.member_values.push_back(value(depth + 1));
        v.member_names.push_back(std::move(key));
        if (peek() == ',') {
          // The loop then demands another quoted key, so a trailing comma as in {"a":1,} is
          // refused.
          ++at_;
          continue;
        }
        expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.type = Value::Type::Array;
      ++at_;
      if (peek() == ']') {
        ++at_;
        return v;
      }
      for (;;) {
        v.items.push_back(value(depth + 1));
        if (peek() == ',') {
          ++at_;
          continue;
        }
        expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.type = Value::Type::String;
      v.string = string();
      return v;
    }
    if (word("true") || word("false")) {
      v.type = Value::Type::Bool;
      // word() has already moved at_ past the word, so its last two letters tell which it was:
      // "true" ends in "ue", "false" in "se".
      v.boolean = s_[at_ - 1] == 'e' && s_[at_ - 2] == 'u';
      return v;
    }
    if (word("null")) return v;
    v.type = Value::Type::Number;
    const char* begin = s_.data() + at_;
    // Reads whole numbers only. A value too large for long is an error here; of 12.5 only 12 is
    // taken, and the ".5" left over then fails the caller's test for a comma or closing bracket.
    const auto r = std::from_chars(begin, s_.data() + s_.size(), v.number);
    if (r.ec != std::errc()) throw BadLine{};
    at_ += size_t(r.ptr - begin);
    return v;
  }
  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw BadLine{};
  }
  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      if (at_ >= s_.size()) throw BadLine{};
      const char c = s_[at_++];
      if (c == '"') return out;
      // A raw control code cannot come from appendQuoted, which escapes them, so it marks a
      // damaged line.
      if (static_cast<unsigned char>(c) < 0x20) throw BadLine{};
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) throw BadLine{};
      const char e = s_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/': out += e; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (at_ + 4 > s_.size()) throw BadLine{};
          unsigned code = 0;
          // Each digit shifts the earlier ones up by 16: for 001f the code runs 0, 0, 1, 1*16+15 =
          // 31. The length test above keeps the four reads inside the text.
          for (int i = 0; i < 4; ++i) code = code * 16 + unsigned(hexDigit(s_[at_++]));
          // The journal writes \u only for control codes; others as UTF-8.
          appendUtf8(out, code);
          break;
        }
        default: throw BadLine{};
      }
    }
  }
  std::string_view s_;
  size_t at_ = 0;
};

// A missing key and a value of another type are treated alike: BadLine when `required`, else empty
// text. Only the keys a line cannot be used without (time, id or outcome, action) are required.
std::string textOf(const Value& object, std::string_view key, bool required = false) {
  const Value* v = object.member(key);
  if (v == nullptr || v->type != Value::Type::String) {
    if (required) throw BadLine{};
    return {};
  }
  return v->string;
}

long numberOf(const Value& object, std::string_view key) {
  const Value* v = object.member(key);
  return v != nullptr && v->type == Value::Type::Number ? v->number : 0;
}

// A missing key means no studies, matching lineOf, which leaves the key out for an empty list. A
// key that is there but holds something else makes the whole line bad.
std::vector<JournalStudy> studiesOf(const Value& object, std::string_view key) {
  std::vector<JournalStudy> out;
  const Value* v = object.member(key);
  if (v == nullptr) return out;
  if (v->type != Value::Type::Array) throw BadLine{};
  for (const Value& s : v->items) {
    if (s.type != Value::Type::Object) throw BadLine{};
    out.push_back({textOf(s, "unitno"), textOf(s, "date"), textOf(s, "name")});
  }
  return out;
}

JournalLine lineOfValue(const Value& v) {
  if (v.type != Value::Type::Object) throw BadLine{};
  JournalLine line;
  line.time = textOf(v, "time", true);
  // The kind follows from the keys: "done" or "failed" holds the id of the change it closes, and a
  // line with neither is a change, with its own id under "id".
  if (v.member("done")) {
    line.kind = JournalLine::Kind::Done;
    line.id = textOf(v, "done", true);
    return line;
  }
  if (v.member("failed")) {
    line.kind = JournalLine::Kind::Failed;
    line.id = textOf(v, "failed", true);
    line.reason = textOf(v, "reason");
    return line;
  }
  line.id = textOf(v, "id", true);
  line.user = textOf(v, "user");
  line.host = textOf(v, "host");
  line.program = textOf(v, "program");
  line.pid = numberOf(v, "pid");
  JournalEntry& e = line.entry;
  e.action = textOf(v, "action", true);
  e.file = textOf(v, "file");
  // Stays 0 for an entry about a whole file, for which lineOf writes no "record" key.
  e.record = int(numberOf(v, "record"));
  e.study = {textOf(v, "unitno"), textOf(v, "date"), textOf(v, "name")};
  if (const Value* n = v.member("new")) e.new_study = n->type == Value::Type::Bool && n->boolean;
  if (const Value* f = v.member("fields")) {
    if (f->type != Value::Type::Array) throw BadLine{};
    for (const Value& item : f->items) {
      if (item.type != Value::Type::Array || item.items.size() != 3) throw BadLine{};
      for (const Value& t : item.items)
        if (t.type != Value::Type::String) throw BadLine{};
      e.fields.push_back({item.items[0].string, item.items[1].string, item.items[2].string});
    }
  }
  e.added = studiesOf(v, "added");
  e.removed = studiesOf(v, "removed");
  if (const Value* f = v.member("facts")) {
    if (f->type != Value::Type::Object) throw BadLine{};
    for (std::size_t i = 0; i < f->member_names.size(); ++i) {
      if (f->member_values[i].type != Value::Type::String) throw BadLine{};
      e.facts.emplace_back(f->member_names[i], f->member_values[i].string);
    }
  }
  if (const Value* c = v.member("check")) {
    if (c->type != Value::Type::Object) throw BadLine{};
    e.check = {textOf(*c, "file"), int(numberOf(*c, "record")), textOf(*c, "before"),
               textOf(*c, "after")};
  }
  return line;
}

// ---- time, ids -----------------------------------------------------------

// Now as 2027-01-02T15:04:05+01:00.
std::string isoNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string s = buf;
  // strftime gives the zone as +0100; the colon goes in before the last two characters, making
  // +01:00.
  if (s.size() >= 5) s.insert(s.size() - 2, ":");
  return s;
}

// Eight random bytes as 16 hex digits; the byte 0xa7 gives "a7". Nothing checks for a repeat:
// uniqueness rests on the 64 random bits.
std::string newId() {
  std::random_device random;
  std::uniform_int_distribution<unsigned> byte(0, 255);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 8; ++i) {
    const unsigned b = byte(random);
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

// ---- the file ------------------------------------------------------------

void writeAll(int fd, const std::string& bytes, const std::string& label) {
  // One write for the line: with O_APPEND it lands whole at the end.
  for (;;) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno(errno, label);
    // A short write is not continued, because the rest would be a second append. The piece left in
    // the file has no line end, which the next Held notices.
    if (size_t(n) != bytes.size()) throw Failure(kDiskFull, 0, "journal line cut short: " + label);
    return;
  }
}

// `there` tells a file that could not be opened from an empty one; both give empty text.
std::string readFile(const std::filesystem::path& path, bool& there) {
  std::ifstream in(path, std::ios::binary);
  there = bool(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

JournalContents parseJournal(std::string_view text) {
  JournalContents out;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    // Blank lines are counted too, so the numbers given for entries and damage are those an editor
    // shows.
    ++number;
    start = end + 1;
    if (raw.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    try {
      JournalLine line = lineOfValue(Parser(raw).whole());
      line.line_number = number;
      out.lines.push_back(std::move(line));
    } catch (const BadLine&) {
      out.damaged.push_back(number);
    } catch (const std::exception&) {
      // Other standard exceptions raised while a line is parsed count as damage to that line as
      // well, and reading goes on.
      out.damaged.push_back(number);
    }
  }
  return out;
}

std::vector<JournalField> changedLines(std::string_view before, std::string_view after) {
  auto split = [](std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string line(text.substr(start, end - start));
      // Dropping the CR keeps a change of line ends alone from being reported.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      start = end + 1;
    }
    return lines;
  };
  const std::vector<std::string> was = split(before);
  const std::vector<std::string> now = split(after);
  std::vector<JournalField> out;
  for (size_t i = 0; i < std::max(was.size(), now.size()); ++i) {
    const std::string a = i < was.size() ? was[i] : std::string();
    const std::string b = i < now.size() ? now[i] : std::string();
    // The second test catches an empty line added or dropped at the end, where both texts are
    // empty and only the line counts differ.
    if (a != b || (i < was.size()) != (i < now.size()))
      out.push_back({"line " + std::to_string(i + 1), a, b});
  }
  return out;
}

std::string exactSingle(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

JournalWriter thisWriter(std::string_view program_name) {
  JournalWriter w;
  w.program = std::string(program_name) + " " + KV_VERSION;
  // The name the user logged in with; the account's name where no login
  // is known (a cron job, a service).
  if (const char* login = ::getlogin(); login && *login) {
    w.user = login;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) {
    w.user = pw->pw_name;
  } else {
    w.user = "uid " + std::to_string(::getuid());
  }
  // Zeroed and passed one byte short, so the name is terminated even if gethostname cuts it.
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) w.host = host;
  return w;
}

// `current` is a digest from currentDigest, or kAbsent for a missing file or record. The test
// against `after` comes first, so a change that left the contents as they were settles as done.
Settled settleOutcome(const JournalCheck& check, const std::string& current) {
  if (check.after.empty()) return {false, "ended before it was confirmed, and nothing to compare"};
  if (current == check.after) return {true, {}};
  if (current == check.before)
    return {false, "ended before the change was made: the file is as it was"};
  return {false,
          "ended before it was confirmed; the file is neither as it was nor as written: check it"};
}

Journal journalBeside(const std::filesystem::path& host_file, std::string_view program,
                      const FaultSeam* seam) {
  const std::filesystem::path folder = host_file.parent_path();
  return Journal(folder, (folder / std::string(kJournalFileName)).string(), thisWriter(program),
                 seam);
}

std::string currentDigest(const std::filesystem::path& path, int record) {
  bool there = false;
  const std::string bytes = readFile(path, there);
  if (!there) return std::string(kAbsent);
  if (record <= 0) return sha256Hex(bytes);
  // Records count from 1: record 3 covers bytes 256 to 383, so a file shorter than 384 bytes
  // answers kAbsent.
  const size_t at = size_t(record - 1) * 128;
  if (at + 128 > bytes.size()) return std::string(kAbsent);
  return sha256Hex(std::string_view(bytes).substr(at, 128));
}

// The journal open for appending under the folder's lock file, for one
// change: the line, the change and its outcome are one step for every
// other session, and a start that settles open lines never meets one
// whose change is still under way.
class Journal::Held {
 public:
  // With a lock the caller already holds, lock_ stays empty, and the caller must keep its own lock
  // for as long as this object lives.
  Held(const Journal& j, const LockFile* held) : label_(j.label_) {
    if (held == nullptr || !held->held())
      lock_ = LockFile::acquire(j.folder_ / LockFile::kName, j.lockLabel(), LockFile::kDefaultWait,
                                j.seam_);
    askSeam(j.seam_, Op::Open, label_);
    // A name the program picks itself: never through a link, never into a
    // FIFO or device.
    fd_ = openOwnName(j.path(), O_RDWR | O_APPEND | O_CREAT, label_);
    // A line a kill cut short (a long write can be cut between pages) ends
    // without its line end: the next line starts on a line of its own, so
    // only the cut one is damaged.
    struct stat st {};
    // Preset to a line end, so an empty file, or one whose last byte cannot be read, counts as
    // properly ended.
    char last = '\n';
    if (::fstat(fd_.get(), &st) == 0 && st.st_size > 0 &&
        ::pread(fd_.get(), &last, 1, st.st_size - 1) == 1)
      cut_short_ = last != '\n';
  }

  // A line the change waits for is synced, and offered to the fault seam;
  // an outcome line is neither: its failure changes nothing the user sees,
  // the next start settles the change from the file. `written` tells a
  // failed sync from a line never written.
  void append(const Journal& j, const std::string& line, bool sync, bool* written = nullptr) {
    if (sync) askSeam(j.seam_, Op::Write, label_);
    // The missing line end goes out in the same write as the new line, once only, as the flag is
    // cleared after it.
    writeAll(fd_.get(), cut_short_ ? "\n" + line : line, label_);
    cut_short_ = false;
    if (written) *written = true;
    if (sync) {
      askSeam(j.seam_, Op::Sync, label_);
      if (::fdatasync(fd_.get()) != 0) throwErrno(errno, label_);
    }
  }

 private:
  std::string label_;
  // Declared before fd_ so that it is destroyed after it: the journal is closed before other
  // sessions can take the lock.
  LockFile lock_;
  OwnedFd fd_;
  bool cut_short_ = false;
};

Journal::Journal(std::filesystem::path folder, std::string label, JournalWriter writer,
                 const FaultSeam* seam)
    : folder_(std::move(folder)), label_(std::move(label)), writer_(std::move(writer)),
      seam_(seam) {}

std::string Journal::lockLabel() const {
  // The lock file's name as the journal's is given: the same folder prefix.
  const std::string journal(kJournalFileName);
  // A label that does not end in the journal's name gives an empty prefix, and the lock file is
  // then named without its folder.
  const std::string prefix =
      label_.ends_with(journal) ? label_.substr(0, label_.size() - journal.size()) : std::string();
  return prefix + LockFile::kName;
}

std::string Journal::lineOf(const JournalEntry& e, const std::string& id) const {
  ObjectText o;
  o.text("id", id).text("time", isoNow()).text("user", writer_.user).text("host", writer_.host);
  o.text("program", writer_.program).number("pid", long(::getpid()));
  o.text("action", e.action).text("file", e.file);
  // Study details are written only for an entry about one record. Other optional parts are
  // likewise left out when empty, and lineOfValue fills in the same empty values on reading.
  if (e.record > 0) {
    o.number("record", e.record);
    o.text("name", e.study.name).text("unitno", e.study.unitno).text("date", e.study.date);
    if (e.new_study) o.flag("new", true);
  }
  if (!e.fields.empty()) {
    std::string fields = "[";
    for (const JournalField& f : e.fields) {
      if (fields.size() > 1) fields += ',';
      fields += '[';
      appendQuoted(fields, f.field);
      fields += ',';
      appendQuoted(fields, f.old_value);
      fields += ',';
      appendQuoted(fields, f.new_value);
      fields += ']';
    }
    o.raw("fields", fields + "]");
  }
  if (!e.added.empty()) o.raw("added", arrayOfStudies(e.added));
  if (!e.removed.empty()) o.raw("removed", arrayOfStudies(e.removed));
  if (!e.facts.empty()) {
    ObjectText facts;
    for (const auto& f : e.facts) facts.text(f.first, f.second);
    o.raw("facts", facts.done());
  }
  // Without a check file the line can still be closed by record, but settleOpen has nothing to
  // compare and closes it as failed.
  if (!e.check.file.empty()) {
    o.raw("check", ObjectText()
                       .text("file", e.check.file)
                       .number("record", e.check.record)
                       .text("before", e.check.before)
                       .text("after", e.check.after)
                       .done());
  }
  return o.done() + "\n";
}

std::string Journal::outcomeLine(const std::string& id, const std::string* reason) const {
  ObjectText o;
  o.text("time", isoNow());
  if (reason == nullptr) return o.text("done", id).done() + "\n";
  return o.text("failed", id).text("reason", *reason).done() + "\n";
}

void Journal::record(const JournalEntry& entry, const std::function<void()>& change,
                     const LockFile* held) {
  record(std::vector<JournalEntry>{entry}, change, held);
}

// The order is the guarantee: the change runs only once its lines are on disk, so a crash at a
// later point leaves an open line for settleOpen. `change` must report failure by throwing
// Failure; another exception type passes through and leaves the lines open.
void Journal::record(const std::vector<JournalEntry>& entries, const std::function<void()>& change,
                     const LockFile* held_lock) {
  if (entries.empty()) {  // a rewrite that changes nothing needs no line
    change();
    return;
  }
  std::vector<std::string> ids;
  std::string lines;
  for (const JournalEntry& e : entries) {
    ids.push_back(newId());
    // The lines of a batch go out in one write and one sync; ids[i] stays paired with entries[i]
    // for the outcomes.
    lines += lineOf(e, ids.back());
  }
  // Declared outside the try block so that the lock and descriptor last through the change and its
  // outcome lines.
  std::optional<Held> held;
  bool written = false;
  try {
    held.emplace(*this, held_lock);
    held->append(*this, lines, true, &written);
  } catch (Failure& f) {
    // Reported as the journal's failure: the change is refused, and a line
    // written but not synced is closed as such where it can be.
    if (written) {
      const std::string reason = std::string("the journal could not be synced: ") + f.what();
      std::string outcomes;
      for (const std::string& id : ids) outcomes += outcomeLine(id, &reason);
      try {
        held->append(*this, outcomes, false);
      } catch (const Failure&) {}
    }
    // The exception is caught by reference, so the bare throw passes on this same object with the
    // journal's name in it.
    f.file = label_;
    throw;
  }
  std::string outcomes;
  try {
    change();
    for (const std::string& id : ids) outcomes += outcomeLine(id, nullptr);
  } catch (const Failure& f) {
    const std::string reason = f.what();
    for (size_t i = 0; i < entries.size(); ++i) {
      const JournalCheck& c = entries[i].check;
      // A change can throw although it took effect, as when writeAtomic's directory sync fails
      // after the rename. If the file now has the expected digest, the entry is closed as done.
      // Equal digests before and after prove nothing, so they count as failed.
      const bool made = !c.file.empty() && c.after != c.before &&
                        currentDigest(folder_ / c.file, c.record) == c.after;
      outcomes += outcomeLine(ids[i], made ? nullptr : &reason);
    }
    try {
      held->append(*this, outcomes, false);
    } catch (const Failure&) {
      // the next start settles the open lines from the file
    }
    // The caller gets the change's own failure, even when the outcome lines could not be written.
    throw;
  }
  try {
    held->append(*this, outcomes, false);
  } catch (const Failure&) {
    // the change is made; the next start settles the open lines from the file
  }
}

int Journal::settleOpen() {
  bool there = false;
  // Held would create a missing journal, so without this test a mere start would leave an empty
  // one behind.
  if (!std::filesystem::is_regular_file(path())) return 0;
  try {
    Held held(*this, nullptr);
    // Read under the lock: no change of another session is half recorded.
    const JournalContents contents = parseJournal(readFile(path(), there));
    // Pointers into contents.lines, which is not altered after this, so they stay valid to the end
    // of the function.
    std::vector<const JournalLine*> open;
    for (const JournalLine& line : contents.lines) {
      if (line.kind == JournalLine::Kind::Change) {
        open.push_back(&line);
        continue;
      }
      // Lines are taken in file order: change A, change B, done A leaves only B open.
      std::erase_if(open, [&](const JournalLine* l) { return l->id == line.id; });
    }
    for (const JournalLine* line : open) {
      const JournalCheck& c = line->entry.check;
      // Only a file beside the journal is compared, whatever a line names.
      const bool beside = !c.file.empty() && c.file.find('/') == std::string::npos &&
                          c.file != "." && c.file != "..";
      // Any other name gets an empty digest, which cannot equal a recorded `after`, so such a line
      // is never closed as done.
      const std::string now = beside ? currentDigest(folder_ / c.file, c.record) : std::string();
      const Settled s = settleOutcome(c, now);
      held.append(*this, outcomeLine(line->id, s.done ? nullptr : &s.reason), true);
    }
    return int(open.size());
  } catch (const Failure&) {
    // Reached when the lock, the journal or a file cannot be had. Outcomes already appended stay
    // in the journal, and lines still open are left for a later call.
    return 0;
  }
}

}  // namespace kv
