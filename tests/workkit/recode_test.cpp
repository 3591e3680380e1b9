// Recoding the stored classifier keys: in the open work behind its password,
// and in every work a mask names, with the log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "config.h"
#include "contouritems.h"
#include "contourwnd.h"
#include "fieldbookwindows.h"
#include "landobject.h"
#include "orvresources.h"
#include "ovapp.h"
#include "ovclient.h"
#include "qtfixture.h"
#include "recode.h"
#include "resource.h"
#include "scripted.h"
#include "workfixture.h"
#include "workkit.h"

namespace {

// Runs the two recoding commands with scripted answers: 226 changes the codes of the open work in
// memory, 234 opens, recodes, saves and closes each file that a typed mask matches. Both ask for a
// password first, and the batch then asks for the mask and, with a work open, whether to save it.
// Answers are taken in the order they were queued, so each test queues them in the order of the
// dialogs before it routes the command.
class Recoding : public OpenWork {
 protected:
  void SetUp() override {
    OpenWork::SetUp();
    old_ = std::filesystem::current_path();
    // The tests look for protocol.out in the work's directory, so the process runs there; TearDown
    // leaves it before the base class cleans up.
    std::filesystem::current_path(Path(""));
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    OpenWork::TearDown();
  }
  void Table(const std::string& text) { WriteAll(dir_.string() + "/config/clf_conv.ini", text); }
  // The next input dialog gets `text` typed; its caption and prompt are kept.
  void Type(const std::string& text, std::vector<std::string>* seen = nullptr, bool* masked = nullptr) {
    // The pointers are used only when the command opens the dialog, so their targets must live
    // until then. The initial text is read before SetText replaces it.
    user.Answer(ModalKind::InputDialog, [text, seen, masked](ModalRequest& r) {
      auto* d = static_cast<TInputDialog*>(r.object);
      auto* edit = d->ControlAs<TEdit>(4090);
      if (seen) {
        seen->push_back(r.caption);
        seen->push_back(d->GetPrompt());
        seen->push_back(edit->GetText());
      }
      if (masked) *masked = edit->Attr.Style & ES_PASSWORD;
      edit->SetText(text.c_str());
      return int(IDOK);
    });
  }
  TObject* Object(std::vector<int32_t> marks, std::vector<int32_t> documents) {
    TObject* o = work->Objects.NewObject(0, -1, 0);
    // Names gets as many entries as Codes, which keeps the two lists parallel.
    o->MZDescription->Names.resize(marks.size());
    o->MZDescription->Codes = std::move(marks);
    o->DocumentList->Codes = std::move(documents);
    return o;
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path old_;
};

TEST_F(Recoding, TheTableReplacesKeysInOnePassAndMinusOneKeeps) {
  // Mark 7 becomes 12, 12 has no entry and stays, and 5 maps to -1 and so stays 5. On the left -1
  // is an ordinary key: it turns the stored document -1 into 3. Sections are separate, so 7=12
  // leaves document 7 alone.
  Table("[Межевые]\r\n7=12\r\n5=-1\r\n[Документы]\r\n-1=3\r\n[Материал]\r\n2=4\r\n"
        "[Назначение]\r\n2=6\r\n[Характеристика_участка]\r\n-1=1001\r\n");
  TObject* o = Object({7, 12, 5, -1}, {-1, 7});
  auto* house = new THouse(client, 0, o, 0);
  house->Material = house->Purpose = 2;
  o->Houses.push_back(house);
  o->HouseCount = 1;
  // Regime is left as constructed and reaches 1001 through the entry -1=1001.
  auto* parcel = new TCatalog(client, 0, o, 0);
  o->Catalogs.push_back(parcel);
  o->CatalogCount = 1;
  std::vector<std::string> seen;
  bool masked = false;
  Type("mop_lanyard", &seen, &masked);
  user.Answer(ModalKind::MessageBox, IDOK);
  client->RouteCommand(226);
  EXPECT_EQ(seen, (std::vector<std::string>{"Внимание", "Введите пароль перекодировки", ""}));
  EXPECT_TRUE(masked);
  EXPECT_EQ(user.Asked().back().text, "Перекодировка завершена");
  EXPECT_EQ(o->MZDescription->Codes, (std::vector<int32_t>{12, 12, 5, -1}));
  EXPECT_EQ(o->DocumentList->Codes, (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(std::make_pair(house->Material, house->Purpose), std::make_pair(4, 6));
  EXPECT_EQ(parcel->Regime, 1001);
}

TEST_F(Recoding, WrongPasswordIsSilentAndAMissingTableChangesNothing) {
  Table("[Межевые]\r\n7=12\r\n");
  TObject* o = Object({7}, {7});
  const size_t asked = user.Asked().size();
  Type("MOP_LANYARD");
  client->RouteCommand(226);
  // The one new request is the password dialog itself, so no message followed a password that
  // differs only in case.
  EXPECT_EQ(user.Asked().size(), asked + 1);
  EXPECT_EQ(o->MZDescription->Codes, (std::vector<int32_t>{7}));

  // The password is a setting.
  WriteAll(IniPath(), "[recode]\r\npassword=другой\r\n");
  Type("другой");
  user.Answer(ModalKind::MessageBox, IDOK);
  client->RouteCommand(226);
  EXPECT_EQ(o->MZDescription->Codes, (std::vector<int32_t>{12}));

  std::filesystem::remove(dir_ / "config" / "clf_conv.ini");
  Type("другой");
  user.Answer(ModalKind::MessageBox, IDOK);
  client->RouteCommand(226);
  EXPECT_EQ(user.Asked().back().text, "Перекодировка завершена");
  EXPECT_EQ(o->MZDescription->Codes, (std::vector<int32_t>{12}));
}

TEST_F(Recoding, BatchRecodesSavesAndLogsEveryWorkOfTheMask) {
  Table("[Межевые]\r\n7=12\r\n");
  Object({7, 1}, {7});
  // The copies below are taken from the file, so codes 7 and 1 have to be in it by then.
  ASSERT_TRUE(client->Session().Save());
  // b.jrn is a good work outside the mask; a2.jrn matches the mask but cannot be read.
  for (const char* name : {"a1.jrn", "a3.jrn", "b.jrn"}) std::filesystem::copy_file(Path("AB123.jrn"), Path(name));
  WriteAll(Path("a2.jrn"), "not a work");

  // With the work open, its question comes first; Cancel ends everything.
  Type("mass_mop_lanyard");
  std::vector<std::string> seen;
  Type(Path("a*.jrn"), &seen);
  user.Answer(ModalKind::MessageBox, IDCANCEL);
  client->RouteCommand(234);
  EXPECT_EQ(user.Asked().back().text, "Хотите сохранить изменения ?");
  EXPECT_EQ(seen[0], "Запрос");
  EXPECT_EQ(seen[2], std::string(getenv("HOME")) + "/*.jrn");
  EXPECT_TRUE(client->IsWorkOpen());
  EXPECT_FALSE(std::filesystem::exists(Path("protocol.out")));

  Type("mass_mop_lanyard");
  Type(Path("a*.jrn"));
  // The save question, then the reader's own word on the damaged work.
  user.Answer(ModalKind::MessageBox, IDNO).Answer(ModalKind::MessageBox, IDOK);
  const size_t before = user.Asked().size();
  client->RouteCommand(234);
  EXPECT_FALSE(client->IsWorkOpen());
  // Password, mask, save question and the message on a2.jrn make four; the batch shows no message
  // at its end.
  ASSERT_EQ(user.Asked().size(), before + 4);
  EXPECT_NE(user.Asked()[before + 3].text.find("a2.jrn"), std::string::npos);
  const std::string ok = "  file has been opened successfully.\r\n  save this file.\r\n  file has been saved successfully.\r\n"
                         "  close this file.\r\n  file has been closed successfully.\r\n\r\n";
  // The damaged work gets its close lines too, and the batch goes on to a3.jrn after it.
  EXPECT_EQ(ReadAll(Path("protocol.out")),
            "Open file : " + Path("a1.jrn") + "\r\n" + ok + "Open file : " + Path("a2.jrn") +
                "\r\n  file hasn't been opened.\r\n  close this file.\r\n  file has been closed successfully.\r\n\r\n" +
                "Open file : " + Path("a3.jrn") + "\r\n" + ok);
  EXPECT_TRUE(std::filesystem::exists(Path("a1.old")));
  EXPECT_TRUE(std::filesystem::exists(Path("a3.old")));
  EXPECT_FALSE(std::filesystem::exists(Path("b.old")));

  ASSERT_TRUE(client->OpenWork(Path("a3.jrn")));
  // The batch closed the work this pointer referred to, so it is fetched again before use.
  work = kit->Work();
  ASSERT_EQ(work->Objects.Items.size(), 1u);
  EXPECT_EQ(work->Objects.Items[0]->MZDescription->Codes, (std::vector<int32_t>{12, 1}));
}

}  // namespace
