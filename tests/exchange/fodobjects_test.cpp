// The land objects of the topo-register file: references, address cuts,
// areas, regimes, arcs, the messages that stop the export or let it go on,
// and the mark codes of the coordinate table.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>

#include "exchangetest.h"
#include "exports.h"

namespace {

std::string Topo(const std::string& content) { return FodTestFile(3, 3, content + "\r\n"); }

// An object complete enough for the export to go on. Kind 2 refers to a natural person and kind 1
// to a legal one, so both land user fields name natural person 0 and the representative is legal
// person 0. The agreement protocol stays empty, which costs one note per object but does not stop
// the export.
TFODObject Owned() {
  TFODObject o;
  o.LandUserKind = 2, o.LandUserIndex = 0;
  o.ActLandUserKind = 2, o.ActLandUserIndex = 0;
  o.ActRepKind = 1, o.ActRepIndex = 0;
  return o;
}

}  // namespace

TEST(FodObjectValues, PrefixCutsAndLandAreas) {
  // A seven-digit prefix gets a leading zero, then is cut after 2, 4, 6 and 8 digits. The shorter
  // 123 is not padded: a cut that runs past its end repeats the whole number, as it does for -1.
  EXPECT_EQ(FodPrefixCuts(7801000), (std::vector<std::string>{"07", "0780", "078010", "07801000"}));
  EXPECT_EQ(FodPrefixCuts(123), (std::vector<std::string>{"12", "123", "123", "123"}));
  EXPECT_EQ(FodPrefixCuts(-1), (std::vector<std::string>{"-1", "-1", "-1", "-1"}));
  const struct {
    double area;
    const char* text;
  } areas[] = {{1234.5678, "1234.57"},     {123456.7, "123456.70"}, {2500, "2500.00"},
               {1234567.55, "1234567.55"}, {14016.25, "14016.25"},  {0.00001, "0.00"},
               {-0.001, "0.00"},           {1e15, "1000000000000000.00"}};
  // Areas are written with two decimals and without an exponent even at 1e15. A tiny negative such
  // as -0.001 must come out as "0.00", with no minus sign left over from rounding.
  for (auto [area, text] : areas) EXPECT_EQ(FodLandArea(area), text) << area;
}

TEST_F(ExchangeTest, ObjectBlockNamesLandUsersAndPointsByTheirPlaces) {
  for (int i = 0; i < 10; ++i) base.AddPoint(std::to_string(10 + i).c_str(), i, i, pkUser);  // 15 is row 5
  base.AddPoint("0", 0, 0, pkUser);
  base.AddPoint("00", 0, 0, pkUser);  // 15 is now row 7, the 8th
  CopyField(WorkInfo.Administrator, "Адм");
  TFODObject o = Owned();
  o.LandUserKind = 1;  // legal person 0 after 5 natural persons
  o.PostIndex = "190000";
  o.Prefix = 7801000;
  o.Geonym = 42;
  o.House = "д. 5";
  // The empty title still takes its line in the list, but without quotes.
  o.DocumentTexts = {"План", ""};
  o.Lands = {{3, 1234.5678}};
  // An empty mark name is passed over, so the act lists the single reference 7 for point 15.
  o.Marks = {"", "15"};
  // Point names here may be parted by spaces or line breaks; 10, 11 and 12 become rows 2, 3 and 4.
  // Neighbour 3 is a natural person and keeps its number, while representative 0 is a legal person
  // and becomes 5. Status -1 is written as the unsigned 4294967295.
  o.Agreement.push_back({"10 11\r\n12", 2, 3, 1, 0, -1});
  TFODHouse h;
  h.Index = 0;
  // The @ before a name turns into brackets around its reference, so "@15" is written as [ 7 ].
  h.Points = {"10", "@15", "12"};
  h.Area = 12.345;
  o.Houses = {h};
  TFODParcel p1, p2;
  // A regime above 1000 is written as type 2 with 1000 taken off, so 1003 gives regime 3. Exactly
  // 1000 is not above the border and stays type 1 with its full value.
  p1.Regime = 1003;
  p2.Regime = 1000;
  p2.Index = 1;
  o.Parcels = {p1, p2};
  std::string out;
  std::vector<TFODMessage> notes;
  TFODMessage stop;
  // The 1 is the object's number used in messages; the 5 is the count of natural persons, which is
  // added to the index of a legal person. With land user 0 of kind 1 the identification block
  // therefore starts with 5.
  ASSERT_TRUE(WriteObjectFOD(out, o, 1, TWrittenPoints(base), 5, notes, stop));
  EXPECT_TRUE(notes.empty());
  // Searching with rfind from position 0 and expecting 0 tests that the output starts with this
  // text. Spaces and line breaks are compared exactly, so a change in the writer's layout fails
  // here even when the values are right. Material and purpose, not set above, show their default
  // -1.
  EXPECT_EQ(out.rfind("\r\n_ОБЪЕКТ = [ \r\n_ИДЕНТИФИКАЦИЯ_ОБЪЕКТА = [\r\n5\r\n"
                      "[ \"190000\" 07 \"\" 0780 \"\" 078010 \"\" 07801000 \"\" 42 \"\" \"д. 5\" ]\r\n ] \r\n"
                      "_ОПИСЬ_ДОКУМЕНТОВ = [ \r\n\"План\"\r\n\r\n]\r\n"
                      "_ЭКСПЛИКАЦИЯ_ЗЕМЕЛЬ = [\r\n[ [ 3 ]  1234.57 ]\r\n]\r\n"
                      "_АКТ_СДАЧИ_МЗ = [ [\r\n7 ]\r\n_СДАЛ =  \"Адм\" \r\n_ПРИНЯЛ = [ 0 5 ]\r\n]\r\n"
                      "_ПРОТОКОЛ_СОГЛАСОВАНИЯ = [ \r\n_СМЕЖНЫЙ_ЗЕМЛЕПОЛЬЗОВАТЕЛЬ = [ \r\n_ГРАНИЦА = [ 2 3 4  ]\r\n"
                      "_ЗЕМЛЕПОЛЬЗОВАТЕЛЬ = [ 3 5 ]\r\n_СТАТУС = [ 4294967295 ]\r\n ]\r\n_СДЕЛАЛ = \"Адм\"\r\n ]\r\n"
                      "_ЭКСПЛИКАЦИЯ = [\r\n_НОМЕР = 1\r\n_ЭТАЖ = \"\"\r\n_МАТЕРИАЛ = [ -1 ]\r\n_НАЗНАЧЕНИЕ = [ -1 ]\r\n"
                      "_КОНТУР = [\r\n2  [ 7 ] 4 ]\r\n_ПЛОЩАДЬ = 12.35 \r\n]\r\n"
                      "_УЧАСТОК = [\r\n_ТИП = 2\r\n_РЕЖИМ = [ 3 ]\r\n_ФУНКЦИЯ = [ 1 ]\r\n_КОНТУР = [\r\n]\r\n_ПЛОЩАДЬ = 0.00 \r\n]\r\n"
                      "_УЧАСТОК = [\r\n_ТИП = 1\r\n_РЕЖИМ = [ 1000 ]\r\n",
                      0),
            0u);
  const std::string tail = "]\r\n_СДЕЛАЛ =   \"\" \r\n_ПРОВЕРИЛ =  \"\" \r\n]\r\n";
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);

  // A point the coordinate table leaves out (no number) moves every later
  // row up by one.
  base.Points[base.FindPoint("00")].X = std::nan("");
  out.clear();
  // TWrittenPoints is built anew from the changed base, so point 15 moves from 7 to 6, and 10, 11
  // and 12 from 2 3 4 to 1 2 3.
  ASSERT_TRUE(WriteObjectFOD(out, o, 1, TWrittenPoints(base), 5, notes, stop));
  EXPECT_NE(out.find("_АКТ_СДАЧИ_МЗ = [ [\r\n6 ]"), std::string::npos);
  EXPECT_NE(out.find("_ГРАНИЦА = [ 1 2 3  ]"), std::string::npos);
  EXPECT_NE(out.find("_КОНТУР = [\r\n1  [ 6 ] 3 ]"), std::string::npos) << out;
}

TEST_F(ExchangeTest, ObjectMessagesStopTheExportOrLetItGoOn) {
  base.AddPoint("1", 0, 0, pkUser);
  // An empty stop text means the export is expected to go on. The note count shows how far the
  // writer got: the empty protocol is noted before houses and parcels are written, so a bad point
  // there stops with one note already made, while a bad mark or a bad protocol entry stops with
  // none. Some messages carry the missing point's name in the caption, others in the text.
  const struct {
    TFODObject object;
    const char* stop;
    const char* caption;
    size_t notes;
  } cases[] = {
      {TFODObject(), "Не определен землевладелец по объекту 2", "", 0},
      {[] { auto o = Owned(); o.Marks = {"9"}; return o; }(), "Не могу найти точку в м.з. при формировании ФОДа", "9", 0},
      {[] { auto o = Owned(); o.Agreement.push_back({"1 9", 2, 0, 2, 0, 1}); return o; }(),
       "Не могу найти межевой 9 в протоколе согласования \r\nпри формировании ФОДа", "", 0},
      {[] { auto o = Owned(); o.Agreement.push_back({"1", 2, -1, 2, 0, 1}); return o; }(),
       "Не определен землепользователь  в протоколе согласования по объекту 2", "", 0},
      {[] { auto o = Owned(); TFODHouse h; h.Points = {"1", "8"}; o.Houses = {h}; return o; }(),
       "Не могу найти точку в экспликации при формировании ФОДа", "8", 1},
      {[] { auto o = Owned(); TFODParcel p; p.Index = 2; p.Points = {"@7"}; o.Parcels = {p}; return o; }(),
       "Не могу найти точку 7 в каталоге № 3  объекта № 2 при формировании ФОДа", "", 1},
      {[] { auto o = Owned(); o.ActLandUserIndex = -1; o.ActRepIndex = -1; return o; }(), "", "", 3},
  };
  for (const auto& c : cases) {
    std::string out;
    std::vector<TFODMessage> notes;
    TFODMessage stop;
    // Object number 2 appears in the messages as given, while the parcel's zero-based Index 2 is
    // shown as № 3.
    bool ok = WriteObjectFOD(out, c.object, 2, TWrittenPoints(base), 0, notes, stop);
    EXPECT_EQ(ok, !*c.stop) << c.stop;
    EXPECT_EQ(stop.Text, c.stop);
    EXPECT_EQ(stop.Caption, c.caption) << c.stop;
    EXPECT_EQ(notes.size(), c.notes) << c.stop;
  }
  // An act with neither the land user nor its representative says which is
  // missing, each once.
  std::string out;
  std::vector<TFODMessage> notes;
  TFODMessage stop;
  TFODObject o = Owned();
  o.ActLandUserIndex = -1, o.ActRepIndex = -1;
  ASSERT_TRUE(WriteObjectFOD(out, o, 2, TWrittenPoints(base), 0, notes, stop));
  std::vector<std::string> texts;
  // The order counts too: both notes on the act come before the one on the protocol.
  for (const TFODMessage& n : notes) texts.push_back(n.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Не определен землепользователь в акте сдачи межевых по объекту 2",
                                             "Не определен представитель землепользователя в акте сдачи межевых по объекту 2",
                                             "Не заполнен  протокол согласования по объекту 2"}));
}

TEST_F(ExchangeTest, ExportWithObjectsMarksItsPointsOrStopsWithNothingToWrite) {
  auto saved = std::filesystem::current_path();
  // The export runs with the test folder as the current one, because the mark code table
  // qlf_04.qlf is written there. The old folder comes back after the second export below, which
  // needs the same setting.
  std::filesystem::current_path(dir_);
  WriteAll(Path("qlf_04.qlf"), "5#Штырь#3\r\n");
  base.AddPoint("1", 0, 0, pkUser);
  base.AddPoint("2", 0, 0, pkUser);
  base.AddPoint("3", 0, 0, pkUser);
  std::vector<TFODObject> objects(2, Owned());
  // Point 1 is a mark of both objects, with code 5 in the first and 6 in the second, and the file
  // shows the first: the table turns 5 into 3. Point 2 has code 6, which the table lacks, and gets
  // -1. Point 3 is no object's mark and gets 1.
  objects[0].Marks = {"1", "2"};
  objects[0].MarkCodes = {5, 6};
  objects[1].Marks = {"1"};
  objects[1].MarkCodes = {6};
  TFODFiles files = BuildFODFiles(Work(), {}, objects);
  EXPECT_TRUE(files.Problem.empty());
  EXPECT_NE(files.Topo.find("[ 1 0.00 0.00 [ 7 ] [ 1 ] [ 3  ] ]\r\n[ 2 0.00 0.00 [ 7 ] [ 1 ] [ -1  ] ]\r\n"
                            "[ 3 0.00 0.00 [ 7 ] [ 1 ] [ 1  ] ]\r\n]\r\n\r\n_ОБЪЕКТ = [ "),
            std::string::npos);
  EXPECT_EQ(files.Notes.size(), 2u);  // each object's empty protocol

  // The pair still reads; its objects are passed over and said so.
  WriteAll(Path("o.fo3"), files.Topo);
  TDataTable b;
  TMessageLog l;
  TFieldBook fb(nullptr, &b, &l);
  TExchangeWork w = Work();
  // The file is read into a separate base, book and log, so the messages counted below come from
  // this import alone.
  w.Base = &b, w.Book = &fb, w.Log = &l;
  { TFODAnalyser a(w, Path("o.fo3").c_str(), 3); EXPECT_TRUE(a.Succeeded()); }
  int skipped = 0;
  for (int i = 0; i < l.Count(); ++i)
    skipped += l.Text(i) == "Земельный объект пропущен: эта версия программы не принимает земельные объекты";
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(l.Text(l.Count() - 1), "Импорт файла-топорегистра ФОДа прошел успешно");

  // One object without a land user stops the whole export, although the first object is still
  // complete; the problem text names the second by its number.
  objects[1].LandUserIndex = -1;
  files = BuildFODFiles(Work(), {}, objects);
  std::filesystem::current_path(saved);
  EXPECT_EQ(files.Problem, "Не определен землевладелец по объекту 2");
}

TEST_F(ExchangeTest, ObjectsReadBackAsFarAsTheFileCarriesThem) {
  for (const char* name : {"10", "11", "12", "13"}) base.AddPoint(name, 1, 2, pkUser);
  // A point the coordinate table leaves out, before the points the objects
  // name: their references still name them.
  base.AddPoint("1", 1, 2, pkUser);
  base.Points[base.FindPoint("1")].Y = std::nan("");
  // With one natural person and one firm in the registers, legal person 0 is written as position
  // 1, and the reader has to turn that back into kind 1, index 0.
  auto* person = new TPhisicalSubject;
  phisical.Add(person);
  auto* firm = new TUridicalSubject;
  uridical.Add(firm);
  std::vector<TFODObject> objects(2, Owned());
  TFODObject& o = objects[0];
  o.LandUserKind = 1;
  o.PostIndex = "190000";
  o.Prefix = 7801000;
  o.Geonym = 42;
  // Quotes inside the house text must survive being written within a quoted string.
  o.House = "5 \"А\"";
  o.Lands = {{3, 1234.5678}, {4, 1234567.55}, {5, 14016.25}};
  o.Marks = {"11", "12"};
  o.MarkCodes = {5, 6};
  TFODHouse h;
  h.Points = {"10", "@11", "12"};
  h.Floors = "2";
  h.Material = 3, h.Purpose = 4;
  o.Houses = {h};
  TFODParcel p;
  p.Points = {"13", "10", "11"};
  p.Regime = 1003;
  o.Parcels = {p};
  WriteAll(Path("qlf_04.qlf"), "5#Штырь#3\r\n");
  auto saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  TFODFiles files = BuildFODFiles(Work(), {}, objects);
  std::filesystem::current_path(saved);
  ASSERT_TRUE(files.Problem.empty());
  WriteAll(Path("r.fo3"), files.Topo);

  TDataTable b;
  TMessageLog l;
  TFieldBook fb(nullptr, &b, &l);
  // Empty registers of their own let the import fill the land users from the file, apart from
  // those used for the export.
  TPhisicalRegister pr;
  TUridicalRegister ur;
  std::vector<TFODObject> read;
  TExchangeWork w{nullptr, &b, &fb, &l, &pr, &ur, nullptr, [&](TFODObject& r) { read.push_back(r); }};
  { TFODAnalyser a(w, Path("r.fo3").c_str(), 3); EXPECT_TRUE(a.Succeeded()); }
  // A reference shifted by the left-out point could still hit a wrong row silently, so the names
  // are compared below as well as the log being free of warnings.
  for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(l.Text(i).find("Предупреждение"), std::string::npos) << l.Text(i);
  ASSERT_EQ(read.size(), 2u);
  const TFODObject& r = read[0];
  EXPECT_EQ(r.LandUserKind, 1);
  EXPECT_EQ(r.LandUserIndex, 0);
  EXPECT_EQ(r.PostIndex, "190000");
  EXPECT_EQ(r.Prefix, 7801000);
  EXPECT_EQ(r.Geonym, 42);
  EXPECT_EQ(r.House, o.House);
  // Areas come back as rounded in the file, 1234.5678 as 1234.57, while larger ones keep all
  // digits before the point.
  EXPECT_EQ(r.Lands, (std::vector<std::pair<int, double>>{{3, 1234.57}, {4, 1234567.55}, {5, 14016.25}}));
  EXPECT_EQ(r.Marks, o.Marks);
  EXPECT_EQ(r.MarkCodes, (std::vector<int>{301, 1}));  // code 3 of "qlf_04.qlf"; -1 (not there) gives 1
  EXPECT_EQ(r.ActRepKind, 1);
  ASSERT_EQ(r.Houses.size(), 1u);
  EXPECT_EQ(r.Houses[0].Points, h.Points);
  EXPECT_EQ(r.Houses[0].Floors, "2");
  EXPECT_EQ(r.Houses[0].Material, 3);
  ASSERT_EQ(r.Parcels.size(), 1u);
  // Written as type 2 with regime 3, and joined again into 1003.
  EXPECT_EQ(r.Parcels[0].Regime, 1003);
  EXPECT_EQ(r.Parcels[0].Points, p.Points);
  EXPECT_EQ(read[1].LandUserKind, 2);
}

TEST_F(ExchangeTest, ObjectPositionsOutsideTheTablesGiveWarnings) {
  // The land user table is empty, so no land user position can be found, and the coordinate table
  // has rows 0 to 2, so reference 99 is outside it.
  const std::string table =
      "_ТАБЛИЦА_ЗЕМЛЕПОЛЬЗОВАТЕЛЕЙ = [ ] _ТАБЛИЦА_КООРДИНАТ = [\r\n"
      "[ 10 1 2 [ 7 ] [ 1 ] [ -1 ] ]\r\n[ 11 1 2 [ 7 ] [ 1 ] [ 3 ] ]\r\n[ 12 1 2 [ 7 ] [ 1 ] [ 1 ] ]\r\n]\r\n";
  const std::string object =
      "_ОБЪЕКТ = [ _ИДЕНТИФИКАЦИЯ_ОБЪЕКТА = [ 4 [ \"\" 1 \"\" 1 \"\" 1 \"\" 1 \"\" 1 \"\" \"\" ] ]\r\n"
      "_ОПИСЬ_ДОКУМЕНТОВ = [ \"План\" ] _ЭКСПЛИКАЦИЯ_ЗЕМЕЛЬ = [ ]\r\n"
      "_АКТ_СДАЧИ_МЗ = [ [ 0 1 99 ] _СДАЛ = \"\" _ПРИНЯЛ = [ 0 -1 ] ]\r\n"
      "_ПРОТОКОЛ_СОГЛАСОВАНИЯ = [ _СДЕЛАЛ = \"\" ]\r\n"
      "_УЧАСТОК = [ _ТИП = 3 _РЕЖИМ = [ 5 ] _ФУНКЦИЯ = [ 1 ] _КОНТУР = [ 0 [ 1 ] 2 99 ] _ПЛОЩАДЬ = 10.5 ]\r\n"
      "_СДЕЛАЛ = \"\" _ПРОВЕРИЛ = \"\" ]";
  WriteAll(Path("w.fo3"), Topo(table + object));
  std::vector<TFODObject> read;
  TExchangeWork w = Work();
  w.ObjectSink = [&](TFODObject& r) { read.push_back(r); };
  { TFODAnalyser a(w, Path("w.fo3").c_str(), 3); EXPECT_TRUE(a.Succeeded()); }
  for (const char* warning : {"Предупреждение: не удается найти землевладельца объекта в таблице землепользователей",
                              "Предупреждение: не удается найти межевой номер 99 в таблице координат",
                              "Предупреждение: не удается найти землевладельца в таблице землепльзователей",
                              "Предупреждение: не удается найти представителя в таблице землепльзователей",
                              "Предупреждение:Недопустимое значение типа режима участка 1",
                              "Предупреждение: не удается найти точку контура номер 99 в таблице координат",
                              "Площадь участка 1 объекта 1 составляет 10.5 кв.м."})
    EXPECT_TRUE(HasMessage(warning)) << warning;
  ASSERT_EQ(read.size(), 1u);
  const TFODObject& r = read[0];
  EXPECT_EQ(r.LandUserIndex, -1);
  // A reference that is not found leaves an empty name in its place, with code -1, so Marks and
  // MarkCodes stay in step. The contour does the same, and the brackets around 1 come back as the
  // @ before 11.
  EXPECT_EQ(r.Marks, (std::vector<std::string>{"10", "11", ""}));
  EXPECT_EQ(r.MarkCodes, (std::vector<int>{1, 301, -1}));
  EXPECT_EQ(r.ActLandUserKind, 0);
  ASSERT_EQ(r.Parcels.size(), 1u);
  // Type 3 is not accepted, so the regime 5 beside it is dropped and -1 is stored.
  EXPECT_EQ(r.Parcels[0].Regime, -1);
  EXPECT_EQ(r.Parcels[0].Points, (std::vector<std::string>{"10", "@11", "12", ""}));
}

namespace {

TEST_F(ExchangeTest, PointsPastTheLimitAreNamedAndPersonsCountedAndNamedByNobody) {
  std::string table = "_ТАБЛИЦА_ЗЕМЛЕПОЛЬЗОВАТЕЛЕЙ = [\r\n";
  // The loop runs up to and including the limit, giving one person too many: u10000, at position
  // 10000.
  for (uint32_t i = 0; i <= MaxLandUsers; ++i) table += "_ЮР_ЛИЦО = [ u" + std::to_string(i) + " u 1 \"\" \"\" ]\r\n";
  table += "]\r\n_ТАБЛИЦА_КООРДИНАТ = [\r\n[ 0001 1 2 [ 7 ] [ 1 ] [ 1 ] ]\r\n[ 11 1 2 [ 7 ] [ 1 ] [ 1 ] ]\r\n"
           "[ 12 1 2 [ 9 ] [ 1 ] [ 1 ] ]\r\n]\r\n";
  // The base has room for one new point; 0001 is there and is replaced.
  for (int i = 1; i < TDataTable::MaxPoints; ++i) {
    char name[12];
    std::snprintf(name, sizeof name, "%04d", i);
    // Names 0001 to 9999 leave one free place. Point 11 takes it, since its name differs from
    // 0011, and 12 finds no room.
    base.AddPoint(name, 0, 0, pkSource);
  }
  // Position 10000 points at the person who was not added, and 9999 at the last who was. The
  // object's land user and the act's must therefore come back unset, not moved to a neighbour,
  // while the representative keeps legal person 9999.
  const std::string object =
      "_ОБЪЕКТ = [ _ИДЕНТИФИКАЦИЯ_ОБЪЕКТА = [ 10000 [ \"\" 1 \"\" 1 \"\" 1 \"\" 1 \"\" 1 \"\" \"\" ] ]\r\n"
      "_ОПИСЬ_ДОКУМЕНТОВ = [ ] _ЭКСПЛИКАЦИЯ_ЗЕМЕЛЬ = [ ]\r\n"
      "_АКТ_СДАЧИ_МЗ = [ [ ] _СДАЛ = \"\" _ПРИНЯЛ = [ 10000 9999 ] ]\r\n"
      "_ПРОТОКОЛ_СОГЛАСОВАНИЯ = [ _СДЕЛАЛ = \"\" ]\r\n"
      "_СДЕЛАЛ = \"\" _ПРОВЕРИЛ = \"\" ]";
  WriteAll(Path("many.fo3"), Topo(table + object));
  std::vector<TFODObject> read;
  TExchangeWork w = Work();
  w.ObjectSink = [&](TFODObject& r) { read.push_back(r); };
  { TFODAnalyser a(w, Path("many.fo3").c_str(), 3); EXPECT_TRUE(a.Succeeded()); }
  EXPECT_EQ(uridical.Count(), int(MaxLandUsers));
  EXPECT_TRUE(HasMessage("Внимание! Не добавлено землепользователей: 1 (в реестре может быть не более 10000 лиц "
                         "каждого вида); у объектов, ссылающихся на них, землепользователь не указан."));
  EXPECT_TRUE(HasMessage("Внимание! Не добавлено точек: 1 (в базе может быть не более 10000 точек): 12."));
  EXPECT_EQ(base.Count, TDataTable::MaxPoints);
  EXPECT_GE(base.FindPoint("11"), 0);
  EXPECT_LT(base.FindPoint("12"), 0);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].LandUserKind, 0);
  EXPECT_EQ(read[0].LandUserIndex, -1);
  EXPECT_EQ(read[0].ActLandUserKind, 0);
  EXPECT_EQ(read[0].ActLandUserIndex, -1);
  EXPECT_EQ(read[0].ActRepKind, 1);
  EXPECT_EQ(read[0].ActRepIndex, 9999);
}

}  // namespace
