#pragma once
// Printed pages as a PDF: one page per sheet in the built-in Courier, the
// printer's grid scaled alike in both directions to fit the paper inside a
// quarter-inch margin.
#include <string>
#include <vector>

#include "platform/printer_port.h"
#include "print/printed_pages.h"

namespace kv {

// The PDF's bytes. Throws Failure 25 when the document cannot be made.
std::string pdfDocument(const std::vector<PrintedPage>& pages, PaperSize paper);

// The bytes a rendered destination receives for a job's items.
std::string renderedJob(const std::vector<PrintItem>& items, PrintRendering rendering);

}  // namespace kv
