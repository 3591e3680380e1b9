// Land objects without windows: their records in every version, the person
// references, the address text, the documents' fills and typed cells.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

#include "datatable.h"
#include "landobject.h"
#include "pstream.h"
#include "qtfixture.h"
#include "scripted.h"

namespace {

// Builds land objects on an in-memory host, turns them into bytes with Record and reads them back
// through Reading, comparing bytes, person references and rows; the document tests call the fills
// and cell edits directly. Host carries the state these steps share: a test sets the registers,
// points, directory or code before the call that uses them, and looks at the registers and
// messages afterwards. Messages are only collected, so nothing waits for a user. Each test
// declares its Host before its objects, so the pointer they were given outlives them.
struct Host : TObjectHost {
  TDataTable base;
  TPhisicalRegister natural;
  TUridicalRegister legal;
  std::vector<std::string> messages;
  std::string dir, code;
  TDataTable* Base() override { return &base; }
  std::string ClassifierDir() override { return dir; }
  std::string BoundaryCode() override { return code; }
  TPhisicalRegister* PhisicalSubjects() override { return &natural; }
  TUridicalRegister* UridicalSubjects() override { return &legal; }
  void Message(const std::string& text) override { messages.push_back(text); }
};

// The process id in the name keeps test processes running side by side apart. Two instances in one
// process would share the directory, and the first one destroyed would delete the other's files.
class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() / ("orvland_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  // Ends in a slash, so that a file name can be appended directly.
  std::string Dir() const { return path_.string() + "/"; }
  // The stream is a temporary: it is flushed and closed at the end of the statement, so the file
  // is complete before the code under test opens it.
  void Write(const char* name, const std::string& text) const { std::ofstream(path_ / name, std::ios::binary) << text; }

 private:
  std::filesystem::path path_;
};

// The bytes begin with the item's type word, which a reader has to take off before it calls Read.
// The parameter is the common base, so a whole object and a single document are written the same
// way.
std::string Record(TWindowsShell& item) {
  opstream os;
  item.Write(os);
  return os.data();
}

// Reads records (each after its type word) into new objects.
struct Reading {
  ipstream is;
  std::vector<std::unique_ptr<TObject>> objects;
  // Each object gets its place in the reading as its index. Reading stops at the first negative
  // result, and the object that failed stays last in the list, so a test of damaged bytes checks
  // the stream's state and not the number of objects.
  Reading(const std::string& bytes, Host& host, int version, int count = 1) : is(bytes) {
    for (int i = 0; i < count; ++i) {
      is.readWord16();
      objects.push_back(std::make_unique<TObject>(nullptr, i, &host));
      if (objects.back()->Read(is, version) < 0) break;
    }
  }
};

// The array's size is deduced, so a text too long is cut to N - 1 bytes and still ends in a zero.
// It takes arrays only: a plain pointer does not compile.
template <size_t N>
void Set(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text);
}

// The main check is to write, read and write again: equal bytes show that no written field was
// lost or changed, without comparing the fields one by one. Every part and document is therefore
// given values that differ from those of an empty object.
TEST(LandObjectRecord, CurrentRecordsRoundTripByteForByte) {
  Host host;
  for (const char* name : {"ООО Заря", "АО Восход"}) {
    auto* p = new TUridicalSubject;
    Set(p->ShortName, name);
    host.legal.Add(p);
  }
  // Gives the boundary marks' reference to natural person 0 below something to point at; a
  // reference outside its register would not survive the reading.
  host.natural.Add(new TPhisicalSubject);

  // Legal person 1 is the second one added, which is why the caption below names АО Восход.
  TObject a(nullptr, 0, lkUridical, 1, 0, &host);
  auto* h = new THouse(nullptr, 0, &a, 0);
  h->Points = {"1", "2", "3"};
  h->Material = 2;
  h->Floors = "2-этажный";
  a.Houses.push_back(h);
  // The count is a field of its own beside the vector, so whoever adds a part by hand must raise
  // both.
  a.HouseCount = 1;
  auto* c = new TCatalog(nullptr, 0, &a, 0);
  c->Points = {"1", "@4", "5"};
  c->Regime = 1003;
  a.Catalogs.push_back(c);
  a.CatalogCount = 1;
  Set(a.Address->Index, "123456");
  a.Address->Prefix = 2;
  a.Address->Geonym = 7;
  Set(a.Address->House, "5-1");
  Set(a.Address->Text, "ул., Мира, 5-1");
  a.MZDescription->Names = {"12/44"};
  a.MZDescription->Codes = {3};
  a.MZDescription->LandUserKind = lkPhisical;
  a.MZDescription->LandUserIndex = 0;
  a.AreaDescription->Areas = {12.5};
  a.AreaDescription->Codes = {5};
  a.AreaByType->Codes = {8, 9};
  a.AreaByType->Areas = {1.25, 2};
  auto* segment = new TAgreementProtItem;
  Set(segment->Boundary, "1 2 3");
  segment->LandUserKind = lkUridical;
  segment->LandUserIndex = 0;
  a.AgreementProt.Add(segment);
  EXPECT_EQ(a.Caption(), "Объект 1 - АО Восход - ул., Мира, 5-1");

  TObject b(nullptr, 1, 0, -1, 0, &host);
  const std::string bytes = Record(a) + Record(b);
  // An object without parts: N = 0, then the boundary marks (type 16).
  const std::string rb = Record(b);
  // The type word takes 2 bytes and six further words take 12, so the part count lies at offset 14
  // and the next item's type word at 16. The explicit length is needed because the literal starts
  // with a zero byte and would otherwise give an empty string.
  EXPECT_EQ(rb.substr(14, 2), std::string("\x00\x00", 2));
  EXPECT_EQ(rb.substr(16, 2), std::string("\x10\x00", 2));

  Reading r(bytes, host, 11, 2);
  ASSERT_TRUE(r.is.good());
  ASSERT_EQ(r.objects.size(), 2u);
  EXPECT_EQ(Record(*r.objects[0]) + Record(*r.objects[1]), bytes);
  // The parcel must belong to the object just read, not to the one that was written.
  EXPECT_EQ(r.objects[0]->Catalogs[0]->Owner, r.objects[0].get());
  EXPECT_TRUE(host.messages.empty());
  // A new object's documents hold no rows, also after reading.
  TObject& nb = *r.objects[1];
  EXPECT_EQ(nb.MZDescription->RowCount(), 0);
  EXPECT_EQ(nb.AreaDescription->RowCount(), 0);
  EXPECT_EQ(nb.DocumentList->RowCount(), 0);
  EXPECT_EQ(nb.AreaByType->RowCount(), 0);
  // Without a land user the caption has a fixed phrase in the person's place, and an empty address
  // still leaves its separator at the end.
  EXPECT_EQ(nb.Caption(), "Объект 2 - З/п не определен - ");
}

// Works of earlier versions hold one empty row in each document of a new
// object: read from such a work, a document's only row that holds nothing is
// no row, so no report prints it. A row that holds anything stays, and so do
// empty rows beside others. A work of this version keeps every row it holds,
// and its record reads back byte for byte.
TEST(LandObjectRecord, AnOnlyEmptyRowIsNoRowInEarlierVersionsOnly) {
  Host host;
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::vector<int32_t> marks, codes;
    std::vector<double> areas;
    int earlierRows;  // of the statement read as version 10
  } cases[] = {
      {"one empty row each", {""}, {-1}, {-1}, {0.0}, 0},
      {"a key", {""}, {3}, {3}, {0.0}, 1},
      {"an area or a number", {"7"}, {-1}, {-1}, {12.5}, 1},
      {"two empty rows", {"", ""}, {-1, -1}, {-1, -1}, {0.0, 0.0}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TObject o(nullptr, 0, 0, -1, 0, &host);
    o.MZDescription->Names = c.names;
    o.MZDescription->Codes = c.marks;
    // The cast gives both pointers one type, which the braced list needs.
    for (TAreaDescription* d : {o.AreaDescription, static_cast<TAreaDescription*>(o.AreaByType)}) {
      d->Codes = c.codes;
      d->Areas = c.areas;
    }
    // The inventory has only codes to fill here, so whether its row is empty rests on the code
    // alone. In the case with an area of 12.5 and code -1 the statement keeps its row as version
    // 10, while the inventory loses its own.
    o.DocumentList->Codes = c.codes;
    const std::string bytes = Record(o);
    Reading r(bytes, host, 11);
    ASSERT_TRUE(r.is.good());
    TObject& back = *r.objects[0];
    EXPECT_EQ(Record(back), bytes);
    EXPECT_EQ(back.MZDescription->RowCount(), int(c.names.size()));
    EXPECT_EQ(back.AreaByType->RowCount(), int(c.codes.size()));

    TObject earlier(nullptr, 0, 0, -1, 0, &host);
    const bool lone = c.codes.size() == 1 && c.codes[0] == -1;  // the inventory's only row holds nothing
    const struct {
      TObjectDocument *from, *to;
      int rows;
    } documents[] = {{o.AreaDescription, earlier.AreaDescription, c.earlierRows},
                     {o.DocumentList, earlier.DocumentList, lone ? 0 : int(c.codes.size())}};
    for (const auto& d : documents) {
      // Each document is written alone and read as version 10 into an object that has no rows yet,
      // so the resulting row count comes from this reading only.
      ipstream is(Record(*d.from));
      is.readWord16();
      ASSERT_EQ(d.to->Read(is, 10), 0);
      EXPECT_EQ(d.to->RowCount(), d.rows);
    }
  }
}

TEST(LandObjectRecord, DamagedPartsAndReferences) {
  Host host;
  for (int i = 0; i < 2; ++i) host.legal.Add(new TUridicalSubject);
  TObject a(nullptr, 0, lkUridical, 5, 0, &host);  // legal person 5 of 2
  const std::string good = Record(a);

  {
    Reading r(good, host, 11);
    ASSERT_TRUE(r.is.good());
    // A reference outside its register is no damage to the stream: the object is read on, loses
    // its land user and is named in a single message.
    EXPECT_EQ(r.objects[0]->LandUserKind, lkNone);
    EXPECT_EQ(r.objects[0]->LandUserIndex, -1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("Объект 1"), std::string::npos);
  }
  // A part of type 9 and a part count beyond the bytes left.
  std::string part9 = good.substr(0, 14) + std::string("\x01\x00\x09\x00", 4) + good.substr(16);
  // The bytes FF 7F are 32767, low byte first, the largest count that is still positive in a
  // signed 16-bit word. As in the record above, the tail resumes at offset 16, past the original
  // count.
  std::string many = good.substr(0, 14) + std::string("\xff\x7f", 2) + good.substr(16);
  for (const std::string& bytes : {part9, many}) {
    Reading r(bytes, host, 11);
    EXPECT_FALSE(r.is.good());
  }
}

// An object record of versions 8 to 10 with the given land user.
std::string OldObject(int version, const char* fullName, const char* address, const char* shortName, int kind) {
  opstream os;
  // The type word and six zero words put the part count at offset 14, as in current records.
  os.writeWord16(8);
  for (int i = 0; i < 6; ++i) os.writeWord16(0);
  os.writeWord16(0);  // no parts
  // Up to version 7 the address comes before the name, and there is neither a short name nor a
  // kind. The kind of person is thus unknown after reading and has to be asked for.
  if (version <= 7) {
    os.writeString(address);
    os.writeString(fullName);
  } else {
    os.writeString(fullName);
    os.writeString(address);
    os.writeString(shortName);
    os.writeString("");
    os.writeWord32(uint32_t(kind));
  }
  if (version == 10) {
    // Version 10 adds three empty documents in this order: a type word, six zero words and a zero
    // 32-bit word each.
    for (int type : {16, 14, 15}) {
      os.writeWord16(uint16_t(type));
      for (int i = 0; i < 6; ++i) os.writeWord16(0);
      os.writeWord32(0);
    }
  }
  return os.data();
}

// Kind 1 goes to the legal register, 2 to the natural one, and 0 with empty names to neither.
// Indexes count within a register, so the second object refers to natural person 0.
TEST(LandObjectRecord, OldWorksMoveTheirLandUsersIntoTheRegisters) {
  Host host;
  const std::string bytes = OldObject(10, "Общество Заря", "д. 5", "Заря", 1) +
                            OldObject(10, "Иванов Иван", "д. 6", "Иванов", 2) + OldObject(10, "", "д. 7", "", 0);
  Reading r(bytes, host, 10, 3);
  ASSERT_TRUE(r.is.good());
  ASSERT_EQ(host.legal.Count(), 1);
  ASSERT_EQ(host.natural.Count(), 1);
  EXPECT_STREQ(host.legal[0]->FullName, "Общество Заря");
  EXPECT_STREQ(host.natural[0]->ShortName, "Иванов");
  EXPECT_EQ(r.objects[0]->LandUserKind, lkUridical);
  EXPECT_EQ(r.objects[1]->LandUserKind, lkPhisical);
  EXPECT_EQ(r.objects[1]->LandUserIndex, 0);
  EXPECT_EQ(r.objects[2]->LandUserKind, lkNone);
  // The old address moves whole into the house field. The address text stays empty, which is why
  // the caption ends in its separator.
  EXPECT_STREQ(r.objects[1]->Address->House, "д. 6");
  EXPECT_STREQ(r.objects[1]->GetAddress(), "");
  EXPECT_EQ(r.objects[1]->Caption(), "Объект 2 - Иванов - ");

  // Saved again: the act's references empty, the lands by kind without rows.
  TObject& o = *r.objects[0];
  EXPECT_EQ(o.MZDescription->LandUserKind, 0);
  EXPECT_EQ(o.MZDescription->LandUserIndex, -1);
  EXPECT_EQ(o.AreaByType->RowCount(), 0);
  // The same host is used because the new record holds only a kind and an index, which are looked
  // up in the registers filled by the first reading.
  Reading again(Record(o), host, 11);
  ASSERT_TRUE(again.is.good());
  EXPECT_EQ(again.objects[0]->LandUserKind, lkUridical);

  // Version 7 asks for every object, in their order, once the whole work
  // has been read.
  Host old;
  // Must exist before the reading, so that the empty list of questions below shows that reading
  // itself asked nothing.
  ScriptedAnswerer user;
  Reading r7(OldObject(7, "A", "1", "", 0) + OldObject(7, "B", "2", "", 0) + OldObject(7, "C", "3", "", 0), old, 7,
             3);
  ASSERT_TRUE(r7.is.good());
  EXPECT_TRUE(user.Asked().empty());
  std::vector<std::string> asked;
  for (int answer : {IDYES, IDNO, IDYES})
    user.Answer(ModalKind::MessageBox, [answer, &asked](ModalRequest& q) {
      asked.push_back(q.text);
      EXPECT_EQ(std::string(q.caption), "Внимание!");
      return answer;
    });
  // The questions come only here, one for each object, and take the queued answers in turn.
  for (auto& object : r7.objects) object->CompleteOldRecord();
  EXPECT_EQ(asked, (std::vector<std::string>{"Является ли A /n юридическим лицом?",
                                             "Является ли B /n юридическим лицом?",
                                             "Является ли C /n юридическим лицом?"}));
  // The answers yes, no, yes make A and C legal persons and B a natural one, so C has index 1 in
  // the legal register.
  EXPECT_EQ(old.legal.Count(), 2);
  EXPECT_EQ(old.natural.Count(), 1);
  EXPECT_EQ(r7.objects[2]->LandUserIndex, 1);
  EXPECT_STREQ(r7.objects[2]->Address->House, "3");
}

// An empty prefix or geonym goes together with its separator, but an empty house leaves the
// separator before it: "P, G, ". The result is cut to 254 bytes, here from 300.
TEST(Address, TextJoinsWhatIsChosen) {
  struct Case {
    const char *prefix, *geonym, *house, *text;
  };
  const Case cases[] = {
      {"P", "G", "H", "P, G, H"},
      {"", "G", "H", "G, H"},
      {"", "", "H", "H"},
      {"P", "G", "", "P, G, "},
  };
  for (const Case& c : cases) EXPECT_EQ(TAddress::Compose(c.prefix, c.geonym, c.house), c.text);
  EXPECT_EQ(TAddress::Compose(std::string(300, 'a'), "", "").size(), 254u);
}

TEST(ObjectDocuments, FillsAndTypedCells) {
  TempDir dir;
  std::string thirty, five;
  // Each line is a key, a name and a 0 parted by #. The long list has keys 101 to 130, the short
  // one 1 to 5.
  for (int k = 1; k <= 30; ++k) thirty += std::to_string(100 + k) + "#Документ " + std::to_string(k) + "#0\r\n";
  for (int k = 1; k <= 5; ++k) five += std::to_string(k) + "#Д" + std::to_string(k) + "#0\r\n";
  Host host;
  host.dir = dir.Dir();
  host.code = "12-3";
  TObject o(nullptr, 0, 0, -1, 0, &host);

  // Statement of areas: buildings of 10.4 and 20.6 square metres, first
  // parcel 100.25 (a rectangle of 10.025 by 10 and a second parcel unused).
  host.base.AddPoint("1", 0, 0, pkSource);
  host.base.AddPoint("2", 0, 10.4, pkSource);
  host.base.AddPoint("3", 1, 10.4, pkSource);
  host.base.AddPoint("4", 1, 0, pkSource);
  host.base.AddPoint("5", 0, 20.6, pkSource);
  host.base.AddPoint("6", 1, 20.6, pkSource);
  host.base.AddPoint("7", 10.025, 10, pkSource);
  host.base.AddPoint("8", 10.025, 0, pkSource);
  host.base.AddPoint("9", 0, 10, pkSource);
  host.base.AddPoint("12-3/1", 0, 0, pkUser);
  host.base.AddPoint("A12-3", 0, 0, pkUser);
  for (std::vector<std::string> pts : {std::vector<std::string>{"1", "2", "3", "4"}, {"1", "5", "6", "4"}}) {
    auto* h = new THouse(nullptr, o.HouseCount, &o, 0);
    // Both outlines are 1 m deep, so their areas equal their widths, 10.4 and 20.6.
    h->Points = pts;
    o.Houses.push_back(h);
    ++o.HouseCount;
  }
  auto* c = new TCatalog(nullptr, 0, &o, 0);
  c->Points = {"1", "9", "7", "8"};
  o.Catalogs.push_back(c);
  o.CatalogCount = 1;
  // The rows are the built area, the remainder and the whole parcel: 10.4 + 20.6 = 31, 100.25 - 31
  // = 69.25, and 100.25.
  o.AreaDescription->FillStandard();
  EXPECT_EQ(o.AreaDescription->Codes, (std::vector<int32_t>{5, 6, 4}));
  ASSERT_EQ(o.AreaDescription->Areas.size(), 3u);
  EXPECT_DOUBLE_EQ(o.AreaDescription->Areas[0], 31);
  EXPECT_NEAR(o.AreaDescription->Areas[1], 69.25, 1e-9);
  EXPECT_NEAR(o.AreaDescription->Areas[2], 100.25, 1e-9);

  // Inventory: the first 22 keys, or all and -1 for the rest.
  for (bool big : {true, false}) {
    // The same file is overwritten, so the second fill passes only if the list is read anew and no
    // key of the first fill remains. The long list gives 101 to 122; the short one gives 1 to 5
    // and then 17 rows of -1.
    dir.Write("qlf_10.qlf", big ? thirty : five);
    o.DocumentList->FillStandard();
    ASSERT_EQ(o.DocumentList->RowCount(), 22);
    if (big) {
      EXPECT_EQ(o.DocumentList->Codes.front(), 101);
      EXPECT_EQ(o.DocumentList->Codes.back(), 122);
    } else {
      EXPECT_EQ(o.DocumentList->Codes[4], 5);
      EXPECT_EQ(o.DocumentList->Codes[5], -1);
      EXPECT_EQ(o.DocumentList->Codes.back(), -1);
    }
  }

  // Boundary marks: every point whose number holds the code.
  o.MZDescription->FillAuto();
  EXPECT_EQ(o.MZDescription->Names, (std::vector<std::string>{"12-3/1", "A12-3"}));
  EXPECT_EQ(o.MZDescription->Codes, (std::vector<int32_t>{-1, -1}));
  // The column comes before the row: this is column 0 of row 1. Blanks inside a typed number are
  // dropped.
  o.MZDescription->CellTyped(0, 1, "1 2");
  EXPECT_EQ(o.MZDescription->Names[1], "12");
  host.code = "44";
  // Row 0 gets the given number, a slash and the host's code as it is at the time of the call,
  // hence 44 and not 12-3.
  o.MZDescription->AddCode(0, "7");
  EXPECT_EQ(o.MZDescription->Names[0], "7/44");

  // Typed areas keep their fraction and take a decimal comma; what is no
  // number is not taken, and a cleared cell is no area.
  const struct {
    const char* typed;
    double area;
  } typed[] = {{"12.7", 12.7}, {"12,5", 12.5}, {" -3,25 ", -3.25}, {"abc", -3.25}, {"12,5 м", -3.25},
               {"1e3", -3.25}, {"", 0},        {"8", 8}};
  // The order of the entries matters, since all are typed into one cell: each refused text is
  // expected to leave the -3.25 taken before it.
  for (const auto& t : typed) {
    o.AreaDescription->CellTyped(1, 1, t.typed);
    EXPECT_DOUBLE_EQ(o.AreaDescription->Areas[1], t.area) << t.typed;
  }
  // The document starts without rows, so one has to exist before its cell can be typed into.
  o.AreaByType->InsertRow(0);
  o.AreaByType->CellTyped(1, 0, "0,5");
  EXPECT_DOUBLE_EQ(o.AreaByType->Areas[0], 0.5);

  // A fill that finds no mark leaves no row.
  host.code = "нет";
  o.MZDescription->FillAuto();
  EXPECT_EQ(o.MZDescription->RowCount(), 0);
}

}  // namespace

namespace {

// Codes and areas are parallel lists, so a row must enter or leave both at the same place or the
// later areas would slip to other codes. InsertRow(3) puts -1 and 0 before the old fourth row;
// DeleteRow(1) then takes out 2 and 20 together.
TEST(ObjectDocuments, RowsAreInsertedAndRemovedWhole) {
  Host host;
  TObject o(nullptr, 0, 0, -1, 0, &host);
  TAreaDescription& s = *o.AreaDescription;
  s.Codes = {1, 2, 3, 4};
  s.Areas = {10, 20, 30, 40};
  s.InsertRow(3);
  EXPECT_EQ(s.Codes, (std::vector<int32_t>{1, 2, 3, -1, 4}));
  EXPECT_EQ(s.Areas, (std::vector<double>{10, 20, 30, 0, 40}));
  s.DeleteRow(1);
  EXPECT_EQ(s.Codes, (std::vector<int32_t>{1, 3, -1, 4}));
  EXPECT_EQ(s.Areas, (std::vector<double>{10, 30, 0, 40}));
  TMZDescription& m = *o.MZDescription;
  // Row 0 is a valid place even in an empty document.
  m.InsertRow(0);
  m.InsertRow(0);
  EXPECT_EQ(m.Names, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(m.Codes, (std::vector<int32_t>{-1, -1}));
  m.DeleteRow(5);  // no such row: nothing
  EXPECT_EQ(m.RowCount(), 2);
}

}  // namespace
