#include "automation/CommandAvailability.h"

#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "imagemodel/NDDegreeOfFreedom.h"

#include <gtest/gtest.h>

namespace {

using documents_testing::DocumentsTest;

// The program's own situation: the application object, its scanner and real image windows.
class CommandAvailabilityOnWindowsTest : public DocumentsTest {
protected:
    // The first window of a new experiment that shows a stack of two channels.
    CModelImageViewer& StackWindow(const wchar_t* name) {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, name, {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}, {NDKind::Z, 4}});
        auto* viewer = dynamic_cast<CModelImageViewer*>(experiment.GetWindows()->GetChild(0));
        EXPECT_NE(viewer, nullptr);
        viewer->SelectImage(name);
        return *viewer;
    }
};

TEST_F(CommandAvailabilityOnWindowsTest, WithoutAWindowOnlyTheWindowlessCommandsAreOffered) {
    Root().SetActiveView(nullptr);
    EXPECT_FALSE(CanExecuteSetGallery(nullptr));
    EXPECT_FALSE(CanExecuteNextFrame(nullptr));
    EXPECT_TRUE(CanExecuteRememberViewerSnapShot());
    EXPECT_TRUE(CanExecuteToggleROIWizard());
    // No annotation sheet can be current yet.
    EXPECT_FALSE(CanExecutePrint());
}

TEST_F(CommandAvailabilityOnWindowsTest, TheActiveImageWindowAnswersForItsImage) {
    CModelImageViewer& viewer = StackWindow(L"Stack");
    viewer.Activate();
    EXPECT_TRUE(CanExecuteSetGallery(nullptr));
    EXPECT_TRUE(CanExecutePrint());
    EXPECT_FALSE(CanExecuteSnap());
    EXPECT_TRUE(CanExecuteViewSetChannel1(nullptr));
    EXPECT_FALSE(CanExecuteViewSetChannel2(nullptr));
    EXPECT_TRUE(CanExecuteSetCalculationMethod(nullptr, 8));
    EXPECT_TRUE(CanExecuteViewerZoom(nullptr));

    viewer.GetContext().SetPaneCount(4);
    viewer.SelectPane(0, false);
    EXPECT_TRUE(CanExecuteNextFrame(nullptr));
    EXPECT_FALSE(CanExecutePreviousFrame(nullptr));
    EXPECT_FALSE(CanExecuteFirstFrame(nullptr));
    EXPECT_TRUE(CanExecuteLastFrame(nullptr));
    EXPECT_TRUE(CanExecuteSelectASlice(nullptr));
    EXPECT_TRUE(CanExecuteToggleMovie(nullptr));

    EXPECT_FALSE(CanExecuteSet3DNavigationMode(nullptr));
    viewer.ToggleDisplayFlag(CMIVState::kFlagCyto3D);
    EXPECT_TRUE(CanExecuteSet3DNavigationMode(nullptr));

    EXPECT_FALSE(CanExecutePrintQuantification());
    viewer.SetQuantificationMethod(4);
    viewer.UpdateGUI();
    ASSERT_NE(viewer.GetQuantificationView(), nullptr);
    EXPECT_TRUE(CanExecutePrintQuantification());
    EXPECT_FALSE(CanExecuteSnapQuantification());
}

TEST_F(CommandAvailabilityOnWindowsTest, ACommandOfAWindowAsksThatWindow) {
    CModelImageViewer& active = StackWindow(L"Active");
    CModelImageViewer& other = StackWindow(L"Other");
    active.Activate();
    other.GetContext().SetPaneCount(3);
    other.SelectPane(2, false);
    active.GetContext().SetPaneCount(3);
    active.SelectPane(0, false);
    EXPECT_TRUE(CanExecutePreviousFrame(&other));
    EXPECT_FALSE(CanExecutePreviousFrame(nullptr));
}

} // namespace
