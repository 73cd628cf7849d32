// A long report of plain text pages for the program tests: long enough that
// a run is still going when a test acts on it.
#pragma once

#include <string>

#include "document/IxaFile.h"
#include "platform/graphics/IxaGraphics.h"

namespace ixa::test {

// Pages of 40 lines of 10-point Arial at 96 pixels per inch.
inline void RecordLongReport(const std::string& fileName, int pages, const std::u16string& description = u"") {
  TIxaIxaFile doc;
  doc.SetPixelsPerInchX(96);
  doc.SetPixelsPerInchY(96);
  doc.SetFileName(fileName);
  doc.SetCreateFile(true);
  doc.SetDescription(description);
  TFont font;
  font.SetName(u"Arial");
  font.SetSize(10);
  doc.BeginDoc();
  doc.SetFont(font);
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) doc.NewPage();
    for (int line = 0; line < 40; ++line)
      doc.Textout(72, 72 + line * 20, u"The quick brown fox jumps over the lazy dog.");
  }
  doc.EndDoc();
}

}  // namespace ixa::test
