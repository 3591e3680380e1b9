/*
 * Replaces the classifier codes held by a work's objects with those a recode table gives, either
 * in the open work or in a batch of files. Both commands ask for a password first and end in the
 * same walk over the objects, which changes codes in memory. The interactive command leaves saving
 * to the user. The batch lists the matching files, closes the open work, then opens, recodes,
 * saves and discards each file in turn, logging every step; an exception in one file is logged and
 * the next goes on.
 */
#include "recode.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "contouritems.h"
#include "dialog.h"
#include "landobject.h"
#include "landobjects.h"
#include "modal.h"
#include "ovclient.h"
#include "profile.h"
#include "workkit.h"

namespace {

// Where "orvena.ini" is: the settings directory, which only its user reads.
const char* SettingsFile = "orvena.ini";

// The table's section maps a code, written in decimal as the key, to its new value: with "7=12"
// code 7 becomes 12, and without that key it stays 7. As -1 marks a missing key, a code can't be
// mapped to -1. Each call makes one lookup, so with 1=2 and 2=3 code 1 becomes 2, but a second run
// over the same work would make it 3.
int Recoded(const char* section, int code) {
  char key[16];
  std::snprintf(key, sizeof key, "%d", code);
  const int value = GetPrivateProfileInt(section, key, -1, RecodeTableName);
  return value != -1 ? value : code;
}

void RecodeRows(TObjectDocument* document, const char* section) {
  if (!document) return;
  for (int32_t& code : document->Codes) code = Recoded(section, code);
}

std::string Setting(const char* key, const char* def) {
  char buf[256];
  GetPrivateProfileString("recode", key, def, buf, sizeof buf, SettingsFile);
  return buf;
}

// Asks for a password, the text hidden as it is typed. True when the typed
// text is `expected`; the typed text is wiped either way.
bool PasswordGiven(TOvMDIClient* client, const char* prompt, const std::string& expected) {
  char buffer[256] = {};
  TInputDialog dialog(client, "Внимание", prompt, buffer, sizeof buffer);
  if (auto* edit = dialog.ControlAs<TEdit>(4090)) edit->Attr.Style |= ES_PASSWORD;
  const bool ok = dialog.Execute() == IDOK && expected == buffer;
  // Writing through volatile keeps the optimizer from dropping stores to a buffer that is about to
  // go out of scope.
  volatile char* wipe = buffer;
  for (size_t i = 0; i < sizeof buffer; ++i) wipe[i] = 0;
  return ok;
}

// The files the mask names: its folder is everything up to the last '/', its
// last part the name pattern. Ordinary files only, sorted by name.
std::vector<std::string> MatchingFiles(const std::string& mask) {
  // "/data/a*.jrn" splits into folder "/data/" and pattern "a*.jrn"; a mask without a slash
  // searches "./". The folder keeps its slash so that a name can simply be appended.
  const size_t slash = mask.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string("./") : mask.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  std::vector<std::string> found;
  std::error_code ec;
  // With the error code given, a folder that can't be opened yields an empty range, hence an empty
  // list, instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code fe;
    if (!entry.is_regular_file(fe)) continue;
    const std::string name = entry.path().filename().string();
    // FNM_PERIOD keeps a leading wildcard from matching names that begin with a dot.
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0) found.push_back(folder + name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Opened and closed for every text, so what was logged is in the file even if a later step fails.
// Binary mode leaves the "\r\n" as written; if the log can't be opened the text is dropped.
void Log(const char* text) {
  if (FILE* f = std::fopen(RecodeLogName, "ab")) {
    std::fputs(text, f);
    std::fclose(f);
  }
}

void RecodeOne(TOvMDIClient* client, const std::string& path) {
  Log(("Open file : " + path + "\r\n").c_str());
  if (client->OpenWork(path, TWorkSession::TOpenedFrom::CommandLine)) {
    Log("  file has been opened successfully.\r\n");
    Log("  save this file.\r\n");
    RecodeClassifiers(client);
    // A failed save leaves by exception, skipping the closing lines below; the batch loop catches
    // it, logs the error and discards the work itself.
    if (!client->Session().Save()) throw std::runtime_error("save");
    Log("  file has been saved successfully.\r\n");
  } else {
    Log("  file hasn't been opened.\r\n");
  }
  Log("  close this file.\r\n");
  client->Session().Discard();
  Log("  file has been closed successfully.\r\n\r\n");
}

}  // namespace

void RecodeClassifiers(const std::vector<TObject*>& objects) {
  for (TObject* object : objects) {
    if (!object) continue;
    RecodeRows(object->MZDescription, "Межевые");
    RecodeRows(object->DocumentList, "Документы");
    RecodeRows(object->AreaByType, "Экспликация_земель_по_видам");
    RecodeRows(object->AreaDescription, "Ведомость_площадей");
    for (THouse* house : object->Houses) {
      if (!house) continue;
      house->Material = Recoded("Материал", house->Material);
      house->Purpose = Recoded("Назначение", house->Purpose);
    }
    for (TCatalog* parcel : object->Catalogs)
      if (parcel) parcel->Regime = Recoded("Характеристика_участка", parcel->Regime);
  }
}

int RecodeClassifiers(TOvMDIClient* client) {
  if (TWork* work = client ? WorkOf(*client) : nullptr) RecodeClassifiers(work->Objects.Items);
  return 0;
}

std::string RecodePassword() { return Setting("password", "mop_lanyard"); }
std::string BatchRecodePassword() { return Setting("batchpassword", "mass_mop_lanyard"); }

void CmRecodeClassifiers(TOvMDIClient* client) {
  if (!client || !client->IsWorkOpen()) return;
  if (!PasswordGiven(client, "Введите пароль перекодировки", RecodePassword())) return;
  // The keys of the work change.
  client->StatusMovedOn();
  RecodeClassifiers(client);
  TApplication* app = client->GetApplication();
  client->MessageBox("Перекодировка завершена", app ? app->GetName() : "Orvena", MB_OK);
}

void CmBatchRecode(TOvMDIClient* client) {
  if (!client) return;
  if (!PasswordGiven(client, "Введите пароль автоматической перекодировки", BatchRecodePassword())) return;
  char mask[260] = {};
  const char* home = std::getenv("HOME");
  std::snprintf(mask, sizeof mask, "%s/*.jrn", home && *home ? home : ".");
  if (TInputDialog(client, "Запрос", "Введите путь для поиска файлов", mask, sizeof mask).Execute() != IDOK) return;
  // Listed before the open work is closed, so a mask that matches nothing leaves that work open.
  const std::vector<std::string> files = MatchingFiles(mask);
  if (files.empty()) return;
  // The open work is closed as Close does; Cancel keeps it and ends here.
  if (client->IsWorkOpen() && !client->Session().Close()) return;
  for (const std::string& path : files) {
    try {
      RecodeOne(client, path);
    } catch (const std::exception&) {
      Log("Error\r\n\r\n");
      client->Session().Discard();
    }
  }
}
