// A picture drawn from one device onto another with a raster operation: each
// pixel is the operation of what the target had and what the source has
// there, black where the source rectangle leaves its picture, and the same
// whatever part of the picture is taken or where it lands. A new bitmap is
// white, whatever bitmaps came and went before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gdi.h"
#include "qtfixture.h"

namespace {

constexpr int kW = 37, kH = 23;

// Over the 37 by 23 picture red differs for each x (3 to 255) and green for each y (5 to 247), so
// a pixel taken from the wrong place shows up. Blue wraps at 256: at (36, 22) it is 793, kept as
// 25.
TColor SourceAt(int x, int y) { return TColor(uint8_t(x * 7 + 3), uint8_t(y * 11 + 5), uint8_t(x * y + 1)); }
TColor TargetAt(int x, int y) { return TColor(uint8_t(200 - x * 3), uint8_t(x + y * 5), uint8_t(90 + y)); }

uint8_t Op(uint32 rop, uint8_t d, uint8_t s) {
  switch (rop) {
    case SRCINVERT: return uint8_t(d ^ s);
    case SRCAND: return uint8_t(d & s);
    case SRCPAINT: return uint8_t(d | s);
    default: return s;
  }
}

// The picture is declared before the device context, so it is destroyed after it and outlives its
// selection there.
struct Device {
  TBitmap picture;
  TMemoryDC dc;
  Device(TColor (*at)(int, int)) : picture(kW, kH) {
    dc.SelectObject(picture);
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y) dc.SetPixel(x, y, at(x, y));
  }
};

}  // namespace

TEST(DeviceBlits, EachPixelIsTheOperationOfTargetAndSource) {
  struct Part {
    const char* name;
    int x, y, w, h, sx, sy;
  };
  // With sx = 20 and w = 30 only source columns 20 to 36 exist, so target columns 2 to 18 get
  // picture and 19 to 31 black. With sx = -6 the first six columns of the part are black.
  const Part parts[] = {
      {"whole", 0, 0, kW, kH, 0, 0},
      {"inside, moved", 5, 3, 20, 10, 9, 8},
      {"past the right and bottom edges", 2, 4, 30, 18, 20, 12},
      {"before the left and top edges", 10, 6, 15, 12, -6, -4},
      {"wholly outside", 1, 1, 8, 8, kW + 2, 3},
      {"one pixel", 36, 22, 1, 1, 0, 0},
  };
  for (uint32 rop : {uint32(SRCCOPY), uint32(SRCINVERT), uint32(SRCAND), uint32(SRCPAINT)})
    for (const Part& part : parts) {
      SCOPED_TRACE(std::string(part.name) + ", rop " + std::to_string(rop));
      // BitBlt changes the target, so each case needs fresh devices for TargetAt to be the true
      // state before it.
      Device source(SourceAt), target(TargetAt);
      ASSERT_TRUE(target.dc.BitBlt(part.x, part.y, part.w, part.h, source.dc, part.sx, part.sy, rop));
      int wrong = 0;
      for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y) {
          TColor want = TargetAt(x, y);
          if (x >= part.x && x < part.x + part.w && y >= part.y && y < part.y + part.h) {
            const int sx = part.sx + x - part.x, sy = part.sy + y - part.y;
            const bool in = sx >= 0 && sx < kW && sy >= 0 && sy < kH;
            // Black is still an operand: SRCINVERT and SRCPAINT then leave the target as it was,
            // SRCAND and SRCCOPY turn it black.
            const TColor s = in ? SourceAt(sx, sy) : TColor(0, 0, 0);
            want = TColor(Op(rop, uint8_t(want.Red()), uint8_t(s.Red())), Op(rop, uint8_t(want.Green()), uint8_t(s.Green())),
                          Op(rop, uint8_t(want.Blue()), uint8_t(s.Blue())));
          }
          const TColor got = target.dc.GetPixel(x, y);
          // The count rises only on a mismatch; the first three are reported in detail, the rest
          // only counted.
          if (got != want && ++wrong <= 3)
            ADD_FAILURE() << "at " << x << "," << y << ": " << int(got.Red()) << "/" << int(got.Green()) << "/"
                          << int(got.Blue()) << ", not " << int(want.Red()) << "/" << int(want.Green()) << "/"
                          << int(want.Blue());
        }
      EXPECT_EQ(wrong, 0);
    }
}

TEST(DeviceBlits, APictureMovedWithinItselfTakesWhatWasThereBefore) {
  Device d(SourceAt);
  // The rectangles overlap: (6, 5) is the source of (3, 2) and itself receives (9, 8), so the
  // result must not depend on the copying order.
  ASSERT_TRUE(d.dc.BitBlt(3, 2, 25, 15, d.dc, 6, 5, SRCCOPY));
  for (int x = 3; x < 28; ++x)
    for (int y = 2; y < 17; ++y) ASSERT_EQ(d.dc.GetPixel(x, y), SourceAt(x + 3, y + 3)) << x << "," << y;
}

TEST(DeviceBlits, ANewBitmapIsWhiteWhateverWentBefore) {
  for (int round = 0; round < 3; ++round) {
    TBitmap picture(1000, 1000);
    TMemoryDC dc;
    dc.SelectObject(picture);
    for (int at : {0, 1, 500, 998, 999}) ASSERT_EQ(dc.GetPixel(at, 999 - at), TColor(255, 255, 255)) << round << ", " << at;
    // Blackened so that pixels carried over into the next round's bitmap would fail its white
    // check.
    dc.FillRect(TRect(0, 0, 1000, 1000), TBrush(TColor(0, 0, 0)));
    ASSERT_EQ(dc.GetPixel(500, 500), TColor(0, 0, 0));
  }
  TBitmap other(1000, 999);
  EXPECT_EQ(other.Height(), 999);
}
