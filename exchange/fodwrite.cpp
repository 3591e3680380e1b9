// Writing the ФОД pair: the header, the land-user table, the coordinate
// table and the field-book section, each file closed by its checksum.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "angle.h"
#include "classificator.h"
#include "config.h"
#include "datatable.h"
#include "exports.h"
#include "fieldbook.h"
#include "fixedfield.h"
#include "fod.h"
#include "hod.h"
#include "page.h"
#include "textout.h"
#include "workinfo.h"

namespace {

// The field-book configuration's unit wins, and the global angle mode stands in when there is
// none. Both the format code in Header and the digits from FodAngleText come through here, so a
// file's declared unit and its angles follow the same setting.
int AngleUnit() { return JurnalConfig ? JurnalConfig->AngleUnit : TAngle::Mode; }

// Leaves the bracket opened after _FILE unclosed: the body is appended inside it, and Close writes
// the matching one. The two files differ here in the opening whitespace and in the type number, 2
// for the journal and 3 for the other.
std::string Header(bool journal, const TFODExportValues& v) {
  std::string out = journal ? "_FILE = 1251\t[\r\n\t_ЗАГОЛОВОК_ФАЙЛА =\r\n\t[\t_ФОРМАТ = ФОД\r\n\t_ВЕРСИЯ = 1\r\n"
                            : "_FILE = 1251\r\n\t[\r\n\t_ЗАГОЛОВОК_ФАЙЛА =\r\n\t[\r\n\t_ФОРМАТ = ФОД\r\n\t_ВЕРСИЯ = 1\r\n";
  out += FormatText("_РО =  [ %d ]\r\n", v.DistrictCode);
  out += FormatText("_ТГО =  [ %d ]\r\n", v.TgoCode);
  out += journal ? "_ТИП_ФАЙЛА = 2\r\n" : "_ТИП_ФАЙЛА = 3\r\n";
  // A zero code from FodAngleCode leaves the line out of the header altogether.
  if (int code = FodAngleCode(AngleUnit())) out += FormatText("_ФОРМАТ_УГЛОВ = %d\r\n", code);
  out += FormatText("_ДАТА = %02d.%02d.%d\r\n", v.Day, v.Month, v.Year);
  out += "_ШИФР = " + FodBareValue(LatinToCyr(FieldText(WorkInfo.BoundaryCode))) + "\r\n";
  out += "_ВЕРСИИ_КЛАССИФИКАТОРОВ =\r\n\t[\r\n";
  for (int i = 1; i <= 15; ++i) out += FormatText("\t_КЛАССИФИКАТОР_%02d = \"1.00\"\r\n", i);
  out += "\t]";
  out += "\r\n]\r\n";
  return out;
}

// The bracket goes in first because the checksum is taken over the text up to and including it,
// but not over the " = number" tail. Anything added to the text after this call would no longer
// match the number.
void Close(std::string& file) {
  file += "]";
  file += FormatText(" = %u", FodChecksum(file));
}

// The values carry no keys, so only their position tells them apart: a line moved or dropped
// shifts the meaning of those after it.
void WritePhisical(std::string& out, const TPhisicalSubject& s) {
  out += "_ФИЗ_ЛИЦО = [\r\n ";
  out += FodQuoted(FieldText(s.FullName)) + "\r\n";
  out += FodQuoted(FieldText(s.ShortName)) + "\r\n";
  out += FodBareValue(FieldText(s.BirthYear)) + "\r\n";
  out += FormatText("[ %d  ]\r\n", int(s.DocType));
  out += FodQuoted(FieldText(s.DocNumber)) + "\r\n";
  out += FodQuoted(FieldText(s.DocSeries)) + "\r\n";
  out += FodQuoted(FieldText(s.IssuedBy)) + "\r\n";
  out += FodBareValue(FieldText(s.IssueDate)) + "\r\n";
  out += FodQuoted(FieldText(s.Address)) + "\r\n";
  out += FodQuoted(FieldText(s.Note)) + "\r\n";
  out += " ]\r\n ";
}

void WriteUridical(std::string& out, const TUridicalSubject& s) {
  out += "_ЮР_ЛИЦО = [\r\n ";
  out += FodQuoted(FieldText(s.FullName)) + "\r\n";
  out += FodQuoted(FieldText(s.ShortName)) + "\r\n";
  out += FodQuoted(FieldText(s.RegNumber)) + "\r\n";
  out += FodQuoted(FieldText(s.LegalAddress)) + "\r\n";
  out += FodQuoted(FieldText(s.Note)) + "\r\n";
  out += " ]\r\n ";
}

int KindCode(int kind) {
  switch (kind) {
    case pkSource: return 9;
    case pkUser: return 7;
    default: return 4;
  }
}

// Each point number named as a boundary mark, with the mark code of the first
// row, in object order, that names it (null when that row has none).
std::map<std::string, const int*> FirstMarks(const std::vector<TFODObject>& objects) {
  // The values point into the MarkCodes of the given objects, so the map must not outlive them or
  // be used after those vectors change. Since emplace keeps the first entry, a name first met
  // without a code stays null even if a later row has one.
  std::map<std::string, const int*> marks;
  for (const TFODObject& o : objects)
    for (size_t row = 0; row < o.Marks.size(); ++row)
      marks.emplace(o.Marks[row], row < o.MarkCodes.size() ? &o.MarkCodes[row] : nullptr);
  return marks;
}

}  // namespace

std::string FodAngleText(double radians) {
  // The shown text rounds to 0.1' or 1"; the file carries enough digits that
  // every format gives the direction back to far below 1e-6 rad. The packed
  // forms of degrees with minutes (and seconds) read further digits as the
  // fraction of their last part.
  const int mode = AngleUnit() >= 1 && AngleUnit() <= 5 ? AngleUnit() : 5;
  bool negative = radians < 0;
  double m = std::fabs(radians);
  // Whole turns are dropped from the magnitude only; the sign is kept apart and put back in front
  // of the text.
  if (m >= 2 * M_PI) m = std::fmod(m, 2 * M_PI);
  // The angle as a whole number of the last digit written; a full turn in
  // the same count.
  static const struct {
    double perRadian;
    // Zero for radians, where a full turn is not a whole count; the wrap below is then skipped.
    long long turn;
  } units[] = {{},
               {1e9, 0},                                     // 1e-9 rad
               {200e7 / M_PI, 400 * 10000000LL},             // 1e-7 grad
               {180e7 / M_PI, 360 * 10000000LL},             // 1e-7 degree
               {180 * 60e5 / M_PI, 360 * 60 * 100000LL},     // 1e-5 minute
               {180 * 3600e3 / M_PI, 360 * 3600 * 1000LL}};  // 1e-3 second
  // Rounding once to a whole count, before splitting into parts, lets a carry run through seconds,
  // minutes and degrees, so no part can come out as 60.
  long long count = std::llround(m * units[mode].perRadian);
  // Rounding can lift an angle just under a full turn up to it: 359°59'59.9996" becomes 1296000000
  // thousandths of a second, which is written as zero and not as 360 degrees.
  if (units[mode].turn && count >= units[mode].turn) count = 0;
  // Keeps a tiny negative angle that rounded to nothing from being written as minus zero.
  if (count == 0) negative = false;
  const char* sign = negative ? "-" : "";
  switch (mode) {
    case 1: return FormatText("%s%lld.%09lld", sign, count / 1000000000, count % 1000000000);
    case 2:
    case 3: return FormatText("%s%lld.%07lld", sign, count / 10000000, count % 10000000);
    // One degree is 6000000 counts, so the remainder is minutes with five decimals: 12°34.5' is
    // 75450000 and gives 12.3450000.
    case 4: return FormatText("%s%lld.%07lld", sign, count / 6000000, count % 6000000);
    // Degrees, then two digits of minutes, then seconds in thousandths padded to five:
    // 12°34'56.789" is 45296789 counts and gives 12.3456789.
    default: return FormatText("%s%lld.%02lld%05lld", sign, count / 3600000, count % 3600000 / 60000, count % 60000);
  }
}

std::string WriteJurnalFOD(const TFieldBook& book, const TWrittenPoints& points, const char* fieldWorker,
                           const char* checker) {
  std::string out = "_ЖУРНАЛ =\t[\t_КК_ИП =\t[\r\n";
  for (const TDataPoint* p : points) {
    // Only source points are listed here, though the caller passes every written point.
    if (p->Kind != pkSource) continue;
    out += " [ " + PadRight(FodBareValue(LatinToCyr(FieldText(p->Name))), 20) + "  " +
           PadLeft(FixedText(p->X, 3), 10) + "  " + PadLeft(FixedText(p->Y, 3), 10) + " ]\r\n";
  }
  out += "] \r\n";
  for (const TPage* page : book.Pages) {
    out += "_ТОЧКА_СТОЯНИЯ = " + FodBareValue(LatinToCyr(page->StationName)) + " [ \r\n";
    for (const TJournalPagePoint& o : page->Points) {
      bool dir = IsSet(o.Direction), dist = IsSet(o.Distance);
      // A row with neither reading is left out; with just one, the other is written as -1 to hold
      // its place.
      if (!dir && !dist) continue;
      out += " [ " + PadRight(FodBareValue(LatinToCyr(FieldText(o.Name))), 20) + "  ";
      out += dir ? FodAngleText(o.Direction) : std::string("-1");
      out += dist ? "  " + PadLeft(FixedText(o.Distance, 3), 10) + " ] \r\n" : std::string("  -1 ] \r\n");
    }
    out += "]\r\n";
  }
  for (const THod* hod : book.Hods) {
    out += "_ТЕОДОЛИТНЫЙ_ХОД = [\r\n";
    // A row without a number is no station of the traverse.
    for (const std::string& name : hod->Stations()) out += FodBareValue(LatinToCyr(name)) + " ";
    out += " ]\r\n";
  }
  out += "_СДЕЛАЛ =   " + FodQuoted(fieldWorker ? fieldWorker : "") + " \r\n";
  out += "_ПРОВЕРИЛ =   " + FodQuoted(checker ? checker : "") + " \r\n";
  out += "]\r\n";
  return out;
}

// Builds the topo text first and the journal second. When an object cannot be written, it returns
// early with Problem and ProblemCaption filled, the topo text unclosed and the journal empty, so a
// caller must look at Problem before using the texts.
TFODFiles BuildFODFiles(const TExchangeWork& work, const TFODExportValues& values,
                        const std::vector<TFODObject>& objects) {
  TFODFiles files;
  std::string& topo = files.Topo;
  topo = Header(false, values);
  topo += "\r\n_ТАБЛИЦА_ЗЕМЛЕПОЛЬЗОВАТЕЛЕЙ = [\r\n";
  if (work.PhisicalSubjects)
    for (int i = 0; i < work.PhisicalSubjects->Count(); ++i) WritePhisical(topo, *(*work.PhisicalSubjects)[i]);
  if (work.UridicalSubjects)
    for (int i = 0; i < work.UridicalSubjects->Count(); ++i) WriteUridical(topo, *(*work.UridicalSubjects)[i]);
  topo += " ]\r\n";
  topo += "_ТАБЛИЦА_КООРДИНАТ = [\r\n";
  // The rows of the table, by which the objects name their points; the
  // journal file's source points are of them.
  std::optional<TWrittenPoints> points;
  // Without a point base this stays empty: the coordinate table gets no rows, and the objects and
  // the field-book section are skipped, yet both files still get their header and checksum.
  if (work.Base) points.emplace(*work.Base);
  std::unique_ptr<TClassificator> markKinds;
  const std::map<std::string, const int*> marks = FirstMarks(objects);
  if (points)
    for (const TDataPoint* p : *points) {
      // Stays 1 for a point that no object names as a mark, or whose first naming row has no code.
      int markCode = 1;
      // The lookup uses the name as stored, before LatinToCyr, because the map's keys are the
      // objects' names unconverted.
      const auto named = marks.find(FieldText(p->Name));
      if (named != marks.end() && named->second) {
        // The classifier is loaded at the first point that needs it and then reused for the rest
        // of the table.
        if (!markKinds) markKinds = std::make_unique<TClassificator>(ClassifierFile("qlf_04.qlf").c_str());
        markCode = markKinds->GetSValue(*named->second);
      }
      topo += "[ " + FodBareValue(LatinToCyr(FieldText(p->Name))) + " " + CoordinateText(p->X) + " " +
              CoordinateText(p->Y) + FormatText(" [ %d ] [ 1 ] [ %d  ] ]\r\n", KindCode(p->Kind), markCode);
    }
  topo += "]\r\n";
  const int naturalCount = work.PhisicalSubjects ? work.PhisicalSubjects->Count() : 0;
  // Objects are numbered from 1 in the file, in the order given.
  for (size_t k = 0; k < objects.size() && points; ++k) {
    TFODMessage stop;
    if (!WriteObjectFOD(topo, objects[k], int(k) + 1, *points, naturalCount, files.Notes, stop)) {
      files.Problem = stop.Text;
      files.ProblemCaption = stop.Caption;
      return files;
    }
  }
  Close(topo);

  std::string& jurnal = files.Jurnal;
  jurnal = Header(true, values);
  // The temporary strings behind c_str() live until the whole statement ends, which covers the
  // call; storing those pointers for later would leave them dangling.
  if (work.Book && points)
    jurnal += WriteJurnalFOD(*work.Book, *points, FieldText(WorkInfo.FieldWorker).c_str(),
                             FieldText(WorkInfo.Checker).c_str());
  Close(jurnal);
  return files;
}
