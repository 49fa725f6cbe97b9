#pragma once
// Printed pages as a PDF: one page per sheet in an embedded monospaced font
// that holds the PC's letters and frame characters (the built-in Courier
// where that font is not installed), the printer's grid scaled alike in
// both directions to fit the paper inside a quarter-inch margin.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/printer_port.h"
#include "print/printed_pages.h"

namespace kv {

// What a document says of itself: its title (the PDF's title, and with
// the date at the foot of each page, outside the printed grid, beside
// "PAGE n OF m"). Without a date the pages carry nothing but the job.
struct DocumentInfo {
  std::string title;
  std::string date;  // MM-DD-YYYY, as reports print the date
};

// Today as reports print it: MM-DD-YYYY.
std::string printedDate();

// The font embedded in the pages, or empty when it is not installed.
std::filesystem::path printFontFile();

// The PDF's bytes. Throws Failure 25 when the document cannot be made.
std::string pdfDocument(const std::vector<PrintedPage>& pages, PaperSize paper,
                        const DocumentInfo& info = {});

// The bytes a rendered destination receives for a job's items.
std::string renderedJob(const std::vector<PrintItem>& items, PrintRendering rendering,
                        const DocumentInfo& info = {});

}  // namespace kv
