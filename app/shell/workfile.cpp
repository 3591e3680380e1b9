#include "workfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "angle.h"
#include "codepage.h"
#include "config.h"
#include "modal.h"
#include "newfile.h"
#include "savefile.h"

const char* OldWorkFirm = "";
const char* OldWorkAdministrator = "";

TWorkObjects::~TWorkObjects() = default;

namespace {

// Paths are the file system's bytes; messages show them in the system's code page.
std::string ShownName(const std::string& path) { return Utf8ToCp1251(path); }

void ShowError(const TWorkFileHost& host, const std::string& text) {
  MessageBox(host.Owner, text.c_str(), nullptr, MB_OK | MB_ICONSTOP);
}

std::string Format(const char* format, const std::string& name, const std::string& detail = std::string()) {
  std::string text;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 'f') {
      text += name;
      ++p;
    } else if (p[0] == '%' && p[1] == 'd') {
      text += detail;
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

void DropTypeWord(ipstream& is) { is.readWord16(); }

// The version-10 settings block: everything but the angle unit is skipped.
void SkipFontRecord(ipstream& is) {
  if (is.readWord16() == 0) return;
  char skip[32];
  is.readBytes(skip, 20);  // height, width, escapement, orientation, weight
  is.readBytes(skip, 8);   // italic ... pitch and family
  is.readString(31);       // face
  is.readBytes(skip, 3);
}

void SkipWords(ipstream& is, int count) {
  for (int i = 0; i < count && is.good(); ++i) is.readWord32();
}

int ReadOldSettings(ipstream& is) {
  char skip[16];
  is.readBytes(skip, 15);
  for (int i = 0; i < 4; ++i) SkipFontRecord(is);
  SkipWords(is, 18);
  is.readString(255);
  SkipWords(is, 35);
  for (int i = 0; i < 6; ++i) is.readString(25);
  SkipWords(is, 10);
  is.readString(255);
  is.readString(255);
  if (is.readWord16() != 0) is.readString(31);
  SkipFontRecord(is);
  return is.readLong();
}

void ReadOldTitle(ipstream& is, TWorkInfo& w) {
  is.freadString(w.CustomerName, sizeof w.CustomerName);
  is.freadString(w.CustomerAddress, sizeof w.CustomerAddress);
  is.freadString(w.Notes, sizeof w.Notes);
  is.freadString(w.FieldWorker, sizeof w.FieldWorker);
  is.freadString(w.Operator, sizeof w.Operator);
  is.freadString(w.Teodolit, sizeof w.Teodolit);
  is.freadString(w.Dalnomer, sizeof w.Dalnomer);
  is.freadString(w.Checker, sizeof w.Checker);
  is.freadString(w.RegDate, sizeof w.RegDate);
  if (!is.good()) return;
  // The fields that the old block lacked.
  CopyField(w.BoundaryCode, w.OrderCode);
  CopyField(w.Firm, OldWorkFirm);
  CopyField(w.CustomerShortName, std::strlen(w.CustomerName) <= 48 ? w.CustomerName : "");
  CopyField(w.CustomerShortAddress, std::strlen(w.CustomerAddress) <= 48 ? w.CustomerAddress : "");
  w.CustomerKind = 1;
  CopyField(w.Administrator, OldWorkAdministrator);
}

bool PartsComplete(const TWorkParts& p) {
  return p.Base && p.Jurnal && p.PhisicalSubjects && p.UridicalSubjects && p.Objects && p.Plan && p.Messages;
}

const char* const MsgSaveFailed =
    "Не удалось сохранить работу в файл %f:\r\n%d\r\nРабота осталась открытой, прежний файл не изменён.";
const char* const MsgDamaged =
    "Файл %f повреждён или не является файлом работы.\r\nРабота не открыта.";
const char* const MsgNewer =
    "Файл %f записан более новой версией программы (версия файла %d).\r\nРабота не открыта.";
const char* const MsgOldWork =
    "Вы открыли старую работу! Проверьте адреса, названия, характеристики объектов!\r\n\t  От того как они "
    "будут заполнены, будет зависеть содержание документов!\t  После проверки и заполнения, пожалуйста "
    "сохраните работу!";

// The whole work as the file holds it.
void WriteWork(opstream& os, TWorkParts& parts, const TWorkFileHost& host, int objects) {
  os.writeWord16(WorkFileVersion);
  host.Info->Write(os);
  const TDopErrorsDialogXfer& t = *host.Config->Tolerances;
  for (const char* text : {t.TeodolitError, t.DalnomerErrorA, t.DalnomerErrorB, t.LineErrorAbsolute,
                           t.LineErrorRelative, t.PredvXYError})
    os.writeString(std::string_view(text, strnlen(text, 24)));
  os.writeWord32(static_cast<uint32_t>(host.Config->AngleUnit));
  parts.Base->Write(os);
  parts.Jurnal->Write(os);
  parts.PhisicalSubjects->Write(os);
  parts.UridicalSubjects->Write(os);
  os.writeWord16(static_cast<uint16_t>(objects));
  for (int i = 0; i < objects; ++i) parts.Objects->At(i)->Write(os);
  parts.Plan->Write(os);
  parts.Messages->Write(os);
}

const char* const NotReadyText = "не все части работы готовы к записи.";

// What stops a save before anything is written: the count of land objects
// the file's word holds, and the limits of the parts themselves.
std::string CountProblem(TWorkParts& parts) {
  const int objects = parts.Objects->Count();
  if (objects < 0 || objects > 0xFFFF) return "слишком много объектов (не более 65535).";
  for (TSaveable* part :
       {parts.Base, parts.Jurnal, parts.PhisicalSubjects, parts.UridicalSubjects, parts.Plan, parts.Messages}) {
    std::string problem = part->SaveProblem();
    if (!problem.empty()) return problem;
  }
  return std::string();
}

}  // namespace

std::string WorkTooLargeText(size_t bytes) {
  return "работа заняла бы " + std::to_string((bytes + (1 << 20) - 1) >> 20) + " МБ, а файл работы больше " +
         std::to_string(WorkFileMaxBytes >> 20) + " МБ не открывается.";
}

size_t WorkFileBytes(TWorkParts& parts, const TWorkFileHost& host) {
  if (!PartsComplete(parts) || !host.Config || !host.Info) return 0;
  opstream os;
  WriteWork(os, parts, host, parts.Objects->Count());
  return os.size();
}

std::string WriteWorkUnderFreeName(const std::function<std::string(int)>& nameOf, TWorkParts& parts,
                                  const TWorkFileHost& host) {
  if (!PartsComplete(parts) || !host.Config || !host.Info || !CountProblem(parts).empty()) return std::string();
  opstream os;
  WriteWork(os, parts, host, parts.Objects->Count());
  if (!os.good() || os.size() > WorkFileMaxBytes) return std::string();
  TNewFile file(nameOf(1));
  if (!file.Write(os.data()) || !file.Finish()) return std::string();
  return file.TakeFirstFreeName(nameOf);
}

std::string WorkSaveProblem(TWorkParts& parts, const TWorkFileHost& host) {
  if (!PartsComplete(parts) || !host.Config || !host.Info) return NotReadyText;
  std::string problem = CountProblem(parts);
  if (!problem.empty()) return problem;
  const size_t bytes = WorkFileBytes(parts, host);
  return bytes > WorkFileMaxBytes ? WorkTooLargeText(bytes) : std::string();
}

std::string OrderCodeOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string WorkCaption(const TWorkInfo& info, const std::string& path) {
  std::string code(info.OrderCode, strnlen(info.OrderCode, sizeof info.OrderCode));
  if (code.find_first_not_of(' ') == std::string::npos) code = ShownName(path);
  return "Orvena - " + code;
}

bool SaveWorkFile(const std::string& path, TWorkParts& parts, const TWorkFileHost& host) {
  const std::string name = ShownName(path);
  if (!PartsComplete(parts) || !host.Config || !host.Info) {
    ShowError(host, Format(MsgSaveFailed, name, NotReadyText));
    return false;
  }
  std::string problem = CountProblem(parts);
  if (!problem.empty()) {
    ShowError(host, Format(MsgSaveFailed, name, problem));
    return false;
  }
  opstream os;
  WriteWork(os, parts, host, parts.Objects->Count());
  // A part that refused to write itself whole has said why; the old file stays.
  if (!os.good()) return false;
  if (os.size() > WorkFileMaxBytes) {
    // The reader would refuse the file: the old one stays.
    ShowError(host, Format(MsgSaveFailed, name, WorkTooLargeText(os.size())));
    return false;
  }
  // A work opened through a link is saved into the file the link leads to.
  const TSaveResult saved = SaveFileKeepingBackup(
      path, os.data(), TSaveHooks{host.SaveStepDone, host.NoHardLinks, host.NoPermissions});
  if (saved.Saved || saved.Stopped) return saved.Saved;
  ShowError(host, Format(MsgSaveFailed, name, SaveFailureText(saved)));
  return false;
}

TWorkReadResult ReadWorkFile(const std::string& path, TWorkParts& parts, const TWorkFileHost& host,
                             TWorkReadInfo* info) {
  const std::string name = ShownName(path);
  // Only a regular file is read (a FIFO or a device never holds the
  // program up), and one far above any real work is judged by its size.
  ifpstream is(path, WorkFileMaxBytes);
  if (!is.opened()) {
    // The name whole, and why the system would not give the file.
    const std::string text = is.error().empty() ? name : name + "\r\n" + is.error();
    MessageBox(host.Owner, text.c_str(), "Не могу открыть файл", MB_OK);
    return TWorkReadResult::NotOpened;
  }
  if (is.tooLarge() || !PartsComplete(parts) || !host.Config || !host.Info) {
    ShowError(host, Format(MsgDamaged, name));
    return TWorkReadResult::Refused;
  }
  // The plan's records are read with the windows painting between them;
  // the caller holds the work it reads into (nothing may close or replace it).
  auto pump = [&] {
    if (host.Pump) host.Pump();
  };
  TJurnalConfiguration& cfg = *host.Config;
  const int oldLoadVersion = cfg.LoadVersion;

  int version = is.readShort();
  if (!is.good()) {
    ShowError(host, Format(MsgDamaged, name));
    return TWorkReadResult::Refused;
  }
  if (version > WorkFileVersion) {
    // Only a version a little above ours is a work of a newer program; any
    // other word is not the head of a work at all.
    if (version <= MaxNewerVersion)
      ShowError(host, Format(MsgNewer, name, std::to_string(version)));
    else
      ShowError(host, Format(MsgDamaged, name));
    return TWorkReadResult::Refused;
  }
  cfg.LoadVersion = version;

  // The blocks of the frame are read into copies, taken over at the end.
  TWorkInfo title = *host.Info;
  TDopErrorsDialogXfer tolerances = *cfg.Tolerances;
  int angleUnit = cfg.AngleUnit;
  bool takeTolerances = false, takeUnit = false;

  if (version <= 7) {
    ReadOldTitle(is, title);
  } else {
    title.Read(is);
  }
  if (version == 10) {
    angleUnit = ReadOldSettings(is);
    takeUnit = true;
  } else if (version >= 11) {
    is.freadString(tolerances.TeodolitError, 25);
    is.freadString(tolerances.DalnomerErrorA, 25);
    is.freadString(tolerances.DalnomerErrorB, 25);
    is.freadString(tolerances.LineErrorAbsolute, 25);
    is.freadString(tolerances.LineErrorRelative, 25);
    is.freadString(tolerances.PredvXYError, 25);
    angleUnit = is.readLong();
    takeTolerances = takeUnit = true;
  }
  if (takeUnit && (angleUnit < 1 || angleUnit > 5)) is.setFail();
  // Windows that open while the work is read show its angles in the work's
  // own format; a refused work puts the format back.
  const int oldMode = TAngle::Mode;
  if (takeUnit && is.good()) TAngle::Mode = angleUnit;

  // A record that fails the stream may say why itself.
  std::string refusal;
  auto read = [&](TSaveable* part) {
    if (!is.good()) return;
    part->Read(is, version);
    if (!is.good()) refusal = part->RefusalText();
  };
  if (is.good()) {
    DropTypeWord(is);
    read(parts.Base);
  }
  if (is.good()) {
    DropTypeWord(is);
    read(parts.Jurnal);
  }
  if (is.good() && version >= 11) {
    read(parts.PhisicalSubjects);
    if (is.good()) read(parts.UridicalSubjects);
  }
  if (is.good()) {
    int count = is.readWord16();
    // Every object begins with its type word.
    if (static_cast<size_t>(count) * 2 > is.remaining()) is.setFail();
    for (int i = 0; i < count && is.good(); ++i) {
      DropTypeWord(is);
      read(parts.Objects->Append(i));
    }
  }
  if (is.good()) {
    pump();
    DropTypeWord(is);
    pump();
    read(parts.Plan);
    pump();
  }
  if (is.good()) {
    DropTypeWord(is);
    read(parts.Messages);
  }
  if (!is.good()) {
    cfg.LoadVersion = oldLoadVersion;
    TAngle::Mode = oldMode;
    ShowError(host, refusal.empty() ? Format(MsgDamaged, name) : refusal);
    return TWorkReadResult::Refused;
  }

  *host.Info = title;
  if (takeTolerances) {
    TDopErrorsDialogXfer& t = *cfg.Tolerances;
    CopyField(t.TeodolitError, tolerances.TeodolitError);
    CopyField(t.DalnomerErrorA, tolerances.DalnomerErrorA);
    CopyField(t.DalnomerErrorB, tolerances.DalnomerErrorB);
    CopyField(t.LineErrorAbsolute, tolerances.LineErrorAbsolute);
    CopyField(t.LineErrorRelative, tolerances.LineErrorRelative);
    CopyField(t.PredvXYError, tolerances.PredvXYError);
  }
  if (takeUnit) {
    cfg.AngleUnit = angleUnit;
    TAngle::Mode = angleUnit;
  }
  if (info) {
    info->Version = version;
    info->OldTitle = version <= 7;
  }
  if (version <= 7) MessageBox(host.Owner, MsgOldWork, nullptr, MB_OK);
  return TWorkReadResult::Opened;
}
