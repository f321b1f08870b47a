/*
 * Asks the command availability functions about real image windows, where the rules of the windows
 * themselves decide, and not a fake's preset answers. Most tests open a stack of two channels and
 * four sections through StackWindow, make it active and then change its panes, display flags,
 * quantification or regions, asking again after each change. A null argument stands for the active
 * window, so activation has to come before such a question.
 */
#include "automation/CommandAvailability.h"

#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelROISets.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "render3d/core/annotation/ModelAnnotations.h"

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
    // Without a window only a current annotation sheet can be printed.
    EXPECT_FALSE(CanExecutePrint());
    ASSERT_NE(Root().GetAnnotations()->CreateAnnotation(CString()), nullptr);
    // Takes away any active view again, so that the annotation sheet alone is what makes printing
    // available.
    Root().SetActiveView(nullptr);
    EXPECT_TRUE(CanExecutePrint());
}

TEST_F(CommandAvailabilityOnWindowsTest, TheActiveImageWindowAnswersForItsImage) {
    CModelImageViewer& viewer = StackWindow(L"Stack");
    viewer.Activate();
    EXPECT_TRUE(CanExecuteSetGallery(nullptr));
    EXPECT_TRUE(CanExecutePrint());
    // Channels count from zero, so the stack's two are 0 and 1 and channel 2 does not exist.
    EXPECT_TRUE(CanExecuteViewSetChannel1(nullptr));
    EXPECT_FALSE(CanExecuteViewSetChannel2(nullptr));
    EXPECT_TRUE(CanExecuteSetCalculationMethod(nullptr, 8));
    EXPECT_TRUE(CanExecuteViewerZoom(nullptr));

    // Four panes give each of the four sections one. With the first pane selected there are frames
    // ahead but none behind, so next and last are available while previous and first are not.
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
    // Printing asks for a quantification view, which is there once UpdateGUI has laid out the
    // window for the method set before it.
    ASSERT_NE(viewer.GetQuantificationView(), nullptr);
    EXPECT_TRUE(CanExecutePrintQuantification());
}

TEST_F(CommandAvailabilityOnWindowsTest, TheWindowsQuantificationAndROIRulesDecideItsROICommands) {
    CModelImageViewer& viewer = StackWindow(L"Stack");
    viewer.Activate();
    EXPECT_TRUE(CanExecuteSetQuantificationNone(nullptr));
    EXPECT_TRUE(CanExecuteSetQuantificationQuantifyHistogramm(nullptr));
    // Nothing active gives an interaction no set to act on.
    EXPECT_FALSE(CanExecuteSetROIInteractionDefineRect());

    viewer.GetState().SetQuantificationMethod(1);
    EXPECT_TRUE(CanExecuteSetROIInteractionDefineRect());
    EXPECT_FALSE(CanExecuteSetROIInteractioneDefineXT());

    // The panes the window lays out edit the live-cell set the quantification gives them.
    viewer.UpdateGUI();
    viewer.SelectPane(0, false);
    // The set exists but is still empty, so there is nothing to delete. Adding a rectangle is what
    // turns the answer.
    EXPECT_FALSE(CanExecuteDeleteROIs(nullptr));
    CModelROIs& regions = *viewer.GetActiveROISetModel()->GetROIsModel();
    // CreateROI returns an owning pointer, and release hands the region over to the set.
    regions.AddROI(regions.CreateROI(eRect).release());
    EXPECT_TRUE(CanExecuteDeleteROIs(nullptr));

    viewer.SelectImage(L"");
    EXPECT_FALSE(CanExecuteSetQuantificationNone(nullptr)) << "no image, no quantification";
}

TEST_F(CommandAvailabilityOnWindowsTest, ACommandOfAWindowAsksThatWindow) {
    CModelImageViewer& active = StackWindow(L"Active");
    CModelImageViewer& other = StackWindow(L"Other");
    active.Activate();
    // Each window at a section of its own.
    other.GoToSlice(2);
    active.GoToSlice(0);
    // Both stacks have sections 0 to 3. The other window stands at 2 and can go back, while null
    // asks the active one, which stands at 0 and cannot.
    EXPECT_TRUE(CanExecutePreviousFrame(&other));
    EXPECT_FALSE(CanExecutePreviousFrame(nullptr));
}

} // namespace
