// ixainfo --json gives a report's styles, page setups and records as typed
// values: what the writer was given comes out as numbers, names and
// #RRGGBB, in the units a script expects (points, millimetres).
#include <gtest/gtest.h>

#include <string>

#include "output/api/IxaReportWriter.h"
#include "tests/frontend/RunProgram.h"
#include "tests/support/TempDirFixture.h"

namespace ixa {
namespace {

using test::BinDir;
using test::ProgramResult;
using test::RunProgram;

class InfoJsonTest : public test::TempDirTest {
 protected:
  ProgramResult Info(const std::vector<std::string>& args) { return RunProgram(BinDir() + "/ixainfo", args); }
};

TEST_F(InfoJsonTest, WhatTheWriterWasGivenComesOutTyped) {
  const std::string path = FDir + "/typed.ixa";
  {
    ReportWriter writer("typed", Unit::Millimetre);
    PageSetup setup;
    setup.PaperSize = Paper::A5;
    setup.PageOrientation = Orientation::Landscape;
    setup.Sides = Duplex::LongEdge;
    ReportCanvas& page = writer.NewPage(setup);
    Font font;
    font.Face = "Liberation Serif";
    font.Size = 11;
    font.Bold = true;
    font.Italic = true;
    font.Underline = true;
    font.Color = 0x123456;
    page.SetFont(font);
    page.Text(10, 10, "typed");
    page.SetPen(0xABCDEF, 0.5);
    page.NoFill();
    page.Rectangle({10, 20, 30, 5});
    page.FillRectangle({10, 30, 30, 5}, 0x00FF80);
    page.CheckBox({10, 40, 5, 5}, true, 0x804020);
    writer.Save(path);
  }
  const ProgramResult r = Info({"--json", "--records", path});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* part : {
           // The font: size in points, weight, flags, the colour as given.
           "\"kind\":\"font\",",
           "\"face\":\"Liberation Serif\",\"size\":11,\"weight\":700,\"bold\":true,\"italic\":true,"
           "\"underline\":true,\"strikeOut\":false,\"angle\":0,\"colour\":\"#123456\",",
           // The pen and the two brushes, their styles by name.
           "\"kind\":\"pen\",",
           "\"style\":\"solid\",",
           "\"mode\":\"copy\",\"colour\":\"#ABCDEF\",",
           "\"kind\":\"brush\",",
           "\"style\":\"clear\",",
           "\"style\":\"solid\",\"colour\":\"#00FF80\",",
           // The page's setup: A5 turned, in millimetres and points.
           "\"setup\":{\"paper\":11,\"paperName\":\"A5\",",
           "\"widthMm\":148,\"lengthMm\":210,\"widthPt\":419.53,\"lengthPt\":595.28,\"orientation\":\"landscape\",",
           "\"duplex\":2,\"duplexName\":\"two-sided, long edge\",",
           // Records: the text, a rectangle as an object, a colour.
           "\"type\":\"rtTextout\",\"typeNumber\":21,\"fields\":{\"x\":",
           "\"text\":\"typed\"}",
           "\"type\":\"rtRectangle\",\"typeNumber\":29,\"fields\":{\"rectangle\":{\"left\":",
           "\"type\":\"rtDrawCheckBox\",\"typeNumber\":41,\"fields\":{\"rectangle\":{\"left\":",
           "\"colour\":\"#804020\",\"colourValue\":",
       })
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
  EXPECT_EQ(r.out.find("\"objects\""), std::string::npos);
}

}  // namespace
}  // namespace ixa
