/*
 * Checks printing to PDF files, from the choice of a file name to finished jobs. The plain tests
 * call the helpers for names, unique files and the default paper directly. The fixture tests run
 * whole jobs through Printer() in a temporary working folder, where the output lands, and read the
 * result with pdfinfo and pdftotext.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "platform/printers/IxaPdfPrinter.h"
#include "platform/printers/IxaPrinter.h"
#include "platform/printers/IxaPrinterTypes.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TestPrinterFixture.h"

using namespace ixa;
namespace fs = std::filesystem;

TEST(IxaPdfPrinter, FileNamesFromTitles) {
  const struct {
    const char* Title;
    const char* File;
  } cases[] = {
      {"Sales 2024", "Sales 2024.pdf"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.pdf"},
      {"", "Untitled.pdf"},
      {"..", "Untitled.pdf"},
      {"../../etc/passwd", "___.._etc_passwd.pdf"},
      {".hidden", "_hidden.pdf"},
      {"tab\there", "tab_here.pdf"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9.pdf"},
  };
  // Characters that are awkward in file names become underscores, and so do leading dots: in
  // "../../etc/passwd" the first two dots and each slash are replaced, but the later dots stay. A
  // title with nothing usable left becomes "Untitled".
  for (const auto& c : cases) EXPECT_EQ(PdfFileNameForTitle(c.Title), c.File) << c.Title;
  // Long titles are cut without splitting a character.
  std::string longTitle;
  // 150 characters of two bytes each make 300 bytes, well over the limit of 204 that includes the
  // extension.
  for (int i = 0; i < 150; ++i) longTitle += "\xC3\xA9";
  const std::string name = PdfFileNameForTitle(longTitle);
  EXPECT_LE(name.size(), 204u);
  // The last six bytes are one whole two-byte character and ".pdf"; a cut inside a character would
  // leave half of it before the dot.
  EXPECT_EQ(name.substr(name.size() - 6), "\xC3\xA9.pdf");
}

TEST(IxaPdfPrinter, NeverOverwrites) {
  const fs::path dir = fs::temp_directory_path() / ("ixa-pdf-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Nothing is written between the calls, so the different names show that each call creates its
  // file and thereby claims the name.
  const std::string a = CreateUniquePdfFile(dir.string(), "Report");
  const std::string b = CreateUniquePdfFile(dir.string(), "Report");
  const std::string c = CreateUniquePdfFile(dir.string(), "Report");
  EXPECT_EQ(fs::path(a).filename(), "Report.pdf");
  EXPECT_EQ(fs::path(b).filename(), "Report (2).pdf");
  EXPECT_EQ(fs::path(c).filename(), "Report (3).pdf");
  // A missing folder is an error and is not created on the way.
  EXPECT_THROW(CreateUniquePdfFile((dir / "missing").string(), "Report"), EPrinter);
  fs::remove_all(dir);
}

TEST(IxaPdfPrinter, DefaultPaperFollowsLibpaper) {
  const char* old = std::getenv("PAPERSIZE");
  // Copied before the loop, because setenv may invalidate the pointer getenv returned. Afterwards
  // old only tells whether the variable was set, since unset and empty are restored differently.
  const std::string saved = old ? old : "";
  const struct {
    const char* Setting;
    int Number;
  } cases[] = {{"a4", DMPAPER_A4},
               {"letter", DMPAPER_LETTER},
               {"legal", DMPAPER_LEGAL},
               {"a5", DMPAPER_A5},
               {"no-such-paper", DMPAPER_LETTER}};
  for (const auto& c : cases) {
    ::setenv("PAPERSIZE", c.Setting, 1);
    EXPECT_EQ(SystemPaperNumber(), c.Number) << c.Setting;
  }
  if (old)
    ::setenv("PAPERSIZE", saved.c_str(), 1);
  else
    ::unsetenv("PAPERSIZE");
}

namespace {

// Runs in a folder of its own, with the PDF printer as the only printer.
class PdfPrinterJobTest : public PrinterFixture {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("ixa-pdfjob-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    // Remembered before the folder changes, for TearDown to go back to.
    Old = fs::current_path();
    fs::current_path(Dir);
    InstallPrinter(CreatePdfPrinterBackend());
  }
  void TearDown() override {
    // The printer goes first, while its folder still exists, and the process leaves the folder
    // before it is deleted.
    PrinterFixture::TearDown();
    fs::current_path(Old);
    fs::remove_all(Dir);
  }
  fs::path Dir, Old;
};

}  // namespace

TEST_F(PdfPrinterJobTest, WritesAMultiPagePdfNamedAfterTheTitle) {
  Mode().dmPaperSize = DMPAPER_A4;
  Mode().dmFormName = u"A4";
  Printer().SetTitle("Quarterly: report");
  Printer().BeginDoc();
  const HDC dc = Printer().Handle();
  const char16_t text[] = u"First page";
  TextOutW(dc, 300, 300, text, 10);
  TDeviceMode next = Mode();
  next.dmPaperSize = DMPAPER_LETTER;
  next.dmFormName = u"Letter";
  // Letter turned on its side, so pdfinfo must report 792 x 612 points for the second page instead
  // of 612 x 792.
  next.dmOrientation = DMORIENT_LANDSCAPE;
  EndPage(dc);
  ResetDC(dc, next);
  StartPage(dc);
  const char16_t text2[] = u"Second page";
  TextOutW(dc, 300, 300, text2, 11);
  ::testing::internal::CaptureStderr();
  // Finishing the job reports the file's path on stderr, which is why the capture surrounds this
  // call.
  Printer().EndDoc();
  const std::string said = ::testing::internal::GetCapturedStderr();
  // The colon of the title has become an underscore.
  const fs::path pdf = Dir / "Quarterly_ report.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_NE(said.find(pdf.string()), std::string::npos) << said;
  std::string info;
  for (char c : test::SuccessfulCommandOutput("pdfinfo -f 1 -l 2 '" + pdf.string() + "'"))
    if (c != ' ' || info.empty() || info.back() != ' ') info += c;  // one space where there were several
  EXPECT_NE(info.find("Pages: 2"), std::string::npos) << info;
  EXPECT_NE(info.find("Page 1 size: 595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page 2 size: 792 x 612 pts"), std::string::npos) << info;
  const std::string words = test::SuccessfulCommandOutput("pdftotext '" + pdf.string() + "' -");
  EXPECT_NE(words.find("First page"), std::string::npos) << words;
  EXPECT_NE(words.find("Second page"), std::string::npos) << words;

  // A second job of the same title does not overwrite the first.
  ::testing::internal::CaptureStderr();
  // The title is kept from the first job, so this one, though it draws nothing, competes for the
  // same name and gets "(2)".
  Printer().BeginDoc();
  Printer().EndDoc();
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::exists(Dir / "Quarterly_ report (2).pdf"));
}

TEST_F(PdfPrinterJobTest, AbortLeavesNoFile) {
  Printer().SetTitle("Dropped");
  Printer().BeginDoc();
  Printer().Abort();
  EXPECT_FALSE(fs::exists(Dir / "Dropped.pdf"));
  // Also catches a partial file left under some other name.
  EXPECT_TRUE(fs::is_empty(Dir));
}
