/*
 * Checks how a document title becomes a PDF file name, how a file is created under that name
 * without replacing one that exists, and how the PAPERSIZE environment variable chooses the
 * default paper. The tests do not depend on each other. The one that creates files works in a
 * scratch directory of its own, and the paper test changes the process environment and puts it
 * back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/IxaErrors.h"
#include "platform/IxaPdfPrinter.h"
#include "platform/IxaPrinterTypes.h"

using namespace ixa;
namespace fs = std::filesystem;

TEST(IxaPdfPrinter, FileNamesFromTitles) {
  const struct {
    const char* Title;
    const char* File;
  } cases[] = {
      {"Sales 2024", "Sales 2024.pdf"},     {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.pdf"},
      {"", "Untitled.pdf"},                 {"..", "Untitled.pdf"},
      {"../../etc/passwd", "___.._etc_passwd.pdf"}, {".hidden", "_hidden.pdf"},
      {"tab\there", "tab_here.pdf"},        {"Caf\xC3\xA9", "Caf\xC3\xA9.pdf"},
  };
  // Separators, reserved characters and control characters each become one underscore, and so does
  // each leading dot, while later dots stay: "../../etc/passwd" gives "___.._etc_passwd.pdf".
  // UTF-8 bytes pass through.
  for (const auto& c : cases) EXPECT_EQ(PdfFileNameForTitle(c.Title), c.File) << c.Title;
  // Long titles are cut without splitting a character.
  std::string longTitle;
  for (int i = 0; i < 150; ++i) longTitle += "\xC3\xA9";
  const std::string name = PdfFileNameForTitle(longTitle);
  // The title is 300 bytes, 150 characters of two bytes each. The limit leaves 200 bytes for the
  // title and 4 for ".pdf".
  EXPECT_LE(name.size(), 204u);
  // The last six bytes must be one whole two-byte character and the extension; a cut in
  // mid-character would break the match.
  EXPECT_EQ(name.substr(name.size() - 6), "\xC3\xA9.pdf");
}

TEST(IxaPdfPrinter, NeverOverwrites) {
  const fs::path dir = fs::temp_directory_path() / ("ixa-pdf-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string a = CreateUniquePdfFile(dir.string(), "Report");
  const std::string b = CreateUniquePdfFile(dir.string(), "Report");
  const std::string c = CreateUniquePdfFile(dir.string(), "Report");
  EXPECT_EQ(fs::path(a).filename(), "Report.pdf");
  EXPECT_EQ(fs::path(b).filename(), "Report (2).pdf");
  EXPECT_EQ(fs::path(c).filename(), "Report (3).pdf");
  EXPECT_THROW(CreateUniquePdfFile((dir / "missing").string(), "Report"), EPrinter);
  fs::remove_all(dir);
}

TEST(IxaPdfPrinter, DefaultPaperFollowsLibpaper) {
  const char* old = std::getenv("PAPERSIZE");
  // The text is copied because setenv may invalidate the pointer from getenv. After that, old only
  // tells whether the variable was set.
  const std::string saved = old ? old : "";
  const struct {
    const char* Setting;
    int Number;
  } cases[] = {{"a4", DMPAPER_A4}, {"letter", DMPAPER_LETTER}, {"legal", DMPAPER_LEGAL}, {"a5", DMPAPER_A5},
               {"no-such-paper", DMPAPER_LETTER}};
  for (const auto& c : cases) {
    ::setenv("PAPERSIZE", c.Setting, 1);
    EXPECT_EQ(SystemPaperNumber(), c.Number) << c.Setting;
  }
  if (old) ::setenv("PAPERSIZE", saved.c_str(), 1);
  else ::unsetenv("PAPERSIZE");
}
