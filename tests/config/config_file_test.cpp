/*
 * Checks the text form of the configuration in both directions: formatConfiguration turns a
 * Configuration into bytes, scanConfiguration and parseConfiguration read them back, and the tests
 * compare fields, bytes and the wording of problems. The text holds fifteen leading items, twelve
 * for the printer, one directory and two parameters, then a line of name and coefficient for each
 * dialyzer. Further tests cover the conversion of the parameter texts to numbers, the installed
 * file, reading and writing through FileSystem, and the printer list, whose records repeat the
 * twelve printer items.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/failure.h"
#include "platform/dosfs.h"
#include "platform/host_files.h"

namespace kv {
namespace {

// The written form of the printer in sample(), so the two must change together. A hex escape takes
// in every hex digit that follows it, so a code with a digit or a letter from A to F behind it
// needs the literal split.
const std::string kPrinterLine =
    "\"DOT\",\"\x0c\",\"\x0f\",\"\x1bW1\",\"\x1bW0\",\"\x1bU1\",\"\x1bU0\",\"\",\"\x1bl\x01\","
    "\"\x1bl\x05\",\"\x1bl\n\",\"\x12\"\r\n";

// Covers the awkward cases: an empty item, a line feed inside an item, a comma inside a name, and
// coefficients that are written as .5 and 1.5E+07. Several tests count on its four dialyzers.
Configuration sample() {
  Configuration c;
  c.printer = {"DOT",    "\x0c", "\x0f",      "\x1bW1",    "\x1bW0",  "\x1bU1",
               "\x1bU0", "",     "\x1bl\x01", "\x1bl\x05", "\x1bl\n", "\x12"};
  c.data_directory = "C:\\DATA\\";
  c.parameters = {"0.40", "0.10"};
  c.dialyzers = {{"CF-15", 450}, {"A, B", 512.5f}, {"HALF", 0.5f}, {"BIG", 1.5e7f}};
  return c;
}

TEST(ConfigFile, WritesByteExactLayout) {
  std::string expected = kPrinterLine + "\"C:\\DATA\\\",\"0.40\",\"0.10\"\r\n" +
                         "\"CF-15\",450\r\n\"A, B\",512.5\r\n\"HALF\",.5\r\n\"BIG\",1.5E+07\r\n";
  EXPECT_EQ(formatConfiguration(sample()), expected);

  Configuration one;
  one.dialyzers = {{"CF-15", 450}};
  std::string text = formatConfiguration(one);
  // The last dialyzer line is 13 bytes: seven for the quoted name, one comma, three digits, and
  // the carriage return and line feed.
  std::string line = text.substr(text.size() - 13);
  const unsigned char cf15[13] = {0x22, 0x43, 0x46, 0x2D, 0x31, 0x35, 0x22,
                                  0x2C, 0x34, 0x35, 0x30, 0x0D, 0x0A};
  EXPECT_EQ(line, std::string(reinterpret_cast<const char*>(cf15), 13));
  // Empty strings are two double quotes; an empty table leaves two lines.
  one.dialyzers.clear();
  EXPECT_EQ(formatConfiguration(one),
            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n\"\",\"\",\"\"\r\n");
}

TEST(ConfigFile, ReadsBackWhatItWrites) {
  Configuration c = sample();
  // Starts non-empty, so the check below proves that a read without a problem empties it.
  std::string problem = "stale";
  Configuration back = parseConfiguration(formatConfiguration(c), kToolDialyzerPlaces, &problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(back.printer.margin_col10, "\x1bl\n");  // a line feed inside quotes is part of the item
  EXPECT_EQ(back.printer.margin_init, "");
  EXPECT_EQ(back.data_directory, "C:\\DATA\\");
  ASSERT_EQ(back.dialyzers.size(), 4u);
  EXPECT_EQ(back.dialyzers[1].name, "A, B");
  EXPECT_EQ(back.dialyzers[1].ka, 512.5f);
  EXPECT_EQ(back.dialyzers[2].ka, 0.5f);
  EXPECT_EQ(back.dialyzers[3].ka, 1.5e7f);
  EXPECT_EQ(formatConfiguration(back), formatConfiguration(c));
}

TEST(ConfigFile, ItemRulesIgnoreLineBreaksAndStrayText) {
  // The fifteen first items spread over other lines, blanks before items,
  // text after a closing quote, unquoted items, LF-only line ends.
  std::string text =
      "\"P\",\"a\"\r\n\"b\",\"c\",\"d\"junk,\"e\"\n\"f\",\"g\",\"h\",\"i\",\r\n"
      "\"j\",\"k\",  \"A:\\\"\r\n0.45,\".10\"\r\n  \"CF-15\" ,  450  \r\nF8,300\n";
  std::string problem;
  Configuration c = parseConfiguration(text, kToolDialyzerPlaces, &problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(c.printer.printer_name, "P");
  EXPECT_EQ(c.printer.elongated_off, "d");
  EXPECT_EQ(c.printer.unidirectional, "e");
  // k is the twelfth item only if the comma after "i" and the line break behind it make one
  // separator; an extra empty item there would push j into this field.
  EXPECT_EQ(c.printer.normal_print, "k");
  EXPECT_EQ(c.data_directory, "A:\\");
  EXPECT_EQ(c.parameters.slope, "0.45");
  EXPECT_EQ(c.parameters.intercept, ".10");
  ASSERT_EQ(c.dialyzers.size(), 2u);
  EXPECT_EQ(c.dialyzers[0].name, "CF-15");
  EXPECT_EQ(c.dialyzers[0].ka, 450.f);
  EXPECT_EQ(c.dialyzers[1].name, "F8");
  EXPECT_EQ(c.dialyzers[1].ka, 300.f);
}

TEST(ConfigFile, MalformedFilesAreReadAsFarAsSound) {
  const std::string head = kPrinterLine + "\"\",\"0.40\",\"0.10\"\r\n";
  std::string fifty_one = head;
  for (int i = 1; i <= 51; ++i)
    fifty_one += "\"D" + std::to_string(i) + "\"," + std::to_string(i) + "\r\n";
  const std::string tail51 = "\"D51\",51\r\n";
  std::string two_hundred = head, tail200;
  for (int i = 1; i <= 200; ++i) {
    const std::string line = "\"D" + std::to_string(i) + "\"," + std::to_string(i) + "\r\n";
    two_hundred += line;
    if (i > 50) tail200 += line;
  }
  struct Case {
    std::string text;
    size_t dialyzers;
    std::string problem;
    size_t leading;      // leading items read
    size_t unread_line;  // first dialyzer line not read, 0 for none
    // Starts at the item that failed, or for a dialyzer at its name even when the coefficient is
    // at fault: "B",ten comes back whole, together with the line after it.
    std::string unread;  // kept verbatim for a rewrite
  } cases[] = {
      {"", 0, "the file ends after 0 of its 15 printer, directory and parameter items", 0, 0, ""},
      {"\"P\",\"\x0c\"\r\n", 0,
       "the file ends after 2 of its 15 printer, directory and parameter items", 2, 0, ""},
      {"\"P\",\"unclosed\r\n", 0, "item 2 has no closing double quote", 1, 0, "\"unclosed\r\n"},
      {head, 0, "", 15, 0, ""},
      // A trailing empty line is harmless, and a rewrite drops it.
      {head + "\"A\",1\r\n\"B\",2\r\n\r\n", 2, "", 15, 0, ""},
      {head + "\"A\",1\r\n\"B\"\r\n", 1, "dialyzer line 2 has no coefficient", 15, 2, "\"B\"\r\n"},
      {head + "\"A\",1\r\n\"B\",ten\r\n\"C\",3\r\n", 1,
       "dialyzer line 2 has a coefficient that is not a number: ten", 15, 2,
       "\"B\",ten\r\n\"C\",3\r\n"},
      {head + "\"A\",1\r\n\"B,2\r\n", 1, "dialyzer line 2 has no closing double quote", 15, 2,
       "\"B,2\r\n"},
      {head + "\"A\",1\r\n\x1a", 1, "", 15, 0, "\x1a"},  // a DOS end-of-file mark ends the file
      {head + "\"A\",1\r\n\x1a\"B\",2\r\n", 1, "", 15, 0, "\x1a\"B\",2\r\n"},
      // An unquoted item cannot hold a double quote: it could never be written back.
      {head + "\"A\",1\r\nB\"X,2\r\n", 1, "dialyzer line 2 holds a double quote", 15, 2,
       "B\"X,2\r\n"},
      {"\"P\",A\"B,\"\"\r\n", 0, "item 2 holds a double quote", 1, 0, "A\"B,\"\"\r\n"},
      {fifty_one, 50, "more than 50 dialyzers: only the first 50 are read", 15, 51, tail51},
      {two_hundred, 50, "more than 50 dialyzers: only the first 50 are read", 15, 51, tail200},
  };
  for (const Case& k : cases) {
    ConfigRead r = scanConfiguration(k.text, kToolDialyzerPlaces);
    EXPECT_EQ(r.config.dialyzers.size(), k.dialyzers) << k.text;
    EXPECT_EQ(r.problem, k.problem) << k.text;
    EXPECT_EQ(r.leading_items, k.leading) << k.text;
    EXPECT_EQ(r.unread_dialyzer, k.unread_line) << k.text;
    EXPECT_EQ(r.unread, k.unread) << k.text;
    // What was read, written again with the unread rest behind it, reads the same.
    if (r.leading_items == kLeadingItems && k.text != "") {
      // Joining the two works because the written text ends with a line break and the rest starts
      // at a dialyzer line or at the end-of-file mark. With fewer than fifteen items read it would
      // not: the writer puts out all fifteen, so a rest that belonged to item 2 would land among
      // the dialyzers.
      ConfigRead again =
          scanConfiguration(formatConfiguration(r.config) + r.unread, kToolDialyzerPlaces);
      EXPECT_EQ(again.problem, r.problem) << k.text;
      EXPECT_EQ(again.unread, r.unread) << k.text;
    }
  }
  std::string problem;
  Configuration c = parseConfiguration("\"P\",\"\x0c\"\r\n", kToolDialyzerPlaces, &problem);
  EXPECT_EQ(c.printer.printer_name, "P");
  EXPECT_EQ(c.printer.form_feed, "\x0c");
  EXPECT_EQ(c.parameters.slope, "");
  // The main program's smaller table.
  ConfigRead main = scanConfiguration(fifty_one, kMainDialyzerPlaces);
  EXPECT_EQ(main.config.dialyzers.size(), 40u);
  EXPECT_TRUE(main.more_dialyzers);
  EXPECT_EQ(main.problem, "more than 40 dialyzers: only the first 40 are read");
  // 51 places hold the 51 lines exactly, and a table that is just full does not count as having
  // more.
  EXPECT_FALSE(scanConfiguration(fifty_one, kToolDialyzerPlaces + 1).more_dialyzers);
}

TEST(ConfigFile, EndOfFileMarkInsideAQuotedItemIsPartOfIt) {
  // Code 26 is a control string like any other; only outside an item does it end the file.
  Configuration c = sample();
  c.printer.form_feed = "\x1a";
  c.dialyzers[0].name = "X\x1aY";
  std::string problem;
  Configuration back = parseConfiguration(formatConfiguration(c), kToolDialyzerPlaces, &problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(back.printer.form_feed, "\x1a");
  ASSERT_EQ(back.dialyzers.size(), 4u);
  EXPECT_EQ(back.dialyzers[0].name, "X\x1aY");
  // The first 40 bytes hold eight items, from "DOT" to the empty one, so the only record falls
  // short of twelve and is left out.
  std::vector<PrinterRecord> list =
      parsePrinterList(formatConfiguration(c).substr(0, 40), &problem);
  EXPECT_TRUE(list.empty());
  list = parsePrinterList(
      kPrinterLine + "\"Z\",\"\x1a\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n",
      &problem);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].form_feed, "\x1a");
}

// A double quote inside an item would be taken for its end on reading, so the writer fails with
// kQuoteNotStorable, for a dialyzer name as for a printer code. A backslash is an ordinary
// character.
TEST(ConfigFile, RefusesToWriteADoubleQuote) {
  Configuration c = sample();
  c.dialyzers[0].name = "CF\"15";
  EXPECT_EQ(test::failureOf([&] { formatConfiguration(c); }), kQuoteNotStorable);
  c = sample();
  c.printer.form_feed = "\x1b\"";
  EXPECT_EQ(test::failureOf([&] { formatConfiguration(c); }), kQuoteNotStorable);
  EXPECT_FALSE(storableItem("A\"B"));
  EXPECT_TRUE(storableItem("A:\\DATA\\"));
}

TEST(ConfigFile, ModelParametersAreTheLeadingNumbers) {
  struct {
    const char* slope;
    const char* intercept;
    float s, i;
  } cases[] = {{"0.40", "0.10", 0.4f, 0.1f},
               {".45", "-.1", 0.45f, -0.1f},
               {"", "ABC", 0, 0},
               {"1.5 PER PCR", "2X", 1.5f, 2}};
  // The number ends where the text stops being one, so 1.5 PER PCR gives 1.5 and 2X gives 2; text
  // without a leading number gives 0.
  for (const auto& k : cases) {
    ModelParameters p = modelParameters({k.slope, k.intercept});
    EXPECT_EQ(p.slope, k.s) << k.slope;
    EXPECT_EQ(p.intercept, k.i) << k.intercept;
  }
  // Those that read as 0 because they give no number are named; a typed 0 is a number.
  struct {
    const char* slope;
    const char* intercept;
    // The names are joined by a slash, slope first. A sign or a point without a digit is no
    // number, but "+ 1" is one in spite of the blank after its sign.
    const char* named;
  } zero[] = {{"0.40", "0.10", ""},       {"", "0.10", "slope"},        {"0", " -.1", ""},
              {".4", "ABC", "intercept"}, {"-", "", "slope/intercept"}, {"+ 1", ".", "intercept"}};
  for (const auto& k : zero)
    EXPECT_EQ(parametersWithoutNumber({k.slope, k.intercept}), k.named)
        << k.slope << "|" << k.intercept;
}

TEST(ConfigFile, InstalledCopyIsSound) {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/dist/KELVIDA.DTA", std::ios::binary);
  // The braces stand for the iterator at the end of the stream, so this takes the whole file;
  // binary mode keeps its line ends as they are.
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::string problem;
  // Read with the smaller of the two tables, so an empty problem also shows that the list fits the
  // main program.
  Configuration c = parseConfiguration(bytes, kMainDialyzerPlaces, &problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(c.data_directory, "");
  EXPECT_EQ(c.parameters.slope, "0.40");
  EXPECT_EQ(c.parameters.intercept, "0.10");
  EXPECT_GE(c.dialyzers.size(), 8u);
  // These bounds hold for the installed entries and are not rules of the reader: the .5 in
  // sample() reads back without a problem.
  for (const DialyzerEntry& d : c.dialyzers) {
    EXPECT_LE(d.name.size(), 8u);
    EXPECT_GE(d.ka, 300.f);
    EXPECT_LE(d.ka, 900.f);
  }
  EXPECT_FALSE(c.printer.form_feed.empty());
  EXPECT_EQ(formatConfiguration(c), bytes);  // the installed file is in the written form
}

TEST(ConfigFile, ReadAndWriteThroughTheFileSystem) {
  // The process id gives each running copy of the test a directory of its own.
  auto dir = std::filesystem::temp_directory_path() / ("kv_config_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  FileSystem fs{DriveMap(dir)};
  std::string problem;
  try {
    // Must come before the first write, while the directory is still empty.
    readConfiguration(fs, kToolDialyzerPlaces, &problem);
    ADD_FAILURE() << "a missing file must fail";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, kFileNotFound);
  }
  writeConfiguration(fs, sample());
  std::ifstream in(dir / "KELVIDA.DTA", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, formatConfiguration(sample()));
  EXPECT_EQ(readConfiguration(fs, kToolDialyzerPlaces, &problem).dialyzers.size(), 4u);
  // A failed write keeps the old file.
  FaultSeam seam;
  // Only a rename is given an error number; the 0 lets other operations run.
  seam.fail = [](FaultSeam::Op op, const std::string&) {
    return op == FaultSeam::Op::Rename ? 61 : 0;
  };
  // Works on the same directory as fs but through the seam, so the file can be read back through
  // fs undisturbed. The seam is passed by address and has to outlive this object.
  FileSystem failing{DriveMap(dir), &seam};
  Configuration other = sample();
  // Makes the new text differ from the stored one, so a replaced file would show in the
  // comparison.
  other.dialyzers.clear();
  EXPECT_THROW(writeConfiguration(failing, other), Failure);
  EXPECT_EQ(fs.readAll("KELVIDA.DTA"), formatConfiguration(sample()));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(PrinterList, RecordsOfTwelveItemsUntilTheEnd) {
  std::string two =
      kPrinterLine + "\"LASER\",\"\x0c\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
  std::string problem;
  std::vector<PrinterRecord> list = parsePrinterList(two, &problem);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(list[0].printer_name, "DOT");
  EXPECT_EQ(list[0].normal_print, "\x12");
  EXPECT_EQ(list[1].printer_name, "LASER");
  EXPECT_EQ(parsePrinterList(two + "\r\n", &problem).size(), 2u);  // trailing empty line
  EXPECT_EQ(problem, "");
  EXPECT_TRUE(parsePrinterList("", &problem).empty());
  // The third record stops after two items. It is left out, the two whole ones stay, and the
  // problem gives its number.
  list = parsePrinterList(two + "\"HALF\",\"\x0c\"\r\n", &problem);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(problem, "printer record 3 is incomplete");
}

}  // namespace
}  // namespace kv
