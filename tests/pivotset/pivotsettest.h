// A private configuration directory (its orvena.ini chooses DB_Format) and a
// folder for the files of reference points, per test.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "orvresources.h"
#include "profile.h"
#include "qtfixture.h"
#include "scripted.h"

class PivotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the real name over the X characters.
    char templ[] = "/tmp/orvpivotXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    SetProfileDirectory(dir_.string() + "/config/");
    RegisterProgramResources();
    // Only the path is set; no file exists until a test writes one.
    file_ = dir_.string() + "/points.dat";
  }
  void TearDown() override {
    // The directory setting outlives the test object, so it is reset before its folder goes.
    SetProfileDirectory("");
    std::filesystem::remove_all(dir_);
  }
  static void SetFormat(const char* value) {
    ASSERT_TRUE(WritePrivateProfileString("config", "DB_Format", value, "orvena.ini"));
  }
  // Binary mode keeps line ends exactly as given.
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // A missing file also reads as "", so check existence separately where that matters.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::filesystem::path dir_;
  std::string file_;
};
