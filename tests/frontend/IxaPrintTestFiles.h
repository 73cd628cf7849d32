// Small files for the front end's tests, made in a private directory.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/IxaEndian.h"
#include "tests/support/TempDirFixture.h"

namespace ixa::test {

// The first bytes of a report file: name, Key and Version, then zeros up to
// the size of the current header.
inline std::string IxaHeaderBytes(int32_t key, float version, const char* name = "IXA") {
  std::string bytes(217, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  std::memcpy(p, name, 3);
  PutLE32(p + 3, static_cast<uint32_t>(key));
  PutLEF32(p + 7, version);
  return bytes;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-print");
    ASSERT_FALSE(FDir.empty());
    // Readable by an unprivileged child too.
    ::chmod(FDir.c_str(), 0755);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(FDir, ec);
  }
  std::string MakeFile(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
    const std::string path = FDir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
    return path;
  }
  std::string FDir;
};

}  // namespace ixa::test
