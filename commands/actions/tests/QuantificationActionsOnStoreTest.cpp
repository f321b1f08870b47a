// The print buttons of the viewer and of its quantification, and the quantification's export command,
// on image windows of experiments in the store.

#include "commands/actions/tests/ActionsOnStoreTest.h"
#include "commands/cmd/QuantificationCommands.h"
#include "commands/core/CommandLogic.h"

#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "automation/windows/tests/QuantificationCharts.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"
#include "render3d/core/annotation/ModelAnnotations.h"

#include <QPrinterInfo>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace quantification_testing;

// The whole box text is compared, so the line break and the space before the exclamation mark
// count too.
constexpr const wchar_t* kNoPrinter = L"No default printer available.\nPlease install a printer !";

class QuantificationActionsOnStoreTest : public ActionsOnStoreTest {
protected:
    void SetUp() override {
        ActionsOnStoreTest::SetUp();
        UseGivenCharts([] { return Collection({Curve({1, 2, 3})}); }, 1);
    }
    void TearDown() override {
        // The creator is static and would outlive the test, so it is emptied here, before the base
        // class takes the store down.
        CModelQuantificationViewer::SetViewCreator({});
        ActionsOnStoreTest::TearDown();
    }

    // The active window of a new experiment, showing an image.
    CModelImageViewer& ActiveViewer() {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
        // A new experiment already has a window 0. GetWindows returns a more general type, hence
        // the cast.
        CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        viewer.SelectImage(L"Cells");
        viewer.Activate();
        return viewer;
    }
    // The id goes in twice, as the command to look up and inside the notice, whose code says that
    // the button went down.
    bool Press(UINT id) {
        const NMHDR press{nullptr, id, UINT(kButtonDown)};
        return m_dispatcher.Execute(id, &press);
    }
    static bool HasPrinter() { return !QPrinterInfo::availablePrinters().isEmpty(); }

    platform::testing::MessageBoxRecorder m_boxes;
};

TEST_F(QuantificationActionsOnStoreTest, TheQuantificationPrintButtonNeedsAQuantificationAndAPrinter) {
    // With no window open both buttons are grey. An active image window is enough for the viewer's
    // button, while the quantification's button also waits for a method to be set.
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionPrintQuantification, nullptr));
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionPrint, nullptr));
    CModelImageViewer& viewer = ActiveViewer();
    EXPECT_TRUE(m_dispatcher.IsEnabled(kGuiActionPrint, nullptr));
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionPrintQuantification, nullptr));

    viewer.SetQuantificationMethod(0);
    ASSERT_NE(viewer.GetQuantificationView(), nullptr);
    EXPECT_TRUE(m_dispatcher.IsEnabled(kGuiActionPrintQuantification, nullptr));
    // The box is expected only where no printer is installed. The skip stands after the enabling
    // checks, so those run on any machine.
    if (HasPrinter())
        GTEST_SKIP() << "intended on a machine with a printer";
    for (UINT id : {kGuiActionPrint, kGuiActionPrintQuantification}) {
        EXPECT_TRUE(Press(id)) << id;
        // The recorder keeps the earlier boxes, so the last one belongs to this press. The count
        // of two after the loop shows that neither press raised a second box.
        const auto shown = m_boxes.Shown();
        ASSERT_FALSE(shown.empty()) << id;
        EXPECT_EQ(shown.back().text, kNoPrinter) << id;
    }
    EXPECT_EQ(m_boxes.Shown().size(), 2u);
}

TEST_F(QuantificationActionsOnStoreTest, TheQuantificationSnapPastesTheChartsIntoTheCurrentAnnotation) {
    CModelImageViewer& viewer = ActiveViewer();
    viewer.SetQuantificationMethod(0);
    viewer.GetQuantificationView()->Recalculate();
    // No annotation document to paste into.
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionSnapQuantification, nullptr));

    CModelAnnotation& annotation = *Root().GetAnnotations()->CreateAnnotation(CString());
    // The first paste is made with the image window in front; further down the sheet is activated
    // instead.
    viewer.Activate();
    // The later counts are relative to this one, so the test does not depend on what a new sheet
    // contains.
    const size_t before = annotation.GetDrawList().GetCount();
    ASSERT_TRUE(m_dispatcher.IsEnabled(kGuiActionSnapQuantification, nullptr));
    EXPECT_TRUE(Press(kGuiActionSnapQuantification));
    EXPECT_EQ(annotation.GetDrawList().GetCount(), before + 1);
    EXPECT_TRUE(annotation.NeedsSaving());
    // With the sheet in front, as the paste leaves it, the window last in front still gives its charts,
    // as Snap gives its picture.
    annotation.GetViewer()->Activate();
    ASSERT_TRUE(m_dispatcher.IsEnabled(kGuiActionSnap, nullptr));
    ASSERT_TRUE(m_dispatcher.IsEnabled(kGuiActionSnapQuantification, nullptr));
    EXPECT_TRUE(Press(kGuiActionSnapQuantification));
    EXPECT_EQ(annotation.GetDrawList().GetCount(), before + 2);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(QuantificationActionsOnStoreTest, TheExportCommandWritesTheActiveWindowsChartData) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "export.txt";
    // A file left by an earlier run would satisfy the searches below. Removing a file that does
    // not exist is no error.
    std::filesystem::remove(path);
    const CString target(path.wstring());
    // This command is asked but never run: CanExecute is false with no window and true once a
    // quantification is open. It is therefore released by hand, while the one executed below is
    // released by ExecuteAndRelease.
    auto* probe = new CCmdExportQuantification(target);
    EXPECT_EQ(probe->GetDescription(), CString(L"CCmdExportQuantification: ") + target);
    EXPECT_FALSE(probe->CanExecute(nullptr));

    CModelImageViewer& viewer = ActiveViewer();
    // The chart calculates as the window's quantification opens.
    viewer.SetQuantificationMethod(0);
    EXPECT_TRUE(probe->CanExecute(nullptr));
    ReleaseCommand(probe);

    GetCommandLogic()->ExecuteAndRelease(new CCmdExportQuantification(target));
    // If the export wrote no file, the stream yields an empty string and the searches fail as
    // ordinary expectations.
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Method=Profile"), std::string::npos);
    EXPECT_NE(text.find("[Data]"), std::string::npos);
    EXPECT_NE(text.find("[Statistics]"), std::string::npos);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
