// The cell storage of a table: fixed-width row records in one block of
// reserved address space, committed page by page as rows come.
#pragma once
#include <cstddef>

#include "memblock.h"

class T32Memory {
 public:
  // Reserves `reserve` bytes (whole pages) and commits `size` of them; when
  // `size` is larger than `reserve`, nothing is reserved.
  T32Memory(size_t reserve, size_t size);
  ~T32Memory() = default;
  T32Memory(const T32Memory&) = delete;
  T32Memory& operator=(const T32Memory&) = delete;

  // Opens a gap of `count` bytes at `offset`; 1, or 0 when no memory was to
  // be had (nothing changed).
  int InsertMemory(size_t offset, size_t count);
  // Closes the `count` bytes at `offset`; 1 when whole pages were given back,
  // -1 when the bytes made up no whole page, 0 when refused.
  int DeleteMemory(size_t offset, size_t count);
  // Commits `size` more bytes after the committed part, growing the
  // reservation as needed; 1 or 0.
  int Commit(size_t size);
  // Gives back the last whole pages of the committed part; 1 or 0.
  int Decommit(size_t size);
  // Base + offset, or null beyond the committed part.
  char* AddressAt(size_t offset) const;
  int Clear();
  // Moves the block into a reservation twice as large; 1 or 0.
  int Grow();

  size_t PageSize() const { return pageSize_; }
  size_t Reserved() const { return reserved_; }
  size_t Committed() const { return committed_; }
  size_t Used() const { return used_; }

 private:
  size_t Pages(size_t bytes) const { return (bytes + pageSize_ - 1) / pageSize_ * pageSize_; }

  TMemBlock block_;
  size_t pageSize_;
  size_t reserved_ = 0;
  size_t committed_ = 0;
  size_t used_ = 0;
};
