#include "basicxy.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "angle.h"
#include "backupname.h"
#include "codepage.h"
#include "dialog.h"
#include "modal.h"
#include "newfile.h"
#include "savefile.h"
#include "syserror.h"
#include "profile.h"
#include "pstream.h"
#include "sourcepoints.h"
#include "wholefile.h"

namespace {

constexpr size_t NameLimit = sizeof(TBasicPoint::Name) - 1;  // 19
constexpr size_t CoordinateLimit = 14;
constexpr const char* Caption = "Orvena";
constexpr const char* MissingCaption = "Не могу найти файл базы исходных пунктов";
constexpr const char* NotOpenedCaption = "Не могу открыть файл базы исходных пунктов";

// A coordinate of a text line: one decimal number, a point or a comma before
// its fraction, blanks and a leading sign allowed; false for anything else.
bool ReadCoordinate(const std::string& text, double& v) { return ReadDecimalNumber(text.c_str(), v); }

void Tell(const std::string& text, unsigned icon = MB_ICONEXCLAMATION) {
  MessageBox(nullptr, text.c_str(), Caption, MB_OK | icon);
}

// Makes the folders of `path` that are not there yet; 0, or errno of the
// failure.
int MakeFoldersOf(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  return ec ? ec.value() : 0;
}

// Makes an empty file under `path` (no link), with its folders, only while
// nothing has that name; 0, or errno of the failure (EEXIST when something
// took the name meanwhile).
int MakeEmptyFile(const std::string& path) {
  if (const int error = MakeFoldersOf(path)) return error;
  TNewFile file(path);
  if (!file.Good() || !file.Finish()) return file.Error();
  return file.TakeFreeName(path);
}

// Where the link `path` leads when it leads nowhere (the share it leads to
// is not mounted, the file was moved): "" when `path` is no link, or one
// that reaches something.
std::string LinkLeadingNowhere(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::string();
  if (::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) return std::string();
  return LinkedFile(path);
}

// Names in one box, once a run, what lies under the program's mark beside the
// store's file and its backup: no save of the store removes any of it.
void TellBeside(const std::string& path) {
  const std::string linked = LinkedFile(path);
  std::string lines;
  for (const std::string& beside : {linked, BackupName(linked)})
    for (const TLeftFile& file : LeftFilesNotNamed(beside))
      lines += "\r\n" + SizeAndTimeText(file);
  if (!lines.empty())
    Tell("Рядом с файлом базы исходных пунктов " + Utf8ToCp1251(path) +
         " или его резервной копией лежат файлы под именами, какие программа даёт новым файлам при записи базы:" +
         lines + "\r\nПрограмма эти файлы не удаляет. Если базу записывали и запись прервалась, в них может быть "
         "база новее или прежняя; если они не нужны, удалите их сами.");
}

// A store of a million points takes about 50 MB as text.
constexpr size_t FileMaxBytes = size_t(64) << 20;

// The conflict dialog: "Заменить" (1), "Добавить" (2), "Help" (998).
class TConflictDialog : public TDialog {
 public:
  TConflictDialog() : TDialog(nullptr, IDD_BASICCONFLICT) {
    Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTENTS, 0); });
  }
};

}  // namespace

TBasicXYArray::TBasicXYArray(const char* fileName) {
  std::string name = fileName ? fileName : "";
  if (name.size() > sizeof FileName - 1)
    longName_ = name;
  else
    std::memcpy(FileName, name.c_str(), name.size() + 1);
  Open();
  Modified = 0;
}

TBasicXYArray::~TBasicXYArray() {
  if (Modified) Save();
}

bool TBasicXYArray::FitsName(const char* name) {
  if (!name) return false;
  size_t len = strnlen(name, NameLimit + 1);
  if (len == 0 || len > NameLimit) return false;
  for (size_t i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '#' || c < 32 || c == 127) return false;
  }
  return true;
}

void TBasicXYArray::Refuse(const std::string& why) {
  whole_ = false;
  if (refused_.empty()) refused_ = why;
}

void TBasicXYArray::Open() {
  if (!longName_.empty()) {
    // A name cut to the field would name another file.
    MessageBox(nullptr, longName_.c_str(), MissingCaption, MB_OK);
    Refuse("имя файла длиннее 254 символов");
    return;
  }
  int format = GetPrivateProfileInt("config", "DB_Format", 0, "orvena.ini");
  if (format != 0 && format != 1) {
    Tell("В настройках (orvena.ini) задан неизвестный формат базы исходных пунктов DB_Format=" +
         std::to_string(format) + ".\r\nФайл " + FileName + " не прочитан.");
    Refuse("неизвестный формат DB_Format=" + std::to_string(format));
    return;
  }
  const std::string path = Cp1251ToUtf8(FileName);
  // Only a regular file within the limit is read, opened without blocking.
  TWholeFile file = ReadWholeFile(path, FileMaxBytes);
  if (file.outcome == TWholeFile::TooLarge) {
    Tell("Файл базы исходных пунктов " + std::string(FileName) + " больше " + std::to_string(FileMaxBytes >> 20) +
         " МБ и не прочитан; файл не будет перезаписан.");
    Refuse("файл слишком велик");
    return;
  }
  if (file.outcome == TWholeFile::NotOpened && (file.error == ENOENT || file.error == ENOTDIR)) {
    // A link that leads nowhere is a store that cannot be reached, not one
    // to be made anew where the link leads: once that is reached again, the
    // new one would hide it.
    const std::string nowhere = LinkLeadingNowhere(path);
    if (!nowhere.empty()) {
      const std::string text = std::string(FileName) + "\r\nЭто ссылка на " + Utf8ToCp1251(nowhere) +
                               ", а там ничего нет (не подключён диск или сетевая папка? файл перенесён?).\r\n"
                               "База не читается, и в неё ничего не записывается, пока ссылка не ведёт к файлу.";
      MessageBox(nullptr, text.c_str(), MissingCaption, MB_OK);
      Refuse("это ссылка на " + Utf8ToCp1251(nowhere) + ", а там ничего нет");
      unreached_ = true;
      return;
    }
  }
  if (file.outcome == TWholeFile::NotOpened && file.error == ENOENT) {
    // A save cut short would have left the backup or the new file: the
    // store is then not empty but misplaced, and no save may start afresh.
    const std::string linked = LinkedFile(path);
    std::vector<std::string> left = LeftNewFiles(linked);
    for (std::string& earlier : EarlierNewFiles(linked)) left.push_back(std::move(earlier));
    const std::string backup = BackupName(linked);
    struct stat st;
    if (::lstat(backup.c_str(), &st) == 0) left.insert(left.begin(), backup);
    if (!left.empty()) {
      std::string names;
      for (const std::string& name : left) names += (names.empty() ? "" : ", ") + Utf8ToCp1251(name);
      Tell("Файла базы исходных пунктов " + std::string(FileName) + " нет, но остались " + names +
           ".\r\nПохоже, запись файла была прервана. Верните нужный из них под имя " + FileName +
           "; до тех пор база не читается и в неё ничего не записывается.");
      Refuse("файла нет, но остались " + names);
      return;
    }
  }
  TellBeside(path);
  if (file.outcome != TWholeFile::Read) {
    // The firm's store is made, empty, at its first use; where it cannot be,
    // the first save tries again.
    if (file.outcome == TWholeFile::NotOpened && file.error == ENOENT) {
      const int error = MakeEmptyFile(LinkedFile(path));
      // A store that another program put there meanwhile is read, once.
      if (error == EEXIST && !reread_) {
        reread_ = true;
        Open();
        return;
      }
      if (error == 0) {
        // The name stands on a line of its own: a box breaks a long path
        // after its first slash.
        Tell(std::string("Файла базы исходных пунктов ещё не было, создан пустой файл:\r\n") + FileName +
                 "\r\nВ него записываются пункты, которые \"Исходные пункты\" добавляют или изменяют с отметкой "
                 "\"Добавлять в общую базу\"; его имя задаётся командой \"Файл базы и.п.\" меню \"Опции\".",
             MB_ICONINFORMATION);
      } else {
        const std::string text = std::string(FileName) + "\r\nСоздать его не удалось: " + SystemErrorText(error);
        MessageBox(nullptr, text.c_str(), MissingCaption, MB_OK);
      }
      return;
    }
    // One that is there but cannot be read says why, and is never replaced.
    const std::string why = NotReadReason(file);
    const std::string text = std::string(FileName) + "\r\n" + why;
    MessageBox(nullptr, text.c_str(), NotOpenedCaption, MB_OK);
    Refuse("файл не удалось открыть: " + why);
    return;
  }
  const std::string& bytes = file.bytes;
  if (format == 0) {
    int unfit = 0;
    if (OpenStream(bytes, &unfit)) {
      if (unfit == 0) return;
      Tell("Файл базы исходных пунктов " + std::string(FileName) + ": пунктов, которые нельзя записать в текстовом "
           "виде, " + std::to_string(unfit) + " (номер пуст или длиннее 19 символов, содержит \"#\" или управляющие "
           "символы, координата не помещается в 14 знаков).\r\nТакие пункты пропущены; файл не будет перезаписан.");
      Refuse("пропущено пунктов: " + std::to_string(unfit));
      return;
    }
  }
  TTextReport report;
  if (OpenText(bytes, report)) return;
  std::string text = "Файл базы исходных пунктов " + std::string(FileName) + ", строка " +
                     std::to_string(report.FirstBadLine) + ": " + report.Why + ".";
  if (report.BadLines > 1) text += "\r\nОшибочных строк: " + std::to_string(report.BadLines) + ".";
  Tell(text + "\r\nТакие строки пропущены; файл не будет перезаписан.");
  Refuse("строка " + std::to_string(report.FirstBadLine) + ": " + report.Why);
}

bool TBasicXYArray::FitsCoordinate(double v) {
  return std::isfinite(v) && FormatMetres(v).size() <= CoordinateLimit;
}

bool TBasicXYArray::OpenText(const std::string& bytes, TTextReport& report) {
  size_t pos = 0;
  int line = 0;
  auto bad = [&](const char* why) {
    if (report.BadLines++ == 0) {
      report.FirstBadLine = line;
      report.Why = why;
    }
  };
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    std::string l = bytes.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? bytes.size() : nl + 1;
    ++line;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.empty()) continue;
    size_t h1 = l.find('#');
    size_t h2 = h1 == std::string::npos ? h1 : l.find('#', h1 + 1);
    if (h2 == std::string::npos || l.find('#', h2 + 1) != std::string::npos) {
      bad("строка не в форме номер#X#Y");
      continue;
    }
    std::string name = l.substr(0, h1), xs = l.substr(h1 + 1, h2 - h1 - 1), ys = l.substr(h2 + 1);
    TBasicPoint p{};
    if (name.empty()) {
      bad("нет номера точки");
    } else if (name.size() > NameLimit || name.find('\0') != std::string::npos) {
      bad("номер точки длиннее 19 символов");
    } else if (!FitsName(name.c_str())) {
      bad("номер точки содержит управляющие символы");
    } else if (xs.size() > CoordinateLimit || ys.size() > CoordinateLimit) {
      bad("координата длиннее 14 символов");
    } else if (!ReadCoordinate(xs, p.X) || !ReadCoordinate(ys, p.Y)) {
      bad("координата не является числом");
    } else if (!FitsCoordinate(p.X) || !FitsCoordinate(p.Y)) {
      bad("координата с тремя знаками после точки длиннее 14 символов");
    } else {
      std::memcpy(p.Name, name.data(), name.size());
      Points.push_back(p);
    }
  }
  return report.BadLines == 0;
}

bool TBasicXYArray::OpenStream(const std::string& bytes, int* unfit) {
  ipstream is(bytes);
  is.readWord16();
  int n = is.readWord16();
  std::vector<TBasicPoint> got;
  for (int i = 0; i < n && is.good(); ++i) {
    TBasicPoint p{};
    is.freadString(p.Name, sizeof p.Name);
    p.X = is.readDouble();
    p.Y = is.readDouble();
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) is.setFail();
    got.push_back(p);
  }
  if (!is.good() || !is.eof()) return false;
  // A point the text form cannot hold would lock the store out of the file
  // it writes: it is left out and counted.
  for (const TBasicPoint& p : got) {
    if (FitsName(p.Name) && FitsCoordinate(p.X) && FitsCoordinate(p.Y))
      Points.push_back(p);
    else if (unfit)
      ++*unfit;
  }
  return true;
}

bool TBasicXYArray::Save() {
  if (unreached_) {
    Tell("Изменения в базу исходных пунктов не записаны: файл " + std::string(FileName) + " недоступен (" + refused_ +
         "), и там ничего не создано.");
    return false;
  }
  if (!whole_) {
    const std::string& name = longName_.empty() ? std::string(FileName) : longName_;
    Tell("Файл базы исходных пунктов " + name + " прочитан не полностью (" + refused_ +
         ").\r\nИзменения в него не записаны, файл оставлен как был.");
    return false;
  }
  std::string text;
  for (const TBasicPoint& p : Points)
    text += std::string(p.Name, strnlen(p.Name, sizeof p.Name)) + '#' + FormatMetres(p.X) + '#' +
            FormatMetres(p.Y) + "\r\n";

  const std::string path = Cp1251ToUtf8(FileName);
  // "The previous file is unchanged" only where there was one.
  struct stat st;
  const bool before = ::stat(path.c_str(), &st) == 0;
  auto failed = [&](const std::string& why) {
    Tell("Не удалось записать файл базы исходных пунктов " + std::string(FileName) + ":\r\n" + why +
         (before ? "\r\nПрежний файл не изменён." : ""));
    return false;
  };
  if (const int error = MakeFoldersOf(path)) return failed(SystemErrorText(error));

  // Saved as the work is: the name holds the old or the new store at every
  // moment, and a link stays a link to the store it leads to.
  const TSaveResult saved = SaveFileKeepingBackup(path, text, SaveHooks);
  if (saved.Stopped) return false;
  if (!saved.Saved) return failed(SaveFailureText(saved));
  Modified = 0;
  return true;
}

int TBasicXYArray::Find(const char* name) const {
  if (!FitsName(name)) return INT_MAX;
  for (size_t i = 0; i < Points.size(); ++i)
    if (std::strncmp(Points[i].Name, name, sizeof Points[i].Name) == 0) return int(i);
  return INT_MAX;
}

void TBasicXYArray::Add(const char* name, double X, double Y) {
  if (!FitsName(name) || !FitsCoordinate(X) || !FitsCoordinate(Y)) return;
  TBasicPoint p{};
  std::memcpy(p.Name, name, std::strlen(name));
  p.X = X;
  p.Y = Y;
  int i = Find(name);
  if (i != INT_MAX) {
    const TBasicPoint& old = Points[size_t(i)];
    if (old.X == X && old.Y == Y) return;
    std::string text = std::string("Точка ") + name + " координаты в базе: X=" + FormatMetres(old.X, 10) +
                       " Y=" + FormatMetres(old.Y, 10) + " новые координаты : X=" + FormatMetres(X, 10) +
                       " Y=" + FormatMetres(Y, 10);
    MessageBox(nullptr, text.c_str(), Caption, MB_OK);
    TConflictDialog dialog;
    if (dialog.Execute() == IDC_BASICREPLACE) Points.erase(Points.begin() + i);
  }
  Points.push_back(p);
  Modified = 1;
}

void TBasicXYArray::Delete(const char* name) {
  int i = Find(name);
  if (i == INT_MAX) return;
  Points.erase(Points.begin() + i);
  Modified = 1;
}

void TBasicXYArray::Change(const char* name, double X, double Y) {
  int i = Find(name);
  if (i == INT_MAX || !FitsCoordinate(X) || !FitsCoordinate(Y)) return;
  Points[size_t(i)].X = X;
  Points[size_t(i)].Y = Y;
  Modified = 1;
}
