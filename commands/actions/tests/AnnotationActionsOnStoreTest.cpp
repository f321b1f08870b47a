// The print and snapshot buttons and Save All with annotation pages beside the experiments.

#include "commands/actions/tests/ActionsOnStoreTest.h"
#include "commands/cmd/Printers.h"
#include "commands/core/ProgressView.h"

#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ModelImageViewer.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/print/Printing.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotations.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Runs each test with message boxes and dialogs recorded and with a progress hook that does
// nothing. The hook is global, so the previous one is kept in SetUp and put back in TearDown
// before the base fixture is taken down.
class AnnotationActionsOnStoreTest : public ActionsOnStoreTest {
protected:
    void SetUp() override {
        ActionsOnStoreTest::SetUp();
        m_previousProgress = SetProgressViewHook([](int) {});
    }
    void TearDown() override {
        // The print test installs a handler that captures a local vector by reference, so the
        // handler must be gone before another test can open a print dialog.
        platform::SetPrintDialogHandler(nullptr);
        SetProgressViewHook(m_previousProgress);
        ActionsOnStoreTest::TearDown();
    }
    static CModelAnnotation& NewAnnotation() { return *Root().GetAnnotations()->CreateAnnotation(CString()); }
    std::wstring At(const char* name) const {
        return (platform::testing::HermeticTest::Root() / name).wstring();
    }

    platform::testing::MessageBoxRecorder m_boxes;
    platform::testing::DialogRecorder m_dialogs;
    ProgressViewHook m_previousProgress;
};

// Adds one thing at a time and checks both buttons after each: nothing open, an annotation alone,
// an empty image window beside it, then an image shown in that window. Print turns on at the
// second stage, Snap at the last.
TEST_F(AnnotationActionsOnStoreTest, SnapNeedsAnImageShownAndAnAnnotationAndPrintEitherOne) {
    constexpr UINT kPrint = 35043;
    constexpr UINT kSnap = 35067;
    EXPECT_FALSE(m_dispatcher.IsEnabled(kSnap, nullptr));
    EXPECT_FALSE(m_dispatcher.IsEnabled(kPrint, nullptr));

    NewAnnotation();
    EXPECT_FALSE(m_dispatcher.IsEnabled(kSnap, nullptr));
    EXPECT_TRUE(m_dispatcher.IsEnabled(kPrint, nullptr));

    CModelExperiment& experiment = AddExperiment();
    experiment.MakeActive();
    experiment.OnActivate();
    ASSERT_NE(Root().GetImageViewer(), nullptr);
    // The empty window would paste only black panes.
    EXPECT_FALSE(m_dispatcher.IsEnabled(kSnap, nullptr));
    EXPECT_TRUE(m_dispatcher.IsEnabled(kPrint, nullptr));

    AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    auto& viewer = dynamic_cast<CModelImageViewer&>(*Root().GetImageViewer());
    viewer.SelectImage(L"Cells");
    EXPECT_TRUE(m_dispatcher.IsEnabled(kSnap, nullptr));
    EXPECT_TRUE(m_dispatcher.IsEnabled(kPrint, nullptr));
}

TEST_F(AnnotationActionsOnStoreTest, PrintWithoutAnImageWindowPrintsTheCurrentAnnotation) {
    NewAnnotation();
    std::vector<platform::PrintDialogRequest> asked;
    // Records the request and returns a default answer, so no real print dialog blocks the run.
    platform::SetPrintDialogHandler([&](const platform::PrintDialogRequest& request) {
        asked.push_back(request);
        return platform::PrintDialogAnswer{};
    });
    const NMHDR press{nullptr, 35043, UINT(kButtonDown)};
    m_dispatcher.Execute(35043, &press);
    // The page goes to the printer's dialog; a machine without printers says so instead.
    if (IsPrinterInstalled()) {
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_TRUE(m_boxes.Shown().empty());
    } else {
        EXPECT_TRUE(asked.empty());
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown().front().text, L"No default printer available.\nPlease install a printer !");
    }
}

TEST_F(AnnotationActionsOnStoreTest, SaveAllVisitsTheExperimentsThenTheAnnotationsInOneRun) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelAnnotation& cancelled = NewAnnotation();
    cancelled.AddLine(POINT{20, 20});
    CModelAnnotation& named = NewAnnotation();
    named.AddRect(POINT{20, 20});
    ASSERT_TRUE(experiment.NeedsSaving());
    EXPECT_TRUE(m_dispatcher.IsEnabled(kGuiActionSaveAll, nullptr));

    // The answers are used up in the order the dialogs open: the experiment's first, then one for
    // each annotation in the order they were created. Changing the creation order above would hand
    // the cancel to the other annotation.
    m_dialogs.AnswerFile(At("run"), 1);
    m_dialogs.Answer(platform::DialogAnswer{}); // the first annotation's dialog is cancelled
    m_dialogs.AnswerFile(At("notes"), 1);
    const NMHDR press{nullptr, kGuiActionSaveAll, UINT(kButtonLatched)};
    EXPECT_TRUE(m_dispatcher.Execute(kGuiActionSaveAll, &press));
    ASSERT_EQ(m_dialogs.Asked().size(), 3u);
    ASSERT_EQ(m_dialogs.Asked()[1].filters.size(), 1u);
    EXPECT_EQ(m_dialogs.Asked()[1].filters.front().description, L"Annotation Files (*.ano)");
    EXPECT_FALSE(experiment.NeedsSaving());
    // The experiment saved as "run" gets a folder of that name with run.xvk inside, while the
    // annotation saved as "notes" becomes a plain file with .ano added.
    EXPECT_TRUE(fs::is_regular_file(fs::path(At("run")) / "run.xvk"));
    // A cancelled dialog leaves its own annotation unsaved but does not stop the run: the
    // annotation after it is still saved.
    EXPECT_TRUE(cancelled.NeedsSaving());
    EXPECT_FALSE(named.NeedsSaving());
    EXPECT_TRUE(fs::is_regular_file(fs::path(At("notes.ano"))));

    // A page with its own file is saved in place without asking.
    named.AddText(POINT{0, 0});
    // This page still has no file, so leaving it open would bring up another dialog for which no
    // answer is queued. With it closed, the text added to the other page is the one change left to
    // save, and the count of dialogs stays at three.
    cancelled.CloseModel();
    EXPECT_TRUE(m_dispatcher.Execute(kGuiActionSaveAll, &press));
    EXPECT_EQ(m_dialogs.Asked().size(), 3u);
    EXPECT_FALSE(named.NeedsSaving());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
