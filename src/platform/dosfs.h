#pragma once
// DOS-style file names (drive letters, backslashes, 8.3 names) on the host
// file system, and the random-access record files of the patient data.
//
// Every failure is thrown as kv::Failure with the number of errno_map.h; a
// name DOS would refuse never reaches the host (Failure 64).
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "platform/fault_seam.h"
#include "platform/lock_file.h"

struct stat;

namespace kv {

// Drive letter -> host directory. A drive that is not mapped (and a name
// without a drive) uses the working directory given at construction.
struct DriveMap {
  std::filesystem::path working_dir;
  std::map<char, std::filesystem::path> drives;  // key: upper-case letter

  explicit DriveMap(std::filesystem::path working = std::filesystem::current_path())
      : working_dir(std::move(working)) {}
  // Maps one drive from option text "C=/srv/kelvida" (letter any case; a
  // relative path is taken from the working directory). Returns false for
  // text of another form.
  bool addOption(std::string_view letter_eq_path);
  // The host directory of drive `letter` (0 for "no drive").
  std::filesystem::path root(char letter) const;
};

// True when `component` is a valid 8.3 name: base 1-8 and extension 0-3 of
// A-Z a-z 0-9 ! # $ % & ' ( ) - @ ^ _ ` { } ~, at most one ".".
bool isValidDosComponent(std::string_view component);

// A base name DOS accepts made from any text: the first 8 characters, with
// trailing blanks (padding) dropped and every character DOS refuses in a
// name (blanks, ".", path separators, ":", "*", "?", control and non-ASCII
// bytes) as "_"; `fallback` when nothing is left. A text that already is a
// valid base name comes back unchanged, and equal texts give equal names.
std::string dosBaseName(std::string_view text, std::string_view fallback);

// "X.BAB" -> "X       .BAB" (base padded to 8), as directory listings show it.
std::string listingName(std::string_view name83);
// The names of a listing laid out several to a line (each "X       .BAB"
// followed by blanks, five to an 80-column line).
std::vector<std::string> listingLines(const std::vector<std::string>& names);

class FileSystem;

// A random-access file of 128-byte records, record n (from 1) at bytes
// (n-1)*128 .. n*128-1. Holds one descriptor and an exclusive advisory lock
// (flock) while open, so a second opener - another kelvida, a headless
// recalculation, or a second openRecords in this process - gets Failure 55.
// Every write is on disk when write() returns (pwrite + fdatasync).
class RecordFile {
 public:
  static constexpr int kRecordSize = 128;
  using Record = std::array<uint8_t, kRecordSize>;

  RecordFile() = default;  // not open
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& dosName() const { return dos_name_; }
  // File length / 128; a short tail is ignored.
  int recordCount() const;
  // The file's length in bytes.
  uint64_t byteCount() const;
  // The first `max_bytes` bytes of the file (all of a shorter one): a file
  // of any size costs no more memory than what is used of it.
  std::string readHead(size_t max_bytes) const;
  // Reads record n (n >= 1). Beyond the end (or into a short tail): `out` is
  // all zeros and the answer is false.
  bool read(int n, Record& out) const;
  // Writes record n (n >= 1); n = recordCount() + 1 appends. A write further
  // out leaves zero records in between.
  void write(int n, const Record& rec);
  // Cuts or extends the file to `records` records (0 empties it).
  void resize(int records);
  // Releases lock and descriptor; no-op when not open. Never throws.
  void close() noexcept;
  // True when the name the file was opened under still leads to the file
  // held open: false once another session has renamed a file over it or
  // removed it, when every write into the held file would be lost.
  bool stillAtItsName() const;

 private:
  friend class FileSystem;
  using OpenSet = std::set<std::pair<uint64_t, uint64_t>>;  // (dev, ino) held here
  int fd_ = -1;
  std::string dos_name_;
  std::filesystem::path path_;  // the host name it was opened under
  const FaultSeam* seam_ = nullptr;
  std::shared_ptr<OpenSet> open_set_;
  std::pair<uint64_t, uint64_t> id_{};
};

// A temporary file of writeAtomic this old belongs to no write in progress.
inline constexpr std::chrono::seconds kStaleTemporaryAge{3600};

class FileSystem {
 public:
  explicit FileSystem(DriveMap drives, const FaultSeam* seam = nullptr);

  const DriveMap& drives() const { return drives_; }
  const FaultSeam* seam() const { return seam_; }

  // Host path of a DOS name: "C:\DATA\X.BAB", "B:X.BAB", "X.BAB", "C:\DATA\".
  // Each component is looked up case-insensitively in the host directory
  // (an existing host name of other case is used); a component that does not
  // exist is given in upper case. Failure 64 for a name holding "/", NUL,
  // "..", ".", an empty component in the middle, a bad drive or any name
  // that is not a valid 8.3 name.
  std::filesystem::path resolve(std::string_view dos_name) const;

  // True when the name is an existing regular file. Failure 76 when its
  // directory does not exist.
  bool exists(std::string_view dos_name) const;
  // The upper-case 8.3 names of the regular files that match the pattern
  // ("C:\DATA\*.BAB", "*.*", "B:*.SUM", "X.BAB"), sorted, without duplicates.
  // DOS wildcards: "*" fills the rest of the base or extension with "?", "?"
  // matches any character or none; a pattern without "." matches names
  // without extension; case-insensitive. Host names that are not valid 8.3
  // names are never listed. A missing directory: Failure 76.
  std::vector<std::string> list(std::string_view dos_pattern) const;
  // Bytes free on the drive of the name (for the "Bytes free" line).
  uint64_t freeBytes(std::string_view dos_name) const;

  // Deletes a file: 53 when missing, 55 when it is open as a RecordFile (by
  // this program or another).
  void remove(std::string_view dos_name);
  // Renames a file; an existing target (found case-insensitively, so the
  // existing host name is replaced) is replaced atomically, and the file
  // that replaces it takes over its group and mode. 53 when `from` is
  // missing, 55 when either is open as a RecordFile, 70 when the target is
  // write-protected (see checkReplaceable). The directory is synced
  // afterwards; a failure of that sync is reported although the rename has
  // taken place.
  void rename(std::string_view from, std::string_view to);
  // Failure 70 when the file exists and is write-protected: the host denies
  // this user write access to it (another user's file, a read-only medium),
  // or it has no write permission bit at all - the latter also for root, so
  // a file made read-only is never replaced. A replace needs only write
  // access to the directory, so without this check such a file would be
  // silently replaced. A missing file passes; 75 for a directory.
  // Every replacing write (rename over a file, writeAtomic) makes the check
  // itself; callers that write a copy first call it before they begin.
  void checkReplaceable(std::string_view dos_name) const;

  // The whole file. 53/76 when missing.
  std::string readAll(std::string_view dos_name) const;
  // Replaces (or creates) the file with `bytes`: a temporary file in the same
  // directory is written and fsynced, renamed over the target, and the
  // directory fsynced. On any failure the old file is unchanged and the
  // temporary file is gone - except that a failure of the directory sync
  // after the rename is reported with the new contents in place. Failure 55
  // when another program holds the target open as a RecordFile, 70 when the
  // target is write-protected (checked before anything is written); when
  // this program holds it, the open RecordFile still reads the old contents
  // and must be reopened. New files get mode 0660 less the umask (patient
  // data, never world-readable by default); a replaced file keeps its group
  // and mode.
  void writeAtomic(std::string_view dos_name, std::string_view bytes);
  // writeAtomic of `head` followed by the bytes of `source` (a record file
  // held open, usually the one replaced) from offset head.size() to its
  // end, copied as a stream in pieces (holes of a sparse file stay holes),
  // so a huge file is kept whole without being held in memory.
  void writeAtomicKeepingTail(std::string_view dos_name, std::string_view head,
                              const RecordFile& source);
  // The first `max_bytes` bytes of a file and its length, read without
  // holding more than that: 75 when it is no regular file (a FIFO is not
  // waited on, a link to a device not read), 53/76 when missing.
  struct Head {
    std::string bytes;
    uint64_t size = 0;
  };
  Head readHead(std::string_view dos_name, size_t max_bytes) const;
  // Removes the temporary files of writeAtomic that a crash or a kill left
  // in the folder of `dos_dir` ("" the working directory, "C:\DATA\"): the
  // hidden copies older than `age`, which no write still in progress can
  // own. Answers how many went; a folder that cannot be read is left alone.
  int removeStaleTemporaries(std::string_view dos_dir, std::chrono::seconds age) const;

  // Opens a record file. create = false: Failure 53 when missing. create =
  // true: a missing file is created empty (mode 0660 less the umask); an
  // existing one is opened as it is (resize(0) to empty it). A file that is
  // write-protected (see checkReplaceable) is opened for reading; its writes
  // fail with 70. Failure 55 when it is already open (another program, or
  // another RecordFile of this one).
  RecordFile openRecords(std::string_view dos_name, bool create);
  // Locks the lock file KELVIDA.LCK of the folder `dos_dir` ("" the working
  // directory, "C:\DATA\"), waiting at most `wait` for another session: the
  // guard of KELVIDA.DTA's read-modify-write and of appends to the folder's
  // shared files (see lock_file.h). 76 when the folder does not exist.
  LockFile lockFolder(std::string_view dos_dir,
                      std::chrono::milliseconds wait = LockFile::kDefaultWait) const;
  // Creates the record file `dos_name` at a name the program picks for a
  // file of its own (the save's TEMP), empty, never through a link: a link,
  // FIFO, device or folder there is refused (kNotPlainFile naming it) and
  // left as it is. A plain file a failed save left there is removed and a
  // new one made with O_EXCL, so the file is always this session's own;
  // Failure 55 naming it while another session holds it (its save is under
  // way).
  RecordFile createOwnRecords(std::string_view dos_name);
  // openRecords for a name the program picks (a summary's individual
  // files): never through a link; a link, FIFO, device or folder there is
  // refused (kNotPlainFile naming it) and nothing is read or written.
  RecordFile openOwnRecords(std::string_view dos_name, bool create);
  // kNotPlainFile (naming it) when a link, FIFO, device or folder stands at
  // `dos_name`, a name the program picks; a plain file or none passes.
  void checkOwnName(std::string_view dos_name) const;
  // Renames the file `file` holds over `to` (a link at `to` is replaced, its
  // target never written), keeping the file's lock throughout, so no other
  // session can take either the old file or the new one in between: the old
  // file at `to` is held locked until the rename is done (55 when another
  // program holds it; this program's own open file may be the one
  // replaced). Afterwards `file` is the file at `to` and must be kept or
  // closed; a failure of the directory sync after the rename is reported
  // with `file` already there (dosName() == to). The file that replaces
  // another takes over its group and mode; 70 when the old file is
  // write-protected, before anything changes.
  void renameHeld(RecordFile& file, std::string_view to);
  // writeAtomic for a record file held open: `bytes` go into a fresh hidden
  // file of the folder, locked from its creation, fsynced, and renamed over
  // `dos_name` by renameHeld, so the lock holds across the replacement and
  // no other session takes the old file or the new one in between. On
  // return `replaced` holds the new file, locked, for the caller to keep;
  // the handle of the old file (this program's own open file may be the
  // one replaced) reads the old contents. A failure before the rename
  // leaves the old file as it was, the hidden file gone and `replaced` not
  // open; a failure of the directory sync after it is reported with
  // `replaced` already holding the new file.
  void replaceHeld(std::string_view dos_name, std::string_view bytes, RecordFile& replaced);
  // True when another program holds the file open as a RecordFile (a record
  // file held by this FileSystem does not count). False for a missing file.
  bool isLockedByOther(std::string_view dos_name) const;

 private:
  // Lookup outcome: host path, and whether the directory part exists.
  struct Resolved {
    std::filesystem::path path;  // the file (or, for a pattern, the directory)
    bool dir_exists = false;     // every directory of the path exists
    std::string pattern;         // the last component when it is a pattern
  };
  Resolved lookup(std::string_view dos_name, bool last_is_pattern) const;
  // lookup, failing with 76 (naming `dos_name`) where a folder of the path
  // does not exist.
  Resolved lookupInExistingFolder(std::string_view dos_name, bool last_is_pattern) const;
  enum class Lock { Missing, Free, HeldHere, HeldByOther };
  Lock lockState(const std::filesystem::path& p) const;
  // What replacing the file `name` starts with (defined in dosfs.cpp): its
  // host path, the file it replaces, if any (refused when another program
  // holds it), and the fresh temporary file beside it for the new contents.
  struct Replacement;
  Replacement startReplacement(const std::string& name) const;
  // writeAtomic with the new contents written by `write` into the open
  // temporary file.
  void replaceAtomically(const std::string& name, const std::function<void(int fd)>& write);
  // Stats a file about to be replaced: false when it does not exist; 75 when
  // it is no regular file, 70 when it is write-protected.
  bool existingTarget(const std::filesystem::path& p, const std::string& name,
                      struct ::stat& st) const;
  // Locks the open `fd` of `p`, checks that the name still leads to it, and
  // makes it a RecordFile. False (the descriptor closed) when the name was
  // taken over in between, for the caller to open it again.
  bool holdRecords(int fd, const std::filesystem::path& p, const std::string& name,
                   RecordFile& out);
  // Opens a record file: `open` answers the descriptor of the file at the
  // host path (and whether it was there before), which is then held as by
  // holdRecords, opened again while another session's save renames a new
  // file over the name in between.
  using OpenAt =
      std::function<int(const std::filesystem::path& p, const std::string& name, bool& existed)>;
  RecordFile openHeld(std::string_view dos_name, bool create, const OpenAt& open);

  DriveMap drives_;
  const FaultSeam* seam_;
  std::shared_ptr<RecordFile::OpenSet> open_set_;
};

}  // namespace kv
