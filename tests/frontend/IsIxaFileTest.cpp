/*
 * Writes files with chosen leading bytes and checks which of them the IXA test accepts, then tries
 * it and the existence test on paths that are missing, directories, pipes or links. The decision
 * rests on a four-byte number behind the three name bytes; the name and the version may hold other
 * values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "frontend/IxaPrint.h"
#include "tests/frontend/IxaPrintTestFiles.h"

namespace ixa {
namespace {

using test::IxaHeaderBytes;

class IsIxaFileTest : public test::FilesTest {};

TEST_F(IsIxaFileTest, LooksAtTheKeyFieldOnly) {
  const std::string header = IxaHeaderBytes(101071, 5.0f);
  struct Case {
    const char* what;
    std::string bytes;
    bool expected;
  };
  // 101071 is 0x00018ACF, stored low byte first as CF 8A 01 00 at offsets 3 to 6. Seven bytes are
  // therefore the shortest accepted file, and the same four bytes at offset 0 or in reverse order
  // fail.
  const Case cases[] = {
      {"current header", header, true},
      {"Key only, 7 bytes", header.substr(0, 7), true},
      {"6 bytes: Key cut short", header.substr(0, 6), false},
      {"3 bytes", header.substr(0, 3), false},
      {"empty file", "", false},
      {"other name bytes", IxaHeaderBytes(101071, 5.0f, "XYZ"), true},
      {"version above 5.0", IxaHeaderBytes(101071, 6.0f), true},
      {"version 0", IxaHeaderBytes(101071, 0.0f), true},
      {"Key off by one", IxaHeaderBytes(101072, 5.0f), false},
      {"Key big-endian", IxaHeaderBytes(static_cast<int32_t>(0xCF8A0100u), 5.0f), false},
      {"Key at offset 0", std::string("\xCF\x8A\x01\x00\x00\x00\x00\x00", 8), false},
      {"text", "This is a plain text file, long enough to hold a header.\n", false},
      {"header followed by much more", header + std::string(100000, 'x'), true},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string path = MakeFile("f" + std::to_string(i++), c.bytes);
    EXPECT_EQ(IsIxaFile(path), c.expected) << c.what;
  }
}

TEST_F(IsIxaFileTest, TheShippedSampleIsAnIxaFile) {
  EXPECT_TRUE(IsIxaFile(std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa"));
}

TEST_F(IsIxaFileTest, WhatCannotBeOpenedOrReadIsNoIxaFile) {
  EXPECT_FALSE(IsIxaFile(FDir + "/missing.ixa"));
  EXPECT_FALSE(IsIxaFile(FDir));  // a directory opens but reads nothing
  const std::string fifo = FDir + "/pipe";
  // Opening a pipe for reading normally blocks until some process opens it for writing, and none
  // does here, so a blocking open would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_FALSE(IsIxaFile(fifo));  // and does not wait for a writer
}

TEST_F(IsIxaFileTest, ExistenceMeansAFileNotADirectory) {
  const std::string file = MakeFile("a.ixa", IxaHeaderBytes(101071, 5.0f));
  const std::string link = FDir + "/link.ixa";
  const std::string dangling = FDir + "/dangling.ixa";
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  ASSERT_EQ(::symlink((FDir + "/nowhere").c_str(), dangling.c_str()), 0);
  struct Case {
    std::string path;
    bool exists;
  };
  // Links are followed: one counts as existing only through a target that exists.
  for (const Case& c : {Case{file, true}, Case{link, true}, Case{dangling, false}, Case{FDir, false},
                        Case{FDir + "/missing", false}, Case{"", false}}) {
    EXPECT_EQ(IxaFileExists(c.path), c.exists) << c.path;
  }
}

}  // namespace
}  // namespace ixa
