#pragma once
// The printer as the programs see it.
#include <string>
#include <string_view>

namespace kv {

// What a print job becomes where it goes: the printer's own byte stream
// (control strings and all), a PDF of its pages, or its plain text.
enum class PrintFormat { Raw, Pdf, Text };
enum class PaperSize { A4, Letter };

struct PrintRendering {
  PrintFormat format = PrintFormat::Pdf;
  PaperSize paper = PaperSize::A4;  // the PDF's page size
  bool operator==(const PrintRendering&) const = default;
};

// What a print job holds, for the names it goes by: its spool file's name
// (JOB-20270102-123615-001-INDIVIDUAL-EXAMPLE.PDF), its PDF's title and the
// title a print command is given ("KELVIDA individual reports EXAMPLE.BAB").
struct JobLabel {
  std::string kind;   // a word for the file name: INDIVIDUAL, SHORT, SHEETS ...
  std::string file;   // the file the job prints from, such as EXAMPLE.BAB
  std::string title;  // the whole title
  bool operator==(const JobLabel&) const = default;
};

// A label from the program's name, what the job prints and its file.
inline JobLabel jobLabel(std::string_view program, std::string_view kind, std::string_view what,
                         std::string_view file) {
  std::string title = std::string(program) + " " + std::string(what);
  if (!file.empty()) title += " " + std::string(file);
  return {std::string(kind), std::string(file), title};
}

// Where printed bytes go: one print job from its first byte to endJob().
// Programs end their jobs through Console::endPrintJob, which tells the
// user where the job went.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual void write(std::string_view bytes) = 0;  // throws Failure 25 when not ready
  virtual void endJob() = 0;
  virtual bool inJob() const = 0;
  // Where the current or last job went, as the user can find it again
  // (a spool file's path, a print command).
  virtual std::string jobDestination() const = 0;
  // Raw: each write goes on at once, as the printer takes it. Otherwise the
  // print job renders its items when it ends and writes the whole document
  // as the job's one write.
  virtual PrintRendering rendering() const { return {PrintFormat::Raw}; }
  // Names the next job (a job under way keeps its name); the label stays
  // for the jobs after it until another is given.
  virtual void labelJob(const JobLabel& label) { label_ = label; }
  const JobLabel& label() const { return label_; }

 protected:
  JobLabel label_;
};

}  // namespace kv
