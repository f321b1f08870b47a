// The operator's road to a bead's profile on the simulated instrument's main frame: a single scan, the
// scan chosen in the experiment tree, "__PSF_Analyser" opened through the tree of operations and a ROI
// drawn over the scan, which the analyser names and profiles.

#include "Applications/analysers/App_AnalyserImageView.h"
#include "Applications/analysers/App_Application_FindXYOffset.h"
#include "Applications/analysers/App_Application_PSF_Analyser.h"
#include "Applications/analysers/App_Application_ZResolution.h"
#include "Applications/analysers/App_PersistentInformation_PSF_Analyser.h"

#include "shell/frames/tests/MainFrameOnInstrumentTest.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "shell/frames/tests/FrameControls.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

// Adds nothing to the main frame fixture; the name only groups the tests below.
class PSFAnalyserOnInstrumentTest : public MainFrameOnInstrumentTest {};

TEST_F(PSFAnalyserOnInstrumentTest, APSFAnalyserOpenedFromItsLeafProfilesARegionDrawnOverTheScan) {
    // The wait is prepared before the click, so that a scan ending quickly is not missed.
    app->GetScanner()->PrepareWaitForScanEnd();
    QTest::mouseClick(ToolBarButton(*frame, CFrameMain::kCommandScanSingle), Qt::LeftButton);
    bool finished = false;
    ASSERT_TRUE(DrainUntil([&] {
        // Once true, the result is kept and WaitForFinished is not called again. The loop still
        // goes on until the scanner has stopped as well, because the two need not happen in the
        // same round.
        finished = finished || app->GetJobs()->WaitForFinished();
        return finished && !app->GetScanner()->IsScanRunning();
    }));
    CModelExperiment* experiment = app->GetExperiments()->GetExperiment(0);
    ASSERT_NE(experiment, nullptr);
    // Exactly one image must exist, since index 0 is taken as the new scan from here on.
    ASSERT_EQ(experiment->GetImageCollection()->GetCount(), 1);
    CNDMultiDimImage* scan = experiment->GetImageCollection()->GetAt(0)->AsMultiDimImage();
    // This path is both the selection in the document tree and the value expected later as the
    // analyser's source.
    const CString scanPath = CSpezExperimentsAnalyser::MakeImagePath(experiment, scan);

    const CApp_Application_Tree::SNode* leaf = Find(Manager().GetTree().GetRoot(), L"__PSF_Analyser");
    ASSERT_NE(leaf, nullptr);
    // The document is selected before the leaf, so the scan is already the chosen image when the
    // leaf opens the analyser.
    Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().documentTreeSel, scanPath);
    Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().applicationTreeSel,
                                               Manager().GetTree().GetNodePath(leaf));
    // The analyser is not expected to be there straight after the selection, so events are
    // processed until it is the current application.
    ASSERT_TRUE(DrainUntil([&] { return Current<CApp_Application_PSF_Analyser>() != nullptr; }));
    CApp_Application_PSF_Analyser& analyser = *Current<CApp_Application_PSF_Analyser>();
    EXPECT_TRUE(analyser.isVisible());
    // Stays empty if the name is unknown, and the comparison with the scan's path then fails.
    CString source;
    analyser.GetOwnSubject().GetValueByName(L"SourceImage", source);
    EXPECT_EQ(source, scanPath);

    // A rectangle dragged over the picture in the drawing mode that an empty ROI set starts.
    ASSERT_NE(analyser.GetImageView(), nullptr);
    // Grabbing forces a paint. It comes before the decorator's geometry is read, and the checks
    // below make sure that the picture has an area and a window.
    analyser.GetImageView()->GetWindow()->grab();
    CApp_ViewerDecorator_ROI& decorator = *analyser.GetROIDecorator();
    ASSERT_FALSE(IsRectEmpty(decorator.GetGeometry().m_imageRect));
    ASSERT_NE(decorator.GetGeometry().m_window, nullptr);
    CApp_ViewerWnd& window = *decorator.GetGeometry().m_window;
    const RECT image = decorator.GetGeometry().m_imageRect;
    // The corners are taken relative to the picture, not the window, so the drag starts inside it
    // wherever the view places it. The rectangle is 140 - 40 = 100 pixels wide and 90 - 30 = 60
    // high.
    const QPoint from(int(image.left) + 40, int(image.top) + 30);
    const QPoint to(int(image.left) + 140, int(image.top) + 90);
    QTest::mousePress(&window, Qt::LeftButton, {}, from);
    // Built by hand to describe a drag: no button caused the move, but the left one is held down
    // throughout it. A move without a held button would be plain hovering.
    QMouseEvent drag(QEvent::MouseMove, QPointF(to), QPointF(window.mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drag);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, to);
    // Runs the pending changes, so that the region count, the button state and the results below
    // belong to the finished rectangle.
    analyser.GetOwnChangeManager().Update();
    CROIContainer& rois = analyser.GetRecord().GetROISet().GetROIContainer();
    ASSERT_EQ(rois.GetROICount(), 1);
    // The test gives the region no name, so the one found here comes from the application.
    EXPECT_EQ(rois.GetROIs()->GetHead()->GetName(), CString(L"ROI"));
    bool clearEnabled = false;
    // Starts as false, so a missing parameter fails the check just as a disabled button does.
    analyser.GetOwnSubject().GetValueByName(L"ClearROIEnabled", clearEnabled);
    EXPECT_TRUE(clearEnabled);
    ASSERT_NE(analyser.GetValidator()->GetCalculation(), nullptr);
    // Only the presence of results is checked, not their numbers, since the profile depends on
    // what the simulated scan shows.
    EXPECT_FALSE(analyser.GetValidator()->GetCalculation()->GetResults().empty());

    // Below the form, the bar with the continuous-scan button.
    ASSERT_NE(analyser.GetContinuousScanBar(), nullptr);
    EXPECT_TRUE(analyser.GetContinuousScanBar()->isVisible());
    const QList<QWidget*> buttons = analyser.GetContinuousScanBar()->findChildren<QWidget*>();
    // The button is looked up by control id among all nested widgets, so its caption and its place
    // in the bar may change.
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                            [](QWidget* button) { return GetDlgCtrlID(*button) == 35003; }));

    const fs::path folder(ARTIFACT_DIR);
    fs::create_directories(folder);
    frame->grab().save(QString::fromStdString((folder / "psf-analyser-on-instrument.png").string()));
}

// Goes through the menu actions alone and follows the current application's type, covering
// opening, replacing and closing in one run.
TEST_F(PSFAnalyserOnInstrumentTest, TheServiceEntriesOpenTheirAnalyserAndCloseItWhenChosenAgain) {
    QAction* xyOffset = MenuEntry(*frame, QStringLiteral("Find XY Offset (in Image)"));
    QAction* zResolution = MenuEntry(*frame, QStringLiteral("Determine Z Resolution (in Image)"));
    // Both entries are checked before use, because a renamed caption would otherwise lead to a
    // null action being triggered.
    ASSERT_TRUE(xyOffset && zResolution);

    xyOffset->trigger();
    ASSERT_TRUE(DrainUntil([&] { return Current<CApp_Application_FindXYOffset>() != nullptr; }));
    EXPECT_TRUE(Current<CApp_Application_FindXYOffset>()->isVisible());
    const fs::path folder(ARTIFACT_DIR);
    fs::create_directories(folder);
    frame->grab().save(QString::fromStdString((folder / "find-xy-offset-from-service-menu.png").string()));

    // The other entry replaces the running analyser; choosing it again closes it.
    zResolution->trigger();
    // Nothing closes the first analyser explicitly; the current application only has to become the
    // other type.
    ASSERT_TRUE(DrainUntil([&] { return Current<CApp_Application_ZResolution>() != nullptr; }));
    // The same action now has to close the analyser, so the wait is for no current application at
    // all and not just for another type.
    zResolution->trigger();
    ASSERT_TRUE(DrainUntil([&] { return Manager().GetCurrentApplication() == nullptr; }));
    // Checked at the end, so a message box shown at any step of the sequence fails the test.
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace
