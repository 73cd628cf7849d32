// Points TMPDIR at a private, empty directory for one test, so that the test
// can see exactly which temporary files were made and removed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ixa::test {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("TMPDIR")) FOldTmpDir = old;
    std::string pattern = (std::filesystem::temp_directory_path() / "ixa-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FDir = pattern;
    ::setenv("TMPDIR", FDir.c_str(), 1);
  }
  void TearDown() override {
    if (FOldTmpDir)
      ::setenv("TMPDIR", FOldTmpDir->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(FDir, ec);
  }
  std::vector<std::string> FilesInTempDir() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FDir)) names.push_back(entry.path().string());
    return names;
  }
  std::string FDir;
  std::optional<std::string> FOldTmpDir;
};

}  // namespace ixa::test
