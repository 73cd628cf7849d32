/*
 * Checks the process-wide list of active export filters and the default behaviour of a filter's
 * drawing operations. Constructing a filter adds it to the list, while deactivating or destroying
 * it takes it out. The list itself exists only while at least one filter is in it, so the tests
 * share that state and each must leave none behind.
 */
#include "document/IxaExportFilter.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

size_t Listed() { return ExportFilters() ? ExportFilters()->size() : 0; }

TEST(ExportFilterRegistry, CreatingRegistersOnceAndDestroyingTheLastRemovesTheList) {
  // Holds only if no filter is still active from an earlier test in the same process.
  ASSERT_EQ(ExportFilters(), nullptr);
  auto first = std::make_unique<TIxaExportFilter>();
  EXPECT_TRUE(first->Active());
  ASSERT_NE(ExportFilters(), nullptr);
  EXPECT_EQ(Listed(), 1u);
  first->SetActive(true);  // already listed: not listed twice
  EXPECT_EQ(Listed(), 1u);
  first.reset();
  EXPECT_EQ(ExportFilters(), nullptr);

  // Registering after the list was removed has to build a new one, with this filter at index 0.
  TIxaExportFilter again;
  ASSERT_NE(ExportFilters(), nullptr);
  ASSERT_EQ(Listed(), 1u);
  EXPECT_EQ((*ExportFilters())[0], &again);
}

TEST(ExportFilterRegistry, KeepsRegistrationOrderAcrossDeactivation) {
  TIxaExportFilter a, b, c;
  a.SetDisplayName(u"HTML");
  a.SetFileExtension(u"*.htm;*.html");
  // The list goes from a, b, c to a, c, and the later reactivation makes it a, c, b.
  b.SetActive(false);
  EXPECT_FALSE(b.Active());
  ASSERT_EQ(Listed(), 2u);
  EXPECT_EQ((*ExportFilters())[0], &a);
  EXPECT_EQ((*ExportFilters())[1], &c);
  b.SetActive(true);  // back at the end
  ASSERT_EQ(Listed(), 3u);
  EXPECT_EQ((*ExportFilters())[2], &b);
  a.SetActive(false);
  c.SetActive(false);
  b.SetActive(false);
  EXPECT_EQ(ExportFilters(), nullptr);  // the last one leaving removes the list
  EXPECT_EQ(a.FileExtension(), u"*.htm;*.html");
}

TEST(ExportFilterOperations, AreAbstractUntilOverridden) {
  struct TTextOnly : TIxaExportFilter {
    int calls = 0;
    void Textout(int32_t, int32_t, std::u16string_view) override { ++calls; }
  } filter;
  filter.Textout(1, 2, u"x");
  EXPECT_EQ(filter.calls, 1);
  EXPECT_THROW(filter.MoveTo(1, 2), EAbstractError);
  EXPECT_THROW(filter.BeginDoc(), EAbstractError);
  EXPECT_THROW(filter.FillRect(TRect{}), EAbstractError);
  EXPECT_FALSE(filter.IsGraphicExport());
}

}  // namespace
}  // namespace ixa
