// A recording page at 300 dpi with rich text laid out on it, for the layout
// tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/surfaces/IxaSurface.h"
#include "rendering/richtext/IxaRtfLayout.h"
#include "rendering/richtext/IxaRtfReader.h"

namespace ixa::test {

class RtfLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TDevicePage devicePage;
    devicePage.DpiX = devicePage.DpiY = 300;
    FSurface = CreateRecordingSurface(devicePage);
    FSurface->StartPage(devicePage);
  }
  void TearDown() override {
    FSurface->EndPage();
    FSurface->Finish();
  }

  TIxaRtfPage Lay(const std::string& rtf, int width = 7200, int height = 14400, int first = 0, int end = -1,
                  const TIxaRtfDefaults& defaults = {}) {
    FDoc = std::make_unique<TIxaRtfDocument>(ReadRtf(rtf));
    FLayout = std::make_unique<TIxaRtfLayout>(*FDoc, FSurface->Handle(), defaults);
    return FLayout->Format(first, end, width, height);
  }

  // The right edge of the line's ink: trailing spaces hang past the margin.
  int ContentRight(const TIxaRtfLine& line) const {
    int right = 0;
    for (const auto& p : line.Pieces) {
      int width = p.Width;
      for (int i = p.Length - 1; i >= 0 && p.Picture < 0 && FDoc->Text[p.Start + i] == u' '; --i)
        width -= p.Advances[i];
      right = std::max(right, p.X + width);
    }
    return right;
  }

  std::unique_ptr<TIxaRecordingSurface> FSurface;
  std::unique_ptr<TIxaRtfDocument> FDoc;
  std::unique_ptr<TIxaRtfLayout> FLayout;
};

}  // namespace ixa::test
