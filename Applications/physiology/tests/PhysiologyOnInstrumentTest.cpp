// The operator's road through a physiology run on the simulated instrument's main frame: the wizard
// opened from its leaf in the tree of operations, a region drawn for the evaluation, Start, the live
// clock, frame count and chart running with the scan, and Stop ending the job.

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/physiology/App_Application_Physiology.h"
#include "Applications/quantification/App_QuantiCalculation_Physiology.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/gui/ControlId.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/tests/ROIFixtures.h"
#include "shell/frames/tests/MainFrameOnInstrumentTest.h"

#include <QAbstractButton>
#include <QDir>
#include <gtest/gtest.h>

namespace {

using E = SPhysiologyParamIds;
using C = SWizardCommonIds;
using S = CApp_FormView_Physio_Config_Simple;
using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

class PhysiologyOnInstrumentTest : public MainFrameOnInstrumentTest {
protected:
    template <typename T> static T Read(CApp_Application_Physiology& wizard, size_t index) {
        T value{};
        EXPECT_TRUE(wizard.GetOwnSubject().GetValue(wizard.GetValidator()->GetIds()[index], value)) << index;
        return value;
    }
    static QString FormText(CApp_FormView& form, UINT id) {
        return QString::fromStdWString(AppFormTemplates::GetItemText(*form.ItemWindow(), id).Str());
    }
    static void Click(CApp_FormView& form, UINT id) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(*form.ItemWindow(), id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }
    // A square in the evaluation set, published as the viewer does when the operator draws it.
    static void DrawEvaluationRegion(CApp_Application_Physiology& wizard) {
        CApp_Validator_Physiology& validator = *wizard.GetValidator();
        CApp_ROISet* set = GetROISetManager().GetObject(validator.GetEvaluationSetId());
        ASSERT_NE(set, nullptr);
        set->GetROIContainer().AddROI(roi_testing::ShapeROI<CPSRepSquare>(40, 40, 120, 120).release());
        wizard.GetOwnSubject().SetValue(
            wizard.GetCommonIds()[C::eROISetDesc],
            ROISetDescription{validator.GetEvaluationSetId(), set->GetChangeStamp()});
        wizard.GetOwnChangeManager().Update();
    }
    // Chooses the physiology leaf of the applications' tree, as a click on it does, until its wizard is
    // the current application.
    void ChoosePhysiology() {
        const CApp_Application_Tree::SNode* leaf = Find(Manager().GetTree().GetRoot(), L"__APP_PHYSIOLOGY");
        ASSERT_NE(leaf, nullptr);
        Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().applicationTreeSel,
                                                   Manager().GetTree().GetNodePath(leaf));
        ASSERT_TRUE(DrainUntil([&] { return Current<CApp_Application_Physiology>() != nullptr; }));
    }
    static void Save(QWidget& widget, const char* name) {
        QDir().mkpath(BLEACHWIZARDS_ARTIFACT_DIR);
        EXPECT_TRUE(widget.grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/" + name)) << name;
    }
};

TEST_F(PhysiologyOnInstrumentTest, ARunStartedInTheBasicStepCountsChartsItsRegionAndEndsOnStop) {
    ASSERT_NO_FATAL_FAILURE(ChoosePhysiology());
    CApp_Application_Physiology& wizard = *Current<CApp_Application_Physiology>();
    EXPECT_TRUE(wizard.isVisible());
    uint32_t step = 0;
    wizard.GetOwnSubject().GetValue(wizard.GetCommonIds()[C::eStepID], step);
    EXPECT_EQ(step, wizard.GetValidator()->GetStepNumber(ePhysioUserModeBasic));
    S* form = wizard.GetSimpleForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());

    DrawEvaluationRegion(wizard);
    Click(*form, S::kChartView);
    ASSERT_TRUE(DrainUntil([&] { return wizard.GetGraphWindow() && wizard.GetGraphWindow()->isVisible(); }));

    const QString idleClock = FormText(*form, S::kClock);
    Click(*form, S::kStart);
    ASSERT_TRUE(DrainUntil([&] { return Read<bool>(wizard, E::eIsJobRunning); })) << "the job starts";
    EXPECT_TRUE(boxes.Shown().empty());

    // The clock and the frame count run with the scan; the chart's course gains the region's frames.
    CApp_QuantiCalculation_Physiology* calculation = wizard.GetValidator()->GetCalculation();
    ASSERT_NE(calculation, nullptr);
    const auto charted = [&] {
        const auto* curve = calculation->GetCurve(0, 0);
        return curve ? curve->size() : size_t(0);
    };
    QString firstClock;
    ASSERT_TRUE(DrainUntil([&] {
        firstClock = FormText(*form, S::kClock);
        return firstClock != idleClock && FormText(*form, S::kFrameCount).toUInt() > 0 && charted() > 0;
    })) << "clock "
        << firstClock.toStdString() << ", frames " << FormText(*form, S::kFrameCount).toStdString()
        << ", charted " << charted();
    const uint32_t firstFrames = FormText(*form, S::kFrameCount).toUInt();
    const size_t firstCharted = charted();
    ASSERT_TRUE(DrainUntil([&] {
        return FormText(*form, S::kClock) != firstClock &&
               FormText(*form, S::kFrameCount).toUInt() > firstFrames && charted() > firstCharted;
    })) << "they go on advancing";
    EXPECT_EQ(Read<EPhysiology_ScanModes>(wizard, E::ePhysioScanMode), ePhysioScanRunning);
    // Each point is the region's mean over the simulated specimen, at its frame's time.
    double lastTime = -1.0;
    for (const auto& [charted, entry] : *calculation->GetCurve(0, 0)) {
        EXPECT_GT(entry.value, 0.0) << "frame " << charted;
        EXPECT_GT(entry.time, lastTime) << "frame " << charted;
        lastTime = entry.time;
    }
    Save(*frame, "physiology-wizard.png");
    Save(*wizard.GetGraphWindow(), "physiology-chart-running.png");

    Click(*form, S::kStop);
    ASSERT_TRUE(DrainUntil([&] {
        return !Read<bool>(wizard, E::eIsJobRunning) && !app->GetScanner()->IsScanRunning() &&
               !app->GetJobs()->IsBusy();
    })) << "Stop ends the job";
    EXPECT_TRUE(DrainUntil(
        [&] { return Read<EPhysiology_ScanModes>(wizard, E::ePhysioScanMode) == ePhysioScanIdle; }));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(GetDlgItem(*form->ItemWindow(), S::kStart)->isEnabled());
    EXPECT_FALSE(GetDlgItem(*form->ItemWindow(), S::kStop)->isEnabled());
    EXPECT_TRUE(boxes.Shown().empty());
}

// What the form counted while the job ran stands after Stop, and the chart holds a point for each of
// those frames.
TEST_F(PhysiologyOnInstrumentTest, StopKeepsTheFramesCountedAndTheChartHasAPointForEachFrame) {
    ASSERT_NO_FATAL_FAILURE(ChoosePhysiology());
    CApp_Application_Physiology& wizard = *Current<CApp_Application_Physiology>();
    S* form = wizard.GetSimpleForm();
    ASSERT_NE(form, nullptr);
    DrawEvaluationRegion(wizard);
    Click(*form, S::kStart);
    ASSERT_TRUE(DrainUntil([&] { return Read<bool>(wizard, E::eIsJobRunning); })) << "the job starts";
    ASSERT_TRUE(DrainUntil([&] { return FormText(*form, S::kFrameCount).toUInt() >= 3; }))
        << FormText(*form, S::kFrameCount).toStdString();
    Click(*form, S::kStop);
    const uint32_t countedAtStop = FormText(*form, S::kFrameCount).toUInt();
    ASSERT_TRUE(DrainUntil([&] {
        return !Read<bool>(wizard, E::eIsJobRunning) && !app->GetScanner()->IsScanRunning() &&
               !app->GetJobs()->IsBusy() &&
               Read<EPhysiology_ScanModes>(wizard, E::ePhysioScanMode) == ePhysioScanIdle;
    })) << "Stop ends the job";
    // The form shows the run's end once the validator has written it.
    ASSERT_TRUE(DrainUntil([&] {
        const DWORD end = Read<DWORD>(wizard, E::eEndFrameNr);
        return end > 0 && FormText(*form, S::kFrameCount).toUInt() == end;
    })) << Read<DWORD>(wizard, E::eEndFrameNr);
    const uint32_t counted = FormText(*form, S::kFrameCount).toUInt();
    EXPECT_GE(counted, countedAtStop) << "the count goes back at Stop";
    const auto* curve = wizard.GetValidator()->GetCalculation()->GetCurve(0, 0);
    ASSERT_NE(curve, nullptr);
    std::string frames;
    for (const auto& [frame, entry] : *curve)
        frames += " " + std::to_string(frame);
    EXPECT_EQ(curve->size(), counted) << "a point for each frame counted; charted:" << frames;
}

} // namespace
