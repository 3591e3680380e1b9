// The sample work with the classifiers of the examples: the object's reports
// print the classifiers' texts, and no classifier is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "codepage.h"
#include "commandoutput.h"
#include "config.h"
#include "gdi.h"
#include "landobject.h"
#include "objectjob.h"
#include "workfixture.h"

namespace {

class SamplePrint : public ProgramFrame {
 protected:
  void SetUp() override {
    ProgramFrame::SetUp();
    std::filesystem::copy_file(ORVENA_SAMPLE, Path("sample.jrn"));
    ChooseFile(Path("sample.jrn"));
    client->RouteCommand(24332);
    std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s/", ORVENA_CLASSIFIERS);
  }
  void TearDown() override {
    SetPrintTarget("");
    if (client->IsWorkOpen()) {
      user.Answer(ModalKind::MessageBox, IDNO);
      client->RouteCommand(24339);
    }
    ProgramFrame::TearDown();
  }
};

TEST_F(SamplePrint, TheObjectsReportsShowTheClassifiersTexts) {
  ASSERT_TRUE(client->IsWorkOpen());
  TLandObjects& objects = kit->Work()->Objects;
  ASSERT_EQ(objects.Items.size(), 1u);
  TObject& object = *objects.Items[0];
  const std::string pdf = Path("object.pdf");
  SetPrintTarget(dir_.string(), pdf);
  TDC* job = client->BeginPrint("Объект");
  ASSERT_NE(job, nullptr);
  TObjectPrintDialogXfer choice(object);
  choice.PrintAcceptAkt = choice.PrintMarksAkt = 0;  // they ask for land users
  PrintObjectReports(object, client->Printing, *job, choice, [](void*) { return IDOK; }, 0);
  client->EndPrint(*job);
  EXPECT_TRUE(user.Asked().empty() || user.Asked().back().kind != ModalKind::MessageBox)
      << user.Asked().back().caption << ": " << user.Asked().back().text;
  const std::string text = Utf8ToCp1251(orvtest::CommandOutput("pdftotext '" + pdf + "' -"));
  const size_t missing = text.find("Не найдено");
  EXPECT_EQ(missing, std::string::npos) << Cp1251ToUtf8(text.substr(missing > 100 ? missing - 100 : 0, 400));
  for (const char* want : {"Кирпич", "Жилое", "Собственность", "Металлический штырь", "Деревянный столб",
                           "Под зданиями и сооружениями", "Общая площадь участка"})
    EXPECT_NE(text.find(want), std::string::npos) << Cp1251ToUtf8(want) << "\n" << Cp1251ToUtf8(text);
}

}  // namespace
