// The state-machine X-blanking dialog on the simulated instrument's tree with state-machine boards
// whose start the test decides: which board's table it edits, what it stores and restores, and how
// the calibration distributor runs it.

#include "automation/ModelApplication.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/core/CommandLogic.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "dialogs/ContinuousScan.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgSMCalXBlanking.h"
#include "drivers/transport/DrvSMAotf.h"
#include "drivers/transport/DrvStateMachineV1.h"
#include "drivers/transport/DrvStateMachineV2.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/DialogDriver.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/hardware/CalibrationDistributor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using Dialog = CDlgSMCalXBlanking;
using platform::testing::DialogDriver;

// A board of the generation whose start the test sets; the tree knows it by the generation's class.
template <class Board> class CStartedBoard : public Board {
public:
    // The flag alone decides whether a board counts as started, so a test can switch it between
    // two dialogs without any hardware.
    bool IsInitialized() const override { return started; }
    // False until a test sets it, so a board just added to the tree counts as not started.
    bool started = false;
};

// Keeps one board of each generation and the AOTF in the tree. Their blanking tables hold
// different numbers, so a value in the dialog or a table tells which board it came from.
class SMXBlankingDialogTest : public PanelsOnInstrumentTest {
protected:
    // Beside the started instrument, whose start would look for the boards' port.
    void AddBoards() {
        first = Add<CStartedBoard<CDrvStateMachineV1>>(root);
        second = Add<CStartedBoard<CDrvStateMachineV2>>(root);
        aotf = Add<CDrvSMAotf>(root);
    }
    // The base class comes first because it builds the tree and starts the instrument, and the
    // boards are added only after that. Only the second-generation board is then marked as
    // started, which is the state every test begins with.
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        AddBoards();
        second->started = true;
        // Each speed makes one record, in this order, so record 1 is speed 400: 20, 21, 22, 23 on
        // the second board and 120, 121, 122, 123 on the first.
        for (auto [speed, base] : {std::pair{220, 10}, std::pair{400, 20}, std::pair{950, 30}}) {
            second->SetBlankingEntry(speed, base, base + 1, base + 2, base + 3);
            first->SetBlankingEntry(speed, base + 100, base + 101, base + 102, base + 103);
        }
    }
    // Shows the dialog without a modal loop, so that the test can call its methods and read the
    // boards between steps. The tree saver only counts its calls, which is how a test tells saving
    // from restoring.
    std::unique_ptr<Dialog> Open() {
        auto dialog = std::make_unique<Dialog>(aotf);
        dialog->SetTreeSaver([this] { ++saves; });
        dialog->show();
        return dialog;
    }
    // A cell without an item reads as an empty string, so an unfilled row compares equal to ""
    // instead of dereferencing null.
    static QString Cell(const Dialog& dialog, int row, int column) {
        const QTableWidgetItem* item = dialog.GetList().item(row, column);
        return item != nullptr ? item->text() : QString();
    }
    // A single scan opens the image window that the calibration scans in.
    void OpenImageWindow() {
        CModelScanner& scanner = *app->GetScanner();
        bool finished = false;
        // Prepared before the command is issued, so that the end of even a short scan cannot be
        // missed.
        scanner.PrepareWaitForScanEnd();
        GetCommandLogic()->ExecuteAndRelease(new CCmdScanSingle);
        ASSERT_TRUE(DrainUntil([&] {
            // The condition is evaluated repeatedly while messages are delivered. Once the wait
            // has reported the end, the flag keeps that answer and WaitForFinished is not called
            // again while the scanner is still running down.
            finished = finished || app->GetJobs()->WaitForFinished();
            return finished && !scanner.IsScanRunning();
        }));
    }
    // Delivers messages in slices of one second, up to twenty, and returns as soon as the
    // condition holds. False means that it did not hold within about twenty seconds.
    static bool DrainUntil(const std::function<bool()>& done) {
        for (int slice = 0; slice < 20; ++slice)
            if (platform::DeliverMessagesUntil(done, std::chrono::seconds(1)))
                return true;
        return false;
    }
    static QString ButtonText(const Dialog& dialog, UINT id) {
        return static_cast<QPushButton*>(GetDlgItem(dialog, id))->text();
    }
    static bool Enabled(const Dialog& dialog, UINT id) { return GetDlgItem(dialog, id)->isEnabled(); }
    // The values go on 1, off 1, on 2, off 2, the order in which the board's record keeps its
    // positions. Typing only fills the fields; the board changes when the set button is clicked.
    static void Type(Dialog& dialog, std::array<const char*, 4> values) {
        const UINT ids[] = {Dialog::kItemOn1, Dialog::kItemOff1, Dialog::kItemOn2, Dialog::kItemOff2};
        for (size_t index = 0; index < 4; ++index)
            static_cast<QLineEdit*>(GetDlgItem(dialog, ids[index]))->setText(values[index]);
    }
    static void Click(Dialog& dialog, UINT id) { static_cast<QPushButton*>(GetDlgItem(dialog, id))->click(); }
    // Returns a copy of the record's four positions, read from the board itself and not from the
    // dialog, so the tests see what was really stored.
    std::array<LONG, 4> Positions(const CDrvStateMachineBase& board, size_t record) const {
        return (*board.GetBlankingTable())[record].positions;
    }

    CStartedBoard<CDrvStateMachineV1>* first = nullptr;
    CStartedBoard<CDrvStateMachineV2>* second = nullptr;
    CDrvSMAotf* aotf = nullptr;
    int saves = 0;
};

TEST_F(SMXBlankingDialogTest, ThreeRecordsFillThreeRowsAndTheEmptyRowsEditNothing) {
    auto dialog = Open();
    // The first-generation board is in the tree but not started, so the choice falls to the
    // second.
    EXPECT_EQ(dialog->GetBoard(), second);
    EXPECT_TRUE(scanCtrl->IsCalibrationMode());
    EXPECT_EQ(dialog->GetList().rowCount(), Dialog::kRows);
    // Row 2 shows the third record, with the speed in column 0 and the positions in columns 1 to
    // 4: 950, then 30, 31, 32, 33.
    EXPECT_EQ(Cell(*dialog, 2, 0), "950");
    EXPECT_EQ(Cell(*dialog, 2, 4), "33");
    EXPECT_EQ(Cell(*dialog, 3, 0), "");
    EXPECT_TRUE(Enabled(*dialog, Dialog::kItemResetV1)) << "a first-generation board that did not start";

    dialog->OnRowClicked(1);
    EXPECT_TRUE(Enabled(*dialog, Dialog::kItemSetValues));
    // Row 1 is speed 400 with base 20, so the last position is 20 + 3 = 23.
    EXPECT_EQ(DialogDriver::Text(*dialog, Dialog::kItemOff2), "23");
    // Row 3 lies past the three records: there is nothing to edit, so the fields and both buttons
    // must be disabled again after row 1 had enabled them.
    dialog->OnRowClicked(3);
    for (UINT id : {Dialog::kItemStartScan, Dialog::kItemSetValues, Dialog::kItemOn1, Dialog::kItemOff2})
        EXPECT_FALSE(Enabled(*dialog, id)) << id;
    // The answer is set beforehand because closing asks whether to save.
    boxes.Answer(IDYES);
    dialog->accept();
}

TEST_F(SMXBlankingDialogTest, OnlyAnIdleFirstGenerationBoardOffersItsValues) {
    first->started = true;
    {
        auto dialog = Open();
        EXPECT_EQ(dialog->GetBoard(), first) << "a started first-generation board comes first";
        EXPECT_FALSE(Enabled(*dialog, Dialog::kItemResetV1));
        // The dialog is closed and destroyed within this block, before the board it edits is taken
        // out of the tree.
        boxes.Answer(IDYES);
        dialog->accept();
    }
    first->started = false;
    // Stopping the board would not be enough for this check: with an idle first-generation board
    // in the tree the button is enabled, as the test above shows. Only its absence disables the
    // button here.
    GetDeviceTreeContainer()->RemoveDevice(first);
    auto dialog = Open();
    EXPECT_EQ(dialog->GetBoard(), second);
    EXPECT_FALSE(Enabled(*dialog, Dialog::kItemResetV1)) << "only a second-generation board";
    boxes.Answer(IDYES);
    dialog->accept();
}

TEST_F(SMXBlankingDialogTest, SetValuesStoresIntoTheBoardAndCloseWithNoRestoresEveryRecord) {
    auto dialog = Open();
    dialog->OnRowClicked(0);
    Type(*dialog, {"1", "2", "3", "4"});
    Click(*dialog, Dialog::kItemSetValues);
    dialog->OnRowClicked(2);
    Type(*dialog, {"5", "6", "7", "8"});
    Click(*dialog, Dialog::kItemSetValues);
    // Row and record numbers agree, and the values are in the board's table before the dialog is
    // closed.
    EXPECT_EQ(Positions(*second, 0), (std::array<LONG, 4>{1, 2, 3, 4}));
    EXPECT_EQ(Positions(*second, 2), (std::array<LONG, 4>{5, 6, 7, 8}));
    // Column 3 is the third position, since column 0 holds the speed; the table is refreshed along
    // with the board.
    EXPECT_EQ(Cell(*dialog, 2, 3), "7");

    // Copies the first board's values over all records of the second, including record 1, which
    // was never edited. Row 2 is still selected, so its field shows that record's first position,
    // 130.
    Click(*dialog, Dialog::kItemResetV1);
    EXPECT_EQ(Positions(*second, 1), (std::array<LONG, 4>{120, 121, 122, 123}));
    EXPECT_EQ(DialogDriver::Text(*dialog, Dialog::kItemOn1), "130") << "the selected row's values";

    boxes.Answer(IDNO);
    Click(*dialog, Dialog::kItemClose);
    EXPECT_EQ(boxes.Shown().back().text,
              L"Do you really want to permanently save\nall calibration settings?\n "
              L"Click Yes to save or No to restore old values...");
    EXPECT_EQ(saves, 0);
    // Back to 10, 20 and 30, the values from before the dialog opened: No undoes both the typed
    // values and those copied from the other board.
    for (size_t record = 0; record < 3; ++record)
        EXPECT_EQ(Positions(*second, record)[0], LONG(10 * (record + 1))) << record;
    EXPECT_FALSE(scanCtrl->IsCalibrationMode());
}

TEST_F(SMXBlankingDialogTest, CloseWithYesSavesTheTreeAndAnotherRowStopsTheScan) {
    OpenImageWindow();
    CModelScanner& scanner = *app->GetScanner();
    auto dialog = Open();
    dialog->OnRowClicked(1);
    // Stops the test here if a scan could not start, since the steps below would otherwise only
    // run into the time limit.
    ASSERT_TRUE(continuous_scan::CanStart());
    Click(*dialog, Dialog::kItemStartScan);
    // The click only requests the scan; it begins while messages are delivered.
    ASSERT_TRUE(DrainUntil([&] { return scanner.IsScanning() == 1; }));
    EXPECT_EQ(ButtonText(*dialog, Dialog::kItemStartScan), "Stop scan");
    EXPECT_EQ(scanner.GetScanDirection(), 2);
    dialog->OnRowClicked(2);
    // The caption changes back at once, while the scan itself and its job end later and have to be
    // waited for before the dialog is closed.
    EXPECT_EQ(ButtonText(*dialog, Dialog::kItemStartScan), "Start scan");
    EXPECT_TRUE(DrainUntil([&] { return !scanner.IsScanRunning() && !app->GetJobs()->IsBusy(); }));
    boxes.Answer(IDYES);
    Click(*dialog, Dialog::kItemClose);
    EXPECT_EQ(saves, 1);
}

TEST_F(SMXBlankingDialogTest, TheDistributorRunsItForTheStateMachineAotf) {
    RegisterDialogMakers();
    DialogDriver driver;
    // A dialog the distributor requests is built by the registered makers, and the driver then
    // runs the next queued step in it. The makers must therefore be registered before Calibrate is
    // called.
    driver.SetFallback([&driver](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [&driver](QDialog& dialog) { return driver.Run(dialog); });
    });
    bool shown = false;
    driver.Next([&](QDialog& window) {
        // The cast to a reference throws if another dialog was opened, so a wrong choice by the
        // distributor cannot pass unnoticed.
        auto& dialog = dynamic_cast<Dialog&>(window);
        EXPECT_EQ(dialog.windowTitle(), "SM X-Blanking");
        EXPECT_EQ(dialog.GetBoard(), second);
        dialog.OnRowClicked(0);
        DialogDriver::Screenshot(dialog, DIALOGS_ARTIFACT_DIR, "sm-xblanking.png");
        // Proves that the step ran: without it, the expectations above would be skipped silently
        // if no dialog had opened.
        shown = true;
        boxes.Answer(IDNO);
        DialogDriver::Click(dialog, Dialog::kItemClose);
    });
    CCalibrationDistributor distributor;
    EXPECT_TRUE(distributor.Calibrate(aotf, false));
    EXPECT_TRUE(shown);
}

} // namespace
