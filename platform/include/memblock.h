// Reserve-and-commit memory blocks for the large tables (the base of points,
// the adjustment's matrices, the grid's cells).
//
// A block first reserves address space, which costs no memory and cannot be
// touched; its owner then commits the pages it needs, which become readable
// and writable and start zero-filled. Touching a page that is not committed is
// a fault. The block is released by its destructor, so it cannot leak; it can
// be moved but not copied.
//
// One block reserves at most Cap() bytes: half of the machine's physical
// memory. The system hands out address space freely, so this limit is what
// refuses a reservation that could never be filled.
#pragma once
#include <cstddef>

class TMemBlock {
 public:
  TMemBlock() = default;
  explicit TMemBlock(size_t reserveBytes);  // Reserve(); check Data() != nullptr
  ~TMemBlock();
  TMemBlock(TMemBlock&& other) noexcept;
  TMemBlock& operator=(TMemBlock&& other) noexcept;
  TMemBlock(const TMemBlock&) = delete;
  TMemBlock& operator=(const TMemBlock&) = delete;

  // Releases any old block, then reserves `bytes` rounded up to whole pages.
  // False for 0 bytes, above Cap(), or when the system refuses.
  bool Reserve(size_t bytes);
  // The pages that hold [offset, offset+bytes) become readable and writable.
  // A page committed now starts zero-filled; a page already committed keeps
  // what it holds. False outside the reservation or when the system refuses.
  bool Commit(size_t offset, size_t bytes);
  // The pages that hold [offset, offset+bytes) go back to the system: their
  // contents are lost and touching them is a fault until they are committed
  // again (zero-filled). False outside the reservation or when refused.
  bool Decommit(size_t offset, size_t bytes);
  // Reserve(bytes) and Commit(0, bytes); on failure nothing stays reserved.
  bool ReserveAndCommit(size_t bytes);
  void Release();

  void* Data() const { return data_; }
  template <class T>
  T* As() const {
    return static_cast<T*>(Data());
  }
  size_t Reserved() const { return reserved_; }  // whole pages; 0 without a block

  static size_t PageSize();
  // Asks the system to back the untouched memory in [p, p + bytes) by large
  // pages (2 MB) where whole ones fit: the first touch then takes one fault
  // for a large page instead of one for each page, which on a virtual
  // machine is most of the cost of fresh memory. Committing a range does it
  // for the range; memory from the heap can ask for it before it is first
  // written. Nothing changes where the system has no large pages.
  static void AdviseLargePages(void* p, size_t bytes);
  // Heap memory of `bytes` for a large array, given back with std::free:
  // from 2 MB on it starts on a large page and is advised to them. Null when
  // the heap refuses.
  static void* AllocateLarge(size_t bytes);
  static size_t Cap();
  static void SetCapForTests(size_t bytes);  // 0 restores the default
  // Bytes reserved by all live blocks together.
  static size_t TotalReserved();

 private:
  bool PageRange(size_t offset, size_t bytes, size_t& first, size_t& length) const;

  void* data_ = nullptr;
  size_t reserved_ = 0;
};
