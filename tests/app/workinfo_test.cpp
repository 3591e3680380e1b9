/*
 * Checks the title data of a work: resetting the record, its stream form, the lists of ready
 * names, and the dialog pages that edit it. TTitleLists hands out one list per ReadList call in
 * file order, so the callers must ask in that order. A page is filled from the record and the
 * lists, and storing it copies its selections back, cut to the field sizes.
 */
#include <cstring>

#include "shelltest.h"
#include "tdate.h"
#include "workinfo.h"

namespace {

class TitleData : public ShellTest {};

TEST_F(TitleData, ResetGivesTodayAndALegalPerson) {
  // Noon UTC falls on the same date in zones less than twelve hours away, so the expected date
  // does not depend on the machine's zone.
  SetClockForTests([] { return time_t(1781092800); });  // 2026-06-10 12:00 UTC
  TWorkInfo w;
  std::strcpy(w.Firm, "x");
  w.CustomerKind = 2;
  w.Reset();
  SetClockForTests(nullptr);
  EXPECT_STREQ(w.RegDate, "10.06.2026");
  EXPECT_STREQ(w.Firm, "");
  EXPECT_EQ(w.CustomerKind, 1);
}

TEST_F(TitleData, RecordIsRefusedWhenATextOutgrowsItsField) {
  TWorkInfo w;
  // Takes one byte per letter. memset adds no terminator, so the zero after the 24th byte has to
  // come from the new record.
  std::memset(w.Firm, 'Ф', 24);  // the longest a firm may be
  std::strcpy(w.Notes, "Примечание");
  opstream os;
  w.Write(os);

  TWorkInfo back;
  ipstream is(os.data());
  ASSERT_EQ(back.Read(is), 1);
  EXPECT_STREQ(back.Firm, w.Firm);

  // The same record with a 25-character firm.
  std::string bytes = os.data();
  // The record opens with the firm's length byte. It goes from 24 to 25 and one letter is slipped
  // in behind it, so the later fields stay aligned and only the length is wrong.
  bytes[0] = 25;
  bytes.insert(1, "Ф");
  TWorkInfo kept;
  std::strcpy(kept.Notes, "прежнее");
  ipstream bad(bytes);
  EXPECT_EQ(kept.Read(bad), 0);
  EXPECT_STREQ(kept.Notes, "прежнее");
}

TEST_F(TitleData, ListsAreReadOneAfterAnother) {
  std::string path = Path("jrntitle.dat");
  WriteAll(path,
           "2\r\nООО \"Геоплан\"\r\nМежевик\r\n"  // firms, CR LF ends
           "0\n"                                  // field surveyors: none
           "2   \nИванов\n"                       // operators: blanks after the count
           "3\nА\n\nВ\n"                          // checkers, one of them empty
           "2\nПетров\n");                        // administrators, the file ends early
  TTitleLists lists(path);
  EXPECT_EQ(lists.ReadList(), (std::vector<std::string>{"ООО \"Геоплан\"", "Межевик"}));
  EXPECT_TRUE(lists.ReadList().empty());
  // One of the three blanks after the count goes with it; the other two, up to the line end, are
  // the first of the two entries.
  EXPECT_EQ(lists.ReadList(), (std::vector<std::string>{"  ", "Иванов"}));
  EXPECT_EQ(lists.ReadList(), (std::vector<std::string>{"А", "", "В"}));
  EXPECT_EQ(lists.ReadList(), (std::vector<std::string>{"Петров"}));
  EXPECT_TRUE(lists.ReadList().empty());
  EXPECT_TRUE(lists.ReadList().empty());

  TTitleLists missing(Path("nothing.dat"));
  EXPECT_TRUE(missing.ReadList().empty());
  EXPECT_EQ(TitleListPath("/opt/orvena/"), "/opt/orvena/jrntitle.dat");
}

TEST_F(TitleData, LongLinesAreCutAndDoNotSpill) {
  std::string path = Path("jrntitle.dat");
  WriteAll(path, "2\n" + std::string(300, 'x') + "\nb\n1\nc\n");
  TTitleLists lists(path);
  std::vector<std::string> firms = lists.ReadList();
  ASSERT_EQ(firms.size(), 2u);
  // The other 46 characters are dropped; left in the stream, they would come back as the second
  // name and push "b" into the next list.
  EXPECT_EQ(firms[0], std::string(254, 'x'));
  EXPECT_EQ(firms[1], "b");
  EXPECT_EQ(lists.ReadList(), (std::vector<std::string>{"c"}));
}

TEST_F(TitleData, PagesStoreWhatTheyHandBackCutToTheirFields) {
  std::string path = Path("jrntitle.dat");
  WriteAll(path, "1\nФирма\n1\nПолевик\n0\n0\n0\n1\n3Т5КП\n0\n");
  TWorkInfo w;
  w.Reset();
  std::strcpy(w.Firm, "Своя фирма");
  TTitleLists lists(path);

  TWorkRegDialog1Xfer p1;
  LoadPage1(p1, w, lists.ReadList());
  EXPECT_EQ(p1.Firms.Strings, (std::vector<std::string>{"Фирма"}));
  EXPECT_EQ(p1.Firms.Selection, "Своя фирма");  // shown though not in the list
  EXPECT_EQ(p1.Firms.SelIndex, -1);
  p1.Firms.Selection = std::string(40, 'Ф');
  std::strcpy(p1.OrderCode, "Заказ-1");
  StorePage1(w, p1);
  EXPECT_EQ(std::string(w.Firm), std::string(24, 'Ф'));
  EXPECT_STREQ(w.OrderCode, "Заказ-1");

  TWorkRegDialog2Xfer p2;
  LoadPage2(p2, w);
  EXPECT_EQ(p2.Legal, 1u);
  EXPECT_EQ(p2.Natural, 0u);
  p2.Legal = 0;
  p2.Natural = 1;
  StorePage2(w, p2);
  EXPECT_EQ(w.CustomerKind, 2);
  LoadPage2(p2, w);
  EXPECT_EQ(p2.Natural, 1u);
  p2.Natural = 0;  // neither checked: kept
  StorePage2(w, p2);
  EXPECT_EQ(w.CustomerKind, 2);

  TWorkRegDialog3Xfer p3;
  LoadPage3(p3, w, lists);
  EXPECT_EQ(p3.FieldWorkers.Strings, (std::vector<std::string>{"Полевик"}));
  p3.Checkers.Selection = std::string(70, 'П');
  StorePage3(w, p3);
  EXPECT_EQ(std::string(w.Checker), std::string(54, 'П'));

  TWorkRegDialog4Xfer p4;
  // Page 4 reads on from where page 3 stopped in the same lists, so page 3 has to be loaded first.
  LoadPage4(p4, w, lists);
  EXPECT_EQ(p4.Teodolits.Strings, (std::vector<std::string>{"3Т5КП"}));
  p4.Teodolits.Selection = "3Т5КП";
  StorePage4(w, p4);
  EXPECT_STREQ(w.Teodolit, "3Т5КП");
}

}  // namespace
