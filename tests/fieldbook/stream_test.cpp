// The field book's record in the work file: the current layout both ways,
// the older layouts, and damaged or cut records.
#include <gtest/gtest.h>

#include <functional>

#include "fixture.h"
#include "pstream.h"
#include "scripted.h"

namespace {

// The tests push field books through Write and Read and compare bytes, fields and return codes.
// Records of the current layout come from Save, while older and damaged ones are put together word
// by word with Bytes. Write begins with a type word that Read does not consume, so a saved record
// has to be moved past it first, and handmade records mostly leave it out. A successful Read
// returns 0 with the stream still good and a refused one returns -1 with the stream failed.
std::string Save(TFieldBook& book) {
  opstream os;
  EXPECT_EQ(book.Write(os), 0);
  return os.data();
}

// Reads a record that begins with its type word, as the work-file reader does.
int Load(TFieldBook& book, const std::string& bytes, int version, bool withType = true) {
  ipstream is(bytes);
  if (withType) is.readShort();
  int r = book.Read(is, version);
  EXPECT_EQ(r == 0, is.good());
  if (r == 0) {
    // Leftover bytes would mean that the reader and the layout disagree on a length, even though
    // each single read succeeded.
    EXPECT_EQ(is.remaining(), 0u);
  }
  return r;
}

// The contents cover the awkward values: a missing direction, a missing distance, an empty target
// name, negative numbers, a page without observations, and one page and one traverse marked open.
void Fill(Book& b) {
  b.book.Placement = {9, -40, -3, 500, 400, 1, fsMinimized};
  TPage* p = b.Page("Ст 1", {{"12", 1.25, 100.5}, {"Т-5", NoValue, 33}, {"", 0.5, NoValue}});
  p->Reserved = -7;
  p->X = -10, p->Y = 20, p->W = 300, p->H = 250;
  b.Page("2", {});
  TPage* open = b.Page("3", {{"12", 6.2, NoValue}});
  open->IsOpen = 1;
  b.Hod({"12", "Ст 1", "2", "3", "Т-5"});
  THod* h = b.Hod({"A", "B", "C"});
  h->Hanging = 1;
  h->IsOpen = 1;
  h->X = -1;
}

TEST(FieldBookStream, CurrentVersionWritesBackByteForByte) {
  Book a;
  Fill(a);
  const std::string first = Save(a.book);
  Book b;
  ASSERT_EQ(Load(b.book, first, 11), 0);
  EXPECT_EQ(Save(b.book), first);

  // Equal bytes alone would not reveal a field that both Write and Read skip, so values are also
  // checked one by one.
  ASSERT_EQ(b.book.Pages.size(), 3u);
  TPage* p = b.book.Pages[0];
  EXPECT_EQ(p->StationName, "Ст 1");
  EXPECT_EQ(p->Reserved, -7);
  EXPECT_EQ(p->X, -10);
  EXPECT_EQ(p->Points[1].Direction, NoValue);
  EXPECT_EQ(p->Points[2].Distance, NoValue);
  EXPECT_EQ(b.book.Pages[2]->IsOpen, 1);
  EXPECT_EQ(b.book.StationList, a.book.StationList);
  EXPECT_EQ(b.book.HodList, a.book.HodList);
  EXPECT_EQ(b.book.Hods[1]->Hanging, 1);
  EXPECT_EQ(b.book.Hods[0]->Points, a.book.Hods[0]->Points);
  EXPECT_EQ(b.book.Placement.X, -40);
}

TEST(FieldBookStream, ItemsStoredOpenOpenWhenRead) {
  // The fake must exist before Load, since windows are opened during the read itself. Only the
  // items marked open in Fill appear, pages before traverses.
  FakeWindows windows;
  Book a;
  Fill(a);
  const std::string bytes = Save(a.book);
  Book b;
  ASSERT_EQ(Load(b.book, bytes, 11), 0);
  ASSERT_EQ(windows.open.size(), 2u);
  EXPECT_EQ(windows.open[0]->item, b.book.Pages[2]);
  EXPECT_EQ(windows.open[1]->item, b.book.Hods[1]);
  EXPECT_EQ(windows.open[1]->x, -1);
}

TEST(FieldBookStream, EmptyBook) {
  Book a;
  a.book.Placement = {9, 1, 2, 300, 200, 1, 0};
  // The smallest record is the type word, the window head and two zero counts, for pages and
  // traverses.
  Bytes expected;
  expected.w16(9).windowHead().w16(0).w16(0);
  EXPECT_EQ(Save(a.book), expected.str());
  Book b;
  EXPECT_EQ(Load(b.book, expected.str(), 11), 0);
  EXPECT_TRUE(b.book.Pages.empty());
  EXPECT_TRUE(b.book.Hods.empty());
}

TEST(FieldBookStream, VersionTenHasNoHangingWord) {
  Bytes f;
  f.windowHead().w16(1);
  f.itemHead(3).s("ST").w32(4).w32(2).s("T").d(0.5).d(-2).s("U").d(NoValue).d(0);
  f.w16(2);
  // In version 11 a 32-bit hanging word follows the names. Here the next traverse starts at once,
  // so a reader expecting that word would eat into its head; that is why there are two.
  f.itemHead(11).w32(2).s("A").s("B");
  f.itemHead(11).w32(1).s("C");
  Book b;
  ASSERT_EQ(Load(b.book, f.str(), 10, false), 0);
  TPage* p = b.book.Pages.at(0);
  EXPECT_EQ(p->StationName, "ST");
  EXPECT_EQ(p->Reserved, 4);
  EXPECT_DOUBLE_EQ(p->Points.at(0).Direction, 0.5);
  // Stored distances of zero or below come back as NoValue, while the direction 0.5 is kept.
  EXPECT_EQ(p->Points[0].Distance, NoValue);  // stored -2
  EXPECT_EQ(p->Points[1].Direction, NoValue);
  EXPECT_EQ(p->Points[1].Distance, NoValue);  // stored 0
  ASSERT_EQ(b.book.Hods.size(), 2u);
  EXPECT_EQ(b.book.Hods[0]->Points, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(b.book.Hods[0]->Hanging, 0);
  EXPECT_EQ(b.book.Hods[1]->Points, std::vector<std::string>{"C"});
}

// An old page record: the head and four counted blocks.
void OldPage(Bytes& f, const std::string& first) {
  // Only the first block, the station name, is checked by the tests; the others are filler with
  // lengths 3, 0 and 1, so that an empty block is passed too.
  f.itemHead(3).w16(static_cast<int>(first.size())).raw(first).w16(3).raw("abc").w16(0).w16(1).raw("z");
}

// Version 9 keeps the observations in a station block ahead of the pages, and the pages that
// follow carry only names and filler. Entries and pages are matched by position: the first entry
// belongs to the first page.
std::string VersionNine() {
  Bytes f;
  f.windowHead();
  f.w16(3).w16(2);  // three entries, two of them pages
  // After the name and three numbers come the observation count, 2, and the reserved word, -1;
  // then each target with its direction and distance.
  f.s("S1").d(10).d(20).d(0).w16(2).w16(-1).s("T1").d(1.0).d(0.0).s("T2").d(2.0).d(15.5);
  f.s("S2").d(30).d(40).d(0).w16(0).w16(3);
  // The entry lies beyond the two promised pages and is dropped, but its observation must still be
  // read past, or the page count after it would be taken from the wrong place.
  f.s("S3").d(0).d(0).d(0).w16(1).w16(0).s("T9").d(0).d(1);  // dropped
  f.w16(3);
  // The explicit length 7 keeps the zero byte and the text after it in the string; the name read
  // back ends at that zero, as S1.
  OldPage(f, std::string("S1\0junk", 7));
  OldPage(f, "S2");
  // The third page has no entry in the station block, so it ends up with its own name and no
  // observations.
  OldPage(f, "N3");
  f.w16(1);
  // Both orders of carriage return and line feed separate names, and neither may yield an empty
  // name between A1, A2 and A3.
  std::string names = "A1\r\nA2\n\rA3";
  // The closing word is read into Computed.
  f.itemHead(11).w16(static_cast<int>(names.size())).raw(names).w16(1);
  return f.str();
}

TEST(FieldBookStream, VersionNineOldStationBlock) {
  Book b;
  ASSERT_EQ(Load(b.book, VersionNine(), 9, false), 0);
  ASSERT_EQ(b.book.Pages.size(), 3u);
  TPage* s1 = b.book.Pages[0];
  EXPECT_EQ(s1->StationName, "S1");
  EXPECT_EQ(s1->StationX, 10);
  EXPECT_EQ(s1->StationY, 20);
  EXPECT_EQ(s1->Reserved, -1);
  ASSERT_EQ(s1->Points.size(), 2u);
  EXPECT_EQ(s1->Points[0].Distance, NoValue);
  EXPECT_DOUBLE_EQ(s1->Points[0].Direction, 1.0);
  EXPECT_DOUBLE_EQ(s1->Points[1].Distance, 15.5);
  EXPECT_EQ(b.book.Pages[1]->Reserved, 3);
  EXPECT_EQ(b.book.Pages[2]->StationName, "N3");
  EXPECT_TRUE(b.book.Pages[2]->Points.empty());
  EXPECT_EQ(b.book.StationList,
            (std::vector<std::string>{"Точка стояния - S1", "Точка стояния - S2", "Точка стояния - N3"}));
  ASSERT_EQ(b.book.Hods.size(), 1u);
  EXPECT_EQ(b.book.Hods[0]->Points, (std::vector<std::string>{"A1", "A2", "A3"}));
  EXPECT_EQ(b.book.Hods[0]->Computed, 1);
}

TEST(FieldBookStream, OldBlockWithFewerStationsThanItPromised) {
  Bytes f;
  f.windowHead();
  // Pages two and three get no entry, yet must still receive consecutive indices and the names
  // from their own records.
  f.w16(1).w16(3);  // one entry, but three pages promised from it
  f.s("S1").d(1).d(2).d(0).w16(0).w16(0);
  f.w16(3);
  OldPage(f, "S1");
  OldPage(f, "S2");
  OldPage(f, "S3");
  f.w16(0);
  Book b;
  ASSERT_EQ(Load(b.book, f.str(), 9, false), 0);
  ASSERT_EQ(b.book.Pages.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b.book.Pages[i]->Index, i);
    EXPECT_EQ(b.book.Pages[i]->StationName, "S" + std::to_string(i + 1));
  }
}

TEST(FieldBookStream, CutAnywhereIsRefused) {
  Book a;
  Fill(a);
  const std::vector<std::pair<std::string, int>> files = {{Save(a.book), 11}, {VersionNine(), 9}};
  for (const auto& [bytes, version] : files) {
    // The length stops one short of the whole record, which would load.
    for (size_t len = 0; len < bytes.size(); ++len) {
      Book b;
      ipstream is(bytes.substr(0, len));
      // With 0 or 1 bytes the type word itself is cut, and Read must refuse a stream that has
      // already run out.
      if (version == 11) is.readShort();
      ASSERT_EQ(b.book.Read(is, version), -1) << "version " << version << ", cut at " << len;
      EXPECT_FALSE(is.good());
    }
  }
}

TEST(FieldBookStream, DamagedCountsAndNamesAreRefused) {
  const std::string name21(21, 'x');
  // Despite its name the helper serves version 9 cases too: it only puts a window head before the
  // given rest, and the version in the table picks the reader. No type word is written, so Read
  // starts directly.
  auto v11 = [](const std::function<void(Bytes&)>& rest) {
    Bytes f;
    f.windowHead();
    rest(f);
    return f.str();
  };
  struct Case {
    const char* what;
    int version;
    std::string bytes;
  };
  // Counts are tried both negative and larger than the bytes left, up to 0x7FFFFFFF observations,
  // so a count has to be checked before it is relied on. Names are tried at lengths that must be
  // refused.
  const std::vector<Case> cases = {
      {"negative page count", 11, v11([](Bytes& f) { f.w16(-1).w16(0); })},
      {"page count beyond the bytes", 11, v11([](Bytes& f) { f.w16(30000).w16(0); })},
      {"observation count beyond the bytes", 11,
       v11([](Bytes& f) { f.w16(1).itemHead(3).s("S").w32(0).w32(0x7FFFFFFF).w16(0); })},
      {"target name of 21 characters", 11,
       v11([&](Bytes& f) { f.w16(1).itemHead(3).s("S").w32(0).w32(1).s(name21.c_str()).d(0).d(1).w16(0); })},
      {"station name of 101 characters", 11,
       v11([](Bytes& f) { f.w16(1).itemHead(3).s(std::string(101, 's').c_str()).w32(0).w32(0).w16(0); })},
      {"traverse count negative", 11, v11([](Bytes& f) { f.w16(0).w16(-3); })},
      {"traverse name count beyond the bytes", 11, v11([](Bytes& f) { f.w16(0).w16(1).itemHead(11).w32(1000).w32(0); })},
      {"traverse name of 100 characters", 11,
       v11([](Bytes& f) { f.w16(0).w16(1).itemHead(11).w32(1).s(std::string(100, 'n').c_str()).w32(0); })},
      {"old block: negative entries", 9, v11([](Bytes& f) { f.w16(-1).w16(0).w16(0).w16(0); })},
      {"old block: negative pages", 9, v11([](Bytes& f) { f.w16(0).w16(-2).w16(0).w16(0); })},
      {"old block: entries beyond the bytes", 9, v11([](Bytes& f) { f.w16(32767).w16(1).w16(0).w16(0); })},
      {"old block: negative observations", 9,
       v11([](Bytes& f) { f.w16(1).w16(1).s("S").d(0).d(0).d(0).w16(-5).w16(0).w16(0).w16(0); })},
      {"old block: station name of 21 characters", 9,
       v11([&](Bytes& f) { f.w16(1).w16(1).s(name21.c_str()).d(0).d(0).d(0).w16(0).w16(0).w16(0).w16(0); })},
      {"old page: negative block", 9,
       v11([](Bytes& f) { f.w16(0).w16(0).w16(1).itemHead(3).w16(-1).w16(0).w16(0).w16(0).w16(0); })},
      {"old page: block beyond the bytes", 9,
       v11([](Bytes& f) { f.w16(0).w16(0).w16(1).itemHead(3).w16(500).w16(0).w16(0).w16(0).w16(0); })},
      {"old traverse: block beyond the bytes", 9,
       v11([](Bytes& f) { f.w16(0).w16(0).w16(0).w16(1).itemHead(11).w16(40).raw("A1").w16(0); })},
      {"old traverse: a name of 100 characters", 9, v11([](Bytes& f) {
         // All 100 bytes of the block are present, so it is the length of the single unseparated
         // name that gets the record refused.
         f.w16(0).w16(0).w16(0).w16(1).itemHead(11).w16(100).raw(std::string(100, 'n')).w16(0);
       })},
  };
  for (const Case& c : cases) {
    Book b;
    ipstream is(c.bytes);
    EXPECT_EQ(b.book.Read(is, c.version), -1) << c.what;
    EXPECT_FALSE(is.good()) << c.what;
  }
}

TEST(FieldBookStream, TooManyPagesAreRefusedAtSaveTime) {
  Book b;
  // Exactly MaxItems pages are still accepted; the page pushed after the loop is the first too
  // many. Counts are stored in 16-bit words that are read as signed, so 32767 is the most they can
  // hold.
  for (int i = 0; i < TFieldBook::MaxItems; ++i)
    b.book.Pages.push_back(new TPage(nullptr, i, &b.book, 0, "p"));
  EXPECT_EQ(b.book.SaveProblem(), "");
  b.book.Pages.push_back(new TPage(nullptr, TFieldBook::MaxItems, &b.book, 0, "p"));
  // Write reports the refusal in a message box, so the scripted answer has to be in place before
  // the call.
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  opstream os;
  EXPECT_EQ(b.book.Write(os), -1);
  // The check comes before any output: not even the type word is written.
  EXPECT_EQ(os.size(), 0u);
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, b.book.SaveProblem());
  EXPECT_NE(b.book.SaveProblem().find("32767"), std::string::npos);
}

}  // namespace
