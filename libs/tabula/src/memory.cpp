/*
 * Keeps a growing run of bytes contiguous in reserved address space. InsertMemory and DeleteMemory
 * shift the tail and keep used_ within committed_, which stays within reserved_. An insertion may
 * pass through Commit to Grow, which moves the block, so an address from AddressAt must be fetched
 * again afterwards.
 */
#include "memory.h"

#include <cstring>
#include <utility>

T32Memory::T32Memory(size_t reserve, size_t size) : pageSize_(TMemBlock::PageSize()) {
  if (size > reserve || reserve == 0) return;
  if (!block_.Reserve(Pages(reserve))) return;
  reserved_ = Pages(reserve);
  if (size > 0) {
    if (!block_.Commit(0, Pages(size))) return;
    committed_ = Pages(size);
    used_ = size;
  }
}

int T32Memory::Grow() {
  if (reserved_ == 0) return 0;
  TMemBlock bigger;
  if (!bigger.Reserve(2 * reserved_)) return 0;
  if (committed_ > 0 && !bigger.Commit(0, committed_)) return 0;
  if (used_ > 0) std::memcpy(bigger.Data(), block_.Data(), used_);
  block_ = std::move(bigger);
  reserved_ *= 2;
  return 1;
}

int T32Memory::Commit(size_t size) {
  if (reserved_ == 0) return 0;
  size_t add = Pages(size);
  // The reservation doubles until the new pages fit: a table may grow by
  // many rows in one step.
  while (committed_ + add > reserved_)
    if (!Grow()) return 0;
  if (add > 0 && !block_.Commit(committed_, add)) return 0;
  committed_ += add;
  return 1;
}

// The size is rounded down to whole pages: with pages of 4096 bytes, 5000 gives back 4096. used_
// is left alone, so the caller must have lowered it first, as DeleteMemory does.
int T32Memory::Decommit(size_t size) {
  if (size == 0 || size > committed_) return 0;
  size = size / pageSize_ * pageSize_;
  if (size == 0) return 0;
  if (!block_.Decommit(committed_ - size, size)) return 0;
  committed_ -= size;
  return 1;
}

int T32Memory::InsertMemory(size_t offset, size_t count) {
  if (reserved_ == 0 || offset > used_) return 0;
  // Equality commits too: with 4000 bytes used of 4096, inserting 96 adds a page.
  if (used_ + count >= committed_ && !Commit(count)) return 0;
  // Read only after Commit, which may have moved the block.
  char* base = static_cast<char*>(block_.Data());
  if (offset != used_) std::memmove(base + offset + count, base + offset, used_ - offset);
  used_ += count;
  return 1;
}

int T32Memory::DeleteMemory(size_t offset, size_t count) {
  if (offset >= committed_ || offset + count > committed_ || offset + count > used_) return 0;
  char* base = static_cast<char*>(block_.Data());
  std::memmove(base + offset, base + offset + count, used_ - offset - count);
  used_ -= count;
  size_t freed = count / pageSize_ * pageSize_;
  if (freed == 0) return -1;
  return Decommit(freed);
}

char* T32Memory::AddressAt(size_t offset) const {
  if (reserved_ == 0 || offset >= committed_) return nullptr;
  return static_cast<char*>(block_.Data()) + offset;
}

int T32Memory::Clear() {
  if (committed_ > 0 && !block_.Decommit(0, committed_)) return 0;
  committed_ = used_ = 0;
  return 1;
}
