#include "datatable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pstream.h"
#include "scripted.h"

namespace {

// The list window as a plain vector of lines.
struct Lines : TDataTableLines {
  std::vector<std::string> v;
  void LineInserted(int i, const std::string& s) override { v.insert(v.begin() + i, s); }
  void LineReplaced(int i, const std::string& s) override { v.at(i) = s; }
  void LineDeleted(int i) override { v.erase(v.begin() + i); }
  void LinesCleared() override { v.clear(); }
  void LinesRebuilt(const std::vector<TLineAfter>& lines) override {
    std::vector<std::string> after;
    for (const TLineAfter& l : lines) after.push_back(l.Text.empty() ? v.at(size_t(l.Was)) : l.Text);
    v = after;
  }
};

std::vector<std::string> Names(const TDataTable& t) {
  std::vector<std::string> r;
  for (int i = 0; i < t.Count; ++i) r.push_back(t.Points[i].Name);
  return r;
}

std::vector<int> Kinds(const TDataTable& t) {
  std::vector<int> r;
  for (int i = 0; i < t.Count; ++i) r.push_back(t.Points[i].Kind);
  return r;
}

// Lines and records agree, and every record is found where it stands.
void ExpectConsistent(const TDataTable& t, const Lines& lines) {
  ASSERT_EQ(static_cast<int>(lines.v.size()), t.Count);
  for (int i = 0; i < t.Count; ++i) {
    EXPECT_NE(lines.v[i].find(t.Points[i].Name), std::string::npos) << i;
    EXPECT_EQ(t.FindPoint(t.Points[i].Name), i) << t.Points[i].Name;
    if (i > 0) {
      EXPECT_LT(std::strcmp(t.Points[i - 1].Name, t.Points[i].Name), 0) << i;
    }
  }
}

// A stored base record in the layout of the work file, written by hand.
struct StoredPoint {
  std::string name;
  double x, y;
  int kind;
};

std::string BaseRecord(int count, const std::vector<StoredPoint>& pts) {
  opstream os;
  for (int w : {10, 1, 2, 300, 200, 1, 0}) os.writeWord16(static_cast<uint16_t>(w));
  os.writeWord16(static_cast<uint16_t>(count));
  for (const auto& p : pts) {
    os.writeString(p.name);
    os.writeDouble(p.x);
    os.writeDouble(p.y);
    os.writeWord16(static_cast<uint16_t>(p.kind));
  }
  return os.data().substr(2);  // the reader starts after the type word
}

}  // namespace

TEST(DataTable, EmptyAndSingleSearch) {
  TDataTable t;
  ASSERT_EQ(t.Capacity, 10000);
  EXPECT_EQ(t.FindPoint("1"), -1);
  EXPECT_EQ(t.FindInsertPos("1"), 0);
  ASSERT_EQ(t.AddPoint("5", 1, 1, pkSource), 1);
  EXPECT_EQ(t.FindInsertPos("4"), 0);
  EXPECT_EQ(t.FindInsertPos("6"), 1);
  EXPECT_EQ(t.FindInsertPos("5"), -1);
  EXPECT_EQ(t.FindPoint("5"), 0);
}

TEST(DataTable, ByteOrderOfNumbers) {
  TDataTable t;
  Lines lines;
  t.SetLines(&lines);
  // Added out of order; Cyrillic letters are bytes above 127 in the code page.
  for (const char* n : {"Пункт", "2", "A", "10", "1", "a", "Б1", "100"}) ASSERT_EQ(t.AddPoint(n, 1, 1, pkSource), 1);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"1", "10", "100", "2", "A", "a", "Б1", "Пункт"}));
  ExpectConsistent(t, lines);
  for (const char* n : {"0", "11", "3", "B", "Я", "Б"}) EXPECT_EQ(t.FindPoint(n), -1) << n;
}

TEST(DataTable, SearchNeverMisses) {
  // Numbers that are prefixes of each other, in shuffled order, half deleted again.
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) names.push_back(std::to_string(i % 200) + std::string(i / 200, 'a'));
  std::mt19937 rng(7);
  std::shuffle(names.begin(), names.end(), rng);
  TDataTable t;
  Lines lines;
  t.SetLines(&lines);
  for (const auto& n : names) ASSERT_EQ(t.AddPoint(n.c_str(), 1, 1, pkUser), 1);
  for (size_t i = 0; i < names.size(); i += 2) ASSERT_GE(t.DeletePoint(names[i].c_str()), 0);
  ExpectConsistent(t, lines);
  for (size_t i = 0; i < names.size(); ++i) {
    const char* n = names[i].c_str();
    if (i % 2) continue;
    EXPECT_EQ(t.FindPoint(n), -1) << n;
    int pos = t.FindInsertPos(n);
    ASSERT_GE(pos, 0) << n;
    if (pos > 0) {
      EXPECT_LT(std::strcmp(t.Points[pos - 1].Name, n), 0) << n;
    }
    if (pos < t.Count) {
      EXPECT_GT(std::strcmp(t.Points[pos].Name, n), 0) << n;
    }
  }
}

TEST(DataTable, Rounding) {
  struct Case {
    int kind;
    double in, out;
  } cases[] = {
      {pkSource, 12.3456, 12.3456}, {pkControl, 12.3456, 12.35},     {pkCoordinated, 0.004, 0},
      {pkUser, -0.006, -0.01},      {pkControl, -0.004, 0},          {pkControl, 0.005, 0.01},
      {pkUser, -0.005, 0},          {pkControl, 6543210.987, 6543210.99},
      {pkControl, -1e9, -1e9},  // the farthest a point may lie
  };
  for (const Case& c : cases) {
    TDataTable t;
    ASSERT_EQ(t.AddPoint("1", c.in, c.in, c.kind), 1);
    EXPECT_EQ(t.Points[0].X, c.out) << c.kind << " " << c.in;
    EXPECT_EQ(t.Points[0].Y, c.out) << c.kind << " " << c.in;
  }
  EXPECT_EQ(RoundToCm(1e307), 1e307);  // too large for centimetres: kept, not made infinite
}

TEST(DataTable, NameLengthAndCapacity) {
  TDataTable t;
  EXPECT_EQ(t.AddPoint("", 1, 1, pkUser), 0);
  EXPECT_EQ(t.AddPoint(nullptr, 1, 1, pkUser), 0);
  EXPECT_EQ(t.AddPoint(std::string(21, '7').c_str(), 1, 1, pkUser), 0);
  EXPECT_EQ(t.AddPoint("1", std::nan(""), 1, pkSource), 0);
  EXPECT_EQ(t.AddPoint("1", 1, -HUGE_VAL, pkControl), 0);
  EXPECT_EQ(t.AddPoint("1", 1e20, 1, pkSource), 0);
  EXPECT_EQ(t.AddPoint("1", 1, -1000000000.01, pkUser), 0);
  EXPECT_EQ(t.Count, 0);
  EXPECT_EQ(t.AddPoint(std::string(20, '7').c_str(), 1, 1, pkUser), 1);
  EXPECT_STREQ(t.Points[0].Name, std::string(20, '7').c_str());
  // A number a work holds is stored as it is, also one with a control
  // character an earlier version let in: the doors refuse those, not the base.
  for (const char* name : {"1\t2", "1\r", "\n1", "1\x7f", "\x1f"}) {
    EXPECT_EQ(t.AddPoint(name, 1, 1, pkControl), 1) << name;
    EXPECT_GE(t.FindPoint(name), 0) << name;
    EXPECT_FALSE(PointProblem(name, 1, 1).empty()) << name;
    EXPECT_EQ(CoordinatesProblem(name, 1, 1), "") << name;
  }

  TDataTable full;
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(full.AddPoint(std::to_string(i).c_str(), i, i, pkSource), 1);
  EXPECT_EQ(full.AddPoint("x", 1, 1, pkSource), 0);
  EXPECT_EQ(full.Count, 10000);
  EXPECT_EQ(full.AddPoint("17", 5, 5, pkControl), 1) << "a full base still replaces";
}

TEST(DataTable, UserReplacementAsks) {
  TDataTable t;
  Lines lines;
  t.SetLines(&lines);
  t.AddPoint("7", 100, 200, pkSource);
  t.AddPoint("8", 300, 400, pkSource);
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDNO).Answer(ModalKind::MessageBox, IDYES);

  EXPECT_EQ(t.AddPoint("7", 1.234, 2.345, pkUser), 0);
  EXPECT_EQ(t.Points[0].X, 100);
  EXPECT_EQ(t.Points[0].Kind, pkSource);
  std::string before = lines.v[0];

  EXPECT_EQ(t.AddPoint("7", 1.234, 2.345, pkUser), 1);
  EXPECT_EQ(t.Points[0].X, 1.23);
  EXPECT_EQ(t.Points[0].Y, 2.35);
  EXPECT_EQ(t.Points[0].Kind, pkUser);
  EXPECT_NE(lines.v[0], before);
  EXPECT_EQ(lines.v[0], "                   7\t\t      1.23\t\t      2.35\t\t 3");
  EXPECT_EQ(lines.v.size(), 2u);

  ASSERT_EQ(user.Asked().size(), 2u);
  const ModalRequest& q = user.Asked()[0];
  EXPECT_EQ(q.caption, "Orvena");
  EXPECT_EQ(q.flags, unsigned(MB_YESNO));
  EXPECT_EQ(q.text,
            "Внимание, подтвердите изменение координат точки 7,\r\n"
            "старые координаты точки - X = 100.00 Y = 200.00,\r\n"
            "новые координаты - X = 1.23 Y = 2.35");

  // Computed kinds replace without a question (the answerer fails on any).
  EXPECT_EQ(t.AddPoint("7", 5, 6, pkControl), 1);
  EXPECT_EQ(t.Points[0].Kind, pkControl);
}

TEST(DataTable, BoundingBox) {
  TDataTable t;
  t.AddPoint("1", -50, -60, pkSource);  // a new table takes its first point, negative or not
  EXPECT_EQ(t.MaxX, -50);
  EXPECT_EQ(t.MinY, -60);
  t.AddPoint("2", 10, 20, pkSource);
  t.AddPoint("3", 0, 0, pkSource);
  EXPECT_EQ(t.MaxX, 10);
  EXPECT_EQ(t.MaxY, 20);
  // Replacing the point on the edge shrinks the box; an inner one only grows it.
  t.AddPoint("2", 5, 5, pkSource);
  EXPECT_EQ(t.MaxX, 5);
  EXPECT_EQ(t.MaxY, 5);
  t.AddPoint("3", 1, 1, pkSource);
  EXPECT_EQ(t.MinX, -50);
  EXPECT_EQ(t.MaxX, 5);

  for (const char* n : {"1", "2", "3"}) t.DeletePoint(n);
  EXPECT_EQ(t.MaxX, 0);
  EXPECT_EQ(t.MinY, 0);
  t.AddPoint("9", 6000, 7000, pkSource);
  EXPECT_EQ(t.MaxX, 6000);
  EXPECT_EQ(t.MaxY, 7000);
  EXPECT_EQ(t.MinX, 6000);
  EXPECT_EQ(t.MinY, 7000);
}

TEST(DataTable, Deletion) {
  TDataTable t;
  Lines lines;
  t.SetLines(&lines);
  const char* names[] = {"1", "2", "3", "4", "5"};
  int kinds[] = {pkSource, pkControl, pkCoordinated, pkUser, pkControl};
  for (int i = 0; i < 5; ++i) t.AddPoint(names[i], i + 1, i + 1, kinds[i]);
  EXPECT_EQ(t.DeletePoint("9"), -1);
  EXPECT_EQ(t.DeleteCalculated(), 1);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(Kinds(t), (std::vector<int>{pkSource, pkUser}));
  ExpectConsistent(t, lines);
  EXPECT_EQ(t.MaxX, 4);
  EXPECT_EQ(t.DeletePoint("1"), 0);  // any kind goes
  EXPECT_EQ(Names(t), (std::vector<std::string>{"4"}));
  ExpectConsistent(t, lines);
}

// What an import takes back: within one change of many points the lines
// whose points come back as the window listed them stay as they were drawn
// (here, as read from a work file), whether the import changed the table or
// only put its points again; a point put before the state was taken shows
// as put.
TEST(DataTable, APutBackStateLeavesTheLinesOfPointsThatCameBack) {
  for (const bool changed : {true, false}) {
    SCOPED_TRACE(changed ? "changed" : "put again");
    TDataTable t;
    for (const char* name : {"1", "2", "3"}) t.AddPoint(name, 10, 20, pkControl);
    Lines lines;
    t.SetLines(&lines);
    for (int i = 0; i < t.Count; ++i) lines.v.push_back(t.LineText(i, true));
    const std::vector<std::string> loaded = lines.v;
    {
      TDataTable::TChanges changes(t);
      t.AddPoint("3", 10, 20, pkControl);
      const TDataTable::TState state = t.State();
      t.AddPoint("1", 10, 20, pkControl);
      if (changed) {
        t.AddPoint("2", 11, 20, pkCoordinated);
        t.AddPoint("4", 12, 20, pkCoordinated);
      }
      t.PutBack(state);
    }
    EXPECT_EQ(lines.v[0], loaded[0]);
    EXPECT_EQ(lines.v[1], loaded[1]);
    EXPECT_EQ(lines.v[2], t.LineText(2));
    ExpectConsistent(t, lines);
  }
}

// The followers hear of a change of many points once, and not at all when
// the base ends as the change found it: an import that failed and put back
// what it read changed nothing that a window shows.
TEST(DataTable, ChangesThatEndWhereTheyBeganTellTheFollowersNothing) {
  TDataTable t;
  for (const char* name : {"1", "2"}) t.AddPoint(name, 10, 20, pkControl);
  int told = 0;
  t.Changed = [&] { ++told; };
  for (const bool back : {true, false}) {
    SCOPED_TRACE(back ? "put back" : "kept");
    told = 0;
    {
      TDataTable::TChanges changes(t);
      const TDataTable::TState state = t.State();
      t.AddPoint("3", 11, 21, pkControl);
      t.AddPoint("1", 12, 22, pkCoordinated);
      t.DeletePoint("2");
      if (back) t.PutBack(state);
    }
    EXPECT_EQ(told, back ? 0 : 1);
  }
}

TEST(DataTableRecord, FullBaseRoundTripsByteForByte) {
  TDataTable t;
  t.Placement = {10, -20, -5, 640, 480, 1, fsMinimized};
  for (int i = 0; i < 10000; ++i) {
    std::string name = (i % 3 ? "Т" : "") + std::to_string(i * 7919 % 100000);
    t.AddPoint(name.c_str(), 1e6 + i * 0.123, -i * 1.5, i % 4);
  }
  t.AddPoint("x", NoValue, 1, pkSource);
  ASSERT_EQ(t.Count, 10000) << "the last one does not fit";
  opstream first;
  t.Write(first);

  ipstream in(first.data().substr(2));
  TDataTable back;
  Lines lines;
  back.SetLines(&lines);
  ASSERT_EQ(back.Read(in, 11), 0);
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_FALSE(back.Repair.Resorted);
  EXPECT_EQ(back.Repair.Dropped, 0);
  EXPECT_EQ(back.Placement.X, -20);
  EXPECT_EQ(back.Placement.State, fsMinimized);
  opstream second;
  back.Write(second);
  EXPECT_EQ(first.data(), second.data());
  ExpectConsistent(back, lines);
  EXPECT_EQ(lines.v[0].find('\t'), 15u) << "loaded lines pad to 15";
}

TEST(DataTableRecord, Version9KeepsStoredValues) {
  // Spaces leave the numbers; an all-space number is skipped; nothing is rounded.
  std::string rec = BaseRecord(3, {{"1 5", 1.2345, 2, pkUser}, {"   ", 9, 9, pkUser}, {"2", -3, 4, pkControl}});
  ipstream in(rec);
  TDataTable t;
  Lines lines;
  t.SetLines(&lines);
  ASSERT_EQ(t.Read(in, 9), 0);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"15", "2"}));
  EXPECT_EQ(t.Points[0].X, 1.2345);
  EXPECT_EQ(lines.v[0], "             15\t\t      1.23\t\t      2.00\t\t 3");
  EXPECT_EQ(t.MinX, -3);
  EXPECT_EQ(t.MaxX, 1.2345);
}

TEST(DataTableRecord, Version8GoesThroughAddPoint) {
  std::string rec = BaseRecord(3, {{"2", 1.2345, 2, pkUser}, {"1", 5, 5, pkSource}, {"1 0", 7.777, 8, pkControl}});
  for (int version : {8, 7}) {
    ipstream in(rec);
    TDataTable t;
    ASSERT_EQ(t.Read(in, version), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"1", "10", "2"}));
    EXPECT_EQ(t.Points[2].X, 1.23);
    EXPECT_EQ(t.Points[1].X, 7.78);
  }
}

// The replacement questions of an old base wait until the reader says so;
// then they are asked in file order against the values then stored, so the
// answers give what asking during the read would have given.
TEST(DataTableRecord, Version8AsksItsQuestionsOnlyAfterTheRead) {
  std::string rec = BaseRecord(6, {{"7", 1, 1, pkSource}, {"7", 2, 2, pkUser}, {"8", 3, 3, pkUser},
                       {"8", 4, 4, pkUser},   {"8", 5, 5, pkControl}, {"7", 6, 6, pkUser}});
  ScriptedAnswerer user;  // any question during the read fails the test
  ipstream in(rec);
  TDataTable t;
  ASSERT_EQ(t.Read(in, 8), 0);
  EXPECT_TRUE(user.Asked().empty());
  EXPECT_EQ(t.DeferredReplacements(), 2) << "the question for 8 was overtaken by its computed point";
  EXPECT_EQ(t.Points[0].X, 1);
  EXPECT_EQ(t.Points[1].X, 5);

  user.Answer(ModalKind::MessageBox, IDYES).Answer(ModalKind::MessageBox, IDNO);
  EXPECT_EQ(t.AskDeferredReplacements(), 2);
  ASSERT_EQ(user.Asked().size(), 2u);
  EXPECT_NE(user.Asked()[0].text.find("X = 1.00 Y = 1.00,\r\nновые координаты - X = 2.00"), std::string::npos);
  EXPECT_NE(user.Asked()[1].text.find("X = 2.00 Y = 2.00,\r\nновые координаты - X = 6.00"), std::string::npos);
  EXPECT_EQ(t.Points[0].X, 2);
  EXPECT_EQ(t.Points[0].Kind, pkUser);
  EXPECT_EQ(t.AskDeferredReplacements(), 0);

  // A damaged record later in the base leaves nothing to ask.
  std::string cut = rec.substr(0, rec.size() - 3);
  ipstream bad(cut);
  TDataTable u;
  EXPECT_EQ(u.Read(bad, 8), -1);
  EXPECT_EQ(u.DeferredReplacements(), 0);
}

TEST(DataTableRecord, BrokenOrderAndDuplicatesRepaired) {
  std::string rec = BaseRecord(6, {{"3", 3, 3, pkSource},
                                   {"1", 1, 1, pkSource},
                                   {"3", 33, 33, pkUser},
                                   {"2", 2, 2, pkSource},
                                   {"1", 11, 11, pkUser},
                                   {"1", 111, 111, pkUser}});
  ipstream in(rec);
  TDataTable t;
  Lines lines;
  t.SetLines(&lines);
  ASSERT_EQ(t.Read(in, 10), 0);
  EXPECT_TRUE(t.Repair.Resorted);
  EXPECT_EQ(t.Repair.Dropped, 3);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(t.Points[0].X, 1) << "the first in file order stays";
  EXPECT_EQ(t.Points[2].X, 3);
  ExpectConsistent(t, lines);
  EXPECT_EQ(t.MaxX, 3);

  ipstream dupOnly(BaseRecord(2, {{"1", 1, 1, 0}, {"1", 2, 2, 0}}));
  ASSERT_EQ(t.Read(dupOnly, 11), 0);
  EXPECT_FALSE(t.Repair.Resorted);
  EXPECT_EQ(t.Repair.Dropped, 1);
  ExpectConsistent(t, lines);
}

TEST(DataTableRecord, DamagedRecordsRefused) {
  std::vector<StoredPoint> one = {{"1", 1, 1, 0}};
  struct Case {
    const char* what;
    std::string rec;
  } cases[] = {
      {"12000 points", BaseRecord(12000, one)},
      {"-5 points", BaseRecord(-5, one)},
      {"count beyond the bytes", BaseRecord(500, one)},
      {"21-character number", BaseRecord(1, {{std::string(21, '1'), 1, 1, 0}})},
      {"long number with spaces", BaseRecord(1, {{std::string(15, '1') + "      ", 1, 1, 0}})},
  };
  for (const Case& c : cases) {
    for (int version : {11, 9, 8}) {
      ipstream in(c.rec);
      TDataTable t;
      Lines lines;
      t.SetLines(&lines);
      EXPECT_EQ(t.Read(in, version), -1) << c.what << " v" << version;
      EXPECT_FALSE(in.good()) << c.what;
      EXPECT_EQ(t.Count, 0) << c.what;
      EXPECT_TRUE(lines.v.empty()) << c.what;
    }
  }
}

TEST(DataTableRecord, TruncatedAtEveryByte) {
  std::string rec = BaseRecord(3, {{"1", 1, 1, 0}, {"Пункт 2", 2, 2, 3}, {"3", 3, 3, 1}});
  {
    ipstream whole(rec);
    TDataTable t;
    ASSERT_EQ(t.Read(whole, 11), 0);
  }
  for (size_t cut = 0; cut < rec.size(); ++cut) {
    for (int version : {11, 8}) {
      ipstream in(rec.substr(0, cut));
      TDataTable t;
      EXPECT_EQ(t.Read(in, version), -1) << cut;
      EXPECT_FALSE(in.good()) << cut;
      EXPECT_EQ(t.Count, 0) << cut;
    }
  }
}

namespace {

// The user fills the coordinate-entry dialog and presses OK.
ModalAnswer Types(const char* number, const char* x, const char* y) {
  return [=](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10048);
    auto* xfer = static_cast<TCoordinateEnterXfer*>(r.object);
    EXPECT_STREQ(xfer->Number, "");
    // A long text fills its whole field, without a zero.
    auto fill = [](char* field, size_t room, const char* text) {
      std::memcpy(field, text, std::min(room, std::strlen(text) + 1));
    };
    fill(xfer->Number, sizeof xfer->Number, number);
    fill(xfer->X, sizeof xfer->X, x);
    fill(xfer->Y, sizeof xfer->Y, y);
    return IDOK;
  };
}

}  // namespace

TEST(DataTableCommands, AddPointByHand) {
  TDataTable t;
  t.CmAddPoint();  // no window, no dialog
  Lines lines;
  t.SetLines(&lines);
  ScriptedAnswerer user;
  // Refused, nothing added: a zero as before, a text that is no number with
  // the field named, a name with a control character.
  const struct { const char* name; const char* x; const char* y; const char* message; } bad[] = {
      {"5", "0", "10", "Неверный ввод"},
      {"5", "10", "0,00", "Неверный ввод"},
      {"5", "abc", "10", "В поле \"X\" должно быть число"},
      {"5", "", "10", "В поле \"X\" должно быть число"},
      {"5", "10", "-7e1xyz", "В поле \"Y\" должно быть число"},
      {"5", "7,5м", "10", "В поле \"X\" должно быть число"},
      {"5", "10", "-9999999999", "Точка 5: координата Y = -9999999999.00 не может быть принята (допустимо не более "
                                 "1000000000 м по модулю)."},
      {"P1\t1.2345", "10", "10", "Номер точки \"P1...\" не принят: в нём табуляция (код 9). Номер точки пишется "
                                 "одной строкой видимых знаков."},
      {"К7\x01", "10", "10", "Номер точки \"К7...\" не принят: в нём управляющий символ (код 1). Номер точки "
                            "пишется одной строкой видимых знаков."},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(std::string(b.name) + " " + b.x + " / " + b.y);
    user.Answer(ModalKind::Dialog, Types(b.name, b.x, b.y)).Answer(ModalKind::MessageBox, IDOK);
    const size_t asked = user.Asked().size();
    t.CmAddPoint();
    ASSERT_EQ(user.Asked().size(), asked + 2);
    EXPECT_EQ(user.Asked()[asked + 1].text, b.message);
    EXPECT_EQ(user.Asked()[asked + 1].caption, "Orvena");
  }
  user.Answer(ModalKind::Dialog, IDCANCEL);
  t.CmAddPoint();
  EXPECT_EQ(t.Count, 0);
  user.Answer(ModalKind::Dialog, Types(" 1 5", " 100.456", "-7,5"));
  t.CmAddPoint();
  user.Answer(ModalKind::Dialog, Types("123456789012345678901234", "1", "1"));
  t.CmAddPoint();  // the field holds 20 characters and keeps them
  ASSERT_EQ(t.Count, 2);
  EXPECT_STREQ(t.Points[0].Name, "12345678901234567890");
  EXPECT_STREQ(t.Points[1].Name, "15");
  EXPECT_EQ(t.Points[1].X, 100.46);
  EXPECT_EQ(t.Points[1].Y, -7.5);
  EXPECT_EQ(t.Points[1].Kind, pkUser);
}

// A point given by hand where a computed point lies makes it the user's
// without a question; a source point stays one; another place still asks.
TEST(DataTableCommands, AGivenPointWhereAComputedPointLiesBecomesTheUsers) {
  TDataTable t;
  Lines lines;
  t.SetLines(&lines);
  t.AddPoint("1", 6100.125, 10, pkSource);
  t.AddPoint("2", 20.25, 30.5, pkControl);
  t.AddPoint("3", 40, 50, pkCoordinated);
  t.AddPoint("4", 60, 70, pkControl);
  ScriptedAnswerer user;
  EXPECT_EQ(t.AddGivenPoint("1", 6100.12, 10), 1);
  EXPECT_EQ(t.AddGivenPoint("2", 20.254, 30.5), 1);
  EXPECT_EQ(t.AddGivenPoint("3", 40, 50), 1);
  EXPECT_EQ(Kinds(t), (std::vector<int>{pkSource, pkUser, pkUser, pkControl}));
  EXPECT_EQ(t.Points[0].X, 6100.125);
  EXPECT_EQ(t.Points[1].X, 20.25);
  EXPECT_EQ(lines.v[1], "                   2\t\t     20.25\t\t     30.50\t\t 3");
  user.Answer(ModalKind::MessageBox, IDNO);
  EXPECT_EQ(t.AddGivenPoint("4", 60.01, 70), 0);
  EXPECT_EQ(t.Points[3].Kind, pkControl);
  // The add-point dialog gives its point so.
  user.Answer(ModalKind::Dialog, Types("4", "60", "70"));
  t.CmAddPoint();
  EXPECT_EQ(t.Points[3].Kind, pkUser);
  ExpectConsistent(t, lines);
  EXPECT_EQ(user.Pending(), 0u);
}

TEST(DataTableCommands, DeletePointByHand) {
  TDataTable t;
  Lines lines;
  t.SetLines(&lines);
  t.AddPoint("1", 1, 1, pkSource);
  t.AddPoint("15", 2, 2, pkUser);
  ScriptedAnswerer user;
  auto typed = [](const char* text) {
    return [=](ModalRequest& r) {
      std::strcpy(static_cast<char*>(r.object), text);
      return IDOK;
    };
  };
  user.Answer(ModalKind::InputDialog, typed("9")).Answer(ModalKind::MessageBox, IDOK);
  t.CmDeletePoint(-1);
  user.Answer(ModalKind::InputDialog, IDOK).Answer(ModalKind::MessageBox, IDOK);
  t.CmDeletePoint(0);  // the selected source point
  user.Answer(ModalKind::InputDialog, typed(" 1 5 "));
  t.CmDeletePoint(-1);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"1"}));
  ExpectConsistent(t, lines);

  const auto& asked = user.Asked();
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[0].caption, "База");
  EXPECT_EQ(asked[0].text, "Введите номер удаляемой точки");
  EXPECT_EQ(asked[1].text, "Такого пункта нет");
  EXPECT_EQ(asked[1].caption, "");
  EXPECT_EQ(asked[3].text, "Вы не можете удалить исходный пункт");
  EXPECT_EQ(asked[3].caption, "");
}
