#pragma once
// The printer as the programs see it.
#include <string>
#include <string_view>

namespace kv {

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
};

}  // namespace kv
