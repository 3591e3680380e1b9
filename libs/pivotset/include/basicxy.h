// The firm's reference points: one file of named points with X and Y shared
// by all works, held in memory for one operation at a time. A store is made
// on the file, used and destroyed at once; destroying a changed store writes
// the file back (always as text, keeping the previous file as its backup).
//
// The file is text, one point a line "number#X#Y" (CR LF; X and Y read with a
// point or a comma before the fraction), or the older
// stream form: word16 (ignored), word16 count, then per point a text, an X
// and a Y double. The setting DB_Format of section config of "orvena.ini"
// chooses: 1 text only; 0 (the default) the stream form when the file reads
// whole as one, else text, so that a store once saved reads back; any other
// value reads nothing.
//
// A store that did not read its existing file whole (a line it could not
// take, a file it could not open, an unknown DB_Format, a name too long for
// the settings' field) never writes over that file and says so. A missing
// file is made empty at the store's first use, and that is said (where it
// cannot be made, why; the first save tries again); but a missing file whose
// backup or a new file of a save cut short lies beside it is told with those
// files' names, and the store then neither reads nor writes anything; so
// does a link that leads nowhere (a share not mounted), told with where it
// leads, and nothing is made there. What
// lies under the program's mark beside the store and its backup is named once
// a run, in one box, when the store opens; no save removes it.
//
// File names are Windows-1251 texts, as the settings hold them.
#pragma once
#include <climits>
#include <string>
#include <vector>

#include "savefile.h"

// One reference point; two are the same point when their numbers are equal
// byte for byte.
struct TBasicPoint {
  char Name[20];  // 1 to 19 characters and a zero
  double X;       // north, metres
  double Y;       // east, metres
};

class TBasicXYArray {
 public:
  // Reads the file. A name longer than the 254 characters of FileName is
  // refused with the file box and nothing is read or ever written.
  explicit TBasicXYArray(const char* fileName);
  // Saves when a change was made.
  ~TBasicXYArray();
  TBasicXYArray(const TBasicXYArray&) = delete;
  TBasicXYArray& operator=(const TBasicXYArray&) = delete;

  // Reads FileName in the form DB_Format chooses, appending to Points.
  void Open();
  // Reads the two forms from the file's bytes. Text: every line that can be
  // taken is; false when some could not, and `report` says which. Stream:
  // false, and nothing added, unless the bytes are one whole stream of points.
  struct TTextReport {
    int FirstBadLine = 0;  // from 1
    int BadLines = 0;
    std::string Why;  // of the first bad line
  };
  bool OpenText(const std::string& bytes, TTextReport& report);
  // A stream point that the text form could not hold is left out and
  // counted in `unfit`.
  bool OpenStream(const std::string& bytes, int* unfit = nullptr);
  // Writes every point as a text line "%s#%.3f#%.3f" by the steps of
  // SaveFileKeepingBackup: the previous file becomes its backup, a link is
  // followed to the store it leads to. True when the file was written; false (with a
  // message) when the store may not or could not write it.
  bool Save();

  // Position of the first point of that number, INT_MAX when there is none.
  int Find(const char* name) const;
  // A new number is appended. A known number with the same X and Y changes
  // nothing; with other coordinates the user is told of the conflict and
  // chooses (dialog 10047): "Заменить" removes the stored point and appends
  // the new one, "Добавить" appends it beside the stored one.
  void Add(const char* name, double X, double Y);
  // Removes the first point of that number.
  void Delete(const char* name);
  // Gives the first point of that number the new coordinates.
  void Change(const char* name, double X, double Y);

  // A number the file can hold: 1 to 19 characters, no "#" and no control
  // characters. Add, Delete and Change ignore any other; Find never finds it.
  static bool FitsName(const char* name);
  // A coordinate the file can hold: "%.3f" writes it in 14 characters at
  // most. Add and Change ignore any other.
  static bool FitsCoordinate(double v);

  int Modified = 0;
  char FileName[255] = {};
  // What Save hands to the save's steps (a stop at a step, as a kill would).
  TSaveHooks SaveHooks;
  std::vector<TBasicPoint> Points;

  // False when the file exists but was not read whole: the store then never
  // writes over it.
  bool ReadWhole() const { return whole_; }

 private:
  void Refuse(const std::string& why);
  bool whole_ = true;
  bool reread_ = false;     // the file appeared as it was being made, and was read again
  bool unreached_ = false;  // a link that leads nowhere: nothing was there to read
  std::string refused_;  // why the file is not written over
  std::string longName_;  // a name that did not fit FileName
};

// The conflict dialog's template and its answer that replaces the point.
enum : int { IDD_BASICCONFLICT = 10047, IDC_BASICREPLACE = 1 };
