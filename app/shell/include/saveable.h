// Records of the work file that own no window, and growable lists of them
// that store themselves.
//
// A reader that finds a value outside what its record allows fails the
// stream (ipstream::setFail); the work-file reader then refuses the whole
// file. Nothing is read past the end: the stream itself fails there.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pstream.h"

class TSaveable {
 public:
  virtual ~TSaveable();
  virtual void Read(ipstream& stream, int version);
  virtual void Write(opstream& stream);
  // Why a record that failed the reading stream cannot be opened, when it
  // knows better than "damaged": the work-file reader shows this text in
  // place of its own. "" by default.
  virtual std::string RefusalText() const;
  // Why the record could not be written whole as it stands, in its own
  // words, or "" when it can. The save asks before it writes a byte, and so
  // does an import that must leave a work the program can save.
  virtual std::string SaveProblem() const;
};

// A list of records, each owned by the list, of at most MaxCount items.
// Write: a word32 count, then the items in order. Read: appends the items it
// reads after those already there; a count above MaxCount is damage, and when
// the stream fails on the way, the items it appended are removed again.
template <class T, uint32_t MaxCount = UINT32_MAX>
class TISaveableArray : public TSaveable {
 public:
  static constexpr uint32_t Capacity = MaxCount;
  int Count() const { return static_cast<int>(items_.size()); }
  T* operator[](int index) const { return items_.at(static_cast<size_t>(index)).get(); }
  // Takes ownership; a full list refuses the item (and deletes it): false.
  bool Add(T* item) {
    std::unique_ptr<T> owned(item);
    if (items_.size() >= MaxCount) return false;
    items_.push_back(std::move(owned));
    return true;
  }
  void Flush() { items_.clear(); }
  // Deletes the item at `index`; the later ones move up by one place.
  void Destroy(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
  }

  void Write(opstream& stream) override {
    stream.writeWord32(static_cast<uint32_t>(items_.size()));
    for (auto& item : items_) item->Write(stream);
  }

  void Read(ipstream& stream, int version) override {
    uint32_t count = stream.readWord32();
    // Every record takes at least one byte, so a count beyond the bytes left
    // cannot be right.
    if (!stream.good() || count > MaxCount || count > stream.remaining() ||
        items_.size() + count > MaxCount) {
      stream.setFail();
      return;
    }
    size_t before = items_.size();
    for (uint32_t i = 0; i < count && stream.good(); ++i) {
      items_.push_back(std::make_unique<T>());
      items_.back()->Read(stream, version);
    }
    if (!stream.good()) items_.resize(before);
  }

 private:
  std::vector<std::unique_ptr<T>> items_;
};
