// The phase calibration dialog on the simulated instrument's scan control unit: the table it shows and
// rebuilds, the cells it selects, the phase it sets and what Save stores; and the distributor's road.

#include "automation/ModelApplication.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/core/CommandLogic.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgCalibrationPhase.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/DialogDriver.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/hardware/CalibrationDistributor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

namespace {

using Dialog = CDlgCalibrationPhase;
using platform::testing::DialogDriver;

// Data cells begin at row 2 and column 2, so the speed index is row - 2, the zoom index is column
// - 2 and the zoom itself is 1 << (column - 2): column 4 stands for zoom 4. Apart from the
// distributor's test, the tests show the dialog without a modal loop and call its handlers
// directly.
class PhaseCalibrationDialogTest : public PanelsOnInstrumentTest {
protected:
    void AddDevices() override {
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
    }

    // The range is set on the simulated controller and then read by the unit, whose limits would
    // otherwise be the earlier ones. The tests call this before Open, so that the dialog starts
    // with the new limits.
    void SetRange(LONG min, LONG max) {
        controller->SetPhaseDevRange(min, max);
        scanCtrl->ReadPhaseDevMin();
        scanCtrl->ReadPhaseDevMax();
    }
    // The dialog shown, as its run shows it.
    std::unique_ptr<Dialog> Open() {
        // show() returns at once, unlike a modal run, so the test keeps control and ends the
        // dialog itself with reject() or accept().
        auto dialog = std::make_unique<Dialog>(scanCtrl);
        dialog->show();
        return dialog;
    }
    // The casts turn a row of -1 into a huge index, so a row found by RowWithUnusableZoom has to
    // exist before it is passed here.
    static QString Cell(const Dialog& dialog, int row, int column) {
        return QString::fromStdWString(
            dialog.GetGrid().GetValueRowCol(uint32_t(row), uint32_t(column)).Str());
    }
    // Delivers messages in slices of up to a second and returns as soon as done holds. After 20
    // slices it gives up with false, so a scan that never ends fails the test instead of hanging
    // it.
    static bool DrainUntil(const std::function<bool()>& done) {
        for (int slice = 0; slice < 20; ++slice)
            if (platform::DeliverMessagesUntil(done, std::chrono::seconds(1)))
                return true;
        return false;
    }
    // A single scan opens the image window that the calibration scans in.
    void OpenImageWindow() {
        CModelScanner& scanner = *app->GetScanner();
        bool finished = false;
        // The wait is prepared before the command is issued, so that the end of even a short scan
        // is noticed.
        scanner.PrepareWaitForScanEnd();
        GetCommandLogic()->ExecuteAndRelease(new CCmdScanSingle);
        ASSERT_TRUE(DrainUntil([&] {
            // Once finished is true the || skips WaitForFinished, so its result is kept while the
            // loop still waits for the scanner. A failing ASSERT_TRUE leaves just this helper; the
            // calling test goes on.
            finished = finished || app->GetJobs()->WaitForFinished();
            return finished && !scanner.IsScanRunning();
        }));
    }
    static bool Enabled(const Dialog& dialog, UINT id) { return GetDlgItem(dialog, id)->isEnabled(); }
    static QString Text(const Dialog& dialog, UINT id) { return DialogDriver::Text(dialog, id); }
    // The first row whose first zoom the speed cannot reach, and the first that reaches all.
    static int RowWithUnusableZoom(const Dialog& dialog, bool unusable) {
        // A row is judged by column 2, zoom 1, alone: with unusable false, the first row holding
        // anything but the marker there is taken. The result is -1 if no row fits.
        for (int row = 2; row < dialog.GetGrid().rowCount(); ++row)
            if ((Cell(dialog, row, 2) == QString::fromStdWString(Dialog::kUnusable)) == unusable)
                return row;
        return -1;
    }
};

TEST_F(PhaseCalibrationDialogTest, TheRebuiltTableAndTheDefaultsTakeTheMiddleOfTheRange) {
    // Half the span is 4095 / 2 = 2047 in integers for both ranges. The rebuilt cell is expected
    // to hold this half span in both cases, while the default adds the minimum: 0 + 2047 = 2047
    // and -2048 + 2047 = -1.
    const struct {
        LONG min, max;
        const char* rebuilt;
        const char* defaults;
    } cases[] = {{0, 4095, "2047", "2047"}, {-2048, 2047, "2047", "-1"}};
    for (const auto& c : cases) {
        SetRange(c.min, c.max);
        // Emptied before the dialog opens, so the curves and knots counted below come from the
        // dialog's rebuilding.
        scanCtrl->GetPhaseTable().Reset(0, 0);
        auto dialog = Open();
        const int row = RowWithUnusableZoom(*dialog, false);
        ASSERT_GE(row, 2);
        EXPECT_EQ(Cell(*dialog, 1, 1), "zoom\nspeed");
        EXPECT_EQ(Cell(*dialog, 1, 2), "1");
        EXPECT_EQ(Cell(*dialog, 1, 4), "4");
        EXPECT_EQ(Cell(*dialog, row, 2), c.rebuilt) << c.min;
        LONG curves = 0, knots = 0;
        scanCtrl->GetPhaseTable().GetSize(curves, knots);
        // One curve for each speed row; the two rows above the data have none.
        EXPECT_EQ(curves, dialog->GetGrid().rowCount() - 2);
        EXPECT_EQ(knots, 6);
        dialog->OnSetAllToDefault();
        EXPECT_EQ(Cell(*dialog, row, 3), c.defaults) << c.min;
        const int fast = RowWithUnusableZoom(*dialog, true);
        ASSERT_GE(fast, 2) << "a fast speed cannot reach zoom 1";
        EXPECT_EQ(Cell(*dialog, fast, 2), QString::fromStdWString(Dialog::kUnusable)) << "kept";
        // Closed before the next pass changes the range of the same unit.
        dialog->reject();
    }
}

TEST_F(PhaseCalibrationDialogTest, SelectingFollowsClicksOnlyWithAutoDatasetAndNotOnUnusableCells) {
    auto dialog = Open();
    const int row = RowWithUnusableZoom(*dialog, false);
    // click() toggles the box, which is checked when the dialog opens: this click turns following
    // off, and the second one below turns it on again.
    static_cast<QCheckBox*>(GetDlgItem(*dialog, Dialog::kItemAutoDataset))->click();
    dialog->SelectCell(row, 3);
    EXPECT_EQ(dialog->GetSelectedSpeedIndex(), -1);
    EXPECT_FALSE(Enabled(*dialog, Dialog::kItemStartScan));
    EXPECT_EQ(Text(*dialog, Dialog::kItemZoom), "---");

    static_cast<QCheckBox*>(GetDlgItem(*dialog, Dialog::kItemAutoDataset))->click();
    // A value of its own, so that the edit, the controller and the slider can be seen to take
    // their phase from this cell.
    dialog->GetGrid().SetValueRange(uint32_t(row), 3, L"1500");
    dialog->SelectCell(row, 3);
    // Column 3 gives zoom index 3 - 2 = 1 and zoom 1 << 1 = 2.
    EXPECT_EQ(dialog->GetSelectedSpeedIndex(), row - 2);
    EXPECT_EQ(dialog->GetSelectedZoomIndex(), 1);
    EXPECT_EQ(Text(*dialog, Dialog::kItemZoom), "2");
    EXPECT_EQ(Text(*dialog, Dialog::kItemPhase), "1500");
    EXPECT_EQ(scanCtrl->GetPhase(), 1500) << "the controller takes the cell's phase";
    EXPECT_EQ(dialog->GetGrid().item(row, 3)->background().color(), QColor(0, 255, 0));

    const int fast = RowWithUnusableZoom(*dialog, true);
    // Leaving a cell writes the slider's phase back to it before the selection is dropped, so 1500
    // has to survive in the old cell.
    dialog->SelectCell(fast, 2);
    EXPECT_EQ(dialog->GetSelectedSpeedIndex(), -1) << "an unusable cell clears the selection";
    EXPECT_EQ(Cell(*dialog, row, 3), "1500") << "the slider's phase went back into the cell";
    dialog->reject();
}

TEST_F(PhaseCalibrationDialogTest, TheCellsScanRunsBidirectionalAnotherZoomZoomsAndAnotherSpeedStops) {
    OpenImageWindow();
    CModelScanner& scanner = *app->GetScanner();
    auto dialog = Open();
    const int row = RowWithUnusableZoom(*dialog, false);
    dialog->SelectCell(row, 2);
    ASSERT_TRUE(Enabled(*dialog, Dialog::kItemStartScan));
    DialogDriver::Click(*dialog, Dialog::kItemStartScan);
    ASSERT_TRUE(DrainUntil([&] { return scanner.IsScanning() == 1; }));
    EXPECT_EQ(static_cast<QPushButton*>(GetDlgItem(*dialog, Dialog::kItemStartScan))->text(), "Stop scan");
    // Direction 2 is the bidirectional scan, in which forward and backward lines show a phase
    // error against each other.
    EXPECT_EQ(scanner.GetScanDirection(), 2);
    EXPECT_NEAR(scanner.GetZoomValue(scanner.GetZoom()), 1.0, 0.01);

    // Same row, hence same speed: the zoom alone changes, to 1 << 2 = 4, and the running scan
    // takes it over.
    dialog->SelectCell(row, 4);
    EXPECT_EQ(scanner.IsScanning(), 1) << "the same speed goes on scanning";
    EXPECT_NEAR(scanner.GetZoomValue(scanner.GetZoom()), 4.0, 0.01);

    // Another row means another speed, which stops the scan. The button's text changes at once,
    // but the scan itself winds down through messages, so the test waits for scanner and jobs
    // before it closes the dialog.
    dialog->SelectCell(RowWithUnusableZoom(*dialog, true), 4);
    EXPECT_EQ(static_cast<QPushButton*>(GetDlgItem(*dialog, Dialog::kItemStartScan))->text(), "Start scan");
    EXPECT_TRUE(DrainUntil([&] { return !scanner.IsScanRunning() && !app->GetJobs()->IsBusy(); }));
    dialog->reject();
}

TEST_F(PhaseCalibrationDialogTest, ATypedPhaseIsClampedAndAMovedSliderChecksEnableCalibration) {
    SetRange(0, 4095);
    auto dialog = Open();
    auto* calibration = static_cast<QCheckBox*>(GetDlgItem(*dialog, Dialog::kItemEnableCalibration));
    // Unchecked first, so that the check found at the end can come from the slider alone.
    calibration->setChecked(false);
    static_cast<QLineEdit*>(GetDlgItem(*dialog, Dialog::kItemPhase))->setText("5000");
    // The handler takes the typed text: 5000 lies above the maximum of 4095, so edit, controller
    // and slider all end at 4095. Although the slider moves here too, the box has to stay
    // unchecked.
    dialog->OnSetPhase();
    EXPECT_EQ(Text(*dialog, Dialog::kItemPhase), "4095");
    EXPECT_EQ(scanCtrl->GetPhase(), 4095);
    EXPECT_EQ(Text(*dialog, Dialog::kItemSlider), "4095");
    EXPECT_FALSE(calibration->isChecked());

    // 1000 differs from the present 4095; QSlider reports no change when it is set to the value it
    // already has.
    static_cast<QSlider*>(GetDlgItem(*dialog, Dialog::kItemSlider))->setValue(1000);
    EXPECT_TRUE(calibration->isChecked());
    EXPECT_EQ(Text(*dialog, Dialog::kItemPhase), "1000");
    EXPECT_EQ(scanCtrl->GetPhase(), 1000);
    dialog->reject();
}

TEST_F(PhaseCalibrationDialogTest, APhaseSetElsewhereMovesTheSliderAndTheEdit) {
    SetRange(0, 4095);
    auto dialog = Open();
    scanCtrl->SetPhase(1234, true);
    // The change reaches the open dialog through the message queue, so the controls are compared
    // after it has been drained.
    queue->Drain();
    EXPECT_EQ(Text(*dialog, Dialog::kItemSlider), "1234");
    EXPECT_EQ(Text(*dialog, Dialog::kItemPhase), "1234");
    dialog->reject();
}

TEST_F(PhaseCalibrationDialogTest, SaveStoresTheRightNeighbourForUnusableCellsAndZeroForARowWithoutAny) {
    auto dialog = Open();
    const int fast = RowWithUnusableZoom(*dialog, true);
    const int slow = RowWithUnusableZoom(*dialog, false);
    ASSERT_GE(fast, 2);
    int firstUsable = 2;
    // Column 2 of this row is unusable, so the search ends at column 3 or beyond. It relies on the
    // row having a usable zoom.
    while (Cell(*dialog, fast, firstUsable) == QString::fromStdWString(Dialog::kUnusable))
        ++firstUsable;
    dialog->GetGrid().SetValueRange(uint32_t(fast), uint32_t(firstUsable), L"1234");
    // Overwrites a whole row with the marker, which leaves no neighbour to take a value from; its
    // curve is expected to hold 0 throughout.
    for (int column = 2; column < dialog->GetGrid().columnCount(); ++column)
        dialog->GetGrid().SetValueRange(uint32_t(slow), uint32_t(column), Dialog::kUnusable);
    EXPECT_FALSE(scanCtrl->GetPhaseTable().IsCalibrated());
    // A moved slider checks "enable calibration", and Save then enables the table.
    static_cast<QSlider*>(GetDlgItem(*dialog, Dialog::kItemSlider))->setValue(100);
    // No declines the permanent saving, yet the dialog still ends with IDOK and the unit's table
    // holds the new values, as the checks below show.
    boxes.Answer(IDNO);
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    ASSERT_EQ(boxes.Shown().size(), 1u) << "the save question only";
    EXPECT_EQ(boxes.Shown()[0].text,
              L"Do you want to permanently save all calibration values?\n\nClick Yes to "
              L"save, or No to leave old values...");
    const CPhaseArray& table = scanCtrl->GetPhaseTable();
    const CSpline* fastCurve = table.GetCurve(fast - 2);
    // If the first usable column were 4, zooms 1, 2 and 4 would all read 1234: the two unusable
    // cells take the value to their right.
    for (int column = 2; column <= firstUsable; ++column)
        EXPECT_EQ(fastCurve->GetPointValue(double(1 << (column - 2))), 1234) << column;
    const CSpline* slowCurve = table.GetCurve(slow - 2);
    for (int column = 2; column < dialog->GetGrid().columnCount(); ++column)
        EXPECT_EQ(slowCurve->GetPointValue(double(1 << (column - 2))), 0) << column;
    EXPECT_TRUE(table.IsCalibrated());
    EXPECT_FALSE(scanCtrl->IsCalibrationMode());
}

TEST_F(PhaseCalibrationDialogTest, TheDistributorOpensItForTheScanControlUnit) {
    RegisterDialogMakers();
    DialogDriver driver;
    // A request for a dialog is answered by building it from the registered makers and handing it
    // to the driver, which runs the script given to Next.
    driver.SetFallback([&driver](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [&driver](QDialog& dialog) { return driver.Run(dialog); });
    });
    bool shown = false;
    driver.Next([&](QDialog& window) {
        // The cast to a reference throws if the distributor opens some other dialog.
        auto& dialog = dynamic_cast<Dialog&>(window);
        EXPECT_EQ(dialog.windowTitle(), "Calibration Phase");
        EXPECT_EQ(dialog.GetScanCtrlUnit(), scanCtrl);
        EXPECT_TRUE(scanCtrl->IsCalibrationMode());
        dialog.SelectCell(RowWithUnusableZoom(dialog, false), 2);
        dialog.resize(720, 420);
        DialogDriver::Screenshot(dialog, DIALOGS_ARTIFACT_DIR, "phase.png");
        shown = true;
        DialogDriver::Click(dialog, IDCANCEL);
    });
    CCalibrationDistributor distributor;
    // True even though the script cancels the dialog, so the result does not tell whether it was
    // opened; the shown flag does.
    EXPECT_TRUE(distributor.Calibrate(scanCtrl, false));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(scanCtrl->IsCalibrationMode());
}

} // namespace
