// A private configuration directory per test, and whole-file helpers.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "profile.h"

class ShellTest : public ::testing::Test {
 protected:
  // A fixture that overrides this must call it first; until then dir_ is empty and Path gives
  // relative names.
  void SetUp() override {
    char templ[] = "/tmp/orvshellXXXXXX";
    // mkdtemp writes the chosen name over the X's, so templ must be a writable array.
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    SetProfileDirectory(dir_.string() + "/config/");
  }
  void TearDown() override {
    SetProfileDirectory("");
    // Works by name, so a test that renames dir_ must rename it back first.
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string IniPath() const { return dir_.string() + "/config/orvena.ini"; }

  // A missing file reads as an empty string, just like an empty one.
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteAll(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
  }

  std::filesystem::path dir_;
};
