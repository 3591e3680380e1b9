// The land users' records and the plan's view record in the work file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "planrecord.h"
#include "pstream.h"
#include "registers.h"

namespace {

template <class T>
std::string Written(T& record) {
  opstream os;
  record.Write(os);
  return os.data();
}

}  // namespace

TEST(LandUsers, EmptyNaturalPersonIsTenItemsAndReadsBack) {
  TPhisicalSubject p;
  std::string data = Written(p);
  // Three empty texts, DocType -1, six empty texts.
  EXPECT_EQ(data, std::string("\0\0\0\xFF\xFF\xFF\xFF\0\0\0\0\0\0", 13));
  TPhisicalSubject back;
  std::strcpy(back.FullName, "x");
  back.DocType = 5;
  ipstream is(data);
  back.Read(is, 11);
  EXPECT_TRUE(is.good());
  EXPECT_STREQ(back.FullName, "");
  EXPECT_EQ(back.DocType, -1);
  EXPECT_EQ(is.remaining(), 0u);
}

TEST(LandUsers, LongStoredTextKeepsWhatFitsAndTheNextItemIsIntact) {
  opstream os;
  os.writeString("Полное наименование");
  os.writeString(std::string(60, 'S'));  // short name: 49 fit
  os.writeString("РН-1");
  os.writeString(std::string(300, 'A'));  // legal address: 254 fit
  os.writeString("Примечание");
  TUridicalSubject u;
  ipstream is(os.data());
  u.Read(is, 11);
  ASSERT_TRUE(is.good());
  EXPECT_EQ(std::string(u.ShortName), std::string(49, 'S'));
  EXPECT_STREQ(u.RegNumber, "РН-1");
  EXPECT_EQ(std::string(u.LegalAddress), std::string(254, 'A'));
  EXPECT_STREQ(u.Note, "Примечание");
  // Written back within the fields.
  EXPECT_EQ(Written(u).size(), os.data().size() - 11 - 50);
}

TEST(LandUsers, RegistersRoundTripAndRefuseWhatTheFileCannotHold) {
  TPhisicalRegister reg;
  for (const char* name : {"Иванов", "Петров", "Иванов"}) {
    auto* p = new TPhisicalSubject;
    std::strcpy(p->ShortName, name);
    reg.Add(p);
  }
  std::string data = Written(reg);
  TPhisicalRegister back;
  {
    ipstream is(data);
    back.Read(is, 11);
    ASSERT_TRUE(is.good());
  }
  ASSERT_EQ(back.Count(), 3);
  EXPECT_STREQ(back[2]->ShortName, "Иванов");
  EXPECT_EQ(Written(back), data);

  // Cut anywhere inside the records: the stream fails and nothing is kept.
  for (size_t cut = 4; cut < data.size(); cut += 7) {
    TPhisicalRegister part;
    ipstream is(data.substr(0, cut));
    part.Read(is, 11);
    EXPECT_FALSE(is.good()) << cut;
    EXPECT_EQ(part.Count(), 0) << cut;
  }
  // Files before version 11 hold no persons.
  TPhisicalSubject old;
  ipstream is(data.substr(4));
  old.Read(is, 10);
  EXPECT_EQ(is.tell(), 0u);
}

TEST(LandUsers, ProtocolSegmentOfTheAddButtonReadsBackAsDefault) {
  TAgreementProtItem item;
  std::string data = Written(item);
  EXPECT_EQ(data.size(), 5 * 4 + 1u);
  TAgreementProtItem back;
  back.LandUserKind = 2;
  ipstream is(data);
  back.Read(is, 11);
  EXPECT_EQ(back.LandUserIndex, -1);
  EXPECT_EQ(back.RepIndex, -1);
  EXPECT_EQ(back.Status, -1);
  EXPECT_EQ(back.LandUserKind, 0);
  EXPECT_EQ(back.RepKind, 0);
  EXPECT_STREQ(back.Boundary, "");
}

TEST(PlanView, ElevenKeepsTheViewOlderFilesFitTheBase) {
  TPlanRecord plan;
  plan.Head = {12, -20, 310, 700, 250, 1, 1};
  plan.OffsetX = 12.5;
  plan.OffsetY = -3.25;
  plan.Scale = 0.5;
  std::string data = Written(plan);
  ASSERT_EQ(data.size(), 14 + 24u);
  ipstream is(data.substr(2));
  TPlanRecord back;
  back.Read(is, 11);
  EXPECT_EQ(is.remaining(), 0u);
  EXPECT_EQ(Written(back), data);
  EXPECT_FALSE(back.FitToBase);

  // Version 10: the head and an older view of 14 bytes, which is dropped.
  std::string old = data.substr(2, 12) + std::string(14, '\x7f') + "rest";
  ipstream is10(old);
  TPlanRecord back10;
  back10.Read(is10, 10);
  EXPECT_EQ(is10.remaining(), 4u);
  EXPECT_TRUE(back10.FitToBase);
  EXPECT_EQ(back10.Head.X, -20);
  EXPECT_EQ(back10.Scale, 1.0);

  // The view a plan starts with is one nobody chose, and a view no
  // transform can use is none: the base is fitted for them too, and the
  // record is written back as it was read.
  const struct {
    double offsetX, offsetY, scale;
  } wholeBase[] = {{0, 0, 1.0}, {12.5, -3.25, 0}, {12.5, -3.25, -1}, {NAN, 0, 1.0}, {0, 0, INFINITY}};
  for (const auto& c : wholeBase) {
    SCOPED_TRACE(c.scale);
    plan.OffsetX = c.offsetX;
    plan.OffsetY = c.offsetY;
    plan.Scale = c.scale;
    const std::string stored = Written(plan);
    ipstream isStored(stored.substr(2));
    TPlanRecord backStored;
    backStored.Read(isStored, 11);
    EXPECT_TRUE(backStored.FitToBase);
    EXPECT_EQ(Written(backStored), stored);
  }
}
