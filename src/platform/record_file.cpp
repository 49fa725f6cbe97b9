/*
 * Reads, writes and resizes a file of fixed-size records, numbered from 1, through one open
 * descriptor. These operations check the descriptor and ask the fault seam before they touch the
 * file, and a write or resize returns only after fdatasync. While the descriptor is open its id_
 * stands in open_set_; close() takes it out, and moving a RecordFile hands both over.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dosfs.h"
#include "platform/errno_map.h"
#include "platform/positioned_io.h"

namespace kv {

namespace {
using Op = FaultSeam::Op;

void checkNumber(int n, const std::string& name) {
  if (n < 1) throw Failure(kBadRecordNumber, 0, "bad record number in " + name);
}

void checkOpen(int fd, const std::string& name) {
  if (fd < 0) throw Failure(kPathFileAccess, 0, "record file not open: " + name);
}
}  // namespace

RecordFile::RecordFile(RecordFile&& other) noexcept { *this = std::move(other); }

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    // Must come before the members are overwritten: close() still needs the old descriptor, set
    // and id. The source ends with fd_ at -1, so its own close() leaves the entry in the set
    // alone.
    close();
    fd_ = std::exchange(other.fd_, -1);
    dos_name_ = std::move(other.dos_name_);
    path_ = std::move(other.path_);
    seam_ = other.seam_;
    open_set_ = std::move(other.open_set_);
    id_ = other.id_;
  }
  return *this;
}

RecordFile::~RecordFile() { close(); }

void RecordFile::close() noexcept {
  if (fd_ < 0) return;
  if (open_set_) open_set_->erase(id_);
  ::close(fd_);  // releases the flock
  fd_ = -1;
  open_set_.reset();
}

bool RecordFile::stillAtItsName() const {
  checkOpen(fd_, dos_name_);
  // Compares device and inode, so a file deleted or replaced under the same name gives false while
  // fd_ still reads the old one.
  struct stat named {};
  // Through a link, as the name was opened.
  return ::stat(path_.c_str(), &named) == 0 && uint64_t(named.st_dev) == id_.first &&
         uint64_t(named.st_ino) == id_.second;
}

uint64_t RecordFile::byteCount() const {
  checkOpen(fd_, dos_name_);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throwErrno(errno, dos_name_);
  return uint64_t(st.st_size);
}

std::string RecordFile::readHead(size_t max_bytes) const {
  checkOpen(fd_, dos_name_);
  askSeam(seam_, Op::Read, dos_name_);
  std::string out(size_t(std::min<uint64_t>(max_bytes, byteCount())), '\0');
  out.resize(readAt(fd_, out.data(), out.size(), 0, dos_name_));
  return out;
}

int RecordFile::recordCount() const {
  checkOpen(fd_, dos_name_);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throwErrno(errno, dos_name_);
  // The division drops a partial record at the end.
  return int(st.st_size / kRecordSize);
}

bool RecordFile::read(int n, Record& out) const {
  checkOpen(fd_, dos_name_);
  checkNumber(n, dos_name_);
  askSeam(seam_, Op::Read, dos_name_);
  out.fill(0);
  // Record 1 starts at byte 0, record 3 at 2 * kRecordSize; the cast comes first so that the
  // product is not computed in int.
  const off_t at = off_t(n - 1) * kRecordSize;
  // Beyond the end, or the short tail a record count ignores: no record.
  if (readAt(fd_, out.data(), out.size(), at, dos_name_) < out.size()) {
    out.fill(0);
    return false;
  }
  return true;
}

void RecordFile::write(int n, const Record& rec) {
  checkOpen(fd_, dos_name_);
  checkNumber(n, dos_name_);
  askSeam(seam_, Op::Write, dos_name_);
  const off_t at = off_t(n - 1) * kRecordSize;
  writeAt(fd_, std::string_view(reinterpret_cast<const char*>(rec.data()), rec.size()), at,
          dos_name_);
  // A failure from here on leaves the new bytes in the file, though not known to be on disk.
  askSeam(seam_, Op::Sync, dos_name_);
  if (::fdatasync(fd_) != 0) throwErrno(errno, dos_name_);
}

void RecordFile::resize(int records) {
  checkOpen(fd_, dos_name_);
  if (records < 0) throw Failure(kBadRecordNumber, 0, "bad record count for " + dos_name_);
  askSeam(seam_, Op::Write, dos_name_);
  if (::ftruncate(fd_, off_t(records) * kRecordSize) != 0) {
    // Saved at once, as the fcntl below may change errno.
    int err = errno;
    // ftruncate answers EINVAL for a descriptor open for reading only: a
    // write-protected file, not a bad name.
    if (err == EINVAL && (::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDONLY) err = EBADF;
    throwErrno(err, dos_name_);
  }
  askSeam(seam_, Op::Sync, dos_name_);
  if (::fdatasync(fd_) != 0) throwErrno(errno, dos_name_);
}

}  // namespace kv
