// ixaconvert and ixainfo run as processes on the shipped sample report.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "document/IxaFile.h"
#include "platform/pictures/IxaImageDecoders.h"
#include "platform/surfaces/IxaSurface.h"
#include "printing/IxaPrinterSetup.h"
#include "tests/document/IxaTestWriter.h"

#include "tests/frontend/LongReport.h"
#include "tests/frontend/RunProgram.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/PdfWords.h"
#include "tests/support/TempDirFixture.h"

namespace ixa::test {
namespace {

namespace fs = std::filesystem;

// The sample is shared by the tests and only read; a test that needs a damaged report writes its
// own copy into its scratch folder. Several expected values below, such as four pages and a page
// at offset 2641, are tied to its content.
const std::string kSample = std::string(IXA_SOURCE_DIR) + "/examples/sample.ixa";

// Each test gets an empty scratch folder, removed afterwards with all it holds, so a test can list
// the folder and name exactly the files a tool may leave. Convert() and Info() run a tool to its
// end and return status, output and errors; RunOnTerminal() is for behaviour that depends on a
// terminal.
class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = ixa::test::MakeScratchDir("ixa-tools");
    // Stops the test before its body: with an empty FDir, Path("out.pdf") would be "/out.pdf", in
    // the root folder.
    ASSERT_FALSE(FDir.empty());
  }
  void TearDown() override { fs::remove_all(FDir); }

  ProgramResult Convert(const std::vector<std::string>& args) {
    // Conversions get a limit of 120 seconds, while Info() keeps RunProgram's own defaults.
    return RunProgram(BinDir() + "/ixaconvert", args, {.stdoutPath = {}, .asNobody = false, .timeoutSeconds = 120});
  }
  ProgramResult Info(const std::vector<std::string>& args) { return RunProgram(BinDir() + "/ixainfo", args); }
  std::string Path(const std::string& name) const { return FDir + "/" + name; }

  // Runs program with a terminal for its output; the run is held still for
  // a while once under way, so that it surely lasts more than a second.
  static std::string RunOnTerminal(const std::string& program, const std::vector<std::string>& args) {
    // argv points into these strings, so store must be complete before argv is built: a later
    // insertion could move them. The list ends with a null pointer, as execv requires.
    std::vector<std::string> store{program};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    int master = -1;
    // forkpty makes the new terminal the child's standard input, output and error alike, so the
    // text returned mixes what the tool writes to either output.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    // Comes back as the tool's output, so the caller's comparison fails and shows the reason.
    if (pid < 0) return "forkpty failed";
    // Gives the tool time to start and take its first clock reading. If it has already ended by
    // then, the two signals change nothing: it is not reaped until the waitpid below, so pid
    // cannot have passed to another process.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(pid, SIGSTOP);
    // A stopped process does no work while the steady clock runs on. These 1.1 seconds alone are
    // more than the one second a progress bar waits before it appears, however fast the machine
    // converts.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ::kill(pid, SIGCONT);
    // The output is drained before the process is waited for. The other way round, a tool that
    // fills the terminal's buffer would block in its write while the test waits for it to end.
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(master, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));  // EIO at the end
    ::close(master);
    // Collected to reap the child, but not returned: callers judge the run by its text and the
    // files it leaves.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
  }

  std::string FDir;
};

// Page sizes are in points, 72 to the inch: Letter is 8.5 * 72 = 612 by 11 * 72 = 792, and A4 on
// its side is 297 / 25.4 * 72 = 841.89 by 210 / 25.4 * 72 = 595.276.
TEST_F(ToolsTest, ConvertsTheSampleToPdfWithItsPagesSizesAndText) {
  const ProgramResult r = Convert({kSample, Path("out.pdf")});
  ASSERT_EQ(r.status, 0) << r.err;
  // With -f and -l pdfinfo prints a size line for each page in the range instead of one for the
  // first page. The path is quoted because the command goes through a shell.
  const std::string info = CommandOutput("pdfinfo -f 1 -l 4 '" + Path("out.pdf") + "'");
  EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    1 size:  612 x 792 pts"), std::string::npos) << info;         // Letter portrait
  EXPECT_NE(info.find("Page    2 size:  841.89 x 595.276 pts"), std::string::npos) << info;  // A4 landscape
  const std::string text = CommandOutput("pdftotext '" + Path("out.pdf") + "' -");
  EXPECT_NE(text.find("IxaPrint Demonstration Report"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path(".out.pdf"))) << "no temporary file is left";
}

TEST_F(ToolsTest, PostScriptSvgZoomAndAFormatByName) {
  // The ending .dat names no format, so --format alone decides what is written.
  ProgramResult r = Convert({"--format", "ps", kSample, Path("all.dat")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string ps = CommandOutput("cat '" + Path("all.dat") + "'");
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_NE(ps.find("%%Pages: 4"), std::string::npos);
  EXPECT_NE(ps.find("%%DocumentMedia: Letter 612 792"), std::string::npos);
  EXPECT_NE(ps.find("%%+ Legal 612 1008"), std::string::npos);

  // SVG carries the same A4 landscape page as the PDF does, with six decimals: 841.889764 by
  // 595.275591 points. A single selected page keeps the output name without a number.
  r = Convert({"-p", "2", kSample, Path("a4.svg")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = CommandOutput("head -c 400 '" + Path("a4.svg") + "'");
  EXPECT_NE(svg.find("width=\"841.889764pt\" height=\"595.275591pt\""), std::string::npos) << svg;

  // Half of Letter's 612 x 792 is 306 x 396. The text is looked for as well, since a page scaled
  // as a picture would have the right size but no words.
  r = Convert({"--zoom", "50", "-p", "1", kSample, Path("half.pdf")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(CommandOutput("pdfinfo '" + Path("half.pdf") + "'").find("Page size:       306 x 396 pts"),
            std::string::npos);
  EXPECT_NE(CommandOutput("pdftotext '" + Path("half.pdf") + "' -").find("IxaPrint Demonstration Report"),
            std::string::npos);
}

// Builds a version 3.0 report record by record, saves it as a current one, and converts both to
// PDF. The old file's PDF shows that old records are read properly; the new file's PDF shows that
// saving kept the text.
TEST_F(ToolsTest, AnOldFileIsSavedAsACurrentOneWithItsText) {
  FileSpec f;
  f.Version = 3.0f;
  f.Description = u"Old report";
  f.Fonts = {{u"Arial", 12, 400}};
  // The writer is given the file's version, so Version must be set before this line for records
  // and header to agree.
  RecordWriter records(f.Version);
  // Pages holds where each page starts in the record stream; the only page starts at its first
  // byte.
  f.Pages.push_back(0);
  records.PrinterInfo(1, 1);
  records.U16(rtBeginPage);
  records.U16(rtSelectObject);
  // Selects entry 0 of the style table, which is the one font added above. The fields of a record
  // must be written in the order in which they are read back.
  records.I16(0);
  records.U16(rtTextout);
  records.I16(50);
  records.I16(50);
  // The umlaut, the sharp s and the euro sign lie outside ASCII, so a wrong character conversion
  // on either way would show in the PDF's text.
  records.String(u"Gr\u00fc\u00dfe aus 1998 \u20ac");
  records.U16(rtEndPage);
  f.Records = records.Data();
  {
    const Bytes bytes = BuildFile(f);
    // The unnamed stream is closed when this statement ends, so the whole file is on disk before
    // the conversion opens it.
    std::ofstream(Path("old.ixa"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ProgramResult r = Convert({Path("old.ixa"), Path("new.ixa")});
  ASSERT_EQ(r.status, 0) << r.err;
  // --check makes the exit status speak for the records as well: a report with problems ends with
  // 1, as the broken select record further down shows.
  r = Info({"--check", Path("new.ixa")});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Version:       5.0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Description:   Old report"), std::string::npos) << r.out;
  for (const char* name : {"old", "new"}) {
    r = Convert({Path(std::string(name) + ".ixa"), Path(std::string(name) + ".pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = CommandOutput("pdftotext '" + Path(std::string(name) + ".pdf") + "' -");
    EXPECT_NE(text.find("Grüße aus 1998 €"), std::string::npos) << name;
  }
}

TEST_F(ToolsTest, PageSelectionAndOnePngPerPage) {
  // The number in a file name is the page's number in the report, not a running count: pages 1 and
  // 3 give p-001 and p-003, and no p-002.
  ProgramResult r = Convert({"--pages", "1,3", "--dpi", "30", kSample, Path("p.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(Path("p-001.png")));
  EXPECT_FALSE(fs::exists(Path("p-002.png")));
  EXPECT_TRUE(fs::exists(Path("p-003.png")));
  // 8.5 x 11 inches at 30 dpi.
  EXPECT_NE(CommandOutput("file '" + Path("p-001.png") + "'").find("255 x 330"), std::string::npos);

  r = Convert({"-p", "2", "--dpi=20", kSample, Path("single.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(Path("single.png"))) << "one page keeps the name as given";
}

// The width follows the report's page count, not the selection, with three digits as the least
// seen here. For 1000 pages it is four; with three, p-1000 would sort before p-999.
TEST_F(ToolsTest, PngPageNumbersAreAsWideAsThePageCountNeeds) {
  RecordLongReport(Path("long.ixa"), 1000);
  const ProgramResult r = Convert({"-q", "-p", "9,99,999,1000", "--dpi", "10", Path("long.ixa"), Path("p.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  // The report lies in the same folder, so the loop takes .png files only.
  for (const auto& e : fs::directory_iterator(FDir))
    if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
  // A directory is listed in no particular order, so names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  // Sorted by name they come in page order.
  EXPECT_EQ(names, (std::vector<std::string>{"p-0009.png", "p-0099.png", "p-0999.png", "p-1000.png"}));
}

TEST_F(ToolsTest, APngConversionThatFailsAtAPageLeavesNoPageBehind) {
  // Four pages; the third selects a style object the table does not have,
  // which stops its playback.
  FileSpec f;
  f.Fonts = {{u"Arial", 12, 400}};
  RecordWriter records(f.Version);
  for (int page = 1; page <= 4; ++page) {
    // Taken before the page's first record is written, so it is the offset at which that record
    // will start: 0 for page 1, and the size of all earlier pages for the others.
    f.Pages.push_back(static_cast<int32_t>(records.Data().size()));
    records.PrinterInfo(1, 1);
    records.U16(rtBeginPage);
    records.U16(rtSelectObject);
    // The table has a single entry, the font at index 0, so 500 is out of range on page 3 while
    // the other pages select a valid style.
    records.I16(page == 3 ? 500 : 0);
    records.U16(rtTextout);
    records.I16(50);
    records.I16(50);
    // Adds the page number to the character '0', which gives the right digit for pages 1 to 9.
    records.String(u"Page " + std::u16string(1, static_cast<char16_t>(u'0' + page)));
    records.U16(rtEndPage);
  }
  f.Records = records.Data();
  {
    const Bytes bytes = BuildFile(f);
    std::ofstream(Path("bad.ixa"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // An earlier conversion's first page is neither removed nor replaced.
  std::ofstream(Path("p-001.png")) << "earlier";
  // --strict: page 3's bad record fails the conversion there instead of being
  // skipped; on one worker and on several.
  for (const auto& [format, jobs] : {std::pair{"p.png", "1"}, {"p.png", "2"}, {"p.svg", "1"}, {"p.svg", "2"}}) {
    SCOPED_TRACE(std::string(format) + " -j " + jobs);
    // The bad page comes third, so pages before it may already be drawn when the run fails, and
    // with two jobs page 4 may be too. None of them may reach the folder.
    const ProgramResult r = Convert({"-q", "--strict", "-j", jobs, "--dpi", "20", Path("bad.ixa"), Path(format)});
    EXPECT_EQ(r.status, 1) << r.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(FDir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // directory_iterator lists names with a leading dot too, so a staged page under a temporary
    // name would fail this comparison just as a finished one would.
    EXPECT_EQ(names, (std::vector<std::string>{"bad.ixa", "p-001.png"}));
  }
  EXPECT_EQ(CommandOutput("cat '" + Path("p-001.png") + "'"), "earlier");
}

// Draws each page a second time inside the test, on a raster surface of the same size and
// resolution, and compares it with the decoded PNG pixel by pixel. It shows that the tool adds and
// loses nothing between the drawing and the file.
TEST_F(ToolsTest, PngAt96DpiIsWhatTheDrawingSurfaceDraws) {
  const ProgramResult r = Convert({"--dpi", "96", kSample, Path("page.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  TIxaIxaFile doc;
  doc.LoadFromFile(kSample);
  // The sample's papers as they lie: Letter, A4 landscape, Legal, A5 landscape.
  const struct {
    double Width, Height;
  } sheets[] = {{8.5, 11}, {297 / 25.4, 210 / 25.4}, {8.5, 14}, {210 / 25.4, 148 / 25.4}};
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    // The surface gets its size in inches and its resolution apart. Letter at 96 dpi is 8.5 * 96 =
    // 816 by 11 * 96 = 1056 pixels; A4 does not come out whole, so the size checks below also show
    // that both sides round alike.
    TDevicePage sheet;
    sheet.WidthInches = sheets[page - 1].Width;
    sheet.HeightInches = sheets[page - 1].Height;
    sheet.DpiX = sheet.DpiY = 96;
    std::unique_ptr<TIxaRasterSurface> surface = CreateRasterSurface(sheet);
    surface->StartPage(sheet);
    doc.PlayPage(surface->Handle(), page);
    surface->EndPage();

    std::ifstream in(Path("page-00" + std::to_string(page) + ".png"), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const TArgbImage png = DecodePng(bytes);
    // Sizes are asserted, not just expected: the loop walks the PNG's coordinates on the surface's
    // pixels, and a larger PNG would read past their end.
    ASSERT_EQ(png.Width, surface->Width());
    ASSERT_EQ(png.Height, surface->Height());
    int differing = 0;
    int inked = 0;
    for (int y = 0; y < png.Height; ++y)
      for (int x = 0; x < png.Width; ++x) {
        // Rows are StridePixels() apart, which need not equal the width, so the index uses the
        // stride.
        const uint32_t drawn = surface->Pixels()[static_cast<size_t>(y) * surface->StridePixels() + x];
        // A comparison counts as 0 or 1, so this adds up the pixels that differ; the next line
        // counts those that are not opaque white.
        differing += png.At(x, y) != drawn;
        inked += drawn != 0xFFFFFFFFu;
      }
    EXPECT_EQ(surface->Pixels()[0], 0xFFFFFFFFu) << "the paper is white";
    EXPECT_EQ(differing, 0);
    // Two blank pages would be equal as well, so a minimum of ink shows that something was
    // compared.
    EXPECT_GT(inked, 1000) << "the page has drawing on it";
  }
}

// -z Z draws as the resolution times Z/100 draws: a PNG page at -r D -z Z is
// the PNG at -r D*Z/100 pixel for pixel (the default 150 included), and a
// PDF at -z 50 has every word, rich text too, at half its place.
TEST_F(ToolsTest, ZoomDrawsAsTheZoomedResolution) {
  // Reads a PNG from the scratch folder in binary and decodes it, so images are compared by pixel
  // and not by the bytes of their files.
  auto decoded = [&](const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return DecodePng(bytes);
  };
  // Each row pairs a zoomed run with the plain resolution it must equal: 96 * 75 / 100 = 72. The
  // last row gives no resolution, and its partner is 96 * 50 / 100 = 48.
  const struct {
    std::vector<std::string> Zoomed, AtDpi;
  } cases[] = {
      {{"-r", "96", "-z", "50"}, {"-r", "48"}},
      {{"-r", "96", "-z", "75"}, {"-r", "72"}},
      {{"-r", "96", "-z", "150"}, {"-r", "144"}},
      // A zoom alone is the viewer's, of the screen's 96 dpi.
      {{"-z", "50"}, {"-r", "48"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Zoomed.back());
    // Copies, because the rows are constant and each command still needs its input and output.
    // Every row writes the same z-00N.png and d-00N.png again.
    std::vector<std::string> zoomed = c.Zoomed, atDpi = c.AtDpi;
    zoomed.insert(zoomed.end(), {"-q", kSample, Path("z.png")});
    atDpi.insert(atDpi.end(), {"-q", kSample, Path("d.png")});
    ASSERT_EQ(Convert(zoomed).status, 0);
    ASSERT_EQ(Convert(atDpi).status, 0);
    for (int page = 1; page <= 4; ++page) {
      SCOPED_TRACE(page);
      const std::string number = "-00" + std::to_string(page) + ".png";
      const TArgbImage z = decoded("z" + number), d = decoded("d" + number);
      // Must hold before the loop, which reads both images at the coordinates of the first.
      ASSERT_EQ(z.Width, d.Width);
      ASSERT_EQ(z.Height, d.Height);
      int differing = 0;
      for (int y = 0; y < z.Height; ++y)
        for (int x = 0; x < z.Width; ++x) differing += z.At(x, y) != d.At(x, y);
      EXPECT_EQ(differing, 0);
    }
  }

  // Page 3 holds the rich text.
  ASSERT_EQ(Convert({"-q", "-p", "3", kSample, Path("full.pdf")}).status, 0);
  // Zooming a PDF halves the page and must move every word with it, so the words are compared by
  // text and place in the order in which they come.
  ASSERT_EQ(Convert({"-q", "-p", "3", "-z", "50", kSample, Path("half.pdf")}).status, 0);
  const std::vector<TPdfWord> full = PdfWords(Path("full.pdf")), half = PdfWords(Path("half.pdf"));
  // The loop below uses one index for both lists, so they must be equally long.
  ASSERT_EQ(full.size(), half.size());
  ASSERT_GT(full.size(), 20u);
  // Fonts are realised at whole pixels of the device (600 and 300 per inch),
  // so a line's width may differ by a few points; a word at 100 % size or
  // place would be off by its whole offset.
  const double points = 4;
  bool richText = false;
  for (size_t i = 0; i < full.size(); ++i) {
    SCOPED_TRACE(full[i].Text);
    // This word comes from the rich text, so finding it proves that the comparison covered rich
    // text and not plain text alone.
    richText |= full[i].Text == "formatting:";
    EXPECT_EQ(half[i].Text, full[i].Text);
    EXPECT_NEAR(half[i].XMin * 2, full[i].XMin, points);
    EXPECT_NEAR(half[i].YMin * 2, full[i].YMin, points);
    EXPECT_NEAR(half[i].XMax * 2, full[i].XMax, points);
  }
  // Fails if the sample's page 3 no longer has that word, which would otherwise quietly narrow the
  // test.
  EXPECT_TRUE(richText);
}

TEST_F(ToolsTest, IxaOutputOfACurrentFileIsByteForByte) {
  const ProgramResult r = Convert({kSample, Path("copy.ixa")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream a(kSample, std::ios::binary), b(Path("copy.ixa"), std::ios::binary);
  // The empty braces make the end-of-stream iterator, and the extra parentheses keep the line from
  // being read as a function declaration.
  const std::string sa((std::istreambuf_iterator<char>(a)), {}), sb((std::istreambuf_iterator<char>(b)), {});
  EXPECT_EQ(sa, sb);
}

// Separates the two kinds of failure: 2 for a command line that cannot be carried out, 1 for a
// report that is missing or unreadable. A page outside the report counts as the first kind,
// although the report must be opened to know that it has four pages.
TEST_F(ToolsTest, ExitStatusesOfConvert) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  {
    // The inner block closes the file, so its bytes are written out before a tool reads it.
    std::ofstream bad(Path("bad.ixa"), std::ios::binary);
    bad << "IXA\xCF\x8A\x01\x00 cut short";
  }
  const Case cases[] = {
      {{"--help"}, 0},
      {{"--version"}, 0},
      {{}, 2},
      {{kSample}, 2},
      {{"--bogus", kSample, Path("x.pdf")}, 2},
      {{"--format", "tiff", kSample, Path("x.pdf")}, 2},
      {{kSample, Path("x.unknown")}, 2},
      {{"--pages", "9", kSample, Path("x.pdf")}, 2},
      {{"--dpi", "0", kSample, Path("x.png")}, 2},
      {{Path("missing.ixa"), Path("x.pdf")}, 1},
      {{Path("bad.ixa"), Path("x.pdf")}, 1},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Convert(c.args);
    // The run without arguments has no args[0], so the message must test for that first.
    EXPECT_EQ(r.status, c.status) << (c.args.empty() ? "" : c.args[0]) << "\n" << r.err;
  }
  // The failing rows that get as far as an output name mostly share x.pdf, so one check after the
  // loop covers them together.
  EXPECT_FALSE(fs::exists(Path("x.pdf"))) << "a failed conversion leaves no output";
}

// The output exists before the run and the input does not. The old content must survive, so a
// failed run may neither truncate the target nor remove it.
TEST_F(ToolsTest, ConvertNeverOverwritesOutputOnFailure) {
  {
    std::ofstream keep(Path("keep.pdf"));
    keep << "old";
  }
  const ProgramResult r = Convert({Path("missing.ixa"), Path("keep.pdf")});
  EXPECT_EQ(r.status, 1);
  std::ifstream in(Path("keep.pdf"));
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "old");
}

// Covers the three states: a terminal shows the bar, a terminal with --quiet shows nothing at all,
// and a run without a terminal writes nothing to standard error.
TEST_F(ToolsTest, ConvertShowsProgressOnATerminalUnlessQuiet) {
  RecordLongReport(Path("long.ixa"), 30);
  // RunOnTerminal() holds the tool for over a second, without which 30 small pages could be done
  // before the bar is due. Each drawing starts with a carriage return and the frame's bracket;
  // 30/30 shows that the count reaches its end.
  const std::string shown = RunOnTerminal(BinDir() + "/ixaconvert", {Path("long.ixa"), Path("long.png")});
  EXPECT_NE(shown.find("30/30 pages"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r["), std::string::npos) << shown;
  // The file proves that the run also did its work; the terminal's text alone would not.
  EXPECT_TRUE(fs::exists(Path("long-030.png")));
  const std::string quiet = RunOnTerminal(BinDir() + "/ixaconvert", {"--quiet", Path("long.ixa"), Path("quiet.png")});
  EXPECT_EQ(quiet, "");
  EXPECT_TRUE(fs::exists(Path("quiet-030.png")));
  // Not a terminal: nothing either.
  const ProgramResult piped = Convert({Path("long.ixa"), Path("piped.pdf")});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
}

// The layout of ixainfo's text is fixed here, column spacing included, so a change to it must
// change these strings as well.
TEST_F(ToolsTest, InfoShowsHeaderPagesAndStyles) {
  const ProgramResult r = Info({kSample});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Version:       5.0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Pages:         4"), std::string::npos) << r.out;
  // A standard paper shows its own size, whatever width and length the record carries.
  EXPECT_NE(r.out.find("  page 2 at 2641: paper 9 A4 (8.27 x 11.69 in), landscape, bin 7 Auto, duplex 1"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" font: \"Arial\""), std::string::npos) << r.out;
}

// --pages limits the record listing to page 1, and --check adds its verdict to the same output, so
// the modes must work together in one run.
TEST_F(ToolsTest, InfoListsRecordsAndChecksTheSample) {
  const ProgramResult r = Info({"--records", "--pages", "1", "--check", kSample});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("rtPrinterSetup"), std::string::npos);
  EXPECT_NE(r.out.find("rtEndPage"), std::string::npos);
  EXPECT_NE(r.out.find("no problems found"), std::string::npos);
}

// Finds the record's place from ixainfo's own JSON listing, overwrites the style index in a copy,
// and expects --check to name the record and the bad index. Nothing about the position is fixed in
// advance except where the header's length is stored.
TEST_F(ToolsTest, InfoCheckReportsABrokenSelectRecordWithItsOffset) {
  // The sample with its first select record pointing far past the style table.
  std::ifstream in(kSample, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const ProgramResult list = Info({"--json", "--records", "--pages", "1", kSample});
  ASSERT_EQ(list.status, 0);
  const size_t at = list.out.find("\"type\":\"rtSelectObject\"");
  // Without a match, the backward search below would start from the end of the text and find some
  // other record's offset.
  ASSERT_NE(at, std::string::npos);
  // In the JSON the offset comes before the type within a record, so the nearest offset backwards
  // from the type is the same record's. The key with its quotes and colon is 9 characters long,
  // and stol stops at the comma after the digits.
  const size_t offKey = list.out.rfind("\"offset\":", at);
  const long recordOffset = std::stol(list.out.substr(offKey + 9));
  const size_t headerLenPos = 11;
  // Two bytes, low byte first: 0x20 then 0x01 would mean 0x0120 = 288. The casts matter because
  // char may be signed, and a byte from 0x80 up would turn negative.
  const int32_t headerLen =
      static_cast<uint8_t>(bytes[headerLenPos]) | (static_cast<uint8_t>(bytes[headerLenPos + 1]) << 8);
  // The listed offset counts from the start of the record stream, so the header's length is added;
  // 2 more bytes skip the type word that begins the record and lead to its style index.
  const size_t index = static_cast<size_t>(headerLen + recordOffset + 2);
  // The index is stored low byte first too: 0x30 and 0x75 make 0x7530.
  bytes[index] = 0x30;
  bytes[index + 1] = 0x75;  // 30000
  {
    std::ofstream out(Path("broken.ixa"), std::ios::binary);
    out << bytes;
  }
  const ProgramResult r = Info({"--check", Path("broken.ixa")});
  EXPECT_EQ(r.status, 1);
  // The offset is the record's place in the file, where a user finds it.
  EXPECT_NE(r.out.find("record at offset " + std::to_string(headerLen + recordOffset) + " selects style object 30000"),
            std::string::npos)
      << r.out;
}

TEST_F(ToolsTest, InfoJsonAndFonts) {
  ProgramResult r = Info({"--json", kSample});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.front(), '{');
  EXPECT_NE(r.out.find("\"pages\":[{\"page\":1"), std::string::npos) << r.out.substr(0, 300);
  r = Info({"--fonts", kSample});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"Arial\""), std::string::npos);
  // Holds on a machine where Arial is absent and Liberation Sans takes its place, so the test
  // depends on the installed fonts.
  EXPECT_NE(r.out.find("Liberation Sans (substituted)"), std::string::npos) << r.out;
}

TEST_F(ToolsTest, InfoDryRunOnTheBuiltInPdfPrinter) {
  ProgramResult r = Info({"--printer", "Print to PDF", kSample});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line :
       {"  page 1: paper 1 \"Letter\" (8.50 x 11.00 in), portrait, bin 7 \"Auto\", one-sided, 1 copy\n",
        "  page 2: paper 9 \"A4\" (11.69 x 8.27 in), landscape, bin 7 \"Auto\", one-sided, 1 copy\n",
        "  page 3: paper 5 \"Legal\" (8.50 x 14.00 in), portrait, bin 7 \"Auto\", one-sided, 1 copy\n",
        "  page 4: paper 11 \"A5\" (8.27 x 5.83 in), landscape, bin 7 \"Auto\", one-sided, 1 copy\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  // The sample's papers and bins are all offered by this printer, so no page may report a
  // replacement; the JSON form says the same with an empty list.
  EXPECT_EQ(r.out.find("falls back"), std::string::npos) << r.out;

  // No shell is involved, so a value with spaces reaches the program as a single argument.
  r = Info({"--printer=Print to PDF", "--json", kSample});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"printer\":\"Print to PDF\""), std::string::npos) << r.out.substr(0, 300);
  EXPECT_NE(r.out.find("\"landed\":{\"paper\":9,\"paperName\":\"A4\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"fallbacks\":[]"), std::string::npos) << r.out;

  r = Info({"--printer", "No Such Printer", kSample});
  // An unknown printer gives 1, as the command line is well formed. A missing or empty name gives
  // 2, and so does joining --printer with a mode that lists something else.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ixainfo: there is no printer called \"No Such Printer\"; the printers are "), std::string::npos)
      << r.err;
  EXPECT_EQ(Info({kSample, "--printer"}).status, 2);
  EXPECT_EQ(Info({"--printer=", kSample}).status, 2);
  for (const char* other : {"--fonts", "--records", "--check"})
    EXPECT_EQ(Info({"--printer=Print to PDF", other, kSample}).status, 2) << other;
}

TEST_F(ToolsTest, InfoDryRunOnAnIppEverywhereQueue) {
  const char* queue = std::getenv("IXA_TEST_CUPS_EVE_QUEUE");
  // The queue belongs to the machine that runs the tests, so without it the test is skipped, not
  // failed. An empty name counts as unset.
  if (queue == nullptr || *queue == '\0') GTEST_SKIP() << "no IPP Everywhere test queue";
  {
    // A6 from the middle bin, two-sided: the queue has neither that paper
    // nor that bin, but prints on both sides.
    TIxaIxaFile doc;
    // The name and the wish for a file are set before BeginDoc(), so the recording goes to disk.
    // The tool reads it only after this block, when EndDoc() has run and doc is gone.
    doc.SetFileName(Path("a6.ixa"));
    doc.SetCreateFile(true);
    // Settings made before BeginDoc() belong to page 1, and those made before NewPage() to the
    // page it begins. Duplex is set once and still holds on page 2, as the expected text for that
    // page shows.
    doc.IxaPrinterSetup().SetPaperSize(70);
    doc.IxaPrinterSetup().SetSource(3);
    doc.IxaPrinterSetup().SetDuplex(2);
    doc.BeginDoc();
    doc.Textout(10, 10, u"A6");
    doc.IxaPrinterSetup().SetPaperSize(9);
    doc.IxaPrinterSetup().SetSource(2);
    doc.NewPage();
    doc.Textout(10, 10, u"A4");
    doc.EndDoc();
  }
  const ProgramResult r = Info({"--printer", queue, Path("a6.ixa")});
  ASSERT_EQ(r.status, 0) << r.err;
  const size_t page2 = r.out.find("  page 2: ");
  ASSERT_NE(page2, std::string::npos) << r.out;
  // The output is cut where page 2 begins, so that page 1's replacements are not taken for page
  // 2's.
  const std::string first = r.out.substr(0, page2), second = r.out.substr(page2);
  // The texts stop before the name of the paper or bin chosen instead, which depends on the queue.
  EXPECT_NE(first.find("falls back: paper 70 \"A6\" (4.13 x 5.83 in) is not offered; the printer uses paper "),
            std::string::npos)
      << r.out;
  EXPECT_NE(first.find("falls back: bin 3 \"Middle\" is not offered; the printer uses bin "), std::string::npos)
      << r.out;
  EXPECT_NE(first.find("two-sided, long edge, 1 copy\n"), std::string::npos) << r.out;
  EXPECT_EQ(second.rfind("  page 2: paper 9 \"A4\" (8.27 x 11.69 in), portrait, bin 2 \"Tray 2\", "
                         "two-sided, long edge, 1 copy\n",
                         0),
            0u)
      << r.out;
  EXPECT_EQ(second.find("falls back"), std::string::npos) << r.out;
}

// A shell line with the built programs by name; its standard output, and
// "status N" of its last command appended.
std::string Shell(const std::string& line) {
  // The built programs come first in PATH, and the old PATH stays for pdfinfo, head and cmp. $? is
  // the status of the last command in a pipeline, so in "ixaconvert ... | head" it is head's.
  // Output without a final newline runs straight into "status", as in "%!PS-Adobe-3.0status 0".
  return CommandOutput("PATH='" + BinDir() + "':\"$PATH\"; " + line + "; echo \"status $?\"");
}

std::string Slurp(const std::string& file) {
  // A file that cannot be opened gives an empty string, not an error, so a comparison of two
  // results means something only when one of them is known to have content.
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST_F(ToolsTest, ADashIsStandardInputAndStandardOutput) {
  const std::string sample = "'" + kSample + "'";
  // The round trip of a pipeline: in from a pipe, out to one.
  std::string r = Shell("cat " + sample + " | ixaconvert -f pdf - - | pdfinfo -");
  EXPECT_NE(r.find("Pages:           4\n"), std::string::npos) << r;
  EXPECT_NE(r.find("Title:           IxaPrint demonstration report\n"), std::string::npos) << r;
  EXPECT_NE(r.find("status 0"), std::string::npos) << r;

  // The 14 bytes are exactly "%!PS-Adobe-3.0". head then closes the pipe early, which may end the
  // converter, but the status shown is head's.
  r = Shell("ixaconvert --format=ps " + sample + " - | head -c 14");
  EXPECT_EQ(r, "%!PS-Adobe-3.0status 0\n");
  // Page 2 alone is selected because an SVG stream holds one page; grep counts the lines that open
  // an svg element and must find one.
  r = Shell("ixaconvert -f svg -p 2 - - < " + sample + " | grep -c '<svg'");
  EXPECT_EQ(r, "1\nstatus 0\n");
  // The report again, byte for byte.
  r = Shell("ixaconvert -f ixa - '" + Path("again.ixa") + "' < " + sample);
  EXPECT_EQ(r, "status 0\n");
  EXPECT_EQ(Slurp(Path("again.ixa")), Slurp(kSample));
  // cmp is silent and gives 0 when the streams are equal, so the status line must be all there is.
  r = Shell("cat " + sample + " | ixaconvert -qf ixa - - | cmp - " + sample);
  EXPECT_EQ(r, "status 0\n");
  r = Shell("cat " + sample + " | ixainfo - | head -n 1");
  EXPECT_EQ(r, "File:          -\nstatus 0\n");

  // One PNG page can go through a pipe; it carries its resolution.
  r = Shell("ixaconvert -qp 1 -r 96 -f png " + sample + " - > '" + Path("page.png") + "'");
  EXPECT_EQ(r, "status 0\n");
  const std::string png = Slurp(Path("page.png"));
  // In a PNG chunk the data follows the four-letter type directly: four bytes of horizontal
  // density, four of vertical, then one for the unit. The chunk comes before the image data, so
  // the first match is the right one.
  const size_t phys = png.find("pHYs");
  ASSERT_NE(phys, std::string::npos);
  // Counts from the first data byte. Going through unsigned char keeps bytes from 0x80 up from
  // becoming huge values when widened.
  const auto byteAt = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(png[phys + 4 + i])); };
  // PNG stores numbers high byte first. 96 dots per inch are 96 / 0.0254 = 3779.5 per metre,
  // rounded to 3780.
  const uint32_t perMetreX = byteAt(0) << 24 | byteAt(1) << 16 | byteAt(2) << 8 | byteAt(3);
  const uint32_t perMetreY = byteAt(4) << 24 | byteAt(5) << 16 | byteAt(6) << 8 | byteAt(7);
  EXPECT_EQ(perMetreX, 3780u);  // 96 dpi
  EXPECT_EQ(perMetreY, 3780u);
  EXPECT_EQ(byteAt(8), 1u);  // per metre

  struct Case {
    std::string Line;
    std::string Out;
  };
  // Whole messages are compared, the hint line included. The first rows ask for something a stream
  // cannot hold or name no format, and end with 2; the last two read input that is no report and
  // end with 1.
  const Case refused[] = {
      {"ixaconvert -f png " + sample + " -",
       "ixaconvert: PNG to standard output takes a single page; 4 selected (use --pages)\nTry 'ixaconvert --help' for "
       "more information.\nstatus 2\n"},
      {"ixaconvert -f svg -p 1-2 " + sample + " -",
       "ixaconvert: SVG to standard output takes a single page; 2 selected (use --pages)\nTry 'ixaconvert --help' for "
       "more information.\nstatus 2\n"},
      {"ixaconvert " + sample + " -",
       "ixaconvert: cannot tell the format from '-'; use --format\nTry 'ixaconvert --help' for more "
       "information.\nstatus 2\n"},
      {"echo 'not a report' | ixaconvert -f pdf - -", "ixaconvert: -: ERROR: not an IXA file\nstatus 1\n"},
      {"ixaconvert -f pdf - - < /dev/null", "ixaconvert: -: ERROR: not an IXA file\nstatus 1\n"},
  };
  // The redirection is added to the end of the line, so it applies to the last command there,
  // which is ixaconvert in each row.
  for (const Case& c : refused) EXPECT_EQ(Shell(c.Line + " 2>&1"), c.Out) << c.Line;
}

// A pipe, a terminal or another descriptor named as /dev/stdout or /dev/fd/N
// is the output itself and is written in place, as pdftocairo and qpdf write
// there; a regular file behind such a name is still replaced whole.
TEST_F(ToolsTest, DevStdoutAndDevFdAreWrittenInPlace) {
  const std::string sample = "'" + kSample + "'";
  fs::create_directory(Path("tmp"));
  // The assignment in front holds for ixaconvert alone. Its own TMPDIR lets the test see
  // afterwards whether a temporary file was left.
  const std::string convert = "TMPDIR='" + Path("tmp") + "' ixaconvert -q ";
  struct Case {
    std::string Line;
    std::string Out;
  };
  // Redirections work from left to right: "3>&1 >/dev/null" first ties descriptor 3 to the pipe
  // and then drops standard output, so head sees only what went to /dev/fd/3. "head -c 4 | tail -c
  // 3" passes over PNG's unprintable first byte and leaves the letters PNG.
  const Case cases[] = {
      {convert + "-f pdf " + sample + " /dev/stdout | pdfinfo - | grep Pages:", "Pages:           4\nstatus 0\n"},
      {convert + "-f ixa " + sample + " /dev/fd/1 | cmp - " + sample, "status 0\n"},
      {convert + "-f png -p 1 " + sample + " /proc/self/fd/1 | head -c 4 | tail -c 3", "PNGstatus 0\n"},
      {"{ " + convert + "-f ps " + sample + " /dev/fd/3 3>&1 >/dev/null; } | head -c 14", "%!PS-Adobe-3.0status 0\n"},
      {convert + "-f pdf " + sample + " /dev/stdout > '" + Path("out.pdf") + "' && pdfinfo '" + Path("out.pdf") +
           "' | grep Pages:",
       "Pages:           4\nstatus 0\n"},
      // Pages in files of their own have no place on a stream.
      {convert + "-f png " + sample + " /dev/stdout 2>&1 >/dev/null",
       "ixaconvert: PNG to /dev/stdout takes a single page; 4 selected (use --pages)\nTry 'ixaconvert --help' for "
       "more information.\nstatus 2\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shell(c.Line), c.Out) << c.Line;
  const std::string onTerminal = RunOnTerminal(BinDir() + "/ixaconvert", {"-qf", "ps", kSample, "/dev/stdout"});
  // Only the beginning is compared, since a terminal may change the line ends of what follows.
  EXPECT_EQ(onTerminal.rfind("%!PS-Adobe-3.0", 0), 0u) << onTerminal.substr(0, 200);
  EXPECT_TRUE(fs::is_empty(Path("tmp")));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(FDir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // out.pdf comes from the row that sends standard output to a regular file. Any staged file left
  // beside it, hidden or not, would lengthen this list.
  EXPECT_EQ(left, (std::vector<std::string>{"out.pdf", "tmp"}));
}

// A stream that is not a report is refused on its first bytes: the rest is
// neither read nor spilled into a temporary file.
TEST_F(ToolsTest, AStreamThatIsNotAReportIsRefusedAtOnce) {
  constexpr long kStream = 50'000'000;
  fs::create_directory(Path("tmp"));
  // Both tools share the reading of standard input, so both are held to the same bound; only the
  // converter is given an output name.
  for (const std::string& program : {"ixaconvert -f pdf - '" + Path("out.pdf") + "'", std::string("ixainfo -")}) {
    SCOPED_TRACE(program);
    // What the tool left of the stream, counted after it.
    const std::string r = Shell("head -c " + std::to_string(kStream) + " /dev/zero | { TMPDIR='" + Path("tmp") + "' " +
                                program + " 2>'" + Path("err") + "'; wc -c; }");
    // wc runs after the tool on the same pipe and counts what the tool did not take. One buffer of
    // 64 KiB is allowed, so at least 50,000,000 - 65,536 = 49,934,464 bytes must be left. atol
    // reads the leading number and stops before the status line.
    EXPECT_GE(std::atol(r.c_str()), kStream - 64 * 1024) << r;
    EXPECT_NE(Slurp(Path("err")).find(": -: ERROR: not an IXA file\n"), std::string::npos) << Slurp(Path("err"));
    EXPECT_TRUE(fs::is_empty(Path("tmp")));
    EXPECT_FALSE(fs::exists(Path("out.pdf")));
  }
}

// A page no surface takes fails the run at once, and the message names the
// page and the limit it passes.
TEST_F(ToolsTest, APageTooLargeIsNamedWithTheLimit) {
  const std::string report = Path("huge.ixa");
  {
    // Three pages with the oversized one in the middle, so a run can be made to meet it or, by
    // selecting pages 1 and 3, to pass it by.
    TIxaIxaFile doc;
    doc.SetFileName(report);
    doc.SetCreateFile(true);
    doc.IxaPrinterSetup().SetPaperSize(1);  // Letter
    doc.BeginDoc();
    doc.Textout(10, 10, u"Letter");
    doc.IxaPrinterSetup().SetPaperSize(256);  // a size of its own: 199 x 199 inches
    doc.IxaPrinterSetup().SetWidth(199);
    doc.IxaPrinterSetup().SetLength(199);
    doc.NewPage();
    doc.Textout(10, 10, u"Huge");
    // The paper set for page 2 would carry over to page 3, so Letter is chosen again before
    // NewPage().
    doc.IxaPrinterSetup().SetPaperSize(1);
    doc.NewPage();
    doc.Textout(10, 10, u"Letter");
    doc.EndDoc();
  }
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Err;
  };
  const std::string prefix = "ixaconvert: " + report + ": page 2: ";
  // At 150 dpi the page is 199 * 150 = 29850 pixels a side, under 32767, but 29850 * 29850 =
  // 891,022,500 pixels exceed the total. A zoom of 1000 % makes 1990 inches, over the limit of
  // 1000, while the unzoomed PDF at 199 inches passes.
  const Case cases[] = {
      {{"-q", report, Path("page.png")},
       1,
       prefix + "raster page too large: 29850 x 29850 pixels at 150 dpi (at most 32767 a side and 134217728 in "
                "all)\n"},
      {{"-q", "-z", "1000", report, Path("zoomed.pdf")},
       1,
       prefix + "invalid page size: 1990 x 1990 inches (more than 0 and at most 1000)\n"},
      {{"-q", "-p", "1,3", "-r", "20", report, Path("page.png")}, 0, ""},
      {{"-q", report, Path("all.pdf")}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args[c.Args.size() - 1]);
    const ProgramResult r = Convert(c.Args);
    EXPECT_EQ(r.status, c.Status);
    EXPECT_EQ(r.err, c.Err);
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(FDir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // zoomed.pdf is missing, as is any page-002.png: the failed runs left nothing, and the numbers
  // again follow the report's pages.
  EXPECT_EQ(left, (std::vector<std::string>{"all.pdf", "huge.ixa", "page-001.png", "page-003.png"}));
}

TEST_F(ToolsTest, OneOptionParserForEveryTool) {
  struct Case {
    std::string Program;
    std::vector<std::string> Args;
    int Status;
    std::string Err;  // the first line of standard error
  };
  // Short options may be bundled, with the last one taking the value: "-qp1" is -q and -p 1. A
  // long option may be cut as long as it stays unique: "--d" is enough for ixaconvert's --dpi, but
  // ixainfo's "--p" fits both --pages and --printer and is refused.
  const Case cases[] = {
      // Bundled short options, values attached or apart, long abbreviations.
      {"ixaconvert", {"-qp1", "-fpdf", kSample, Path("a.pdf")}, 0, ""},
      {"ixaconvert", {"-qp", "1", "--form=pdf", "--zo", "50", kSample, Path("b.pdf")}, 0, ""},
      {"ixaconvert", {kSample, Path("c.pdf"), "--pag=2"}, 0, ""},  // options after operands
      {"ixaconvert", {"--", kSample, Path("d.pdf")}, 0, ""},
      {"ixaconvert", {"-x", kSample, Path("e.pdf")}, 2, "ixaconvert: invalid option -- 'x'"},
      {"ixaconvert", {"--d=96", kSample, Path("e.pdf")}, 0, ""},
      // Numbers are digits only, in every program.
      {"ixaconvert",
       {"-r", " 96", kSample, Path("e.pdf")},
       2,
       "ixaconvert: invalid value ' 96' for --dpi (10 to 2400)"},
      {"ixaconvert",
       {"-z", "+50", kSample, Path("e.pdf")},
       2,
       "ixaconvert: invalid value '+50' for --zoom (1 to 1000)"},
      {"ixaconvert", {kSample, Path("e.pdf"), "-p"}, 2, "ixaconvert: option requires an argument -- 'p'"},
      {"ixaconvert", {kSample}, 2, "ixaconvert: missing operand"},
      {"ixaconvert",
       {"--quiet=yes", kSample, Path("e.pdf")},
       2,
       "ixaconvert: option '--quiet' doesn't allow an argument"},
      {"ixaconvert", {kSample, Path("e.pdf"), "--dpi"}, 2, "ixaconvert: option '--dpi' requires an argument"},
      // What a mode would ignore is refused.
      {"ixaconvert", {"--dpi", "96", kSample, Path("e.ixa")}, 2, "ixaconvert: --dpi does not apply to IXA output"},
      {"ixaconvert", {"-z", "50", kSample, Path("e.ixa")}, 2, "ixaconvert: --zoom does not apply to IXA output"},
      {"ixaconvert", {"-p", "1", kSample, Path("e.ixa")}, 2, "ixaconvert: --pages does not apply to IXA output"},
      {"ixaconvert", {"-p", "9", kSample, Path("e.pdf")}, 2, "ixaconvert: page 9 is outside the report's 4 page(s)"},
      {"ixaconvert",
       {"-p", "3-99", kSample, Path("e.pdf")},
       2,
       "ixaconvert: page 99 is outside the report's 4 page(s)"},
      {"ixainfo", {"--rec", "-p2", kSample}, 0, ""},
      {"ixainfo", {"--json", "--check", "--fonts", kSample}, 0, ""},
      {"ixainfo", {"-p", "2", kSample}, 2, "ixainfo: --pages applies only to --records"},
      {"ixainfo",
       {"--fonts", "--check", kSample},
       2,
       "ixainfo: --fonts lists only the fonts; combine it with --records or --check only with --json"},
      {"ixainfo", {"--p", "x", kSample}, 2, "ixainfo: option '--p' is ambiguous; possibilities: '--pages' '--printer'"},
      {"ixainfo", {"--records", "-p", "99", kSample}, 2, "ixainfo: page 99 is outside the report's 4 page(s)"},
      {"IxaPrinters", {"--help"}, 0, ""},
      {"IxaPrinters", {"--vers"}, 0, ""},
      {"IxaPrinters", {"extra"}, 2, "IxaPrinters: extra operand 'extra'"},
      {"IxaPrinters", {"-c"}, 2, "IxaPrinters: option requires an argument -- 'c'"},
      {"IxaPrinters", {"-c", "A", "-t", "B"}, 2, "IxaPrinters: -c and -t cannot be combined"},
      {"IxaPrinters", {"--json", "-t", "B"}, 2, "IxaPrinters: --json cannot be combined with -t"},
  };
  for (const Case& c : cases) {
    std::string line = c.Program;
    for (const std::string& a : c.Args) line += " " + a;
    const ProgramResult r = RunProgram(BinDir() + "/" + c.Program, c.Args);
    EXPECT_EQ(r.status, c.Status) << line << "\n" << r.err;
    // For empty error output find() gives npos and the whole empty string is compared, so the rows
    // with an empty text also demand that nothing was printed.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.Err) << line;
  }
  EXPECT_EQ(RunProgram(BinDir() + "/IxaPrinters", {"--version"}).out, "IxaPrinters (IxaPrint) 2.0\n");
  const std::string help = RunProgram(BinDir() + "/ixaconvert", {"--help"}).out;
  // The help must state the same range as the message for a bad --dpi above.
  EXPECT_NE(help.find("-r, --dpi=N           10 to 2400"), std::string::npos) << help;
  EXPECT_NE(help.find("32767 pixels a side"), std::string::npos) << help;
}

TEST_F(ToolsTest, JsonIsValidUtf8AndCarriesLoadErrors) {
  // A file name in Latin-1, as an old archive may hold it.
  const std::string latin1 = Path("Bericht f\xFCr M\xE4rz.ixa");
  fs::copy_file(kSample, latin1);
  ProgramResult r = Info({"--json", latin1});
  ASSERT_EQ(r.status, 0) << r.err;
  // Each byte that is not valid UTF-8 becomes the replacement character U+FFFD, written EF BF BD,
  // so the name in the JSON differs from the one on disk.
  const std::string name = Path("Bericht f\xEF\xBF\xBDr M\xEF\xBF\xBDrz.ixa");
  EXPECT_EQ(r.out.rfind("{\"file\":\"" + name + "\",", 0), 0u) << r.out.substr(0, 200);
  // python3 reads it as JSON, which it would refuse with bytes that are not UTF-8.
  const std::string json = Path("info.json");
  std::ofstream(json, std::ios::binary) << r.out;
  EXPECT_EQ(CommandOutput("python3 -c 'import json,sys; print(json.load(open(sys.argv[1], "
                          "encoding=\"utf-8\"))[\"pages\"][0][\"page\"])' '" +
                          json + "'"),
            "1\n");

  {
    std::ofstream bad(Path("bad.ixa"), std::ios::binary);
    bad << "IXA\xCF\x8A\x01\x00 cut short";
  }
  struct Case {
    std::vector<std::string> Args;
    std::string Out;
  };
  // With --check the load error is given twice, as the error and as the only problem. The text for
  // a missing file is left open here, so that row checks just the shape of the answer.
  const Case cases[] = {
      {{"--json", "--check", Path("bad.ixa")},
       "{\"file\":\"" + Path("bad.ixa") +
           "\",\"error\":\"ERROR: not an IXA file\",\"problems\":[\"ERROR: not an IXA file\"]}\n"},
      {{"--json", Path("missing.ixa")}, ""},
  };
  for (const Case& c : cases) {
    r = Info(c.Args);
    EXPECT_EQ(r.status, 1) << c.Args[1];
    // The message also goes to standard error, so standard output holds the JSON object alone even
    // when the report cannot be read.
    EXPECT_NE(r.err, "") << c.Args[1];
    if (!c.Out.empty()) {
      EXPECT_EQ(r.out, c.Out);
    }
    EXPECT_EQ(r.out.rfind("{\"file\":", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\"error\":\""), std::string::npos) << r.out;
  }
}

TEST_F(ToolsTest, InfoExitStatuses) {
  EXPECT_EQ(Info({}).status, 2);
  EXPECT_EQ(Info({"--nope", kSample}).status, 2);
  EXPECT_EQ(Info({Path("missing.ixa")}).status, 1);
  EXPECT_EQ(Info({"--help"}).status, 0);
}

}  // namespace
}  // namespace ixa::test
