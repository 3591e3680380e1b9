// The exchange commands: their file dialogs, questions and messages around
// the readers and writers of the formats.
#include "exchangecmds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "classificator.h"
#include "datatable.h"
#include "exports.h"
#include "fieldbook.h"
#include "newfile.h"
#include "pstream.h"
#include "codepage.h"
#include "config.h"
#include "fixedfield.h"
#include "importclash.h"
#include "ovclient.h"
#include "resource.h"
#include "syserror.h"
#include "tdate.h"
#include "workinfo.h"
#include "workfile.h"
#include "workkit.h"

namespace {

void RegisterExchangeTemplates() {
  if (FindDialog(IDD_COMBOINPUTEX)) return;
  TDlgTemplate t{IDD_COMBOINPUTEX, "Внимание", 0, 0, 260, 86, {}};
  t.Items.push_back({TCtlKind::Edit, 4101, "", 8, 8, 180, 36, ES_MULTILINE | ES_READONLY | WS_BORDER});
  t.Items.push_back({TCtlKind::ComboBox, 6101, "", 8, 52, 180, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP});
  t.Items.push_back({TCtlKind::DefButton, IDOK, "OK", 200, 8, 52, 14, WS_GROUP | WS_TABSTOP});
  t.Items.push_back({TCtlKind::Button, IDCANCEL, "Отмена", 200, 28, 52, 14, WS_TABSTOP});
  t.Items.push_back({TCtlKind::Button, 998, "Справка", 200, 48, 52, 14, WS_TABSTOP});
  RegisterDialog(t);
}

TWindow* Window(TOvMDIClient& client) { return static_cast<TWindow*>(&client); }

// The one line that ends an export or an import, in the status bar and in
// the messages.
void TellExchange(TOvMDIClient& client, std::string line) {
  std::replace(line.begin(), line.end(), '\r', ' ');
  line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
  // The messages first: showing them may change the active window, and a
  // status text belongs to the window active when it is written.
  if (TWork* w = WorkOf(client)) w->Log.AddMessage(line.c_str());
  client.SetStatusText(line.c_str());
}

// The closing line of an export that was written, naming the points of
// `base` it left out (with `marksOf`, those of the boundary marks); no base
// for a file that holds none of its points.
void TellWritten(TOvMDIClient& client, const std::vector<std::string>& paths, const TDataTable* base,
                 const TExportObjects* marksOf = nullptr) {
  std::string line = paths.size() == 1 ? "Экспорт: записан файл " : "Экспорт: записаны файлы ";
  for (size_t i = 0; i < paths.size(); ++i) line += (i ? ", " : "") + Utf8ToCp1251(paths[i]);
  const std::string leftOut = base ? PointsLeftOutText(*base, marksOf) : std::string();
  if (!leftOut.empty()) line += ". " + leftOut;
  TellExchange(client, line);
}

// Names in the messages, once a run, what lies under the program's mark
// beside the files an export is about to write: the export removes none of it.
void TellBeside(TOvMDIClient& client, const std::vector<std::string>& paths) {
  TWork* w = WorkOf(client);
  if (!w) return;
  for (const std::string& path : paths)
    for (const TLeftFile& file : LeftFilesNotNamed(path)) {
      const std::string line = "Внимание! Рядом с файлом " + Utf8ToCp1251(path) + " лежит файл " +
                               SizeAndTimeText(file) + ": экспорт его не удаляет; если он не нужен, удалите его сами.";
      w->Log.AddMessage(line.c_str());
    }
}

void TellNothingWritten(TOvMDIClient& client, const std::string& why) {
  TellExchange(client, "Экспорт не выполнен, файлы не записаны: " + why);
}

// The box that says a put failed, and the closing line of the export: one
// that left none of its files under their names wrote nothing.
void SayNotWritten(TOvMDIClient& client, const char* text, const TFilesPut& put) {
  const std::string line = NotWrittenText(text, put);
  MessageBox(Window(client), line.c_str(), nullptr, MB_OK);
  if (put.NewStays())
    TellExchange(client, "Экспорт не выполнен, записаны не все файлы: " + line);
  else
    TellNothingWritten(client, line);
}

}  // namespace

bool TFilesPut::NewStays() const {
  return std::any_of(NotPutBack.begin(), NotPutBack.end(), [](const TNotPutBack& name) { return name.NewStays; });
}

std::string NotWrittenText(const char* text, const TFilesPut& put) {
  // A file made and then not written whole is no file that failed to open.
  if (put.Opened) text = "Не могу записать файл";
  std::string why = SystemErrorText(put.Error);
  if (put.NotKept) {
    text = "Не могу заменить файл";
    why = "это не обычный файл, а сохранить его, чтобы вернуть при неудаче, нельзя (" + why + ")";
  }
  std::string line = std::string(text) + " " + Utf8ToCp1251(put.Failed) + ": " + why;
  for (const auto& [name, lies] : put.OthersKept) {
    line += ". То, что другая программа положила под имя " + Utf8ToCp1251(name) + ", пока шёл экспорт, ";
    line += lies == name ? std::string("не тронуто") : "не тронуто и лежит рядом как " + Utf8ToCp1251(lies) + ": имя заняли снова";
  }
  for (const TLeftBeside& other : put.OthersNotBack)
    line += ". То, что другая программа положила под имя " + Utf8ToCp1251(other.Name) +
            ", пока шёл экспорт, не тронуто, но вернуть его под это имя не удалось (" + SystemErrorText(other.Error) +
            "): оно лежит рядом как " + Utf8ToCp1251(other.Lies) + ", а под именем " + Utf8ToCp1251(other.Name) +
            " сейчас ничего нет";
  for (const TLeftBeside& own : put.OwnLeft)
    line += ". Файл " + Utf8ToCp1251(own.Name) + ", уже записанный этим экспортом, убран из-под этого имени, но удалить его не удалось (" +
            SystemErrorText(own.Error) + "): он лежит рядом как " + Utf8ToCp1251(own.Lies);
  for (const std::string& beside : put.KeptBeside)
    line += ". Файл, что был под именем прежде, сохранён рядом как " + Utf8ToCp1251(beside) +
            ": имя заняла другая программа, пока шёл экспорт";
  for (const TNotPutBack& name : put.NotPutBack) {
    const std::string file = Utf8ToCp1251(name.Name), beside = Utf8ToCp1251(name.Beside), link = Utf8ToCp1251(name.Link);
    const std::string reason = !name.NewStays && name.Error == EEXIST
                                   ? std::string("имя заняла другая программа, пока шёл экспорт")
                                   : SystemErrorText(name.Error);
    if (name.NewStays) {
      line += ". Файл " + file + ", уже записанный этим экспортом, убрать не удалось (" + reason +
              "): под этим именем остался новый файл";
      if (!beside.empty())
        line += ", а файл, что был под именем прежде, сохранён рядом как " + beside;
      else if (!link.empty())
        line += ", а ссылка на " + link + ", что была под этим именем, не восстановлена";
    } else if (!beside.empty()) {
      line += ". Файл, что был под именем " + file + " прежде, вернуть не удалось (" + reason +
              "): он сохранён рядом как " + beside;
    } else {
      line += ". Ссылку " + file + " на " + link + " вернуть не удалось (" + reason + ")";
    }
  }
  return line;
}

TFilesPut WriteWholeFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  TFilesPut put;
  auto failed = [&put](const std::string& path, int error, bool opened) {
    put.Failed = path;
    put.Error = error ? error : EIO;
    put.Opened = opened;
    return put;
  };
  // A folder under a name is refused before any file takes its place.
  for (const auto& file : files) {
    struct stat st;
    if (::lstat(file.first.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return failed(file.first, EISDIR, false);
  }
  // Each is whole on the disk beside its target before any takes its place.
  std::vector<std::unique_ptr<TNewFile>> fresh;
  for (const auto& [path, bytes] : files) {
    fresh.push_back(std::make_unique<TNewFile>(path, path));
    TNewFile& file = *fresh.back();
    if (!file.Write(bytes) || !file.Finish()) return failed(path, file.Error(), file.Made());
  }
  // What stands under the names replaced before the last one is kept beside
  // them, so that a file that cannot take its place puts back those before
  // it: a second name of it keeps anything exactly (a file, a link, a FIFO);
  // without one, a file is kept as a copy and a link as the place it leads
  // to, and anything else is not replaced at all.
  std::vector<std::unique_ptr<TSecondName>> seconds(files.size());
  std::vector<std::unique_ptr<TNewFile>> kept(files.size());
  std::vector<std::string> links(files.size());
  for (size_t i = 0; i + 1 < files.size(); ++i) {
    const std::string& path = files[i].first;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    seconds[i] = std::make_unique<TSecondName>(path, path);
    if (seconds[i]->Good()) continue;
    const int error = seconds[i]->Error();
    seconds[i].reset();
    if (S_ISLNK(st.st_mode)) {
      std::vector<char> to(size_t(st.st_size > 0 ? st.st_size : 4095) + 1);
      const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
      if (n > 0 && size_t(n) < to.size()) links[i].assign(to.data(), size_t(n));
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      put.NotKept = true;
      return failed(path, error, false);
    }
    kept[i] = std::make_unique<TNewFile>(path, path);
    if (!kept[i]->CopyFrom(path) || !kept[i]->Finish()) return failed(path, kept[i]->Error(), kept[i]->Made());
  }
  for (size_t i = 0; i < files.size(); ++i) {
    // A file that may have to be taken back keeps what it replaces, as the
    // name held it at that very step (it may be newer than what was kept
    // above, and it is exactly what it was, whatever its kind): that goes
    // back in place of what was kept above.
    if (i + 1 < files.size()) {
      if (fresh[i]->PutInPlaceKeeping(files[i].first)) {
        if (!fresh[i]->Displaced().empty()) {
          seconds[i].reset();
          kept[i].reset();
          links[i].clear();
        }
        continue;
      }
    } else if (fresh[i]->PutInPlace(files[i].first)) {
      continue;
    }
    for (size_t j = 0; j < i; ++j) {
      const std::string& path = files[j].first;
      // Only what this export put under the name is taken back, and what it
      // held before goes back only where nothing has the name: a file that
      // another program put there meanwhile stays, and so does what the name
      // held before, beside it under the program's mark.
      const TTakenBack back = fresh[j]->TakeBack(path);
      if (!back.OwnLeft.empty()) put.OwnLeft.push_back({path, back.OwnLeft, back.OwnError});
      if (back.OthersError)
        put.OthersNotBack.push_back({path, back.Others, back.OthersError});
      else if (!back.Others.empty())
        put.OthersKept.emplace_back(path, back.Others);
      int error = back.Error ? back.Error : back.Free ? 0 : EEXIST;
      if (!error) {
        if (!fresh[j]->Displaced().empty())
          error = fresh[j]->GiveBack(path);
        else if (seconds[j])
          error = seconds[j]->TakeFreeName(path);
        else if (kept[j])
          error = kept[j]->TakeFreeName(path);
        else if (!links[j].empty() && ::symlink(links[j].c_str(), path.c_str()) != 0)
          error = errno;
      }
      if (!error) continue;
      std::string beside;
      if (!fresh[j]->Displaced().empty()) {
        beside = fresh[j]->Displaced();
        fresh[j]->KeepDisplaced();
      } else if (seconds[j]) {
        beside = seconds[j]->Name();
        seconds[j]->Abandon();
      } else if (kept[j]) {
        beside = kept[j]->Name();
        kept[j]->Abandon();
      }
      // Where another program took the name, what it held lies beside it;
      // any other failure is named with the system's reason, and with the
      // export's own file where that is under the name still.
      if (!back.Error && error == EEXIST && !beside.empty())
        put.KeptBeside.push_back(beside);
      else if (back.Error || !beside.empty() || !links[j].empty())
        put.NotPutBack.push_back({path, error, back.Error != 0, beside, links[j]});
    }
    return failed(files[i].first, fresh[i]->Error(), true);
  }
  return put;
}

TFilesPut WriteWholeFile(const std::string& path, const std::string& bytes) {
  return WriteWholeFiles({{path, bytes}});
}

TExchangeWork ExchangeWorkOf(TOvMDIClient& client) {
  TExchangeWork work;
  TWork* w = WorkOf(client);
  if (!w || !client.IsWorkOpen()) return work;
  work.Client = &client;
  work.Base = &w->Base;
  work.Book = &w->Book;
  work.Log = &w->Log;
  work.PhisicalSubjects = &w->PhisicalSubjects;
  work.UridicalSubjects = &w->UridicalSubjects;
  work.Owner = Window(client);
  work.ObjectSink = [&client](TFODObject& object) { AddFODObject(client, object); };
  work.ObjectsBefore = w->Objects.Count();
  return work;
}

TComboboxInputExDialog::TComboboxInputExDialog(TWindow* parent, int resourceId, TModule* module)
    : TDialog(parent, resourceId, module) {
  RegisterExchangeTemplates();
  new TEdit(this, 4101, sizeof(TComboboxInputExDialogXfer::Prompt));
  List = new TComboBox(this, 6101);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTENTS, 0); });
}

bool TComboboxInputExDialog::CanClose() {
  if (!Unchosen.empty() && List->GetCount() > 0 && List->GetSelIndex() < 0) {
    ::MessageBox(this, Unchosen.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return TDialog::CanClose();
}

TFirmCode FirmCode(const std::string& firm) {
  TFirmCode code;
  TClassificator firms(ClassifierFile("qlf_02.qlf").c_str());
  char text[256];
  // The last entry of the firm's text wins.
  for (int key = firms.GetFirstKey(); key != -1; key = firms.GetNextKey()) {
    firms.GetValue(key, text, sizeof text);
    if (firm == text) {
      code.Code = key;
      code.Found = true;
    }
  }
  code.Read = firms.FileRead();
  return code;
}

bool ExportFODTo(TOvMDIClient& client, const std::string& base, int day, int month, int year) {
  TExchangeWork work = ExchangeWorkOf(client);
  if (!work.Client) return false;
  TFODExportValues values;
  values.Day = day;
  values.Month = month;
  values.Year = year;
  {
    TClassificator districts(ClassifierFile("qlf_08.qlf").c_str());
    TComboboxInputExDialogXfer xfer;
    CopyField(xfer.Prompt, "Выберите районный отдел в который будет сдаваться работа");
    char text[256];
    for (int key = districts.GetFirstKey(); key != -1; key = districts.GetNextKey()) {
      districts.GetValue(key, text, sizeof text);
      xfer.List.AddStringItem(text, uint32(key));
    }
    TComboboxInputExDialog dialog(Window(client));
    // A list to choose from is not left with nothing chosen.
    dialog.Unchosen = "Районный отдел не выбран: выберите в списке отдел, в который будет сдаваться работа, "
                      "или нажмите \"Отмена\".";
    dialog.SetTransferBuffer(&xfer);
    if (dialog.Execute() != IDOK) {
      TellNothingWritten(client, "отменено пользователем.");
      return false;
    }
    // With no office to choose from (its classifier could not be read, as
    // it said) the pair is written all the same, the office left as none,
    // and the messages say so.
    int at = xfer.List.GetSelIndex();
    bool chosen = at >= 0 && size_t(at) < xfer.List.ItemDatas.size();
    values.DistrictCode = chosen ? int(int32_t(xfer.List.ItemDatas[size_t(at)])) : -1;
    if (!chosen && work.Log)
      work.Log->AddMessage("Внимание! Районный отдел не выбран (список отделов пуст): в файлах ФОДа записано _РО = [ -1 ]");
  }
  {
    const TFirmCode firm = FirmCode(FieldText(WorkInfo.Firm));
    values.TgoCode = firm.Code;
    // A classifier that could not be read has said why itself.
    if (!firm.Found && firm.Read) MessageBox(Window(client), "Не могу найти код ТГО в классификаторе", nullptr, MB_OK);
  }
  TFODFiles files = BuildFODFiles(work, values, FODObjectsOf(client));
  // What lets the export go on is said in a box and kept in the messages.
  for (const TFODMessage& note : files.Notes) {
    MessageBox(Window(client), note.Text.c_str(), note.Caption.empty() ? nullptr : note.Caption.c_str(), MB_OK);
    if (work.Log) work.Log->AddMessage((note.Caption.empty() ? note.Text : note.Text + " " + note.Caption).c_str());
  }
  if (!files.Problem.empty()) {
    const char* caption = files.ProblemCaption.empty() ? nullptr : files.ProblemCaption.c_str();
    MessageBox(Window(client), files.Problem.c_str(), caption, MB_OK);
    TellNothingWritten(client, files.Problem);
    return false;
  }
  std::string topo = base + ".fo3", jurnal = base + ".fo2";
  TellBeside(client, {topo, jurnal});
  const TFilesPut put = WriteWholeFiles({{topo, files.Topo}, {jurnal, files.Jurnal}});
  if (!put) {
    SayNotWritten(client, "Не могу открыть файл", put);
    return false;
  }
  TellWritten(client, {topo, jurnal}, work.Base);
  return true;
}

namespace {

// The save dialog over `data` offering `offered` (the file system's bytes);
// the chosen path, or "" when the dialog was not confirmed.
std::string ChooseSaveFile(TOvMDIClient& client, TOpenSaveData& data, const char* filter, const std::string& offered) {
  data.Flags = TOpenSaveData::OverwritePrompt | TOpenSaveData::HideReadOnly;
  data.SetFilter(filter);
  data.FileName = Utf8ToCp1251(offered);
  if (TFileSaveDialog(Window(client), data).Execute() != IDOK) {
    TellNothingWritten(client, "отменено пользователем.");
    return std::string();
  }
  return Cp1251ToUtf8(data.FileName);
}

// The open dialog over `data` for an import file; false when it was not
// confirmed, else the chosen path.
bool ChooseOpenFile(TOvMDIClient& client, TOpenSaveData& data, const char* filter, std::string& path) {
  data.Flags = TOpenSaveData::FileMustExist | TOpenSaveData::HideReadOnly;
  data.SetFilter(filter);
  data.FileName.clear();
  if (TFileOpenDialog(Window(client), data).Execute() != IDOK) return false;
  path = Cp1251ToUtf8(data.FileName);
  return true;
}

// Puts the file in place, or says that it could not (`failure`, the system's
// reason after it); the closing line names the points of `base` left out.
bool PutFile(TOvMDIClient& client, const std::string& path, const std::string& bytes, const TDataTable* base,
             const TExportObjects* marksOf = nullptr, const char* failure = "Не могу открыть файл") {
  TellBeside(client, {path});
  const TFilesPut put = WriteWholeFile(path, bytes);
  if (put) {
    TellWritten(client, {path}, base, marksOf);
    return true;
  }
  SayNotWritten(client, failure, put);
  return false;
}

// An export command of one file: the save dialog over `data` offering the
// work's name with `extension`, then the file `write` makes of the base put
// in place (`failure` says it could not be).
void ExportChosenFile(TOvMDIClient& client, TOpenSaveData& data, const char* filter, const char* extension,
                      const std::function<std::string(const TDataTable&)>& write,
                      const char* failure = "Не могу открыть файл") {
  TExchangeWork work = ExchangeWorkOf(client);
  if (!work.Client) return;
  const std::string path = ChooseSaveFile(client, data, filter, OfferedName(client.FileName(), extension));
  if (!path.empty()) PutFile(client, path, write(*work.Base), work.Base, nullptr, failure);
}

// One of the program's own files ("c:\orv.ucm" and the like) in the user's
// configuration folder.
std::string OwnFile(const char* name) {
  std::string path = ResolveDataPath(name);
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  return path;
}

// Around an import: what is being typed in the open item windows is taken
// first, in the angle format it was typed in, and afterwards the windows show
// what the work holds, in the angle format then in force. Its lines bring
// the message window forward; at its end the keys, and the window on top,
// are where the import was asked from again, as after a print. Only an
// import that kept what it read refills the windows: one that failed left
// the work as it was, and a traverse computed again would tell the log, and
// the status bar, of findings that nobody asked for, after the import's own
// last line.
class TImportWindows {
 public:
  explicit TImportWindows(TOvMDIClient& client) : kit_(client.Kit()), keysBack_(client.HoldKeys()) {
    if (kit_) kit_->CommitItemWindows();
    // What the status bar said of earlier events no longer applies.
    client.StatusMovedOn();
  }
  ~TImportWindows() {
    if (kit_ && kept_) kit_->RefillItemWindows();
    if (keysBack_) keysBack_();
  }
  TImportWindows(const TImportWindows&) = delete;
  TImportWindows& operator=(const TImportWindows&) = delete;
  // The import kept what it read.
  void Kept() { kept_ = true; }

 private:
  TWorkKit* kit_;
  std::function<void()> keysBack_;
  bool kept_ = false;
};

// An import file read whole within its limit; false after the message when
// it cannot be had.
bool ReadImport(TOvMDIClient& client, const std::string& path, size_t limit, std::string& bytes) {
  const std::string why = ReadImportFile(path, limit, bytes);
  if (why.empty()) return true;
  MessageBox(Window(client), why.c_str(), nullptr, MB_OK);
  return false;
}

}  // namespace

bool ImportNXYFile(TOvMDIClient& client, const std::string& path) {
  TExchangeWork work = ExchangeWorkOf(client);
  if (!work.Client) return false;
  TImportWindows windows(client);
  std::string bytes;
  if (!ReadImport(client, path, NXYMaxBytes, bytes)) {
    TellExchange(client, "Импорт не выполнен: файл " + Utf8ToCp1251(path) + " не прочитан.");
    return false;
  }
  TNXYCounts counts;
  const std::string problem = ImportNXY(*work.Base, bytes, &counts);
  if (!problem.empty()) {
    const std::string text = problem + "\r\nФайл " + Utf8ToCp1251(path) + " поврежден: точки не добавлены.";
    MessageBox(Window(client), text.c_str(), nullptr, MB_OK);
    TellExchange(client, "Импорт не выполнен: файл " + Utf8ToCp1251(path) + " поврежден, в работу ничего не добавлено.");
    return false;
  }
  windows.Kept();
  // The box names what it can show; the closing line, every point.
  if (!counts.NoRoom.empty()) MessageBox(Window(client), PointsNotTakenText(counts.NoRoom, 20).c_str(), nullptr, MB_OK);
  TellExchange(client, NXYImportedText(Utf8ToCp1251(path), counts));
  return counts.NoRoom.empty();
}

bool ImportKartexFile(TOvMDIClient& client, const std::string& path) {
  TExchangeWork work = ExchangeWorkOf(client);
  if (!work.Client) return false;
  TImportWindows windows(client);
  std::string bytes;
  const std::string shown = Utf8ToCp1251(path);
  // A file that fails is named in the closing line, as the box said why.
  auto failed = [&](const std::string& why) {
    TellExchange(client, "Импорт Kartex не выполнен: файл " + shown + " " + why + ", в работу ничего не добавлено.");
    return false;
  };
  if (!ReadImport(client, path, KartexMaxBytes, bytes)) return failed("не прочитан");
  ipstream in(std::move(bytes));
  TKTXMeasure measure;
  if (!measure.Read(in)) {
    std::string text = "Файл " + shown + " поврежден: измерения не добавлены";
    MessageBox(Window(client), text.c_str(), nullptr, MB_OK);
    return failed("поврежден");
  }
  // A point number the work would not take from a user is not taken from a
  // file either: the first one is named, and nothing is added.
  if (const std::string bad = KartexNameProblem(measure); !bad.empty()) {
    std::string text = "Файл " + shown + ": " + bad + "\r\nИзмерения не добавлены.";
    MessageBox(Window(client), text.c_str(), nullptr, MB_OK);
    return failed("не принят");
  }
  // Nothing stays that the work could not save and open again: the same
  // rule as every import's.
  const size_t pages = work.Book->Pages.size();
  std::string why = TFieldBook::CountProblem(pages + measure.Stations.size(), work.Book->Hods.size());
  TKartexCounts counts;
  // Pages the field book could never store are not made first.
  if (why.empty()) {
    counts = AddKartexPages(*work.Book, work.Client, measure);
    why = client.Session().SaveProblem();
  }
  auto takeBack = [&] {
    while (work.Book->Pages.size() > pages) work.Book->DeletePage(int(work.Book->Pages.size()) - 1);
  };
  if (!why.empty()) {
    takeBack();
    std::string text = "Файл " + shown + ": с этими измерениями работу нельзя было бы сохранить: " + why +
                       "\r\nИзмерения не добавлены.";
    MessageBox(Window(client), text.c_str(), nullptr, MB_OK);
    return failed("не принят");
  }
  // Stations the work has pages of already are asked about, as the ФОД
  // import asks: "Нет" leaves the work as it was.
  TImportClashes clashes;
  clashes.Stations = StationsMet(*work.Book, pages);
  if (!KeptDespiteClashes(work, clashes,
                          {"Импорт Kartex", "Импортированный файл Kartex " + shown +
                                             " совпадает с работой по номерам точек стояния."})) {
    takeBack();
    TellExchange(client, "Импорт Kartex отменён: работа возвращена к виду до импорта, в неё ничего не добавлено.");
    return false;
  }
  windows.Kept();
  if (work.Log && counts.SecondFace > 0) {
    std::string text = "Файл " + shown + ": расстояний при втором круге " + std::to_string(counts.SecondFace) +
                       ", их горизонтальные проложения взяты по абсолютной величине.";
    work.Log->AddMessage(text.c_str());
  }
  if (work.Log && counts.Unmeasured > 0) {
    std::string text = "Внимание! Файл " + shown +
                       ": расстояний, равных нулю (короче 0.005 м) или не являющихся числом, " +
                       std::to_string(counts.Unmeasured) + ", они приняты как не измеренные.";
    work.Log->AddMessage(text.c_str());
  }
  if (work.Log && counts.NegativeSlope > 0) {
    std::string text = "Внимание! Файл " + shown + ": отрицательных наклонных расстояний " +
                       std::to_string(counts.NegativeSlope) + ", они не приняты, направления на эти точки взяты.";
    work.Log->AddMessage(text.c_str());
  }
  const size_t added = work.Book->Pages.size() - pages;
  if (added == 0)
    TellExchange(client, "Импорт Kartex: в файле " + shown + " нет точек стояния, в работу ничего не добавлено.");
  else
    TellExchange(client, "Импорт Kartex выполнен: из файла " + shown + " добавлены точки стояния (" +
                             std::to_string(added) + ").");
  return true;
}

void InstallExchangeCommands(TOvMDIClient& client) {
  static TOpenSaveData fodOpen, fodSave;
  client.WorkCommand(194, [&client] {
    TExchangeWork work = ExchangeWorkOf(client);
    std::string path;
    if (!work.Client || !ChooseOpenFile(client, fodOpen, "ФОД|*.fo2|", path)) return;
    TImportWindows windows(client);
    if (ImportFODPair(work, path)) windows.Kept();
  });

  static TOpenSaveData dxf, nxyOpen, nxy, xyn, marks, rk1, obj;
  client.WorkCommand(236, [&client] {
    ExportChosenFile(client, dxf, "AutoCAD (DXF)|*.dxf|", ".dxf",
                     [&client](const TDataTable& base) { return WriteDXF(base, ExportObjectsOf(client)); });
  });
  client.WorkCommand(198, [&client] {
    TExchangeWork work = ExchangeWorkOf(client);
    if (!work.Client) return;
    PutFile(client, OwnFile("c:\\orv.ucm"), WriteUCM(*work.Base, ExportObjectsOf(client)), work.Base);
  });
  client.WorkCommand(219, [&client] { ExportChosenFile(client, nxy, "NXY|*.nxy|", ".nxy", WriteNXY); });
  client.WorkCommand(232, [&client] {
    ExportChosenFile(client, xyn, "XYN|*.xyn|", ".xyn", WriteXYN, "Не могу создать файл");
  });
  client.WorkCommand(237, [&client] {
    TExchangeWork work = ExchangeWorkOf(client);
    if (!work.Client) return;
    std::string path = ChooseSaveFile(client, marks, "Межевые|*.nxy|", OwnFile("c:\\mz.nxy"));
    if (path.empty()) return;
    const TExportObjects objects = ExportObjectsOf(client);
    PutFile(client, path, WriteMarks(*work.Base, objects), work.Base, &objects);
  });
  client.WorkCommand(238, [&client] {
    std::string path = ChooseSaveFile(client, rk1, "PK1|*.000|", OfferedName(client.FileName(), ".000"));
    if (!path.empty()) PutFile(client, path, WriteRK1(), nullptr);
  });
  client.WorkCommand(239, [&client] {
    ExportChosenFile(client, obj, "RWO|*.RWO|", ".RWO",
                     [&client](const TDataTable& base) { return WriteOBJ(base, ExportObjectsOf(client)); });
  });
  client.WorkCommand(218, [&client] {
    std::string path;
    if (!ExchangeWorkOf(client).Client || !ChooseOpenFile(client, nxyOpen, "NXY|*.nxy|", path)) return;
    ImportNXYFile(client, path);
  });
  client.WorkCommand(193, [&client] { ImportKartexFile(client, ResolveDataPath("c:\\orv.ktx")); });

  client.WorkCommand(197, [&client] {
    if (!client.IsWorkOpen()) return;
    const std::string chosen = ChooseSaveFile(client, fodSave, "ФОД|*.fo2|", OfferedName(client.FileName(), ".fo2"));
    if (chosen.empty()) return;
    TDate today;
    ExportFODTo(client, OfferedName(chosen, ""), today.Day(), today.Month(), today.Year());
  });
}
