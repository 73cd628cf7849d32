// Inputs the load fuzzer found interesting (crashers first of all, kept after
// they were fixed): each must load, or be refused with a message, and what
// loads must save and load again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/IxaFile.h"
#include "platform/base/IxaErrors.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {
namespace {

TEST(IxaLoadFixtures, EveryFuzzFindLoadsOrIsRefusedCleanly) {
  const std::filesystem::path dir = std::filesystem::path(IXA_TEST_DATA) / "load-fuzz";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    TIxaIxaFile doc;
    try {
      doc.LoadFromFile(entry.path().string());
    } catch (const EIxaError& e) {
      EXPECT_GT(std::string(e.what()).size(), 10u);
      continue;
    }
    for (int32_t page = 0; page <= doc.PageCount() + 1; ++page) {
      TIxaPrinterSetup setup;
      try {
        doc.GetPagePrinterInfo(setup, page);
      } catch (const EIxaError&) {
      }
    }
    TMemoryStream saved;
    try {
      doc.SaveToStream(saved);
    } catch (const EIxaError& e) {
      EXPECT_GT(std::string(e.what()).size(), 10u);
      continue;
    }
    saved.SetPosition(0);
    TIxaIxaFile back;
    ASSERT_NO_THROW(back.LoadFromStream(saved));
    EXPECT_EQ(back.PageCount(), doc.PageCount());
    EXPECT_EQ(back.ObjectCount(), doc.ObjectCount());
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ixa
