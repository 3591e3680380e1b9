/*
 * Exercises a block of address space that is reserved first and committed page by page. The tests
 * reserve, commit a range, and only then touch its bytes, since committing is what makes pages
 * usable. They also cover range checks, the cap on reservations and the passing of ownership by
 * moves. The cap and the total of reserved bytes are shared by all blocks, so the fixture resets
 * the cap and the totals are compared with a starting value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "memblock.h"

namespace {

const size_t kPage = TMemBlock::PageSize();

bool AllZero(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

class MemBlock : public ::testing::Test {
 protected:
  // The lowered cap would otherwise carry over into later tests.
  void TearDown() override { TMemBlock::SetCapForTests(0); }
};

TEST_F(MemBlock, CommittedPagesStartZeroAndKeepWhatIsWritten) {
  // The size is rounded up to whole pages, so 100 bytes short of ten pages still reserves ten.
  TMemBlock block(10 * kPage - 100);
  ASSERT_NE(block.Data(), nullptr);
  EXPECT_EQ(block.Reserved(), 10 * kPage);
  char* p = block.As<char>();

  // A few bytes inside page 2 commit the whole page.
  ASSERT_TRUE(block.Commit(2 * kPage + 5, 10));
  EXPECT_TRUE(AllZero(p + 2 * kPage, kPage));
  // Fills the page with non-zero bytes, so that a later commit which cleared it, or a decommit
  // which did not, would show.
  std::memset(p + 2 * kPage, 'a', kPage);
  // Committing again, also as part of a larger range, keeps the contents.
  ASSERT_TRUE(block.Commit(kPage, 3 * kPage));
  EXPECT_EQ(p[2 * kPage + kPage - 1], 'a');
  EXPECT_TRUE(AllZero(p + kPage, kPage));
  EXPECT_TRUE(AllZero(p + 3 * kPage, kPage));

  // Pages given back come again zero-filled.
  ASSERT_TRUE(block.Decommit(2 * kPage, kPage));
  ASSERT_TRUE(block.Commit(2 * kPage, kPage));
  EXPECT_TRUE(AllZero(p + 2 * kPage, kPage));

  // The last byte of the reservation is reachable.
  ASSERT_TRUE(block.Commit(block.Reserved() - 1, 1));
  p[block.Reserved() - 1] = 'z';

  TMemBlock whole;
  ASSERT_TRUE(whole.ReserveAndCommit(1000 * sizeof(double)));
  double* d = whole.As<double>();
  EXPECT_EQ(d[0], 0.0);
  d[999] = 3.5;
  EXPECT_EQ(d[999], 3.5);
}

TEST_F(MemBlock, RefusesRangesOutsideTheReservation) {
  TMemBlock block(4 * kPage);
  ASSERT_NE(block.Data(), nullptr);
  // An empty range is accepted up to the very end, but not a page beyond it. In the last two cases
  // offset plus bytes wraps round (1 + SIZE_MAX is 0), so a plain check of the sum against the
  // size would let them through.
  const size_t r = block.Reserved();
  const struct {
    size_t offset, bytes;
    bool ok;
  } cases[] = {
      {0, r, true},          {r, 0, true},      {r - 1, 1, true},        {r, 1, false},
      {r - 1, 2, false},     {r + kPage, 0, false}, {1, SIZE_MAX, false}, {SIZE_MAX, 2, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(block.Commit(c.offset, c.bytes), c.ok) << c.offset << "+" << c.bytes;
    EXPECT_EQ(block.Decommit(c.offset, c.bytes), c.ok) << c.offset << "+" << c.bytes;
  }
  TMemBlock none;
  EXPECT_FALSE(none.Commit(0, 1));
  EXPECT_FALSE(none.Decommit(0, 1));
}

TEST_F(MemBlock, CapRefusesLargeReservations) {
  EXPECT_GT(TMemBlock::Cap(), 0u);
  TMemBlock huge;
  EXPECT_FALSE(huge.Reserve(SIZE_MAX / 2));
  EXPECT_FALSE(huge.Reserve(TMemBlock::Cap() + 1));
  EXPECT_FALSE(huge.Reserve(0));
  EXPECT_EQ(huge.Data(), nullptr);

  // Exactly the cap is allowed; one byte more is refused.
  TMemBlock::SetCapForTests(16 * kPage);
  TMemBlock block;
  ASSERT_TRUE(block.Reserve(16 * kPage));
  // A refused reservation leaves no block behind, not even the old one.
  EXPECT_FALSE(block.Reserve(16 * kPage + 1));
  EXPECT_EQ(block.Data(), nullptr);
  EXPECT_EQ(block.Reserved(), 0u);
  EXPECT_FALSE(block.ReserveAndCommit(17 * kPage));
  EXPECT_EQ(block.Data(), nullptr);
}

TEST_F(MemBlock, MovesReleaseEachBlockExactlyOnce) {
  // Totals are measured from here, so blocks living elsewhere do not matter.
  const size_t base = TMemBlock::TotalReserved();
  {
    TMemBlock a(3 * kPage);
    ASSERT_TRUE(a.Commit(0, 1));
    a.As<char>()[0] = 'a';
    void* const where = a.Data();

    TMemBlock b(std::move(a));
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(a.Reserved(), 0u);
    EXPECT_EQ(b.Data(), where);
    EXPECT_EQ(b.As<char>()[0], 'a');

    TMemBlock c(5 * kPage);
    c = std::move(b);  // c's own block goes, b's moves in
    EXPECT_EQ(c.Data(), where);
    EXPECT_EQ(TMemBlock::TotalReserved(), base + 3 * kPage);
    // The reference makes this a self-move, which must not release the block it is about to keep.
    TMemBlock& same = c;
    c = std::move(same);
    EXPECT_EQ(c.Data(), where);

    std::vector<TMemBlock> blocks;
    for (int i = 0; i < 20; ++i) blocks.emplace_back(kPage);  // growth moves them
    EXPECT_EQ(TMemBlock::TotalReserved(), base + 3 * kPage + 20 * kPage);
    // The second Release must subtract nothing: only the twenty one-page blocks remain counted.
    c.Release();
    c.Release();
    EXPECT_EQ(TMemBlock::TotalReserved(), base + 20 * kPage);
  }
  EXPECT_EQ(TMemBlock::TotalReserved(), base);
}

}  // namespace
