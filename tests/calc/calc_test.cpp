// What every calculation dialog shares (its texts kept between openings, the
// base of points reached only while a work is open) and the two dialogs
// without points to move: the intersection of lines and the segment areas.
#include "calcfixture.h"

namespace {

// The edits of each dialog, as its template numbers them.
struct DialogFields {
  int command;
  std::vector<int> edits;
};
std::vector<int> Range(int from, int to) {
  std::vector<int> ids;
  for (int id = from; id <= to; ++id) ids.push_back(id);
  return ids;
}
const DialogFields AllDialogs[] = {
    {127, Range(4101, 4113)},
    {126, Range(4101, 4113)},
    {185, Range(4101, 4109)},
    {184, Range(4101, 4109)},
    {189, Range(4101, 4115)},
    {191, Range(4101, 4111)},
    {190, {4101, 4102, 4103, 4104, 4105, 4106, 4107, 4110, 4111}},
};

TEST_F(CalcTest, CloseKeepsEveryTextForTheNextOpeningAndEscKeepsNothing) {
  for (const DialogFields& dialog : AllDialogs) {
    SCOPED_TRACE(dialog.command);
    Reset();
    auto typed = [](int id) { return "t" + std::to_string(id); };
    Then([&](TDialog& d) {
      for (int id : dialog.edits) EXPECT_EQ(Get(d, id), "") << id;
      for (int id : dialog.edits) Set(d, id, typed(id));
      return IDOK;  // "Закрыть"
    });
    Then([&](TDialog& d) {
      for (int id : dialog.edits) EXPECT_EQ(Get(d, id), typed(id)) << id;
      for (int id : dialog.edits) Set(d, id, "забыто");
      return IDCANCEL;  // Esc, or the close box
    });
    Then([&](TDialog& d) {
      for (int id : dialog.edits) EXPECT_EQ(Get(d, id), typed(id)) << id;
      return IDCANCEL;
    });
    for (int i = 0; i < 3; ++i) Open(dialog.command);
  }
  EXPECT_FALSE(RunCalcDialog(&host, 128));
}

TEST_F(CalcTest, EachDialogHasItsCaptionAndHelpTopic) {
  const struct {
    int command;
    const char* caption;
    int topic;
  } dialogs[] = {{127, "Обратные засечки", 5017},
                 {126, "Полярные засечки", 5012},
                 {185, "Засечка", 5037},
                 {184, "Засечка", 5037},
                 {189, "Пересечение направлений", 5021},
                 {191, "Подсчет площади сегмента по трем точкам", 5013},
                 {190, "Подсчет площади сегмента по двум точкам и радиусу", 5014}};
  for (const auto& dialog : dialogs) {
    SCOPED_TRACE(dialog.command);
    Then([&](TDialog& d) {
      EXPECT_EQ(d.GetCaption(), dialog.caption);
      d.PressButton(998);
      return IDOK;
    });
    user.Answer(ModalKind::Help, [&](ModalRequest& r) {
      EXPECT_EQ(r.text, "ovhelp.hlp");
      EXPECT_EQ(r.resId, dialog.topic);
      return IDOK;
    });
    Open(dialog.command);
  }
}

TEST_F(CalcTest, FindFillsRowsFromTheBaseAndLeavesThemWithoutAWork) {
  host.Base.AddPoint("1", 10, 20, pkSource);
  host.Base.AddPoint("2", 30.456, -40, pkSource);
  // Name fields and the X field after each, per dialog.
  const struct {
    int command;
    std::vector<int> names;
  } dialogs[] = {{189, {4101, 4104, 4107, 4110}}, {191, {4101, 4104, 4107}}, {190, {4101, 4104}}};
  for (const auto& dialog : dialogs) {
    SCOPED_TRACE(dialog.command);
    Then([&](TDialog& d) {
      const char* names[] = {"1", "2", " 1", "нет"};
      for (size_t i = 0; i < dialog.names.size(); ++i) {
        Set(d, dialog.names[i], names[i]);
        Set(d, dialog.names[i] + 1, "старый X");
        Set(d, dialog.names[i] + 2, "старый Y");
      }
      d.PressButton(5001);
      // Looked up as typed: a name with a space is not the point "1".
      const char* xs[] = {"10.00", "30.46", "", ""};
      const char* ys[] = {"20.00", "-40.00", "", ""};
      for (size_t i = 0; i < dialog.names.size(); ++i) {
        EXPECT_EQ(Get(d, dialog.names[i] + 1), xs[i]) << i;
        EXPECT_EQ(Get(d, dialog.names[i] + 2), ys[i]) << i;
      }
      host.WorkOpen = false;
      Set(d, dialog.names[0] + 1, "свой");
      d.PressButton(5001);
      EXPECT_EQ(Get(d, dialog.names[0] + 1), "свой");
      host.WorkOpen = true;
      return IDCANCEL;
    });
    Open(dialog.command);
  }
}

// ------------------------------------------------------------ intersection of lines

TEST_F(CalcTest, CrossPointDecidesByItsCasesInOrder) {
  const struct {
    const char* what;
    double x[4], y[4];
    const char* message;  // or the result
    const char* X;
    const char* Y;
  } cases[] = {
      {"line 1 along X", {0, 100, 50, 60}, {0, 0, -10, 10}, nullptr, "55.00", "0.00"},
      {"both along X", {0, 100, 0, 100}, {0, 0, 50, 50}, "Прямые параллельны", "", ""},
      {"line 2 along X", {0, 10, 50, 60}, {-10, 10, 0, 0}, nullptr, "5.00", "0.00"},
      {"line 2 along Y", {0, 100, 50, 50}, {0, 100, -10, 10}, nullptr, "50.00", "50.00"},
      {"both along Y", {0, 0, 50, 50}, {0, 100, 0, 100}, "Прямые параллельны", "", ""},
      {"line 1 along Y", {0, 0, 0, 100}, {5, 6, 0, 100}, nullptr, "0.00", "0.00"},
      {"general", {0, 100, 0, 100}, {0, 100, 100, 0}, nullptr, "50.00", "50.00"},
      {"general parallel", {0, 100, 0, 100}, {0, 100, 10, 110}, "Прямые параллельны", "", ""},
      {"points 1 and 2 coincide", {10, 10, 0, 5}, {10, 10, 0, 7}, "Точки совпадают", "", ""},
      {"points 3 and 4 coincide", {0, 5, 10, 10}, {0, 7, 10, 10}, "Точки совпадают", "", ""},
      // Points 3 and 4 equal while line 1 runs along X: told as parallel.
      {"case 1 with points 3 and 4 equal", {0, 100, 10, 10}, {0, 0, 10, 10}, "Прямые параллельны", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Then([&](TDialog& d) {
      for (int i = 0; i < 4; ++i) {
        Set(d, 4102 + 3 * i, Num(c.x[i]));
        Set(d, 4103 + 3 * i, Num(c.y[i]));
      }
      Set(d, 4114, "");
      Set(d, 4115, "");
      d.PressButton(5002);
      EXPECT_EQ(Get(d, 4114), c.X);
      EXPECT_EQ(Get(d, 4115), c.Y);
      return IDCANCEL;
    });
    if (c.message) ExpectMessage(c.message);
    Open(189);
  }
}

TEST_F(CalcTest, CrossPointMovesWhatTheResultRowHolds) {
  host.Base.AddPoint("П1", 1, 1, pkSource);
  Then([&](TDialog& d) {
    Set(d, 4113, "П7");
    Set(d, 4114, "12.345");
    Set(d, 4115, "-7,5");  // typed with a decimal comma
    // Parallel lines leave the result row as it was; it still moves.
    const std::pair<int, const char*> parallel[] = {{4102, "0"}, {4103, "0"},  {4105, "100"}, {4106, "100"},
                                                    {4108, "0"}, {4109, "10"}, {4111, "100"}, {4112, "110"}};
    for (auto [id, text] : parallel) Set(d, id, text);
    d.PressButton(5002);
    d.PressButton(5003);
    // Without a work nothing moves.
    host.WorkOpen = false;
    Set(d, 4113, "П8");
    d.PressButton(5003);
    host.WorkOpen = true;
    // A number too long for the base is refused with a word.
    Set(d, 4113, "123456789012345678901");
    d.PressButton(5003);
    // So is one with a control character, with its reason.
    Set(d, 4113, "П\x01");
    d.PressButton(5003);
    return IDCANCEL;
  });
  ExpectMessage("Прямые параллельны");
  ExpectMessage("Номер пункта 123456789012345678901 длиннее 20 символов.\r\nТакой номер в базу точек не записывается.");
  ExpectMessage("Номер точки \"П...\" не принят: в нём управляющий символ (код 1). Номер точки пишется одной строкой "
                "видимых знаков.");
  Open(189);
  const TDataPoint* p = Point("П7");
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->X, 12.35);
  EXPECT_DOUBLE_EQ(p->Y, -7.5);
  EXPECT_EQ(p->Kind, pkUser);
  EXPECT_EQ(Point("П8"), nullptr);
  EXPECT_EQ(host.Base.Count, 2);
}

// ------------------------------------------------------------ segments

TEST_F(CalcTest, SegmentAreas) {
  const struct {
    int command;
    std::vector<const char*> typed;  // the number fields in order
    const char* first;               // 4110, or "" after the refusal
    const char* second;              // 4111
    const char* told = "Неверный ввод";
  } cases[] = {
      // By a chord and a radius: X1, Y1, X2, Y2, R.
      {190, {"0", "0", "0", "10", "10"}, "9.06", "305.10"},
      {190, {"0", "0", "0", "20", "10"}, "157.08", "157.08"},
      {190, {"0", "0", "0", "20", "-10"}, "157.08", "157.08"},
      // A flat segment of a large circle: 100 m of chord on a radius of 1000 km.
      {190, {"0", "0", "0", "100", "1000000"}, "0.08", "3141592653589.71"},
      {190, {"0", "0", "0", "20", "5"}, "", ""},
      {190, {"0", "0", "0", "20", "0"}, "", ""},
      // Typed texts: a comma is the decimal point, blanks count as 0, and a
      // text that is no number is refused by its field, never read as 0.
      {190, {"0", "0", " ", "20,0", "10,"}, "157.08", "157.08"},
      {190, {"0", "0", "0", "20", "нет"}, "", "", "В поле \"Радиус скругления\" должно быть число"},
      {190, {"0", "0", "0", "2O", "10"}, "", "", "В поле \"Y точки 2\" должно быть число"},
      {190, {"0", "0", "0", "2e1", "1E1"}, "157.08", "157.08"},
      {190, {"0", "0", "0", "20", "1e"}, "", "", "В поле \"Радиус скругления\" должно быть число"},
      {190, {"0", "0", "0", "20", "10,5,1"}, "", "", "В поле \"Радиус скругления\" должно быть число"},
      {191, {"0", "10", "10", "0", "-", "-10"}, "", "", "В поле \"X точки 3\" должно быть число"},
      // By three points: X1, Y1, X2, Y2, X3, Y3.
      {191, {"0", "10", "10", "0", "0", "-10"}, "157.08", "10.00"},
      {191, {"10", "0", "-10", "0", "0", "10"}, "28.54", "10.00"},
      // The middle of 100 m of chord 1 mm off it: 2/3 of the chord by the offset.
      {191, {"0", "0", "0.001", "50", "0", "100"}, "0.07", "1250000.00"},
      // Points 2 and 3 on one Y are a circle like any other.
      {191, {"0", "10", "10", "0", "-10", "0"}, "28.54", "10.00"},
      {191, {"0", "0", "5", "5", "10", "10"}, "", ""},
      {191, {"3", "4", "3", "4", "0", "5"}, "", ""},
      {191, {"3", "4", "0", "5", "3", "4"}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.typed[0] << " " << c.typed[1] << " " << c.typed[2]
                                    << " " << c.typed[3] << " " << c.typed[4]);
    Then([&](TDialog& d) {
      std::vector<int> fields = c.command == 190 ? std::vector<int>{4102, 4103, 4105, 4106, 4107}
                                                 : std::vector<int>{4102, 4103, 4105, 4106, 4108, 4109};
      for (size_t i = 0; i < fields.size(); ++i) Set(d, fields[i], c.typed[i]);
      d.PressButton(5002);
      EXPECT_EQ(Get(d, 4110), c.first);
      EXPECT_EQ(Get(d, 4111), c.second);
      return IDCANCEL;
    });
    if (!*c.first) ExpectMessage(c.told);
    Open(c.command);
  }
}

TEST_F(CalcTest, ARefusedSegmentKeepsTheLastAreas) {
  Then([&](TDialog& d) {
    for (int id : {4102, 4103, 4105}) Set(d, id, "0");
    Set(d, 4106, "10");
    Set(d, 4107, "10");
    d.PressButton(5002);
    Set(d, 4107, "4");
    d.PressButton(5002);
    EXPECT_EQ(Get(d, 4110), "9.06");
    EXPECT_EQ(Get(d, 4111), "305.10");
    return IDCANCEL;
  });
  ExpectMessage("Неверный ввод");
  Open(190);
}

}  // namespace
