// A preview job (adPreview) with its window: the document passes to the
// window at BeginDoc, every page reaches it with the progress, and EndDoc
// leaves the document with the window alone. The window here is a recorder.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "output/IxaOutput.h"
#include "output/IxaPreviewWindow.h"

namespace ixa {
namespace {

// Show keeps the document in Filer and hands the job a share of that same Filer, so both see one
// document. Events lists the calls in order, pages and the finish with the percentage at that
// moment, and the tests compare the whole list.
class TFakeWindow : public TIxaPreviewWindow {
 public:
  std::shared_ptr<TIxaFiler> Show(std::unique_ptr<TIxaIxaFile> doc) override {
    Events.push_back("show " + std::to_string(doc->Running()));
    // Thrown before Filer takes the document, so the window ends up without one.
    if (FailShow) throw std::runtime_error("no display");
    Filer->SetIxaFile(std::move(doc));
    return Filer;
  }
  void PageAdded() override { Events.push_back("page " + Percent()); }
  void Finished() override { Events.push_back("finished " + Percent()); }
  void SetOnAbort(std::function<void()> onAbort) override { OnAbort = std::move(onAbort); }
  TIxaIxaFile* Document() const { return dynamic_cast<TIxaIxaFile*>(Filer->IxaFile()); }
  std::string Percent() const { return Document() ? std::to_string(int(Document()->PercentDone())) : "none"; }

  std::shared_ptr<TIxaFiler> Filer = std::make_shared<TIxaFiler>();
  std::vector<std::string> Events;
  std::function<void()> OnAbort;
  bool FailShow = false;
};

class OutputPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory is global and points at a member of this fixture, so TearDown has to clear it
    // before the fixture is gone.
    PreviewWindowFactory = [this] { return &Window; };
    Out.SetDestination(adPreview);
  }
  void TearDown() override { PreviewWindowFactory = nullptr; }
  // Declared before Out, and so destroyed after it: Out may still hold a pointer to the window.
  TFakeWindow Window;
  TIxaOutput Out;
};

TEST_F(OutputPreviewTest, TheWindowFollowsThePagesAndKeepsTheDocument) {
  Out.SetDescription(u"Live");
  Out.BeginDoc();
  EXPECT_EQ(Out.IxaViewer(), &Window);
  ASSERT_NE(Out.IxaFile(), nullptr);
  EXPECT_EQ(Out.IxaFile(), Window.Document());
  Out.IxaCanvas().Textout(1, 1, u"one");
  Out.SetLoadPercent(50);
  Out.NewPage();
  Out.IxaCanvas().Textout(1, 1, u"two");
  Out.EndDoc();
  // Two pages give one page event, with the 50 set before NewPage; EndDoc brings it to 100.
  EXPECT_EQ(Window.Events, (std::vector<std::string>{"show 1", "page 50", "finished 100"}));
  EXPECT_EQ(Out.IxaFile(), nullptr);
  EXPECT_EQ(Out.IxaViewer(), nullptr);
  EXPECT_EQ(Out.ReleaseIxaFile(), nullptr);
  ASSERT_NE(Window.Document(), nullptr);
  EXPECT_FALSE(Window.Document()->Running());
  EXPECT_EQ(Window.Document()->PageCount(), 2);
  EXPECT_EQ(Window.Document()->Description(), u"Live");
  // The job has dropped its share, so the window is the only owner.
  EXPECT_EQ(Window.Filer.use_count(), 1);
}

// A window that lets go of the document (closed, or showing another file)
// leaves it to the job, which goes on recording into it safely.
TEST_F(OutputPreviewTest, AWindowLettingGoOfTheDocumentLeavesItToTheJob) {
  Out.BeginDoc();
  TIxaIxaFile* doc = Out.IxaFile();
  // Drops the window's share of the old Filer; the job's share keeps it, and doc with it, alive
  // until EndDoc. The new Filer is empty, so the later events say none.
  Window.Filer = std::make_shared<TIxaFiler>();
  EXPECT_EQ(Out.IxaFile(), doc);
  Out.NewPage();
  Out.IxaCanvas().Textout(1, 1, u"still recorded");
  EXPECT_EQ(doc->PageCount(), 2);
  Out.EndDoc();
  EXPECT_EQ(Out.IxaFile(), nullptr);
  EXPECT_EQ(Window.Events, (std::vector<std::string>{"show 1", "page none", "finished none"}));
}

TEST_F(OutputPreviewTest, ANewJobEndsAPreviewThatNeverEnded) {
  Out.BeginDoc();
  Out.BeginDoc();
  // The second BeginDoc finishes the first preview, still at 0 percent, before it shows its own.
  EXPECT_EQ(Window.Events, (std::vector<std::string>{"show 1", "finished 0", "show 1"}));
  Out.EndDoc();
}

TEST_F(OutputPreviewTest, AWindowThatFailsToShowTakesNoPartInTheJob) {
  Window.FailShow = true;
  EXPECT_THROW(Out.BeginDoc(), std::runtime_error);
  EXPECT_EQ(Out.IxaViewer(), nullptr);
  // EndDoc must cope with a job whose BeginDoc threw, and send the window no finished event.
  Out.EndDoc();
  EXPECT_EQ(Window.Events, std::vector<std::string>{"show 1"});
}

TEST_F(OutputPreviewTest, WithoutAWindowAPreviewRecordsLikeAFileJob) {
  PreviewWindowFactory = nullptr;
  Out.BeginDoc();
  Out.EndDoc();
  EXPECT_TRUE(Window.Events.empty());
  ASSERT_NE(Out.IxaFile(), nullptr);
  EXPECT_EQ(Out.IxaFile()->PageCount(), 1);
}

}  // namespace
}  // namespace ixa
