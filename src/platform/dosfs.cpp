#include "platform/dosfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "base/text_helpers.h"
#include "platform/errno_map.h"
#include "platform/own_files.h"
#include "platform/positioned_io.h"

namespace kv {

namespace {

using Op = FaultSeam::Op;

// What a user's name leads to when it is no regular file: a folder is a
// path/file access error as ever; a FIFO, a device or a socket is named as
// such (nothing is read from or written to it).
[[noreturn]] void refuseNonRegular(const struct stat& st, const std::string& name) {
  if (S_ISDIR(st.st_mode)) throw Failure(kPathFileAccess, 0, "not a file: " + name);
  throw Failure(kNotPlainFile, 0, "not a plain file: " + name);
}

// Dot, space, wildcards and bytes outside ASCII are not in the set, so host names that contain
// them beyond the one separating dot do not count as DOS names.
bool isDosChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Checks base/extension lengths and characters; `wild` also allows * and ?.
bool validComponent(std::string_view s, bool wild) {
  size_t dot = s.find('.');
  std::string_view base = s.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  // "X." passes with an empty extension, ".X" fails for its empty base. "." and ".." fail the same
  // way, so a name cannot climb above its drive's root.
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (ext.find('.') != std::string_view::npos) return false;
  auto ok = [wild](char c) { return isDosChar(c) || (wild && (c == '*' || c == '?')); };
  return std::all_of(base.begin(), base.end(), ok) && std::all_of(ext.begin(), ext.end(), ok);
}

// "X." names the same file as "X".
std::string canonical(std::string_view component) {
  std::string s = upperLetters(component);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// The 11 characters of a name or pattern in directory-entry form: base padded
// to 8, extension to 3; "*" fills the rest of its part with "?".
std::string entryForm(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  auto part = [](std::string_view p, size_t width) {
    std::string out;
    for (char c : p) {
      if (out.size() == width) break;
      if (c == '*') {
        out.append(width - out.size(), '?');
        break;
      }
      out += upperLetter(c);
    }
    out.append(width - out.size(), ' ');
    return out;
  };
  return part(base, 8) + part(ext, 3);
}

// Both strings must come from entryForm, which makes them 11 long. A ? also matches the padding
// blank, so "A?.TXT" finds A.TXT as well as AB.TXT.
bool matches(const std::string& pattern11, const std::string& name11) {
  for (size_t i = 0; i < 11; ++i)
    if (pattern11[i] != '?' && pattern11[i] != name11[i]) return false;
  return true;
}

// A drive of 0 means that the name gave no letter. The parts are stored in canonical form, as
// findEntry expects them.
struct ParsedName {
  char drive = 0;
  std::vector<std::string> dirs;
  std::string last;  // empty when the name ends in a backslash (or is a drive only)
};

[[noreturn]] void badName(std::string_view dos_name) {
  throw Failure(kBadFileName, 0, "bad file name: " + std::string(dos_name));
}

// Splits "c:\data\x.dat" into drive C, directory DATA and last part X.DAT. There is no current
// directory per drive, so "C:DATA" and "C:\DATA" mean the same.
ParsedName parseName(std::string_view dos_name, bool last_is_pattern) {
  if (dos_name.empty() || dos_name.find('/') != std::string_view::npos ||
      dos_name.find('\0') != std::string_view::npos)
    badName(dos_name);
  ParsedName out;
  std::string_view rest = dos_name;
  if (rest.size() >= 2 && rest[1] == ':') {
    char d = upperLetter(rest[0]);
    if (d < 'A' || d > 'Z') badName(dos_name);
    out.drive = d;
    rest.remove_prefix(2);
  }
  if (rest.find(':') != std::string_view::npos) badName(dos_name);
  if (!rest.empty() && rest.front() == '\\') rest.remove_prefix(1);  // from the drive's root
  std::vector<std::string_view> parts;
  while (true) {
    size_t bs = rest.find('\\');
    parts.push_back(rest.substr(0, bs));
    if (bs == std::string_view::npos) break;
    rest.remove_prefix(bs + 1);
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    bool is_last = i + 1 == parts.size();
    std::string_view p = parts[i];
    // Only the last part may be empty; two backslashes in a row inside a name make it bad.
    if (p.empty()) {
      if (is_last) break;  // "C:\DATA\" or "B:"
      badName(dos_name);
    }
    if (!validComponent(p, is_last && last_is_pattern)) badName(dos_name);
    (is_last ? out.last : out.dirs.emplace_back()) = canonical(p);
  }
  // A lone "\" names nothing that could be opened and is refused here; as a pattern it is accepted
  // and stands for the whole directory.
  if (!last_is_pattern && out.last.empty() && out.dirs.empty() && out.drive == 0) badName(dos_name);
  return out;
}

// The host entry of `dir` whose name is `want` in any case: the exact name
// first, else the first in sorted order. Empty when none.
std::string findEntry(const std::filesystem::path& dir, const std::string& want) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (canonical(name) != want) continue;
    // want is in capitals, so DATA.TXT wins over data.txt when the host holds both.
    if (name == want) {
      best = name;
      break;
    }
    // readdir gives entries in no fixed order; keeping the smallest name makes the choice the same
    // on each call.
    if (best.empty() || name < best) best = name;
  }
  ::closedir(d);
  return best;
}

bool isDir(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An fsync of a file does not cover its directory entry. Without this step a name just created,
// renamed or removed could be back in its old state after a crash.
void syncDir(const FaultSeam* seam, const std::filesystem::path& dir, const std::string& what) {
  askSeam(seam, Op::Sync, what);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throwErrno(errno, what);
  int rc = ::fsync(fd);
  // errno is saved at once because close may overwrite it.
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) throwErrno(err, what);  // EINVAL: dir sync not supported
}

// Device and inode identify a file whatever name or link it was reached by, which comparing paths
// would not.
std::pair<uint64_t, uint64_t> fileId(const struct stat& st) {
  return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

// Patient data is never world-readable by default: rw for owner and group,
// less what the umask takes away.
mode_t newFileMode() {
  // The umask can only be read by setting it, so the second call puts it back. With a umask of 022
  // the result is 0640.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0660 & ~mask;
}

// A file the user has protected: the host refuses to let them write it, or
// it has no write permission bit at all. The second test makes "chmod a-w"
// protect a file for root too, who may write anything the host holds.
bool writeProtected(const std::filesystem::path& p, const struct stat& st) {
  return (st.st_mode & 0222) == 0 || ::access(p.c_str(), W_OK) != 0;
}

// The replacement `from` takes over the group and the mode of the file
// `old` it replaces, so colleagues on a shared directory keep their access.
// A group the user may not give (not one of theirs) is left as the host
// made it; the mode still carries over.
void keepOwnershipOf(const struct stat& old, int fd, const std::string& what) {
  // The owner stays as it is (uid -1). The group comes before the mode because a change of group
  // can clear set-id bits, which fchmod then restores.
  if (::fchown(fd, uid_t(-1), old.st_gid) != 0) {
    // not a group of this user: the host's choice stands
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) throwErrno(errno, what);
}

}  // namespace

bool isValidDosComponent(std::string_view component) { return validComponent(component, false); }

// Turns free text into a base name: "WARD 3.B" becomes "WARD_3_B", and blank text gives the
// fallback. Different texts can end up the same, as "A B" and "A.B" do.
std::string dosBaseName(std::string_view text, std::string_view fallback) {
  // The cut comes before the trimming, so blanks that the cut leaves at the end are removed and
  // not turned into underscores.
  std::string base(text.substr(0, 8));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base)
    if (!isDosChar(c)) c = '_';
  return base.empty() ? std::string(fallback) : base;
}

// The result has 12 columns whatever the name, the dot in column 9, so listings line up.
std::string listingName(std::string_view name83) {
  std::string e = entryForm(name83);
  return e.substr(0, 8) + "." + e.substr(8);
}

std::vector<std::string> listingLines(const std::vector<std::string>& names) {
  constexpr size_t kPerLine = 5;
  std::vector<std::string> lines;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i % kPerLine == 0)
      lines.emplace_back();
    else
      lines.back() += "    ";
    lines.back() += listingName(names[i]);
  }
  return lines;
}

// Takes "C=path". A relative path is joined to working_dir as it is now, and a letter given twice
// keeps the later path.
bool DriveMap::addOption(std::string_view text) {
  if (text.size() < 3 || text[1] != '=') return false;
  char d = upperLetter(text[0]);
  if (d < 'A' || d > 'Z') return false;
  std::filesystem::path p{std::string(text.substr(2))};
  drives[d] = p.is_absolute() ? p : working_dir / p;
  return true;
}

// Letters without a mapping share working_dir, as do names without a drive.
std::filesystem::path DriveMap::root(char letter) const {
  auto it = drives.find(upperLetter(letter));
  return it == drives.end() ? working_dir : it->second;
}

// The set of open files is shared with each RecordFile that openRecords hands out, so it stays
// alive as long as one of them does.
FileSystem::FileSystem(DriveMap drives, const FaultSeam* seam)
    : drives_(std::move(drives)), seam_(seam), open_set_(std::make_shared<RecordFile::OpenSet>()) {}

// A missing directory is no error here: the path is completed with the DOS spelling and dir_exists
// is false, so that each caller decides. For a pattern the path stops at the directory.
FileSystem::Resolved FileSystem::lookup(std::string_view dos_name, bool last_is_pattern) const {
  ParsedName parsed = parseName(dos_name, last_is_pattern);
  Resolved r;
  r.path = drives_.root(parsed.drive);
  bool present = isDir(r.path);
  for (const std::string& dir : parsed.dirs) {
    // Once one directory is missing, those below it are not searched for.
    std::string host = present ? findEntry(r.path, dir) : std::string();
    r.path /= host.empty() ? dir : host;
    present = !host.empty() && isDir(r.path);
  }
  r.dir_exists = present;
  if (last_is_pattern) {
    r.pattern = parsed.last.empty() ? "*.*" : parsed.last;
  } else if (!parsed.last.empty()) {
    std::string host = present ? findEntry(r.path, parsed.last) : std::string();
    r.path /= host.empty() ? parsed.last : host;
  }
  return r;
}

std::filesystem::path FileSystem::resolve(std::string_view dos_name) const {
  return lookup(dos_name, false).path;
}

FileSystem::Resolved FileSystem::lookupInExistingFolder(std::string_view dos_name,
                                                        bool last_is_pattern) const {
  Resolved r = lookup(dos_name, last_is_pattern);
  if (!r.dir_exists) throw Failure(kPathNotFound, 0, "path not found: " + std::string(dos_name));
  return r;
}

FileSystem::Lock FileSystem::lockState(const std::filesystem::path& p) const {
  // O_NONBLOCK keeps the probe from hanging on a FIFO. A file that cannot be opened for reading
  // counts as Missing too.
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Lock::Missing;
  struct stat st {};
  Lock state = Lock::Free;
  // An flock belongs to one opening of the file, so this probe also collides with a lock of this
  // same program; open_set_ then tells whose it is. Closing the probe leaves that other lock in
  // place.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    state = open_set_->count(fileId(st)) ? Lock::HeldHere : Lock::HeldByOther;
  }
  ::close(fd);  // drops the probe's lock, if it got one
  return state;
}

bool FileSystem::exists(std::string_view dos_name) const {
  std::string name(dos_name);
  askSeam(seam_, Op::Exists, name);
  Resolved r = lookupInExistingFolder(dos_name, false);
  struct stat st {};
  if (::stat(r.path.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;
    throwErrno(errno, name);
  }
  return S_ISREG(st.st_mode);
}

std::vector<std::string> FileSystem::list(std::string_view dos_pattern) const {
  std::string name(dos_pattern);
  askSeam(seam_, Op::List, name);
  Resolved r = lookupInExistingFolder(dos_pattern, true);
  DIR* d = ::opendir(r.path.c_str());
  if (!d) throwErrno(errno, name, errno == ENOENT);
  const std::string pattern11 = entryForm(r.pattern);
  std::vector<std::string> out;
  while (dirent* e = ::readdir(d)) {
    std::string host = e->d_name;
    if (!validComponent(host, false)) continue;
    struct stat st {};
    if (::stat((r.path / host).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string n = canonical(host);
    if (matches(pattern11, entryForm(n))) out.push_back(n);
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

uint64_t FileSystem::freeBytes(std::string_view dos_name) const {
  // Looked up as a pattern so that the path stays at the directory: the last part need not exist.
  Resolved r = lookup(dos_name, true);
  struct statvfs vfs {};
  if (::statvfs(r.path.c_str(), &vfs) != 0) throwErrno(errno, std::string(dos_name), !r.dir_exists);
  return uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
}

void FileSystem::remove(std::string_view dos_name) {
  std::string name(dos_name);
  askSeam(seam_, Op::Remove, name);
  Resolved r = lookupInExistingFolder(dos_name, false);
  Lock lock = lockState(r.path);
  if (lock == Lock::HeldHere || lock == Lock::HeldByOther)
    throw Failure(kFileAlreadyOpen, 0, "file is open: " + name);
  if (::unlink(r.path.c_str()) != 0) throwErrno(errno, name);
  syncDir(seam_, r.path.parent_path(), name);
}

void FileSystem::rename(std::string_view from, std::string_view to) {
  std::string name(from);
  askSeam(seam_, Op::Rename, name);
  Resolved a = lookup(from, false);
  Resolved b = lookup(to, false);
  if (!a.dir_exists || !b.dir_exists) throw Failure(kPathNotFound, 0, "path not found: " + name);
  for (const auto* p : {&a.path, &b.path}) {
    Lock lock = lockState(*p);
    if (lock == Lock::HeldHere || lock == Lock::HeldByOther)
      throw Failure(kFileAlreadyOpen, 0, "file is open: " + p->filename().string());
  }
  struct stat old {};
  // The old file's group and mode go onto the source before the rename, so the target name does
  // not show the wrong access rights in between.
  if (existingTarget(b.path, std::string(to), old)) {
    // Replacing: the file that takes the place keeps the old one's group and
    // mode.
    int fd = ::open(a.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throwErrno(errno, name);
    try {
      keepOwnershipOf(old, fd, name);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
  }
  if (::rename(a.path.c_str(), b.path.c_str()) != 0) throwErrno(errno, name);
  syncDir(seam_, b.path.parent_path(), std::string(to));
  // A move between directories changes both, so the source directory needs its own sync.
  if (a.path.parent_path() != b.path.parent_path()) syncDir(seam_, a.path.parent_path(), name);
}

// No lock is asked for, so a file that is open for records can still be read.
std::string FileSystem::readAll(std::string_view dos_name) const {
  std::string name(dos_name);
  askSeam(seam_, Op::Open, name);
  Resolved r = lookup(dos_name, false);
  int fd = ::open(r.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throwErrno(errno, name, !r.dir_exists);
  std::string out;
  try {
    askSeam(seam_, Op::Read, name);
    char buf[65536];
    while (true) {
      // read may return less than was asked for; only 0 marks the end of the file.
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throwErrno(errno, name);
      if (n == 0) break;
      out.append(buf, size_t(n));
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return out;
}

namespace {
// The hidden name writeAtomic gives its temporary file (never a valid 8.3
// name, so listings never show it).
constexpr std::string_view kTemporaryPrefix = ".kv-tmp-";
}  // namespace

int FileSystem::removeStaleTemporaries(std::string_view dos_dir, std::chrono::seconds age) const {
  std::filesystem::path dir;
  try {
    Resolved r = lookup(std::string(dos_dir) + "*", true);
    if (!r.dir_exists) return 0;
    dir = r.path;
  } catch (const Failure&) {
    return 0;
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  const time_t before = ::time(nullptr) - static_cast<time_t>(age.count());
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!name.starts_with(kTemporaryPrefix)) continue;
    struct stat st {};
    if (::lstat((dir / name).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime > before)
      continue;
    if (::unlink((dir / name).c_str()) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

namespace {

// Copies bytes [from, end) of `in` to `out` at the same offsets, a piece at
// a time.
void copyRange(int in, int out, off_t from, off_t end, const std::string& name) {
  std::string piece(1 << 16, '\0');
  for (off_t at = from; at < end;) {
    ssize_t n =
        ::pread(in, piece.data(), size_t(std::min<off_t>(off_t(piece.size()), end - at)), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno(errno, name);
    if (n == 0) break;
    writeAt(out, std::string_view(piece.data(), size_t(n)), at, name);
    at += n;
  }
}

}  // namespace

struct FileSystem::Replacement {
  std::filesystem::path path;  // where the name leads
  bool replacing = false;      // a file stands there ...
  struct stat old {};          // ... as this
  FreshFile fresh;             // beside it, under a name of its own
};

FileSystem::Replacement FileSystem::startReplacement(const std::string& name) const {
  askSeam(seam_, Op::Create, name);
  Resolved r = lookupInExistingFolder(name, false);
  Replacement next;
  next.path = r.path;
  next.replacing = existingTarget(r.path, name, next.old);
  if (next.replacing && lockState(r.path) == Lock::HeldByOther)
    throw Failure(kFileAlreadyOpen, 0, "file is open: " + name);
  // A fresh name of its own: nothing planted in the folder is opened.
  next.fresh = createFreshFile(r.path.parent_path(), kTemporaryPrefix, "", name);
  return next;
}

void FileSystem::replaceAtomically(const std::string& name,
                                   const std::function<void(int fd)>& write) {
  Replacement next = startReplacement(name);
  const std::filesystem::path dir = next.path.parent_path();
  const std::string temp = next.fresh.path.string();
  int fd = next.fresh.fd.release();
  try {
    if (next.replacing)
      keepOwnershipOf(next.old, fd, name);
    else if (::fchmod(fd, newFileMode()) != 0)
      throwErrno(errno, name);
    askSeam(seam_, Op::Write, name);
    write(fd);
    askSeam(seam_, Op::Sync, name);
    if (::fsync(fd) != 0) throwErrno(errno, name);
    int rc = ::close(fd);
    fd = -1;
    if (rc != 0) throwErrno(errno, name);
    askSeam(seam_, Op::Rename, name);
    // Over the name itself: a link there is replaced, its target untouched.
    if (::rename(temp.c_str(), next.path.c_str()) != 0) throwErrno(errno, name);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  syncDir(seam_, dir, name);
}

void FileSystem::writeAtomic(std::string_view dos_name, std::string_view bytes) {
  const std::string name(dos_name);
  replaceAtomically(name, [&](int fd) { writeAt(fd, bytes, 0, name); });
}

void FileSystem::writeAtomicKeepingTail(std::string_view dos_name, std::string_view head,
                                        const RecordFile& source) {
  const std::string name(dos_name);
  if (!source.isOpen()) throw Failure(kPathFileAccess, 0, "record file not open: " + name);
  const off_t end = off_t(source.byteCount());
  replaceAtomically(name, [&](int fd) {
    writeAt(fd, head, 0, name);
    const off_t from = off_t(head.size());
    if (end <= from) return;
    // Only the pieces that hold data are read; the file gets its length
    // first, so what is skipped reads as the zeros it was.
    if (::ftruncate(fd, end) != 0) throwErrno(errno, name);
    for (off_t at = from; at < end;) {
      off_t data = ::lseek(source.fd_, at, SEEK_DATA);
      if (data < 0 && errno == ENXIO) break;  // only a hole is left
      if (data < 0) {                         // holes unknown here: copy it all
        copyRange(source.fd_, fd, at, end, name);
        break;
      }
      off_t hole = ::lseek(source.fd_, data, SEEK_HOLE);
      if (hole < 0) hole = end;
      copyRange(source.fd_, fd, data, std::min(hole, end), name);
      at = hole;
    }
  });
}

FileSystem::Head FileSystem::readHead(std::string_view dos_name, size_t max_bytes) const {
  const std::string name(dos_name);
  askSeam(seam_, Op::Open, name);
  Resolved r = lookup(dos_name, false);
  struct stat st {};
  // A device is refused before it is opened (an open may already act).
  if (::stat(r.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) refuseNonRegular(st, name);
  // O_NONBLOCK: a FIFO at the name is not waited on, and refused below.
  OwnedFd fd(::open(r.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.isOpen()) throwErrno(errno, name, !r.dir_exists);
  if (::fstat(fd.get(), &st) != 0) throwErrno(errno, name);
  if (!S_ISREG(st.st_mode)) refuseNonRegular(st, name);
  askSeam(seam_, Op::Read, name);
  Head head;
  head.size = uint64_t(st.st_size);
  head.bytes.resize(size_t(std::min<uint64_t>(max_bytes, head.size)));
  head.bytes.resize(readAt(fd.get(), head.bytes.data(), head.bytes.size(), 0, name));
  return head;
}

namespace {
// Failure 55 about a file the program picked (TEMP): the message names it.
[[noreturn]] void inUse(const std::string& name) {
  Failure f(kFileAlreadyOpen, 0, "file is open: " + name);
  f.file = name;
  throw f;
}
}  // namespace

bool FileSystem::holdRecords(int fd, const std::filesystem::path& p, const std::string& name,
                             RecordFile& out) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) throw Failure(kFileAlreadyOpen, 0, "file is open: " + name);
    throwErrno(err, name);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    throwErrno(err, name);
  }
  RecordFile f;
  f.fd_ = fd;
  f.dos_name_ = name;
  f.path_ = p;
  f.seam_ = seam_;
  f.open_set_ = open_set_;
  f.id_ = fileId(st);
  open_set_->insert(f.id_);
  // A save of another session may have renamed its new file over the name
  // between the open and the lock: the inode locked is no longer the file.
  if (!f.stillAtItsName()) return false;  // f closes itself
  out = std::move(f);
  return true;
}

RecordFile FileSystem::openHeld(std::string_view dos_name, bool create, const OpenAt& open) {
  std::string name(dos_name);
  askSeam(seam_, create ? Op::Create : Op::Open, name);
  Resolved r = lookupInExistingFolder(dos_name, false);
  for (int attempt = 0;; ++attempt) {
    bool existed = false;
    const int fd = open(r.path, name, existed);
    RecordFile f;
    if (holdRecords(fd, r.path, name, f)) {
      if (!existed) syncDir(seam_, r.path.parent_path(), name);  // f closes itself if this throws
      return f;
    }
    if (attempt == 3) throw Failure(kFileAlreadyOpen, 0, "file is being replaced: " + name);
  }
}

RecordFile FileSystem::openRecords(std::string_view dos_name, bool create) {
  return openHeld(
      dos_name, create,
      [create](const std::filesystem::path& p, const std::string& name, bool& existed) {
        struct stat st {};
        existed = ::stat(p.c_str(), &st) == 0;
        if (existed && !S_ISREG(st.st_mode)) refuseNonRegular(st, name);
        // A file without any write bit is opened for reading even by root, so
        // its writes fail with 70 as they do for everyone else. O_NONBLOCK: a
        // FIFO put at the name meanwhile is not waited on (and refused below).
        int flags = existed && (st.st_mode & 0222) == 0
                        ? O_RDONLY | O_CLOEXEC
                        : O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0);
        int fd = ::open(p.c_str(), flags | O_NONBLOCK, 0660);  // less the umask
        if (fd < 0 && existed && (errno == EACCES || errno == EROFS || errno == EPERM)) {
          // A write-protected file can still be read; its writes fail with 70.
          fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        }
        if (fd < 0) throwErrno(errno, name);
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
          ::close(fd);
          refuseNonRegular(st, name);
        }
        return fd;
      });
}

RecordFile FileSystem::openOwnRecords(std::string_view dos_name, bool create) {
  return openHeld(
      dos_name, create,
      [create](const std::filesystem::path& p, const std::string& name, bool& existed) {
        struct stat st {};
        existed = ::lstat(p.c_str(), &st) == 0;
        const bool read_only = existed && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
        try {
          return openOwnName(p, read_only ? O_RDONLY : O_RDWR | (create ? O_CREAT : 0), name)
              .release();
        } catch (const Failure& f) {
          if (f.number != kPermissionDenied || !existed) throw;
          // Write-protected: its writes fail with 70.
          return openOwnName(p, O_RDONLY, name).release();
        }
      });
}

RecordFile FileSystem::createOwnRecords(std::string_view dos_name) {
  std::string name(dos_name);
  askSeam(seam_, Op::Create, name);
  Resolved r = lookupInExistingFolder(dos_name, false);
  struct stat st {};
  if (::lstat(r.path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) refuseNotPlainFile(name);
    // Left by a save that failed, or another session's save under way: the
    // lock tells them apart. The leftover goes while it is held here.
    OwnedFd left = openOwnName(r.path, O_RDONLY, name);
    if (::flock(left.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) inUse(name);
      throwErrno(errno, name);
    }
    askSeam(seam_, Op::Remove, name);
    if (::unlink(r.path.c_str()) != 0 && errno != ENOENT) throwErrno(errno, name);
  }
  int fd = ::open(r.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0660);
  if (fd < 0) {
    if (errno == EEXIST) inUse(name);  // another session made it just now
    throwErrno(errno, name);
  }
  RecordFile f;
  if (!holdRecords(fd, r.path, name, f)) inUse(name);
  try {
    syncDir(seam_, r.path.parent_path(), name);
  } catch (...) {
    f.close();
    ::unlink(r.path.c_str());
    throw;
  }
  return f;
}

void FileSystem::checkOwnName(std::string_view dos_name) const {
  const std::string name(dos_name);
  Resolved r = lookupInExistingFolder(dos_name, false);
  struct stat st {};
  if (::lstat(r.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) refuseNotPlainFile(name);
}

void FileSystem::renameHeld(RecordFile& file, std::string_view to) {
  if (!file.isOpen()) throw Failure(kPathFileAccess, 0, "record file not open: " + file.dos_name_);
  const std::string from = file.dos_name_;
  const std::string target(to);
  askSeam(seam_, Op::Rename, from);
  Resolved b = lookupInExistingFolder(to, false);
  struct stat old {};
  OwnedFd old_held;
  if (existingTarget(b.path, target, old)) {
    // The old file stays locked until it is replaced: another session that
    // opens it meanwhile is refused rather than left holding a removed file.
    old_held = OwnedFd(::open(b.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!old_held.isOpen()) throwErrno(errno, target);
    struct stat held {};
    if (::fstat(old_held.get(), &held) != 0) throwErrno(errno, target);
    if (::flock(old_held.get(), LOCK_EX | LOCK_NB) != 0 && !open_set_->count(fileId(held)))
      throw Failure(kFileAlreadyOpen, 0, "file is open: " + target);
    keepOwnershipOf(old, file.fd_, from);
  }
  const std::filesystem::path dir_before = file.path_.parent_path();
  if (::rename(file.path_.c_str(), b.path.c_str()) != 0) throwErrno(errno, from);
  file.path_ = b.path;
  file.dos_name_ = target;
  syncDir(seam_, b.path.parent_path(), target);
  if (dir_before != b.path.parent_path()) syncDir(seam_, dir_before, from);
}

void FileSystem::replaceHeld(std::string_view dos_name, std::string_view bytes,
                             RecordFile& replaced) {
  const std::string name(dos_name);
  Replacement next = startReplacement(name);
  const std::filesystem::path temp = next.fresh.path;
  RecordFile f;
  try {
    // Named as the file it replaces: the user knows no other name.
    if (!holdRecords(next.fresh.fd.release(), temp, name, f)) inUse(name);
    if (!next.replacing && ::fchmod(f.fd_, newFileMode()) != 0) throwErrno(errno, name);
    askSeam(seam_, Op::Write, name);
    writeAt(f.fd_, bytes, 0, name);
    askSeam(seam_, Op::Sync, name);
    if (::fsync(f.fd_) != 0) throwErrno(errno, name);
    renameHeld(f, name);
  } catch (...) {
    if (f.isOpen() && f.path_ != temp) {
      replaced = std::move(f);  // renamed: only the directory sync failed
    } else {
      f.close();
      ::unlink(temp.c_str());
    }
    throw;
  }
  replaced = std::move(f);
}

// False means that the name is free; true means a regular, writable file, described in st.
bool FileSystem::existingTarget(const std::filesystem::path& p, const std::string& name,
                                struct stat& st) const {
  askSeam(seam_, Op::Access, name);
  if (::stat(p.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;
    throwErrno(errno, name);
  }
  if (!S_ISREG(st.st_mode)) throw Failure(kPathFileAccess, 0, "not a file: " + name);
  // A rename needs write permission only on the directory, so without this test a protected file
  // would be replaced all the same.
  if (writeProtected(p, st)) throw Failure(kPermissionDenied, 0, "write protected: " + name);
  return true;
}

void FileSystem::checkReplaceable(std::string_view dos_name) const {
  std::string name(dos_name);
  Resolved r = lookupInExistingFolder(dos_name, false);
  struct stat st {};
  existingTarget(r.path, name, st);
}

LockFile FileSystem::lockFolder(std::string_view dos_dir, std::chrono::milliseconds wait) const {
  const std::string name = std::string(dos_dir) + LockFile::kName;
  Resolved r = lookupInExistingFolder(name, false);
  return LockFile::acquire(r.path, name, wait, seam_);
}

// False also for a missing file and for one that this program itself holds open.
bool FileSystem::isLockedByOther(std::string_view dos_name) const {
  return lockState(lookup(dos_name, false).path) == Lock::HeldByOther;
}

}  // namespace kv
