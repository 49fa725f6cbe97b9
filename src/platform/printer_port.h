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
  PrintFormat format = PrintFormat::Raw;
  PaperSize paper = PaperSize::A4;  // the PDF's page size
  bool operator==(const PrintRendering&) const = default;
};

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
  virtual PrintRendering rendering() const { return {}; }
};

}  // namespace kv
