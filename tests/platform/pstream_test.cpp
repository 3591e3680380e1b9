/*
 * Checks the binary format written by opstream and read by ipstream, in memory and through files.
 * Values carry no type marks, so a reader must ask for them in the order they were written. A
 * failure sticks to the stream: later reads give zeros or empty texts, which lets callers read a
 * whole record and test good() once at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unistd.h>

#include "pstream.h"

TEST(Pstream, RoundTripOfEveryKindOfValue) {
  opstream out;
  out.writeByte(0xAB);
  out.writeWord16(0xFFFE);
  out.writeWord32(0x89ABCDEF);
  out.writeDouble(-1234.5678);
  // A value next to the smallest normal double; its bits are compared below to show that nothing
  // is rounded on the way.
  out.writeDouble(2.2250739999999997e-308);
  out.writeDouble(std::numeric_limits<double>::infinity());
  out.fwriteString("Пункт 12");
  out.fwriteString(nullptr);
  // Longer than a one-byte length can express, so this takes the long prefix.
  const std::string longText(300, 'x');
  out.writeString(longText);
  const char raw[3] = {1, 2, 3};
  out.writeBytes(raw, 3);

  ipstream in(out.data());
  EXPECT_EQ(in.readByte(), 0xAB);
  // The same 16 bits read as signed: 0xFFFE is -2.
  EXPECT_EQ(in.readShort(), -2);
  EXPECT_EQ(in.readWord32(), 0x89ABCDEFu);
  EXPECT_EQ(in.readDouble(), -1234.5678);
  const double nv = in.readDouble();
  uint64_t bits;
  std::memcpy(&bits, &nv, 8);
  EXPECT_EQ(bits, 0x001000001111E1E4ull);
  EXPECT_TRUE(std::isinf(in.readDouble()));
  char name[21];
  EXPECT_STREQ(in.freadString(name, sizeof name), "Пункт 12");
  // The null pointer was written as an empty text.
  EXPECT_EQ(in.readString(10), "");
  EXPECT_EQ(in.readString(1000), longText);
  char back[3];
  EXPECT_TRUE(in.readBytes(back, 3));
  EXPECT_EQ(std::memcmp(raw, back, 3), 0);
  EXPECT_TRUE(in.good());
  EXPECT_TRUE(in.eof());
}

TEST(Pstream, ByteLayoutIsLittleEndianWithShortAndLongTextPrefixes) {
  opstream out;
  out.writeWord16(0x0102);
  out.writeWord32(0x03040506);
  out.writeDouble(1.0);
  out.fwriteString("AB");
  out.writeString(std::string(255, 'z'));
  const std::string& d = out.data();
  EXPECT_EQ(d.substr(0, 6), std::string("\x02\x01\x06\x05\x04\x03", 6));
  EXPECT_EQ(d.substr(6, 8), std::string("\0\0\0\0\0\0\xF0\x3F", 8));
  EXPECT_EQ(d.substr(14, 3), std::string("\x02" "AB"));
  // Length 255 already needs the long form: the byte 0xFF, then the length in four bytes, lowest
  // first. Up to here that makes 2 + 4 + 8 + 3 + 5 = 22 bytes before the text.
  EXPECT_EQ(d.substr(17, 5), std::string("\xFF\xFF\0\0\0", 5));
  EXPECT_EQ(d.size(), 22u + 255u);
}

TEST(Pstream, TruncatedStreamFailsAtEveryCut) {
  opstream out;
  out.writeWord16(7);
  out.fwriteString("station");
  out.writeDouble(3.5);
  out.writeWord32(42);
  const std::string& full = out.data();
  // The last word ends the data, so every cut leaves it incomplete, wherever the first failure
  // happens.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    ipstream in(full.substr(0, cut));
    in.readWord16();
    char name[21];
    in.freadString(name, sizeof name);
    in.readDouble();
    EXPECT_EQ(in.readWord32(), 0u) << "cut at " << cut;
    EXPECT_FALSE(in.good()) << "cut at " << cut;
    EXPECT_EQ(in.remaining(), 0u);
  }
}

TEST(Pstream, OverlongTextFailsTheStreamAndLeavesTheBufferEmpty) {
  opstream out;
  out.fwriteString("123456789012345678901");  // 21 bytes, one more than a point number
  out.writeWord16(5);
  ipstream in(out.data());
  char name[21];
  // Shows that the failed read itself empties the buffer.
  std::memset(name, 'q', sizeof name);
  in.freadString(name, sizeof name);
  EXPECT_FALSE(in.good());
  EXPECT_STREQ(name, "");
  EXPECT_EQ(in.readWord16(), 0);  // nothing is read after a failure

  // A huge length claimed by a long prefix is refused without reading.
  opstream huge;
  huge.writeByte(0xFF);
  huge.writeWord32(0xFFFFFFF0u);
  ipstream in2(huge.data());
  // The caller's limit is as large as possible, so only the bytes actually remaining can rule the
  // length out.
  EXPECT_EQ(in2.readString(std::numeric_limits<size_t>::max()), "");
  EXPECT_FALSE(in2.good());
}

TEST(Pstream, FileStreamsWriteAndReadBack) {
  // The process number keeps runs going on at the same time apart.
  const auto dir = std::filesystem::temp_directory_path() / ("orv_pstream_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "a.bin").string();
  {
    ofpstream out(path);
    out.writeWord32(11);
    out.fwriteString("Журнал");
    EXPECT_TRUE(out.close());
  }
  ifpstream in(path);
  EXPECT_TRUE(in.opened());
  EXPECT_EQ(in.readWord32(), 11u);
  EXPECT_EQ(in.readString(20), "Журнал");
  EXPECT_TRUE(in.good());

  ifpstream missing((dir / "none.bin").string());
  EXPECT_FALSE(missing.opened());
  EXPECT_FALSE(missing.good());

  // A file that cannot be opened still accepts writes; the failure is reported by close() and
  // error().
  ofpstream nowhere((dir / "no" / "such" / "dir.bin").string());
  nowhere.writeWord16(1);
  EXPECT_FALSE(nowhere.close());
  EXPECT_FALSE(nowhere.error().empty());
  std::filesystem::remove_all(dir);
}
