// Another program at the instant a name is taken: the file layer's seam set
// for the life of the object, as a file system that takes a name in one of
// its three ways, with an entry of another program put under a name at the
// instant the layer is about to take it or give it back. Whether the file
// system exchanges two names in one step is a choice of its own.
#pragma once
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "nameseam.h"

namespace orvtest {

// How the file system takes a name without replacing what has it: a rename
// that never replaces, only a second name (link), or only a copy made
// exclusively.
enum class Taking { Rename, SecondName, Copy };
inline constexpr Taking Takings[] = {Taking::Rename, Taking::SecondName, Taking::Copy};

class RacedNames {
 public:
  using Instant = std::function<void(const std::string& name)>;
  RacedNames(Taking taking, Instant instant, bool exchanges = true) {
    TNameSeam& seam = NameSeam();
    seam.NoRenameNoReplace = taking != Taking::Rename;
    seam.NoSecondNames = taking == Taking::Copy;
    seam.NoRenameExchange = !exchanges;
    seam.Instant = std::move(instant);
  }
  ~RacedNames() { NameSeam() = TNameSeam(); }
  RacedNames(const RacedNames&) = delete;
  RacedNames& operator=(const RacedNames&) = delete;
};

// What another program puts under a name: a file, a folder with a file in
// it, a link to a file of the user's, a link that leads nowhere.
enum class Planted { File, Folder, LinkToUsersFile, DanglingLink };
inline constexpr Planted Plants[] = {Planted::File, Planted::Folder, Planted::LinkToUsersFile, Planted::DanglingLink};

// Puts the entry of `kind` under `path`, over whatever the name holds (a
// file is written beside and renamed onto it, as a program saves); the
// user's file is `users`, beside it.
inline void Plant(Planted kind, const std::string& path, const std::string& users) {
  namespace fs = std::filesystem;
  if (kind != Planted::File) fs::remove(path);
  switch (kind) {
    case Planted::File:
      std::ofstream(path + ".theirs", std::ios::binary) << "theirs";
      fs::rename(path + ".theirs", path);
      break;
    case Planted::Folder:
      fs::create_directory(path);
      std::ofstream(path + "/inside", std::ios::binary) << "theirs";
      break;
    case Planted::LinkToUsersFile:
      std::ofstream(users, std::ios::binary) << "users";
      fs::create_symlink(fs::path(users).filename(), path);
      break;
    case Planted::DanglingLink: fs::create_symlink("nowhere", path); break;
  }
}

inline std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether `path` holds the entry Plant put there, as it was, and nothing was
// written where a link leads.
inline bool StaysPlanted(Planted kind, const std::string& path, const std::string& users) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(path).parent_path();
  switch (kind) {
    case Planted::File: return !fs::is_symlink(path) && Bytes(path) == "theirs";
    case Planted::Folder:
      return fs::is_directory(fs::symlink_status(path)) && Bytes(path + "/inside") == "theirs" &&
             std::distance(fs::directory_iterator(path), fs::directory_iterator()) == 1;
    case Planted::LinkToUsersFile:
      return fs::is_symlink(path) && fs::read_symlink(path) == fs::path(users).filename() && Bytes(users) == "users";
    case Planted::DanglingLink:
      return fs::is_symlink(path) && fs::read_symlink(path) == "nowhere" && !fs::exists(folder / "nowhere");
  }
  return false;
}

}  // namespace orvtest
