#pragma once
// Lines and pages of a print job: each line ends in CR LF, a form feed ends
// the page, and a report that heads every page gives the heading as a hook,
// printed before the first line of each page.
#include <functional>
#include <string_view>

#include "print/print_job.h"

namespace kv {

class PageWriter {
 public:
  using Heading = std::function<void(PageWriter&)>;

  explicit PageWriter(PrintJob& job, Heading heading = {})
      : job_(job), heading_(std::move(heading)) {}

  // Writes `text` as paper text and CR LF in one write; on a fresh page the heading
  // comes first. The line counts only once it is written.
  void line(std::string_view text = {});
  // Sends the form-feed control: the next line starts the next page.
  void formFeed();

  // Lines written on the current page, the heading's included.
  int linesOnPage() const { return lines_on_page_; }
  // The current page, from 1.
  int page() const { return page_; }
  PrintJob& job() { return job_; }

 private:
  PrintJob& job_;
  Heading heading_;
  int lines_on_page_ = 0;
  int page_ = 1;
  bool heading_due_ = true;
  bool in_heading_ = false;
};

}  // namespace kv
