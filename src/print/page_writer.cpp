#include "print/page_writer.h"

namespace kv {

void PageWriter::line(std::string_view text) {
  if (heading_due_ && heading_ && !in_heading_) {
    // A heading that fails stays due: the next line tries it again.
    in_heading_ = true;
    try {
      heading_(*this);
    } catch (...) {
      in_heading_ = false;
      throw;
    }
    in_heading_ = false;
    heading_due_ = false;
  }
  job_.line(text);
  ++lines_on_page_;
}

void PageWriter::formFeed() {
  job_.control(PrinterControl::FormFeed);
  lines_on_page_ = 0;
  ++page_;
  heading_due_ = true;
}

}  // namespace kv
