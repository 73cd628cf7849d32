/*
 * Checks the exact text a TIxaProgressBar draws, without a terminal or real waiting. The fixture
 * gives each bar a memory stream and a clock that reads FNow, so a test moves FNow, calls Step()
 * or SetTotal(), and compares what was written. Written() reads the text while bars still live;
 * Closed() also ends the stream, so it comes last, once the bars are gone.
 */
#include "frontend/IxaProgressBar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace ixa {
namespace {

using namespace std::chrono_literals;

// What a bar wrote, through a memory stream, with a clock the test moves.
class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FOut = ::open_memstream(&FData, &FSize);
    ASSERT_NE(FOut, nullptr);
  }
  void TearDown() override {
    // The stream uses FData, and may move it, until it is closed, so free() has to come second.
    if (FOut != nullptr) std::fclose(FOut);
    std::free(FData);
  }
  std::unique_ptr<TIxaProgressBar> Bar(bool enabled, int total) {
    return std::make_unique<TIxaProgressBar>(enabled, total, FOut, [this] { return FNow; });
  }
  std::string Written() {
    // open_memstream brings FData and FSize up to date only on a flush or a close.
    std::fflush(FOut);
    return std::string(FData, FSize);
  }
  std::string Closed() {
    const std::string s = Written();
    std::fclose(FOut);
    // Null tells TearDown() that the stream is already closed.
    FOut = nullptr;
    return s;
  }

  std::FILE* FOut = nullptr;
  char* FData = nullptr;
  size_t FSize = 0;
  std::chrono::steady_clock::time_point FNow{};
};

// A batch learns its pages file by file: the bar measures against what is
// known so far.
TEST_F(ProgressBarTest, ATotalLearnedAsFilesOpenGrows) {
  auto bar = Bar(true, 0);
  FNow += 2s;
  bar->SetTotal(4);
  bar->Step(2);
  bar->SetTotal(8);
  bar->Step(4);
  EXPECT_EQ(Written(),
            "\r[====================                    ] 2/4 pages"
            "\r[====================                    ] 4/8 pages");
}

TEST_F(ProgressBarTest, AppearsOnlyAfterASecondAndEndsItsLine) {
  auto bar = Bar(true, 8);
  FNow += 500ms;
  bar->Step(1);
  FNow += 500ms;
  bar->Step(2);  // exactly one second: still quick
  EXPECT_EQ(Written(), "");
  FNow += 1ms;
  bar->Step(3);
  EXPECT_EQ(Written(), "\r[===============                         ] 3/8 pages");
  bar->Step(8);
  bar.reset();
  EXPECT_EQ(Closed(),
            "\r[===============                         ] 3/8 pages"
            "\r[========================================] 8/8 pages\n");
}

TEST_F(ProgressBarTest, DisabledOrQuickWritesNothing) {
  {
    auto bar = Bar(false, 4);
    FNow += 10s;
    for (int i = 1; i <= 4; ++i) bar->Step(i);
  }
  {
    auto bar = Bar(true, 4);
    for (int i = 1; i <= 4; ++i) bar->Step(i);
  }
  EXPECT_EQ(Closed(), "");
}

// Only the fill is held to 0 to 40 cells; the numbers are printed as given. So 5 of 2 fills the
// frame, -1 of 2 leaves it empty, and 0 of 0 counts as full.
TEST_F(ProgressBarTest, CountsOutsideTheTotalKeepTheBarInItsFrame) {
  auto bar = Bar(true, 0);
  FNow += 2s;
  bar->Step(0);
  auto over = Bar(true, 2);
  FNow += 2s;
  over->Step(5);
  over->Step(-1);
  const std::string s = Written();
  EXPECT_NE(s.find("\r[========================================] 0/0 pages"), std::string::npos) << s;
  EXPECT_NE(s.find("\r[========================================] 5/2 pages"), std::string::npos) << s;
  EXPECT_NE(s.find("\r[                                        ] -1/2 pages"), std::string::npos) << s;
}

}  // namespace
}  // namespace ixa
