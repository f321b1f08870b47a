// The physiology wizard's measurement as the operator sees it: the chart window on its switch, the
// report, the viewer's image and time point, the active job's virtual mode and scan regions, the
// measurement kept in its first image and loaded back, and the main frame's notices.

#include "Applications/core/App_PreViewManager.h"
#include "Applications/physiology/App_PhysioJobSettings.h"
#include "Applications/physiology/tests/PhysiologyWizardFixture.h"
#include "Applications/quantification/App_QuantiCalculation_Physiology.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/gui/DocumentArea.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/UiHooks.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

using E = SPhysiologyParamIds;
using C = SWizardCommonIds;
using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
namespace fs = std::filesystem;

// Records the wait cursor's shows (true) and ends (false) while it lives.
struct WaitCursorRecorder {
    WaitCursorRecorder()
        : previous(platform::SetWaitCursorHandler([this](bool shown) { calls.push_back(shown); })) {}
    ~WaitCursorRecorder() { platform::SetWaitCursorHandler(previous); }
    std::vector<bool> calls;
    platform::WaitCursorHandler previous;
};

class PhysiologyMeasurementTest : public PhysiologyWizardTest {
protected:
    // The wizard with its viewer showing one channel.
    CApp_Application_Physiology* OpenShowing(CNDMultiDimImage* shown) {
        instrument->activeImage = shown;
        CApp_Application_Physiology* opened = Open();
        if (!opened)
            return nullptr;
        app = opened;
        CLSubject channels(true);
        channels.AddParamTyped(L"Channel 1", true);
        Write(opened->GetCommonIds()[C::eViewerChannels], channels);
        return opened;
    }
    // The viewer moved to the time point.
    static void ShowTimePoint(CApp_Application_Physiology& wizard, uint32_t position) {
        auto coordinates = Read<CLSubject>(wizard, E::eViewerCoorPosition);
        const CString time = CNDDegreeOfFreedom(NDKind::T).GetCode();
        if (!coordinates.SetValueByName(time, position))
            coordinates.AddParamTyped(time, position);
        Write(wizard, E::eViewerCoorPosition, coordinates);
        uint32_t shown = 0;
        EXPECT_TRUE(Read<CLSubject>(wizard, E::eViewerCoorPosition).GetValueByName(time, shown));
        EXPECT_EQ(shown, position);
    }
    // A square over the middle of the recordings in the evaluation set, published by the viewer.
    void AddEvaluationRegion(CApp_Application_Physiology& wizard) {
        CApp_Validator_Physiology& validator = *wizard.GetValidator();
        CApp_ROISet* set = GetROISetManager().GetObject(validator.GetEvaluationSetId());
        ASSERT_NE(set, nullptr);
        set->GetROIContainer().AddROI(roi_testing::ShapeROI<CPSRepSquare>(2, 2, 4, 4).release());
        Write(wizard.GetCommonIds()[C::eROISetDesc],
              ROISetDescription{validator.GetEvaluationSetId(), set->GetChangeStamp()});
    }
};

TEST_F(PhysiologyMeasurementTest, TheChartWindowFollowsItsSwitchOnTheRightHalfOfTheScreen) {
    CApp_Application_Physiology* wizard = Open();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->GetGraphWindow(), nullptr);

    Write(*wizard, E::eShowChartView, true);
    QPointer<CApp_QuantFrameWnd> chart = wizard->GetGraphWindow();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->windowTitle(), QString("Intensity Time Graph"));
    EXPECT_TRUE(chart->isVisible());
    const QRect screen = chart->screen()->availableGeometry();
    EXPECT_EQ(chart->geometry().left(), screen.left() + screen.width() / 2);
    EXPECT_EQ(chart->geometry().right(), screen.right());
    // Below the main window's menu and tool bars.
    EXPECT_EQ(chart->geometry().top(), DocumentAreaOnScreen().top());
    EXPECT_EQ(chart->geometry().height(), CApp_Application_Physiology::kChartHeight);
    QDir().mkpath(BLEACHWIZARDS_ARTIFACT_DIR);
    EXPECT_TRUE(chart->grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/physiology-chart.png"));

    // Off hides the window, on shows the same one again.
    Write(*wizard, E::eShowChartView, false);
    EXPECT_EQ(wizard->GetGraphWindow(), chart.data());
    EXPECT_FALSE(chart->isVisible());
    Write(*wizard, E::eShowChartView, true);
    EXPECT_EQ(wizard->GetGraphWindow(), chart.data());
    EXPECT_TRUE(chart->isVisible());

    // The close box ends the window and its switch; on again makes a new one.
    chart->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chart.isNull());
    EXPECT_EQ(wizard->GetGraphWindow(), nullptr);
    EXPECT_FALSE(Read<bool>(*wizard, E::eShowChartView));
    Write(*wizard, E::eShowChartView, true);
    ASSERT_NE(wizard->GetGraphWindow(), nullptr);
    EXPECT_TRUE(wizard->GetGraphWindow()->isVisible());
}

TEST_F(PhysiologyMeasurementTest, TheReportHoldsTheViewersImageAndTheOpenChartAndIsWrittenOncePerCommand) {
    CApp_Application_Physiology* wizard = OpenShowing(AddRecording(L"Physiology", L"M1", 3));
    ASSERT_NE(wizard, nullptr);

    // A cancelled file choice writes and opens nothing; the command is done all the same.
    Write(*wizard, E::eDoCommand, ePhysioCmdReport);
    EXPECT_EQ(Read<EPhysiology_Command>(*wizard, E::eDoCommand), ePhysioCmdNone);
    EXPECT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(fs::is_empty(folder));

    // Without the chart window only the viewer's picture.
    Report(folder / "run.xml", Id(*wizard, E::eDoCommand), ePhysioCmdReport);
    EXPECT_EQ(Read<EPhysiology_Command>(*wizard, E::eDoCommand), ePhysioCmdNone);
    ASSERT_EQ(opened.size(), 1u);
    const fs::path report = folder / "run" / "run.xml";
    EXPECT_EQ(fs::path(opened.front()), report);
    const std::string xml = Text(report);
    EXPECT_EQ(Pictures(xml), std::vector<std::string>{"The Image"});
    EXPECT_NE(xml.find("QuantImgage"), std::string::npos);
    EXPECT_NE(xml.find("Profile"), std::string::npos);

    // With the chart window its chart follows the picture.
    Write(*wizard, E::eShowChartView, true);
    Report(folder / "chart.xml", Id(*wizard, E::eDoCommand), ePhysioCmdReport);
    ASSERT_EQ(opened.size(), 2u);
    const std::vector<std::string> pictures = Pictures(Text(folder / "chart" / "chart.xml"));
    ASSERT_GT(pictures.size(), 1u);
    EXPECT_EQ(pictures.front(), "The Image");

    // Another command left for the window is dropped without a dialog.
    const size_t asked = dialogs.Asked().size();
    Write(*wizard, E::eDoCommand, EPhysiology_Command(2));
    EXPECT_EQ(Read<EPhysiology_Command>(*wizard, E::eDoCommand), ePhysioCmdNone);
    EXPECT_EQ(dialogs.Asked().size(), asked);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(PhysiologyMeasurementTest, OnlyAPhysiologyImageBecomesTheMeasurementAndItsTimePointGivesTheFrame) {
    CNDMultiDimImage* other = AddRecording(L"physiology", L"M0", 2);
    CApp_Application_Physiology* wizard = OpenShowing(other);
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(Read<CString>(*wizard, E::eCurrentMeasurementID).IsEmpty());
    // The viewer beside the forms shows the active viewer's image.
    ASSERT_NE(wizard->GetPreviewManager(), nullptr);
    EXPECT_TRUE(wizard->GetPreviewManager()->isVisible());
    const auto shown = Read<SImageDescription>(*wizard, E::eViewerImageDescription);
    EXPECT_EQ(shown.name, other->GetName());
    EXPECT_EQ(shown.firstReference, wizard->GetValidator()->GetViewerImageHandle());
    EXPECT_EQ(CApp_ImageManager::GetInstance()->GetImage(shown.firstReference), other);

    // Four time points of which the first three are stamped as frames 10 to 12; beyond the stamps
    // there is no frame.
    instrument->activeImage = AddRecording(L"Physiology", L"M1", 4, 10, 3);
    ShowTimePoint(*wizard, 1);
    EXPECT_EQ(Read<CString>(*wizard, E::eCurrentMeasurementID), CString(L"M1"));
    EXPECT_EQ(Read<DWORD>(*wizard, E::eCurrentFrame), 11u);
    ShowTimePoint(*wizard, 2);
    EXPECT_EQ(Read<DWORD>(*wizard, E::eCurrentFrame), 12u);
    ShowTimePoint(*wizard, 3);
    EXPECT_EQ(Read<DWORD>(*wizard, E::eCurrentFrame), 0u);
}

TEST_F(PhysiologyMeasurementTest, TheActiveJobSwitchesTheVirtualModeOnceAndShowsAndTakesItsScanRegions) {
    CApp_Application_Physiology* wizard = Open();
    ASSERT_NE(wizard, nullptr);
    app = wizard;
    CApp_Validator_Physiology& validator = *wizard->GetValidator();
    const DWORD first = validator.GetRecord().GetFirstJob();
    {
        // The first job scans one region.
        CPhysioJobSettings job(first);
        ASSERT_TRUE(job);
        CROIs regions;
        regions.AddTail(roi_testing::ShapeROI<CPSRepSquare>(20, 20, 100, 100).release());
        job->AssignRois(regions);
        regions.DeleteAll();
    }
    // The basic step edits no job.
    EXPECT_TRUE(instrument->CallsOf("virtual").empty());

    Write(*wizard, E::eDoCommand, ePhysioCmdAdvanced);
    Write(*wizard, E::eDoCommand, ePhysioCmdNewJob);
    const DWORD second = Read<DWORD>(*wizard, E::eActiveSettingID);
    ASSERT_NE(second, first);
    EXPECT_EQ(instrument->CallsOf("virtual"),
              std::vector<std::string>{"virtual on " + std::to_string(second) + " capture"});
    CApp_ROISet* scanSet = GetROISetManager().GetObject(validator.GetScanSetId());
    ASSERT_NE(scanSet, nullptr);
    EXPECT_EQ(scanSet->GetROIContainer().GetROICount(), 0);

    Write(*wizard, E::eActiveSettingID, first);
    Write(*wizard, E::eActiveSettingID, first);
    EXPECT_EQ(instrument->CallsOf("virtual").size(), 2u);
    EXPECT_EQ(instrument->CallsOf("virtual").back(), "virtual on " + std::to_string(first));
    EXPECT_EQ(scanSet->GetROIContainer().GetROICount(), 1);

    // A region the operator adds in the viewer goes into the job.
    scanSet->GetROIContainer().AddROI(roi_testing::ShapeROI<CPSRepSquare>(10, 10, 50, 50).release());
    Write(wizard->GetCommonIds()[C::eROISetDesc],
          ROISetDescription{validator.GetScanSetId(), scanSet->GetChangeStamp()});
    {
        CPhysioJobSettings job(first);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->GetRois().GetCount(), 2);
    }

    // Starting captures the first job and tells the scan panels.
    instrument->calls.clear();
    Write(*wizard, E::eDoCommand, ePhysioCmdStart);
    EXPECT_EQ(instrument->CallsOf("access changed").size(), 1u);

    // Closing leaves the virtual mode, after which the viewer redraws its scan regions.
    instrument->calls.clear();
    Close();
    const std::vector<std::string> closing{"virtual off 0 capture", "refresh region set 12"};
    EXPECT_EQ(instrument->calls, closing);
}

TEST_F(PhysiologyMeasurementTest, TheMeasurementIsKeptInItsFirstImageAndALoadedOneIsCaughtUpOnTheClock) {
    CNDMultiDimImage* first = AddRecording(L"Physiology", L"M1", 4);
    CNDMultiDimImage* second = AddRecording(L"Physiology", L"M1", 2);
    WaitCursorRecorder waitCursor;
    CApp_Application_Physiology* wizard = OpenShowing(first);
    ASSERT_NE(wizard, nullptr);
    // The measurement is taken up once, under the wait cursor.
    const std::vector<bool> shownOnce{true, false};
    EXPECT_EQ(waitCursor.calls, shownOnce);
    AddEvaluationRegion(*wizard);
    EXPECT_EQ(waitCursor.calls, shownOnce);
    SaveScreenshot("physiology-measurement.png");
    EXPECT_EQ(Read<CString>(*wizard, E::eCurrentMeasurementID), CString(L"M1"));
    ASSERT_TRUE(first->GetDescription()->HasChildNode(u"PhysiologyExperiment"));
    EXPECT_FALSE(second->GetDescription()->HasChildNode(u"PhysiologyExperiment"));
    const KetraVessamo::CXML_DOMNode saved = first->GetDescription()->GetChildNode(u"PhysiologyExperiment");
    EXPECT_TRUE(saved.GetChildNode(KetraVessamo::CVeskString(u"QuantCalcPhysiology")).HasValidNode());
    EXPECT_TRUE(saved.GetChildNode(KetraVessamo::CVeskString(u"ExperimentActionList")).HasValidNode());
    EXPECT_FALSE(Read<bool>(*wizard, E::eAutoTimeUpdate));
    Close();

    // Opened again, the wizard loads the stored course and catches it up tick by tick.
    waitCursor.calls.clear();
    wizard = OpenShowing(first);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(waitCursor.calls, shownOnce);
    CApp_QuantiCalculation_Physiology* calculation = wizard->GetValidator()->GetCalculation();
    ASSERT_NE(calculation, nullptr);
    EXPECT_EQ(calculation->GetMode(), CApp_QuantiCalculation_Physiology::eCatchUp);
    EXPECT_TRUE(Read<bool>(*wizard, E::eAutoTimeUpdate));
    const DWORD counter = Read<DWORD>(*wizard, E::eAutoTimeUpdateCounter);
    const auto tick = [wizard] { wizard->OnTimer(CApp_ApplicationFrameWnd::kTimerId); };
    tick();
    tick();
    EXPECT_EQ(Read<DWORD>(*wizard, E::eAutoTimeUpdateCounter), counter);
    tick();
    EXPECT_EQ(Read<DWORD>(*wizard, E::eAutoTimeUpdateCounter), counter + 1);
}

// Opening closes the main frame's parameter view; closing leaves one the person opened on the page.
TEST_F(PhysiologyMeasurementTest, OpeningStopsARunningScanAndClosesTheParameterViewWhichClosingLeavesOpen) {
    instrument->scanRunning = true;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(instrument->CallsOf("stop scan").size(), 1u);
    const std::string notice = "35007/35312";
    std::vector<std::string> notices = DrainNotices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), notice), notices.end());
    Close();
    notices = DrainNotices();
    EXPECT_EQ(std::find(notices.begin(), notices.end(), notice), notices.end());
}

} // namespace
