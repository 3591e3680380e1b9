/*
 * Checks the binary form of item and window heads, 14 bytes each in little-endian 16-bit words.
 * The writers put out the type word too, while the readers expect the caller to have consumed it,
 * so each read here first takes or skips two bytes.
 */
#include "records.h"

#include <gtest/gtest.h>

#include "pstream.h"

TEST(RecordHeads, RoundTripByteForByte) {
  TItemHead item{3, -120, -7, 500, 32767, 1};
  TWindowHead win{10, -32768, -1, 640, 480, 0, fsMinimized};

  opstream os;
  WriteItemHead(os, item);
  WriteWindowHead(os, win);
  ASSERT_EQ(os.size(), 28u);
  // -120 is 0xFF88 and is stored as 88 ff; the explicit length keeps the literal from ending at
  // its zero byte.
  EXPECT_EQ(os.data().substr(0, 4), std::string("\x03\x00\x88\xff", 4));
  EXPECT_EQ(os.data().substr(12, 2), std::string("\0\0", 2)) << "reserved word";

  ipstream is(os.data());
  TItemHead item2;
  TWindowHead win2;
  item2.TypeId = is.readShort();
  ASSERT_TRUE(ReadItemHead(is, item2));
  win2.TypeId = is.readShort();
  ASSERT_TRUE(ReadWindowHead(is, win2));
  EXPECT_EQ(is.remaining(), 0u);

  opstream again;
  WriteItemHead(again, item2);
  WriteWindowHead(again, win2);
  EXPECT_EQ(again.data(), os.data());
  EXPECT_EQ(win2.X, -32768);
  EXPECT_EQ(win2.State, fsMinimized);
  EXPECT_EQ(item2.IsOpen, 1);
}

TEST(RecordHeads, WordsKeepTheirLow16Bits) {
  // Values beyond 16 bits come back as the signed low word; a maximised state stays data.
  TWindowHead win{13, 40000, 70000, 1, 1, 5, fsMaximized};
  opstream os;
  WriteWindowHead(os, win);
  ipstream is(os.data().substr(2));
  TWindowHead back;
  ASSERT_TRUE(ReadWindowHead(is, back));
  EXPECT_EQ(back.X, 40000 - 65536);
  // 70000 is 0x11170, whose low word 0x1170 is 4464.
  EXPECT_EQ(back.Y, 70000 - 65536);
  EXPECT_EQ(back.Shown, 5);
  EXPECT_EQ(back.State, fsMaximized);
}

TEST(RecordHeads, TruncatedHeadLeavesValues) {
  opstream os;
  WriteItemHead(os, {3, 1, 2, 3, 4, 1});
  // The longest cut leaves 11 of the 12 bytes after the type word: the named fields are complete
  // and only the reserved word is short, yet nothing may be stored.
  for (size_t cut = 2; cut < os.size(); ++cut) {
    ipstream is(os.data().substr(2, cut - 2));
    TItemHead h{3, 9, 9, 9, 9, 0};
    EXPECT_FALSE(ReadItemHead(is, h)) << cut;
    EXPECT_EQ(h.X, 9) << cut;
    EXPECT_EQ(h.IsOpen, 0) << cut;
  }
}
