#pragma once
// One entry per fuzz target: the bytes in, the readers and writers run over
// them, and what broke out. An entry returns an empty text when everything
// held, else one line that says which promise broke; the fuzz target aborts
// on it and the regression test in tests/fuzz_regressions expects it empty.
// A Failure is a reader's orderly refusal and no fault; any other exception
// escapes to the caller.
//
// Build: cmake --preset fuzz && cmake --build --preset fuzz. Run one target
// from any folder: build-fuzz/fuzz_<name> [corpus folder] -max_total_time=600.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/text_helpers.h"
#include "config/config_file.h"
#include "console/console.h"
#include "console/scripted_terminal.h"
#include "console/terminal.h"
#include "curses_terminal/key_decode.h"
#include "kelvida/headless/import_csv.h"
#include "kelvida/reports/studies_csv.h"
#include "kelvida/reports/summary_file_printout.h"
#include "kelvida/screens/data_entry.h"
#include "kelvida/screens/summary_files.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"
#include "kvtool/printer_codes.h"
#include "model/kinetic_model.h"
#include "model/model_ui.h"
#include "platform/dosfs.h"
#include "print/page_writer.h"
#include "print/print_job.h"
#include "print/printer_control.h"
#include "records/entry_rules.h"
#include "records/packed_single.h"
#include "records/patient_file.h"
#include "records/patient_record.h"
#include "records/record_fields.h"
#include "records/selection.h"
#include "records/summary_file.h"
#include "text/numtext.h"

namespace kv::fuzz {

inline std::string_view asText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// KELVIDA.DTA: what is read can be written, and the written image reads
// back whole and as the same values. Coefficients go to the file as number
// text of seven significant digits, so a coefficient typed with more digits
// is rounded once by the first rewrite; from there on a rewrite changes no
// byte.
inline std::string configurationRoundTrip(const uint8_t* data, size_t size) {
  for (size_t places : {kToolDialyzerPlaces, kMainDialyzerPlaces}) {
    const ConfigRead first = scanConfiguration(asText(data, size), places);
    if (first.config.dialyzers.size() > places) return "more dialyzers than places";
    std::string image;
    try {
      image = formatConfiguration(first.config);
    } catch (const Failure& f) {
      return "a read configuration cannot be written: failure " + std::to_string(f.number);
    }
    const ConfigRead second = scanConfiguration(image, places);
    if (!second.problem.empty()) return "the written image reads with a problem: " + second.problem;
    const Configuration& a = first.config;
    const Configuration& b = second.config;
    if (a.data_directory != b.data_directory || a.parameters.slope != b.parameters.slope ||
        a.parameters.intercept != b.parameters.intercept ||
        a.dialyzers.size() != b.dialyzers.size() || a.printer != b.printer)
      return "values changed by a rewrite";
    for (size_t i = 0; i < a.dialyzers.size(); ++i)
      if (a.dialyzers[i].name != b.dialyzers[i].name ||
          numberText(a.dialyzers[i].ka) != numberText(b.dialyzers[i].ka))
        return "a dialyzer changed by a rewrite";
    if (formatConfiguration(second.config) != image) return "a second rewrite changed the image";
  }
  return {};
}

// KPRINT.DRV: the records read, written back as a list of twelve quoted
// items each, read back whole as the same records.
inline std::string printerList(const uint8_t* data, size_t size) {
  std::string problem;
  const std::vector<PrinterRecord> records = parsePrinterList(asText(data, size), &problem);
  if (records.size() > size) return "more printer records than bytes";
  std::string image;
  for (const PrinterRecord& p : records) {
    QuotedLine line;
    line.add(p.printer_name);
    if (!storableItem(p.printer_name)) return {};  // an item the layout cannot carry
    for (int c = 0; c <= int(PrinterControl::NormalPrint); ++c) {
      const std::string& control = controlString(p, PrinterControl(c));
      if (!storableItem(control)) return {};
      line.add(control);
    }
    image += line.line();
  }
  std::string second_problem;
  if (parsePrinterList(image, &second_problem) != records)
    return "printer records changed by a rewrite";
  if (!second_problem.empty()) return "the written list reads with a problem: " + second_problem;
  return {};
}

inline constexpr float PatientRecord::*kRecordNumbers[] = {
    &PatientRecord::kr,       &PatientRecord::wt1,      &PatientRecord::wt2,
    &PatientRecord::wt3,      &PatientRecord::bun1,     &PatientRecord::bun2,
    &PatientRecord::bun3,     &PatientRecord::v_est,    &PatientRecord::tac_trgt,
    &PatientRecord::pre_mean, &PatientRecord::pre_trgt, &PatientRecord::tac,
    &PatientRecord::vd,       &PatientRecord::g,        &PatientRecord::g_est};

// A patient record: unpack, pack, unpack gives the same record; then the
// whole study in both sampling orders, on model parameters taken from the
// bytes behind the record.
inline std::string patientRecord(const uint8_t* data, size_t size) {
  uint8_t bytes[kRecordSize + 8] = {};
  if (size != 0) std::memcpy(bytes, data, std::min(size, sizeof bytes));  // data may be null
  const PatientRecord record = unpackRecord(bytes);
  try {
    const RecordBytes packed = packRecord(record);
    // Exponent bytes 1 and 2 decode below the normal single range, which a
    // record stores as 0; every other field comes back as it was.
    PatientRecord expected = record;
    for (float PatientRecord::*field : kRecordNumbers)
      if (std::fabs(expected.*field) < std::numeric_limits<float>::min()) expected.*field = 0;
    if (!(unpackRecord(packed.data()) == expected)) return "record changed by pack and unpack";
    if (!(packRecord(unpackRecord(packed.data())) == packed)) return "packed bytes changed";
  } catch (const Failure& f) {
    if (f.number != kOverflow) return "pack refused with failure " + std::to_string(f.number);
  }
  ModelParameters line;
  std::memcpy(&line.slope, bytes + kRecordSize, 4);
  std::memcpy(&line.intercept, bytes + kRecordSize + 4, 4);
  if (!std::isfinite(line.slope)) line.slope = 0;
  if (!std::isfinite(line.intercept)) line.intercept = 0;
  for (const SamplingFormat& format : {prePostPre(), postPrePost()}) {
    PatientRecord study = record;
    NullModelUi ui;
    try {
      calculatePatient(study, format, line, ui);
    } catch (const CalculationFailure&) {
      // The study stops as the model says; what it stored stays a record.
    } catch (const Failure&) {}
    // Whatever the model stored must be storable or refused, never garbage.
    try {
      (void)packRecord(study);
    } catch (const Failure& f) {
      if (f.number != kOverflow)
        return "study result refused with failure " + std::to_string(f.number);
    }
  }
  return {};
}

// The selection line: the expansion stays within its capacity, and the
// numbers it yields lie within the limit.
inline std::string selection(const uint8_t* data, size_t size) {
  const std::string text(asText(data, size));
  for (int n : selectedNumbers(text, kPatientLimit))
    if (n < 1 || n > kPatientLimit) return "a selected number outside 1..limit";
  std::string expanded;
  try {
    expanded = expandRanges(text);
  } catch (const Failure&) {
    return {};
  }
  if (expanded.size() > kSelectionTextCapacity) return "an expansion beyond its capacity";
  for (int n : selectedNumbers(expanded, kPatientLimit))
    if (n < 1 || n > kPatientLimit) return "a selected number outside 1..limit";
  return {};
}

// The number reader: a value within single precision, or an overflow
// failure; a text that is one number whole has the value it begins with.
inline std::string numberReader(const uint8_t* data, size_t size) {
  const std::string_view text = asText(data, size);
  constexpr double kSingleMax = std::numeric_limits<float>::max();
  bool read = false;
  double leading = 0;
  try {
    leading = numericValue(text);
    read = true;
    if (!std::isfinite(leading) || std::fabs(leading) > kSingleMax)
      return "a value beyond single precision";
  } catch (const Failure& f) {
    if (f.number != kOverflow)
      return "numericValue refused with failure " + std::to_string(f.number);
  }
  try {
    double v = 0;
    if (isNumberText(text, &v)) {
      if (!std::isfinite(v) || std::fabs(v) > kSingleMax)
        return "isNumberText accepted a value beyond single precision";
      if (!read || v != leading) return "isNumberText and numericValue read different values";
    }
  } catch (const Failure& f) {
    return "isNumberText threw failure " + std::to_string(f.number);
  }
  return {};
}

// The clock-time reader of data entry, and its suggestion read back as the
// same minutes (within a day: above 1440 the suggestion wraps).
inline std::string clockReader(const uint8_t* data, size_t size) {
  const std::string text(asText(data, size));
  int minutes = 0;
  try {
    minutes = clockMinutes(text);
  } catch (const Failure& f) {
    if (f.number != kOverflow)
      return "clockMinutes refused with failure " + std::to_string(f.number);
    return {};
  }
  if (minutes >= 0) {
    try {
      const int wrapped = minutes > 1440 ? minutes % 1440 : minutes;
      if (clockMinutes(suggestedClockText(minutes)) != wrapped)
        return "a suggested clock text reads back as other minutes";
    } catch (const Failure& f) {
      return "a suggested clock text does not read back: failure " + std::to_string(f.number);
    }
  }
  return {};
}

// Printer control strings typed as decimal codes: at most 20 bytes, never a
// double quote, or a failure.
inline std::string codeList(const uint8_t* data, size_t size) {
  try {
    const std::string codes = parseCodeList(asText(data, size));
    if (codes.size() > 20) return "more than 20 control bytes";
    if (codes.find('"') != std::string::npos) return "a double quote among the control bytes";
  } catch (const Failure&) {}
  return {};
}

// The key decoder: every five bytes are one report (a function-key flag and
// a code); each key comes out as a character 1-127, an extended key or 0.
inline std::string keyDecoder(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 5 <= size; i += 5) {
    unsigned code = 0;
    std::memcpy(&code, data + i + 1, 4);
    const int key = decodeKey((data[i] & 1) != 0, code);
    const bool character = key >= 0 && key < 128;
    const bool extended_key = key > kExtendedKey && key < kExtendedKey + 256;
    const bool letter = key >= pcLetter(128) && key < pcLetter(256);
    if (!character && !extended_key && !letter) return "a key outside the PC key codes";
  }
  return {};
}

// The pictures' widths of the fifteen quantities of a summary line, and
// its width when every value fits: 50 characters of texts, then each value
// followed by two blanks.
inline constexpr size_t kSummaryValueWidths[kSummaryQuantities] = {3, 5, 4, 4, 3, 3, 3, 4,
                                                                   3, 3, 4, 5, 3, 3, 4};
inline constexpr size_t kSummaryTextWidth = 50;

// The fixed lines of a summary printout: titles, heading, underline, empty.
inline bool fixedSummaryLine(const std::string& line, const std::string& date) {
  static const std::string kFixed[] = {
      "                                                DIALYSIS KELVIDA SUMMARY REPORT",
      "                                                            MEANS & SD",
      " PATIENT NAME     UNIT #     FIRST      LAST      #/    wt     dW    DUR  INT   QB   KD"
      "    KR   TAC APRE  PCR   VD     ----IDEAL----",
      "                             DATE       DATE      WK    ----Kg----   --hrs---  "
      "----ml/min----   -mg/dl-   g/kg  %BW    TAC  PRE  hrs",
      std::string(132, '_'),
      ""};
  for (const std::string& f : kFixed)
    if (line == f) return true;
  return line == std::string(62, ' ') + date;
}

// A summary file: its whole records, each read into its texts and values
// and packed again into the same bytes; then its printout: the frame of
// controls, a form feed before every 35th record, one mean line per
// patient, an SD line and an empty line or an empty line alone, each line
// with its values in their columns.
inline std::string summaryPrintout(const uint8_t* data, size_t size) {
  const std::vector<RecordBytes> records = summaryRecords(asText(data, size));
  if (records.size() != size / kRecordSize) return "whole records lost or made up";
  size_t sd_lines = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const SummaryLine line = readSummaryRecord(records[i]);
    const std::string bytes(reinterpret_cast<const char*>(records[i].data()), kRecordSize);
    if (line.name != bytes.substr(0, 17) || line.unitno != bytes.substr(17, 8) ||
        line.first_date != bytes.substr(25, 8) || line.last_date != bytes.substr(33, 8))
      return "a text field read from the wrong bytes";
    for (size_t q = 0; q < line.values.size(); ++q) {
      const uint8_t* at = records[i].data() + 41 + 4 * q;
      PackedSingle bytes_at;
      std::memcpy(bytes_at.data(), at, 4);
      // Exponent bytes 0 to 2 lie below the normal single range: they read
      // as 0 or below the normal range, or round up to its smallest value.
      if (at[3] <= 2) {
        if (std::fabs(line.values[q]) > std::numeric_limits<float>::min())
          return "a value below the single range read as a normal one";
      } else if (packSingle(line.values[q]) != bytes_at) {
        return "a value changed by unpack and pack";
      }
    }
    if (i % 2 == 1 && line.name != std::string(17, ' ')) ++sd_lines;
  }

  ScriptedTerminal term;
  RecordingPrinter printer;
  Console con(term, printer);
  PrintJob job(con, PrinterRecord{});
  PageWriter out(job);
  const std::string date = "12-22-2026";
  try {
    printSummaryFile(out, records, date);
  } catch (const Failure& f) {
    // Totals beyond single precision (values near its limit) are an
    // overflow, reported as such; nothing else may stop the printout.
    if (f.number == kOverflow) return {};
    return "the printout stopped with failure " + std::to_string(f.number);
  }

  const std::vector<PrintItem>& items = job.items();
  const auto isControl = [&](size_t i, PrinterControl c) { return items[i].control == c; };
  if (items.size() < 4 || !isControl(0, PrinterControl::MarginCol0) ||
      !isControl(1, PrinterControl::CompressedPrint) ||
      !isControl(items.size() - 2, PrinterControl::FormFeed) ||
      !isControl(items.size() - 1, PrinterControl::NormalPrint))
    return "the printout is not framed by its controls";
  const size_t patients = (records.size() + 1) / 2;
  const size_t page_turns = (2 * patients + 1) / 35;
  size_t form_feeds = 0, data_lines = 0, lines = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const PrintItem& item = items[i];
    if (item.control) {
      form_feeds += item.control == PrinterControl::FormFeed;
      continue;
    }
    // Every line ends with CR LF but the centre values: the closing form
    // feed follows them directly.
    const bool last = i + 3 == items.size();
    const bool ended = item.text.size() >= 2 && item.text.substr(item.text.size() - 2) == "\r\n";
    if (ended == last)
      return last ? "a line end before the closing form feed" : "a printed line without CR LF";
    ++lines;
    const std::string line = last ? item.text : item.text.substr(0, item.text.size() - 2);
    if (fixedSummaryLine(line, date)) continue;
    ++data_lines;
    if (line.find('%', kSummaryTextWidth) != std::string::npos) continue;  // a value too wide
    size_t column = kSummaryTextWidth;
    for (size_t width : kSummaryValueWidths) {
      column += width;
      if (line.size() < column + 2 || line.compare(column, 2, "  ") != 0)
        return "a value out of its columns: " + line;
      column += 2;
    }
    if (line.size() != column) return "a summary line of the wrong width: " + line;
  }
  if (form_feeds != page_turns + 1) return "the pages turn at the wrong records";
  // Titles and date (4 lines), a heading of 4 lines per page, per patient a
  // mean line and an empty line, an SD line where the SD record is not
  // blank, then the underline and the centre values.
  if (lines != 4 + 4 * (page_turns + 1) + 2 * patients + sd_lines + 2)
    return "lines missing or made up";
  if (data_lines != patients + sd_lines + 1) return "mean or SD lines missing or made up";
  return {};
}

// A scratch folder of this process for the entries that work on files,
// emptied before each input and removed at exit (kept on a crash).
inline const std::filesystem::path& scratchFolder() {
  static const std::filesystem::path* folder = [] {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "kv-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new std::filesystem::path(pattern);  // lives to the end of the process
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchFolder(), ignored);
    });
    return made;
  }();
  return *folder;
}

inline std::string readHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeHostFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The individual-file update of a summary run, through the whole screen on
// a scratch folder. Byte 0: studies summed 2-9 (bits 0-2), adding (bit 3),
// volume replacement (bit 4), post-pre-post (bit 5); byte 1: the open file
// holds 1-3 studies, whose records follow; the bytes behind them are the
// individual file of the first study's name, a torn tail and all. What the
// individual file held stays; only whole copies of studies are appended;
// the open file changes in V-est alone; the summary holds a mean and an SD
// record per patient summed, the SD record blank or counting 3 to m studies.
inline std::string individualUpdate(const uint8_t* data, size_t size) {
  if (size < 2) return {};
  const int m = 2 + (data[0] & 7);
  const bool adding = (data[0] & 8) != 0, replace_volume = (data[0] & 16) != 0;
  const SamplingFormat format = (data[0] & 32) != 0 ? postPrePost() : prePostPre();
  const size_t studies = 1 + data[1] % 3;
  std::string open_bytes(studies * kRecordSize, '\0');
  const size_t given = std::min(size - 2, open_bytes.size());
  if (given != 0) std::memcpy(open_bytes.data(), data + 2, given);
  const std::string history(asText(data + 2 + given, size - 2 - given));

  const std::string open_name = "WARD" + format.extension;
  const std::string history_name = individualFileName(
      unpackRecord(reinterpret_cast<const uint8_t*>(open_bytes.data())).name, format);
  if (upperLetters(history_name) == open_name) return {};  // the open file itself, held locked
  const std::filesystem::path& dir = scratchFolder();
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(entry.path());
  writeHostFile(dir / open_name, open_bytes);
  if (!history.empty()) writeHostFile(dir / upperLetters(history_name), history);

  ScriptedTerminal term;
  RecordingPrinter printer;
  Console con(term, printer);
  FileSystem fs{DriveMap(dir)};
  Kelvida k(con, fs);
  k.session.format = format;
  k.setup.block.entered_file_name = open_name;
  k.session.system_date = [] { return std::string("12-22-2026"); };
  RecordFile open_file = fs.openRecords(open_name, false);
  const NameList names = readNames(open_file);
  k.patients.open(std::move(open_file), open_name, names);
  k.patients.selectAll();
  term.type(std::string(1, char('0' + m)) + "S\r" + (adding ? "Y" : "N") +
            (replace_volume ? "Y" : "N") + "N");
  try {
    (void)prepareSummary(k);
  } catch (const ToMenu&) {
    // a failure reported on the screen, back to the menu
  } catch (const Failure&) {
    // left to the menu's handler
  } catch (const ScriptEnded&) {
    return "the run waits for a key it should not ask: " + con.screen().rowText(24) +
           con.screen().rowText(25);
  }
  k.patients.close();

  // The open file: V-est of a study may change, and only with replacement.
  const std::string open_after = readHostFile(dir / open_name);
  if (open_after.size() != open_bytes.size()) return "the open file changed its length";
  const RecordField& v_est = recordField("V-est");
  for (size_t i = 0; i < open_bytes.size(); ++i) {
    const size_t at = i % kRecordSize;
    const bool in_v_est = at >= v_est.offset && at < v_est.offset + v_est.width;
    if (open_after[i] != open_bytes[i] && !(replace_volume && in_v_est))
      return "the open file changed outside V-est";
  }

  // The individual file: its whole records stay; behind them the torn tail
  // stays or whole copies of studies follow, each with nine zero bytes.
  const size_t whole = history.size() / kRecordSize * kRecordSize;
  const std::filesystem::path history_path = dir / upperLetters(history_name);
  if (!std::filesystem::exists(history_path)) {
    if (adding || whole != 0) return "an individual file removed";
  } else {
    const std::string after = readHostFile(history_path);
    if (after.size() < whole || after.compare(0, whole, history, 0, whole) != 0)
      return "a study of the individual file changed";
    if (after != history) {
      if (!adding) return "the individual file changed without adding";
      if ((after.size() - whole) % kRecordSize != 0)
        return "a torn record left in the individual file";
      if ((after.size() - whole) / kRecordSize > studies)
        return "more studies appended than selected";
      for (size_t at = whole; at < after.size(); at += kRecordSize) {
        bool copy = false;
        for (size_t j = 0; j < studies && !copy; ++j)
          copy = after.compare(at, kRecordDataSize, open_bytes, j * kRecordSize, kRecordDataSize) ==
                     0 &&
                 after.compare(at + kRecordDataSize, kRecordSize - kRecordDataSize,
                               std::string(kRecordSize - kRecordDataSize, '\0')) == 0;
        if (!copy) return "an appended record is no copy of a study";
      }
    }
  }

  // The summary: a mean and an SD record per patient summed.
  const std::filesystem::path summary_path = dir / "S.SUM";
  if (!std::filesystem::exists(summary_path)) return {};  // the run stopped on a failure
  const std::string summary = readHostFile(summary_path);
  if (summary.size() % (2 * kRecordSize) != 0) return "a summary file of odd length";
  if (summary.size() / (2 * kRecordSize) > studies) return "more patients summarised than selected";
  for (size_t at = 0; at < summary.size(); at += 2 * kRecordSize) {
    bool named = false;
    for (size_t j = 0; j < studies && !named; ++j)
      named = summary.compare(at, kNameWidth, open_bytes, j * kRecordSize, kNameWidth) == 0;
    if (!named) return "a mean record without the name of a study";
    const std::string sd = summary.substr(at + kRecordSize, kRecordSize);
    if (sd.compare(0, 117, std::string(117, ' ')) == 0) continue;
    const int count = sd[24] - '0';
    if (sd.compare(0, 17, "        SD       ") != 0 || sd.compare(17, 7, "     ( ") != 0 ||
        sd.compare(25, 16, " files )        ") != 0 || count < 3 || count > m)
      return "an SD record that does not count 3 to m studies";
  }
  return {};
}

// The CSV import over any bytes, for a file of either order and for a new
// one: rows come in the order of their lines, a row taken holds only values
// data entry would take and a record can store, and a taken row exported
// and imported again gives the same fields on file.
inline std::string importCsv(const uint8_t* data, size_t size) {
  static const DialyzerTable kTable = {{"CA-150", 560}, {"F8", 800}};
  const std::optional<SamplingOrder> orders[] = {SamplingOrder::kPrePostPre,
                                                 SamplingOrder::kPostPrePost, std::nullopt};
  for (const std::optional<SamplingOrder>& order : orders) {
    const ImportTable table = readStudies(asText(data, size), order, kTable);
    int line = 0;
    for (const ImportRow& row : table.rows) {
      if (row.line <= line) return "rows out of the order of their lines";
      line = row.line;
      if (!row.fault.empty()) continue;
      const PatientRecord& r = row.study;
      if (!table.order) return "a row taken without a sampling order";
      if (!nameFault(withoutTrailingBlanks(r.name)).empty() ||
          !dialysesPerWeekFault(r.n_wk).empty() || !dialyzerClearanceFault(r.kd).empty() ||
          !residualClearanceFault(r.kr).empty() || !dialysisTimeFault(r.t_dial).empty() ||
          !intervalFault(r.t_intrvl).empty() ||
          !firstBunFault(r.*firstBunField(*table.order)).empty() ||
          !firstWeightFault(r.*firstWeightField(*table.order)).empty() || r.qd == 0)
        return "a row taken that data entry would refuse";
      RecordBytes bytes;
      try {
        bytes = packRecord(r);
      } catch (const Failure&) {
        return "a row taken that a record cannot store";
      }
      const ImportTable again = readStudies(csvOfStudies({r}, *table.order), table.order, kTable);
      if (again.rows.size() != 1 || !again.rows[0].fault.empty())
        return "an exported row is refused: " +
               (again.rows.empty() ? again.problem : again.rows[0].fault);
      const RecordBytes back = packRecord(again.rows[0].study);
      if (!std::equal(bytes.begin(), bytes.begin() + 87, back.begin()))
        return "an exported row reads back as other fields";
    }
  }
  return "";
}

}  // namespace kv::fuzz
