// The work file ".jrn": one work (title data, tolerances and angle unit, base
// of points, field book, registers of land users, land objects, plan, message
// window) in one binary stream that begins with the version word.
//
// The records of the parts are written and read by their owners; this frame
// fixes their order, the blocks it writes itself and the paths of the older
// versions. A part joins the file by setting its slot in TWorkParts.
//
// Saving never loses the last good copy: the work is written into a new file
// of its own beside the file and flushed to the disk; only then does the
// previous file become the backup as well (a second name of it, or a copy
// that takes the backup's name once it is whole) and the new one take the
// file's name, in one rename.
//
// Reading trusts nothing: a file that breaks a bound of any record, or ends
// early, is refused as a whole with a message naming it. Everything is read
// into parts that the caller makes fresh for the purpose; the title data, the
// tolerances and the angle unit are taken over only when the whole file was
// read, so a refused file changes nothing of the program.
#pragma once
#include <functional>
#include <string>

#include "backupname.h"
#include "pstream.h"
#include "saveable.h"
#include "savefile.h"
#include "workinfo.h"

class TJurnalConfiguration;

inline constexpr int WorkFileVersion = 11;
// Versions above ours up to this one are works of a newer program; a larger
// version word means the file is no work.
inline constexpr int MaxNewerVersion = 99;
// A work of 10,000 points and 30,000 observations takes a few MB; a file
// above this size is refused as damaged without being read.
inline constexpr size_t WorkFileMaxBytes = size_t(64) << 20;

// The land objects of a work, each with its own record (beginning with its
// type word when written; read after it).
class TWorkObjects {
 public:
  virtual ~TWorkObjects();
  virtual int Count() const = 0;
  virtual TSaveable* At(int index) = 0;
  // Reading: a new empty land object at `index` (the count so far), kept by
  // the list, whose record is read next.
  virtual TSaveable* Append(int index) = 0;
};

// The parts of a work in file order. The window records write their type
// word themselves and are read after it (the frame reads it and drops it).
// Every slot must be set, both for writing and for reading.
struct TWorkParts {
  TSaveable* Base = nullptr;              // base of points (type 10)
  TSaveable* Jurnal = nullptr;            // field book (type 9)
  TSaveable* PhisicalSubjects = nullptr;  // natural persons, a TISaveableArray
  TSaveable* UridicalSubjects = nullptr;  // legal persons, a TISaveableArray
  TWorkObjects* Objects = nullptr;        // land objects (each type 8)
  TSaveable* Plan = nullptr;              // plan window (type 12)
  TSaveable* Messages = nullptr;          // message window head (type 13)
};

// What the frame needs of the program besides the parts.
struct TWorkFileHost {
  const void* Owner = nullptr;             // the window that owns the message boxes
  TJurnalConfiguration* Config = nullptr;  // tolerances, angle unit, LoadVersion
  TWorkInfo* Info = nullptr;               // the title data
  // Called between the records of a long read, so that the windows stay
  // painted. The caller keeps every command off the work while it is read.
  std::function<void()> Pump;
  // Called once each step of a save is done; false stops the save there and
  // leaves its files as they stand, as a program killed at that moment would.
  std::function<bool(TSaveStep)> SaveStepDone;
  // The backup is made as a copy, as on a file system without hard links.
  bool NoHardLinks = false;
  // Changing permissions fails as on a file system that keeps none.
  bool NoPermissions = false;
};

// The order code of a work: its file's base name without the extension.
std::string OrderCodeOf(const std::string& path);
// The main window's caption for the open work at `path` (the file system's
// bytes): its order code, or the path where the work has none.
std::string WorkCaption(const TWorkInfo& info, const std::string& path);

// Writes the work to `path`. On a failure a message naming the file says what
// went wrong; the previous file is then as it was. A work larger than
// WorkFileMaxBytes is not written, as it could not be opened. A `path` that is
// a symbolic link stays one: the file it leads to is replaced, and its folder
// holds the new file while it is written and the backup. True when saved.
bool SaveWorkFile(const std::string& path, TWorkParts& parts, const TWorkFileHost& host);

// Writes the work as a new file under the first of the names `nameOf(1)`,
// `nameOf(2)`, ... that nothing has when its turn comes, never in the place
// of what appeared under a name meanwhile. The name taken; "" when the work
// could not be written whole (nothing is shown).
std::string WriteWorkUnderFreeName(const std::function<std::string(int)>& nameOf, TWorkParts& parts,
                                  const TWorkFileHost& host);

// Why a work of `bytes` is not saved: "работа заняла бы N МБ, ...".
std::string WorkTooLargeText(size_t bytes);
// The size of the work's file as it would be written now.
size_t WorkFileBytes(TWorkParts& parts, const TWorkFileHost& host);
// Why SaveWorkFile would refuse the work as it stands, in the words of its
// message (too many land objects, a part's own limit, the size), or "" when
// the work can be saved. Nothing is written and nothing is shown.
std::string WorkSaveProblem(TWorkParts& parts, const TWorkFileHost& host);

enum class TWorkReadResult {
  Opened,      // read; the work is the caller's to show
  NotOpened,   // the file could not be opened (box "Не могу открыть файл")
  Refused,     // damaged, truncated or of a newer version (a message said so)
};

struct TWorkReadInfo {
  int Version = 0;
  // A work of version 7 and below: its old title block was completed and the
  // box about an old work shown; the caller runs the title wizard next.
  bool OldTitle = false;
};

// Reads `path` into `parts`, which the caller made fresh and empty. On
// Opened the title data, tolerances and angle unit are the work's and the
// angle library follows the unit; otherwise nothing outside `parts` has
// changed and the caller throws the parts away. For version 7 and below the
// caller sets the order code of the title data from the file name first.
TWorkReadResult ReadWorkFile(const std::string& path, TWorkParts& parts, const TWorkFileHost& host,
                             TWorkReadInfo* info = nullptr);

// The contractor and administrator that complete the title data of works of
// version 7 and below.
extern const char* OldWorkFirm;
extern const char* OldWorkAdministrator;
