// Private folders for tests: one made on request, or one TMPDIR points at for
// a whole test, so that the test can see exactly which temporary files were
// made and removed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ixa::test {

// A new, empty folder of the process's own, named prefix-XXXXXX under the
// system's temporary folder; "" if it cannot be made.
inline std::string MakeScratchDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// Points TMPDIR at a private, empty folder for one test.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("TMPDIR")) FOldTmpDir = old;
    FDir = MakeScratchDir("ixa-test");
    ASSERT_FALSE(FDir.empty());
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
