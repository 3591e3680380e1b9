// Offscreen Qt for the dialogs, and a private configuration and program
// directory per test.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "owl.h"
#include "profile.h"
#include "qtfixture.h"
#include "scripted.h"

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/orvsettingsXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    SetProfileDirectory(dir_.string() + "/config/");
    programDir_ = dir_.string() + "/program/";
    std::filesystem::create_directories(programDir_);
  }
  void TearDown() override {
    SetProfileDirectory("");
    std::filesystem::remove_all(dir_);
  }
  void WriteProgramFile(const std::string& name, const std::string& data) const {
    std::ofstream out(programDir_ + name, std::ios::binary | std::ios::trunc);
    out << data;
  }

  std::filesystem::path dir_;
  std::string programDir_;
};

// The live dialog behind a request.
inline TDialog* Live(ModalRequest& r) { return static_cast<TDialog*>(r.object); }
