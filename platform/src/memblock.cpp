#include "memblock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// The large pages of the system where it has them (x86-64, arm64 with 4 KB
// pages).
constexpr size_t kLargePage = size_t(2) << 20;

std::atomic<size_t> capOverride{0};
std::atomic<size_t> totalReserved{0};

size_t DefaultCap() {
  static const size_t cap = [] {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    if (pages <= 0) return size_t(1) << 30;
    return static_cast<size_t>(pages) / 2 * TMemBlock::PageSize();
  }();
  return cap;
}

// Inaccessible address space that commits no memory; over an existing range
// it also throws away what the pages held.
void* MapNone(void* at, size_t bytes) {
  const int fixed = at ? MAP_FIXED : 0;
  void* p = ::mmap(at, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | fixed, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace

TMemBlock::TMemBlock(size_t reserveBytes) { Reserve(reserveBytes); }

TMemBlock::~TMemBlock() { Release(); }

TMemBlock::TMemBlock(TMemBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), reserved_(std::exchange(other.reserved_, 0)) {}

TMemBlock& TMemBlock::operator=(TMemBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    reserved_ = std::exchange(other.reserved_, 0);
  }
  return *this;
}

bool TMemBlock::Reserve(size_t bytes) {
  Release();
  if (bytes == 0 || bytes > Cap()) return false;
  const size_t page = PageSize();
  const size_t rounded = (bytes + page - 1) / page * page;
  void* p = nullptr;
  if (rounded >= kLargePage) {
    // A large block starts on a large page, so that all of it can be served
    // by them: the address space around it goes back.
    char* wide = static_cast<char*>(MapNone(nullptr, rounded + kLargePage));
    if (!wide) return false;
    char* start = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(wide) + kLargePage - 1) & ~(kLargePage - 1));
    if (start > wide) ::munmap(wide, size_t(start - wide));
    ::munmap(start + rounded, size_t(wide + kLargePage - start));
    p = start;
  } else {
    p = MapNone(nullptr, rounded);
  }
  if (!p) return false;
  data_ = p;
  reserved_ = rounded;
  totalReserved += rounded;
  return true;
}

bool TMemBlock::PageRange(size_t offset, size_t bytes, size_t& first, size_t& length) const {
  if (!data_ || offset > reserved_ || bytes > reserved_ - offset) return false;
  const size_t page = PageSize();
  first = offset / page * page;
  const size_t end = (offset + bytes + page - 1) / page * page;  // within reserved_, itself whole pages
  length = end - first;
  return true;
}

bool TMemBlock::Commit(size_t offset, size_t bytes) {
  size_t first = 0, length = 0;
  if (!PageRange(offset, bytes, first, length)) return false;
  if (length == 0) return true;
  if (::mprotect(static_cast<char*>(data_) + first, length, PROT_READ | PROT_WRITE) != 0) return false;
  AdviseLargePages(static_cast<char*>(data_) + first, length);
  return true;
}

void* TMemBlock::AllocateLarge(size_t bytes) {
  if (bytes < kLargePage) return std::malloc(bytes ? bytes : 1);
  // The end is not rounded up: the part of a large page past it stays in
  // small pages, so the array holds no more memory than it touches.
  void* p = nullptr;
  if (::posix_memalign(&p, kLargePage, bytes) != 0) return nullptr;
  AdviseLargePages(p, bytes);
  return p;
}

void TMemBlock::AdviseLargePages(void* p, size_t bytes) {
  constexpr uintptr_t large = kLargePage;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + large - 1) & ~(large - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(large - 1);
  if (!p || to <= from) return;
  // Advice only: a system that refuses it serves small pages as before.
  ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

bool TMemBlock::Decommit(size_t offset, size_t bytes) {
  size_t first = 0, length = 0;
  if (!PageRange(offset, bytes, first, length)) return false;
  if (length == 0) return true;
  return MapNone(static_cast<char*>(data_) + first, length) != nullptr;
}

bool TMemBlock::ReserveAndCommit(size_t bytes) {
  if (Reserve(bytes) && Commit(0, bytes)) return true;
  Release();
  return false;
}

void TMemBlock::Release() {
  if (!data_) return;
  ::munmap(data_, reserved_);
  totalReserved -= reserved_;
  data_ = nullptr;
  reserved_ = 0;
}

size_t TMemBlock::PageSize() {
  static const size_t page = [] {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<size_t>(size) : size_t(4096);
  }();
  return page;
}

size_t TMemBlock::Cap() {
  const size_t cap = capOverride.load();
  return cap ? cap : DefaultCap();
}

void TMemBlock::SetCapForTests(size_t bytes) { capOverride = bytes; }

size_t TMemBlock::TotalReserved() { return totalReserved.load(); }
