// The galvanometer calibration sheet's gain page on the simulated instrument: the scan commands go to
// the scanner, the galvanometers sit on a recording Hadrel2 controller that answers their reads and
// keeps every line; and the road from the calibration distributor through the service dialog.

#include "automation/ModelApplication.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/core/CommandLogic.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "dialogs/ContinuousScan.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgHadrel2Controller.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "drivers/transport/DrvHadrel2GalvoV2.h"
#include "drivers/transport/tests/Hadrel2TestController.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/DialogDriver.h"
#include "proppages/PropSheetGalvoCal.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/hardware/CalibrationDistributor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using platform::testing::DialogDriver;
using Page = CPropPageCalGalvoGain;

// Puts a recording controller with three galvanometers beside the simulated scan path. The
// controller answers reads from its replies map and collects the lines it gets in sent. A typical
// test prepares replies and message box answers, opens the sheet, clears sent, works the page and
// then compares Sent and BoxTexts, so anything the sheet needs while opening must be in place
// before Open.
class GalvoGainPageTest : public PanelsOnInstrumentTest {
protected:
    void AddDevices() override {
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
    }
    // The controller and its galvanometers come after the scan path has started.
    void AddHadrel2() {
        hadrel2 = Add<CRecordingHadrel2Controller>(root);
        for (LONG type : {CDrvHadrel2GalvoV2::kX, CDrvHadrel2GalvoV2::kY, CDrvHadrel2GalvoV2::kZ}) {
            auto* galvo = Add<CDrvHadrel2GalvoV2>(root);
            galvo->SetType(type);
            // The settling wait is replaced by a function that returns at once, so the tests do
            // not spend real time on it.
            galvo->SetSettlingWait([](std::chrono::milliseconds) {});
            galvo->SetController(hadrel2);
            galvo->OnLinkChanged();
            galvos.push_back(galvo);
        }
        // The replies are entered before SetUp initializes the controller and the galvanometers,
        // so that reads made at that point already find their answers.
        for (const auto& [number, code] : {std::pair{0, "2"}, {1, "2"}, {2, "3"}})
            hadrel2->replies["GGalvoCode " + std::to_string(number)] = code;
        // The first number is the gain factor; the other three come back unchanged in the
        // SGALVOCAL lines the tests expect. They differ from axis to axis, so a mix-up of axes
        // would show. The same answer serves every speed.
        hadrel2->replies["GGALVOCAL 0"] = "1000,2,3,4";
        hadrel2->replies["GGALVOCAL 1"] = "1000,5,6,7";
        hadrel2->replies["GGALVOCAL 2"] = "500,8,9,10";
    }
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        AddHadrel2();
        // Caught here so that a failed initialization shows the error's own text in the test
        // report.
        try {
            hadrel2->Initialize();
            for (auto* galvo : galvos)
                galvo->Initialize();
        } catch (const CLErrorPtr& error) {
            FAIL() << error->GetText().ToUtf8();
        }
    }
    // The sheet of the controller, shown and opened at the gain page; without z when asked.
    std::unique_ptr<CPropSheetGalvoCal> Open(bool withZ = true) {
        // Another type takes the third galvanometer out of the z role. This has to happen before
        // SetController, since the sheet finds out which axes exist from the controller.
        if (!withZ)
            galvos[2]->SetType(CDrvHadrel2GalvoV2::kX + 7);
        auto sheet = std::make_unique<CPropSheetGalvoCal>(QStringLiteral("Galvo calibration"), nullptr, 0);
        sheet->SetController(hadrel2);
        sheet->show();
        // Drops the lines sent while opening, so that a test sees just what its own actions cause.
        hadrel2->sent.clear();
        return sheet;
    }
    Page& GainPage(CPropSheetGalvoCal& sheet) { return sheet.GetGainPage(); }
    static void Type(Page& page, UINT id, const QString& text) {
        static_cast<QLineEdit*>(GetDlgItem(page, id))->setText(text);
    }
    static QString Text(Page& page, UINT id) { return static_cast<QLineEdit*>(GetDlgItem(page, id))->text(); }
    static QTableWidget& List(Page& page) {
        return *static_cast<QTableWidget*>(GetDlgItem(page, Page::kItemSpeeds));
    }
    // The rows of the speeds with and without the full scan field.
    std::pair<std::vector<int>, std::vector<int>> RowsByFullGain() const {
        // Splits the speeds by whether the actuator's greatest gain equals the page's full gain.
        // The numbers are positions in the scan control's speed array and are used as rows of the
        // page's list, so both must keep the same order.
        CDiscreteSpeedArray speeds;
        scanCtrl->GetDiscreteSpeeds(speeds);
        std::pair<std::vector<int>, std::vector<int>> rows;
        for (size_t i = 0; i < speeds.size(); ++i)
            (scanCtrl->GetMaxActuatorGain(GetScanActuator(1), speeds[i].id) == Page::kFullGain ? rows.first
                                                                                               : rows.second)
                .push_back(int(i));
        return rows;
    }
    // Delivers messages in up to twenty slices of one second and returns as soon as the condition
    // holds; false therefore means that about twenty seconds went by in vain.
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
        // Prepared before the command is executed, so that the end of a short scan is not missed.
        scanner.PrepareWaitForScanEnd();
        GetCommandLogic()->ExecuteAndRelease(new CCmdScanSingle);
        ASSERT_TRUE(DrainUntil([&] {
            // Once seen, the finished state is kept, because the condition is evaluated again
            // until the scanner has stopped as well.
            finished = finished || app->GetJobs()->WaitForFinished();
            return finished && !scanner.IsScanRunning();
        }));
        ASSERT_NE(app->GetImageViewer(), nullptr);
    }
    std::vector<std::string> Sent(const std::string& prefix) const {
        return hadrel2->SentStartingWith(prefix);
    }
    std::vector<std::wstring> BoxTexts() const {
        std::vector<std::wstring> texts;
        for (const auto& box : boxes.Shown())
            texts.push_back(box.text);
        return texts;
    }

    CRecordingHadrel2Controller* hadrel2 = nullptr;
    // In the order x, y, z, so that index 2 is the galvanometer Open can take away.
    std::vector<CDrvHadrel2GalvoV2*> galvos;
};

TEST_F(GalvoGainPageTest, OpeningReadsEverySpeedAndWithoutZShowsThreeColumnsAndADisabledMode) {
    auto sheet = Open(false);
    Page& page = GainPage(*sheet);
    ASSERT_GT(page.GetSpeedCount(), 1);
    EXPECT_TRUE(page.IsCalibrationRead());
    EXPECT_EQ(List(page).columnCount(), 3);
    EXPECT_EQ(List(page).horizontalHeaderItem(2)->text(), "Gain Value Y");
    // Columns 1 and 2 hold the factors of x and y; 1000 is the first number of the x reply.
    EXPECT_EQ(List(page).item(0, 1)->text(), "1000");
    EXPECT_FALSE(GetDlgItem(page, Page::kItemScanMode)->isEnabled());
    EXPECT_EQ(Text(page, Page::kItemFactorX), "1000");
    // An axis without a galvanometer has no working table. For y, the 7 below is the last number
    // of its reply.
    EXPECT_EQ(page.GetWorkingTable(2), nullptr);
    EXPECT_EQ(page.GetWorkingTable(1)->value4[0], 7);
}

TEST_F(GalvoGainPageTest, ClickingTheSameRowTwiceWritesNothing) {
    auto sheet = Open();
    Page& page = GainPage(*sheet);
    // Factors are sent when a row is left for another one, which neither click does. The gains go
    // out on each click all the same, giving two times three lines.
    page.OnListClick(0);
    page.OnListClick(0);
    EXPECT_TRUE(Sent("SGALVOCAL").empty());
    EXPECT_EQ(Sent("sgalvogain").size(), 6u) << "each click sets the three gains";
    EXPECT_TRUE(GetDlgItem(page, Page::kItemStartScan)->isEnabled());
}

TEST_F(GalvoGainPageTest, SetSendsTheCorrectedFactorAndRefusesOneOfAHundred) {
    auto sheet = Open();
    Page& page = GainPage(*sheet);
    const int fullRow = RowsByFullGain().first.at(0);
    page.OnListClick(fullRow);
    // A factor of 101 gives that gain at the full field, which this galvanometer takes.
    ASSERT_EQ(galvos[0]->put_GainDevMin(100), S_OK);
    // The new factor is the old one times nominal over actual, cut to a whole number: 1000 * 10 /
    // 9.5 = 1052.6 gives 1052. The other two cases sit on either side of the limit: 1000 * 1 / 10
    // = 100 is refused and 1000 * 1.01 / 10 = 101 is accepted.
    const struct {
        const char* nominal;
        const char* actual;
        const char* sent; // null: refused
    } cases[] = {{"10", "9.5", "SGALVOCAL 0,1052,2,3,4"},
                 {"1", "10", nullptr},
                 {"1.01", "10", "SGALVOCAL 0,101,2,3,4"}};
    for (const auto& c : cases) {
        hadrel2->sent.clear();
        const size_t before = boxes.Shown().size();
        // Entered anew for each case, because an accepted correction changes the factor and the
        // next case would otherwise start from 1052.
        Type(page, Page::kItemFactorX, "1000");
        Type(page, Page::kItemNominal, c.nominal);
        Type(page, Page::kItemActualX, c.actual);
        page.OnSetX();
        if (c.sent == nullptr) {
            EXPECT_TRUE(Sent("SGALVOCAL").empty()) << c.nominal;
            ASSERT_EQ(boxes.Shown().size(), before + 1);
            EXPECT_EQ(BoxTexts().back(), L"Check grid counting and objective magnification!\n\n"
                                         L"Calculated gain scaling factor is out of range(100)!");
            EXPECT_EQ(Text(page, Page::kItemActualX), "10") << "kept";
            continue;
        }
        EXPECT_EQ(Sent("SGALVOCAL"), std::vector<std::string>{c.sent}) << c.nominal;
        EXPECT_EQ(Sent("sgalvogain"), std::vector<std::string>{"sgalvogain 0,4095"});
        // An accepted correction resets the measured value to 0, while a refused one leaves it for
        // the operator to correct.
        EXPECT_EQ(Text(page, Page::kItemActualX), "0");
        EXPECT_EQ(boxes.Shown().size(), before);
    }
    EXPECT_EQ(page.GetWorkingTable(0)->factor[size_t(fullRow)], 1000) << "the table waits for the row change";
}

TEST_F(GalvoGainPageTest, StartScanRunsTheCalibrationScanInTheViewerAndAnotherRowStopsIt) {
    OpenImageWindow();
    CModelScanner& scanner = *app->GetScanner();

    auto sheet = Open(false);
    Page& page = GainPage(*sheet);
    const auto [full, partial] = RowsByFullGain();
    page.OnListClick(full.front());
    page.OnStartScan();
    // The scan starts while messages are being delivered, so the state is polled through
    // DrainUntil and not read straight after the click.
    EXPECT_TRUE(DrainUntil([&] { return scanner.IsScanning() == 1; }));
    EXPECT_EQ(static_cast<QPushButton*>(GetDlgItem(page, Page::kItemStartScan))->text(), "Stop scan");
    EXPECT_EQ(scanner.GetScanMode(), CString(L"xyz")) << "no mode chosen: xy";
    EXPECT_EQ(scanner.GetScanDirection(), 2);
    EXPECT_TRUE(GetDlgItem(page, Page::kItemSetX)->isEnabled());
    EXPECT_TRUE(GetDlgItem(page, Page::kItemActualY)->isEnabled());
    // Typed so that the row change below has something to discard: the edit must be back at 0
    // afterwards.
    Type(page, Page::kItemActualX, "12");

    page.OnListClick(partial.front());
    EXPECT_EQ(static_cast<QPushButton*>(GetDlgItem(page, Page::kItemStartScan))->text(), "Start scan");
    EXPECT_EQ(Text(page, Page::kItemActualX), "0");
    // Waits until the scanner and the jobs are idle, so that the fixture is not taken down under a
    // running scan.
    EXPECT_TRUE(DrainUntil([&] { return !scanner.IsScanRunning() && !app->GetJobs()->IsBusy(); }));
}

TEST_F(GalvoGainPageTest, AnXzScanIsRefusedOnASpeedWithoutTheFullField) {
    auto sheet = Open();
    Page& page = GainPage(*sheet);
    const auto rows = RowsByFullGain();
    ASSERT_FALSE(rows.second.empty());
    page.OnListClick(rows.second.front());
    // Entry 1 of the combo box is the xz scan, entry 0 the xyz scan. No image window is open in
    // this test, yet the first message is about the speed alone, so the speed is checked before
    // the viewer.
    static_cast<QComboBox*>(GetDlgItem(page, Page::kItemScanMode))->setCurrentIndex(1);
    page.OnStartScan();
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"No z-galvo calibration possible for selected speed !"});
    EXPECT_EQ(boxes.Shown()[0].style, UINT(0x40));
    EXPECT_EQ(static_cast<QPushButton*>(GetDlgItem(page, Page::kItemStartScan))->text(), "Start scan");

    // With xyz there is no viewer to scan in.
    static_cast<QComboBox*>(GetDlgItem(page, Page::kItemScanMode))->setCurrentIndex(0);
    page.OnStartScan();
    EXPECT_EQ(BoxTexts().back(), L"No viewer found!\n\nPlease close dialog and open viewer.");
}

TEST_F(GalvoGainPageTest, AMeasuredThicknessOutside10To130MicronsIsRefused) {
    auto sheet = Open();
    Page& page = GainPage(*sheet);
    // Distances arrive in metres and are shown in microns with at most two decimals, so 54.321e-6
    // becomes "54.32" and 10.00e-6 becomes "10". Both limits, 10 and 130, are still accepted; a
    // value just beyond them leaves "0" and brings up one message.
    const struct {
        double metres;
        const char* kept;
    } cases[] = {
        {9.99e-6, "0"}, {10.00e-6, "10"}, {130.00e-6, "130"}, {130.01e-6, "0"}, {54.321e-6, "54.32"}};
    for (const auto& c : cases) {
        const size_t before = boxes.Shown().size();
        page.SetMeasuredDistance(c.metres);
        EXPECT_EQ(Text(page, Page::kItemMeasured), c.kept) << c.metres;
        EXPECT_EQ(boxes.Shown().size(), before + (std::string(c.kept) == "0" ? 1 : 0)) << c.metres;
    }
    // rfind with position 0 succeeds only at the start of the text, so this compares the beginning
    // of the message and leaves the rest open.
    EXPECT_EQ(BoxTexts().back().rfind(L"Please check scan image in viewer!", 0), 0u);
}

TEST_F(GalvoGainPageTest, SaveSpreadsTheZFactorOfAFullFieldSpeedToTheSpeedsWithoutIt) {
    auto sheet = Open();
    Page& page = GainPage(*sheet);
    const auto [full, partial] = RowsByFullGain();
    ASSERT_FALSE(partial.empty());
    page.OnListClick(full.front());
    // For z the factor grows with measured over glass thickness: 500 * 110 / 100 = 550. The ratio
    // is the other way round from x, where the measured value divides.
    Type(page, Page::kItemGlass, "100");
    Type(page, Page::kItemMeasured, "110");
    page.OnSetZ();
    EXPECT_EQ(Sent("SGALVOCAL 2"), std::vector<std::string>{"SGALVOCAL 2,550,8,9,10"});
    EXPECT_EQ(Text(page, Page::kItemMeasured), "0");

    hadrel2->sent.clear();
    // The answer has to be waiting before accept is called, because accept asks the question and
    // goes on with the reply at once.
    boxes.Answer(IDYES);
    sheet->accept();
    EXPECT_EQ(BoxTexts().front(), L"Do you want to save all gain calibration values?\n\nClick Yes to save, "
                                  L"or No to restore old values...");
    EXPECT_EQ(BoxTexts().back(), L"Successfully saved calibration values!");
    const auto zLines = Sent("SGALVOCAL 2,550");
    // The row change's apply, then one per speed that holds the factor: the full one and the spread ones.
    EXPECT_EQ(zLines.size(), 1 + 1 + partial.size());
    EXPECT_EQ(Sent("SGALVOCAL 2,500").size(), full.size() - 1) << "other full-field speeds keep theirs";
    // Saving stores the whole set with one Burn2, however many speeds were sent.
    EXPECT_EQ(Sent("Burn2").size(), 1u);
}

TEST_F(GalvoGainPageTest, NoToTheSaveQuestionSendsEveryOpeningRecordBackAndSavesOncePerSpeed) {
    auto sheet = Open();
    Page& page = GainPage(*sheet);
    page.OnListClick(0);
    Type(page, Page::kItemNominal, "10");
    Type(page, Page::kItemActualX, "9.5");
    page.OnSetX();
    // Cleared after Set, so the lines checked below come from accept alone: first the apply of the
    // edited row, then the restore of all speeds.
    hadrel2->sent.clear();
    boxes.Answer(IDNO);
    sheet->accept();
    const auto speeds = size_t(page.GetSpeedCount());
    EXPECT_EQ(Sent("SGALVOCAL 0,1052,2,3,4").size(), 1u) << "the apply of the row";
    EXPECT_EQ(Sent("SGALVOCAL 0,1000,2,3,4").size(), speeds) << "the restore";
    // The apply of the row sends the untouched axes too, which adds one line to the one per speed
    // from the restore.
    EXPECT_EQ(Sent("SGALVOCAL 1,1000,5,6,7").size(), 1 + speeds);
    EXPECT_EQ(Sent("SGALVOCAL 2,500,8,9,10").size(), 1 + speeds);
    // Unlike the save, the restore stores after each speed.
    EXPECT_EQ(Sent("Burn2").size(), speeds);
    EXPECT_EQ(BoxTexts().back(), L"All gain calibration values were restored!");
}

TEST_F(GalvoGainPageTest, AFailedReadSendsNothingForTheSpeedsNeverRead) {
    // Makes the controller fail the y read. It is set before Open because the sheet reads the
    // calibration while it opens; the x read has an answer by then, so the calibration is left
    // incomplete.
    hadrel2->busy.push_back("GGALVOCAL 1");
    auto sheet = Open();
    Page& page = GainPage(*sheet);
    EXPECT_FALSE(page.IsCalibrationRead());
    ASSERT_EQ(boxes.Shown().size(), 1u) << "the error is shown";
    page.OnListClick(0);
    Type(page, Page::kItemNominal, "10");
    Type(page, Page::kItemActualX, "9.5");
    page.OnSetX();
    // Whatever Set sent is dropped here; the test is about what accept does when there is no
    // complete set of opening records to go back to.
    hadrel2->sent.clear();
    boxes.Answer(IDNO);
    sheet->accept();
    EXPECT_TRUE(Sent("SGALVOCAL").empty()) << "no complete read: nothing to restore";
    EXPECT_TRUE(Sent("Burn2").empty());
}

TEST_F(GalvoGainPageTest, WithoutGalvanometersTheSheetClosesItself) {
    // With all three set to z there is neither an x nor a y galvanometer, which the sheet treats
    // as having none.
    for (auto* galvo : galvos)
        galvo->SetType(CDrvHadrel2GalvoV2::kZ);
    auto sheet = std::make_unique<CPropSheetGalvoCal>(QStringLiteral("Galvo calibration"), nullptr, 0);
    sheet->SetController(hadrel2);
    sheet->show();
    EXPECT_EQ(BoxTexts(),
              std::vector<std::wstring>{L"No galvo device available ! \nPlease check configuration."});
    // Lets pending events run before the check, so that a close posted while the sheet was being
    // shown takes effect.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(GalvoGainPageTest, TheDistributorsControllerDialogOpensTheSheetWhoseStartScanScansInTheViewer) {
    OpenImageWindow();
    RegisterDialogMakers();
    RegisterGalvoCalibrationSheet();
    DialogDriver driver;
    // Requests that the driver has no answer for go to the registered makers, which build the real
    // dialog and hand it back to the driver to be run by the next queued step.
    driver.SetFallback([&driver](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [&driver](QDialog& dialog) { return driver.Run(dialog); });
    });
    // The steps are used in the order the dialogs open: the controller's service dialog first,
    // then the sheet that its calibration button brings up.
    driver.Next(
        [](QDialog& service) { DialogDriver::Click(service, CDlgHadrel2Controller::kItemCalibrateGalvo); });
    // Set at the end of the second step. Without it the test would pass even if the sheet had not
    // opened, since the expectations inside would not have run.
    bool shown = false;
    driver.Next([&](QDialog& shownSheet) {
        auto& sheet = dynamic_cast<CPropSheetGalvoCal&>(shownSheet);
        EXPECT_EQ(sheet.windowTitle(), "Galvo calibration");
        EXPECT_EQ(DialogDriver::Text(sheet, 1), "");
        EXPECT_EQ(static_cast<QPushButton*>(GetDlgItem(sheet, 1))->text(), "Save");
        EXPECT_EQ(sheet.GetTabs().currentIndex(), 0);
        EXPECT_TRUE(sheet.GetGainPage().IsCalibrationRead());
        sheet.GetGainPage().OnListClick(0);
        static_cast<QPushButton*>(GetDlgItem(sheet.GetGainPage(), Page::kItemStartScan))->click();
        EXPECT_TRUE(DrainUntil([this] { return app->GetScanner()->IsScanning() == 1; }));
        sheet.resize(900, 560);
        DialogDriver::Screenshot(sheet, DIALOGS_ARTIFACT_DIR, "galvo-gain.png");
        shown = true;
        DialogDriver::Click(sheet, 2);
    });
    CCalibrationDistributor distributor;
    // Returns after both dialogs have been closed, so the flag can be checked right away.
    EXPECT_TRUE(distributor.Calibrate(hadrel2, false));
    EXPECT_TRUE(shown);
    // Cancel stopped the continuous scan, which would run on otherwise.
    EXPECT_TRUE(
        DrainUntil([this] { return !app->GetScanner()->IsScanRunning() && !app->GetJobs()->IsBusy(); }));
    // The makers are registered with a static function and would outlast this test, so the sheet's
    // entry is replaced by an empty one.
    CDialogMakers::Register(CDlgHadrel2Controller::kGalvoSheetId, {});
}

// The sheet's offset pages, on an x actuator whose offset is fixed when the test says so, and with a
// scan-field rotator on the actuator simulator.
class FixableActuator : public CDrvActuatorSimulator {
public:
    bool IsOffsetAdjustable() override { return adjustable; }
    // Static, so that a test can switch it without holding the device that the fixture created. It
    // is shared by all instances and lasts beyond a test, which is why TearDown sets it back.
    static inline bool adjustable = true;
};

// A rotator's drive that turns by degrees.
class TurningActuator : public CDrvActuatorSimulator {
public:
    // A full turn from -180 to 180, so that 0 and 90 degrees both lie inside the range.
    double GetPhysicalMin() override { return -180.0; }
    double GetPhysicalMax() override { return 180.0; }
};

// Takes over the controller, galvanometers and helpers of the gain page's fixture but builds the
// scan path differently: x is an actuator whose offset can be declared fixed, y is an ordinary
// galvanometer, and a scan field rotator is added for the rotate button. No offset replies are set
// here, so the axes count as uncalibrated unless a test enters some.
class GalvoOffsetPagesTest : public GalvoGainPageTest {
protected:
    void AddDevices() override {
        auto* x = Add<FixableActuator>(root);
        x->put_ActuatorType(0);
        Add<CScanActuator>(scanCtrl)->SetPhysicalDevice(x);
        AddGalvo(1);
        auto* turning = Add<TurningActuator>(root);
        turning->put_ActuatorType(CDrvActuatorSimulator::kScanFieldRotator);
        Add<CRotator>(scanCtrl)->SetPhysicalDevice(turning);
    }
    void TearDown() override {
        FixableActuator::adjustable = true;
        GalvoGainPageTest::TearDown();
    }
    // The sheet shown at the page; the zoom page's pre-calibration declined.
    std::unique_ptr<CPropSheetGalvoCal> OpenAt(int page) {
        auto sheet = Open();
        // Page 2 asks its question when its tab is selected, so the answer must be waiting before
        // the switch.
        if (page == 2)
            boxes.Answer(IDNO);
        sheet->GetTabs().setCurrentIndex(page);
        // Cleared a second time, because changing the tab may send lines of its own.
        hadrel2->sent.clear();
        return sheet;
    }
};

TEST_F(GalvoOffsetPagesTest, UncalibratedRecordsShowTheDefaultMiddleAndZoom) {
    auto sheet = OpenAt(1);
    auto& offset = sheet->GetOffsetPage();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(offset.GetShownValue(axis), 2047) << axis;
        EXPECT_EQ(offset.ListCell(axis), "2047") << axis;
    }
    ASSERT_NE(sheet->GetOffsetZoomPage(), nullptr);
    sheet->GetTabs().setCurrentIndex(2);
    auto& zoom = *sheet->GetOffsetZoomPage();
    EXPECT_EQ(zoom.GetShownValue(0), 4095);
    EXPECT_EQ(zoom.GetShownValue(1), 4095);
    EXPECT_EQ(zoom.ListCell(1), "4095");
    EXPECT_EQ(static_cast<QLineEdit*>(GetDlgItem(zoom, CPropPageCalGalvoOffsZoom::kItemCurrentZoom))->text(),
              "1.00");
    // At zoom 2 the galvanometer stands a quarter of the offset range below the top.
    EXPECT_EQ(zoom.PositionForZoom(2.0), 3583 - (3583 - 512) / 4);
}

TEST_F(GalvoOffsetPagesTest, WithoutASpeedOfTheWholeFieldTheMessageComesOnceAndNoScanStarts) {
    // Every speed of 1000 Hz and more leaves the x galvanometer less than the whole field.
    ASSERT_EQ(controller->put_SpeedDevMax(3000), S_OK);
    auto sheet = OpenAt(1);
    auto& offset = sheet->GetOffsetPage();
    // Copied before the scan is tried, so that the last check can tell whether OnStartScan added a
    // message.
    const auto texts = BoxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::wstring(L"No speed (with zoom=1) available!")), 1);
    EXPECT_FALSE(GetDlgItem(offset, CPropPageCalGalvoOffset::kItemStartScan)->isEnabled());
    offset.OnStartScan();
    EXPECT_FALSE(continuous_scan::IsRunning());
    EXPECT_EQ(BoxTexts().size(), texts.size()) << "not even the viewer is asked for";
}

TEST_F(GalvoOffsetPagesTest, AnUncalibratedYAfterACalibratedXKeepsItsReadValues) {
    hadrel2->replies["GGALVOOFFSCAL 0"] = "10,20,30,40";
    // Two leading zeros make this an uncalibrated record. Its other numbers must survive all the
    // same, and not be replaced by the defaults or by those of x.
    hadrel2->replies["GGALVOOFFSCAL 1"] = "0,0,5,6";
    auto sheet = OpenAt(1);
    auto& offset = sheet->GetOffsetPage();
    // The controller keeps the middle as a distance from 2047 and the page as an absolute
    // position, so the 6 that was read becomes 2053, and the 40 of x becomes 2087.
    EXPECT_EQ(offset.GetWorkingRecord(1), (SOffsetRecord{0, 0, 5, 6 + 2047}));
    EXPECT_EQ(offset.GetShownValue(0), 40 + 2047);
}

TEST_F(GalvoOffsetPagesTest, TheSliderSendsTheMiddleLessTheShownOffset) {
    hadrel2->replies["GGALVOOFFSCAL 0"] = "10,20,30,40";
    auto sheet = OpenAt(1);
    auto& offset = sheet->GetOffsetPage();
    // The line carries the position less 2047: 2047 gives 0 and 0 gives -2047. The first three
    // numbers go back just as they were read.
    for (const auto& [position, sent] :
         {std::pair{2047, "SGALVOOFFSCAL 0,10,20,30,0"}, {0, "SGALVOOFFSCAL 0,10,20,30,-2047"}}) {
        hadrel2->sent.clear();
        offset.OnSliderMoved(0, position);
        EXPECT_EQ(Sent("SGALVOOFFSCAL"), std::vector<std::string>{sent}) << position;
        EXPECT_EQ(offset.GetWorkingRecord(0).middle, 40 + 2047) << "the record waits for Save";
    }
}

TEST_F(GalvoOffsetPagesTest, TwoRotationPressesRunEighteenCommandsAndEndUpright) {
    auto sheet = OpenAt(1);
    auto& offset = sheet->GetOffsetPage();
    GetRotator()->Initialize();
    macro.clear();
    macro.clear();
    static_cast<QPushButton*>(GetDlgItem(offset, CPropPageCalGalvoOffset::kItemRotate))->click();
    EXPECT_TRUE(offset.IsRotated());
    // The button names what the next press will do, so it offers 0° while the field is rotated and
    // 90° once it is back.
    EXPECT_EQ(static_cast<QPushButton*>(GetDlgItem(offset, CPropPageCalGalvoOffset::kItemRotate))->text(),
              QString::fromUtf8("Rotate galvo 0°"));
    static_cast<QPushButton*>(GetDlgItem(offset, CPropPageCalGalvoOffset::kItemRotate))->click();
    EXPECT_FALSE(offset.IsRotated());
    EXPECT_EQ(static_cast<QPushButton*>(GetDlgItem(offset, CPropPageCalGalvoOffset::kItemRotate))->text(),
              QString::fromUtf8("Rotate galvo 90°"));
    EXPECT_EQ(macro.size(), 18u);
    // The tolerance of one degree leaves room for the rounding of the angle to a device position.
    EXPECT_NEAR(GetRotator()->DevToPhysicalAngle(GetRotator()->GetDevPosition()), 90.0, 1.0);
}

TEST_F(GalvoOffsetPagesTest, AFixedXOffsetShowsFixAndKeepsXDisabled) {
    // Switched before the sheet is opened, so that the offset page finds x fixed when it sets up
    // its controls.
    FixableActuator::adjustable = false;
    auto sheet = OpenAt(1);
    auto& offset = sheet->GetOffsetPage();
    EXPECT_FALSE(offset.IsXAdjustable());
    EXPECT_EQ(offset.ListCell(0), "fix");
    for (UINT id : {1292u, 1364u, 1362u})
        EXPECT_FALSE(GetDlgItem(offset, id)->isEnabled()) << id;
    ASSERT_NE(sheet->GetOffsetZoomPage(), nullptr) << "y still has an adjustable offset";
}

TEST_F(GalvoOffsetPagesTest, SaveAnsweredNoSendsTheRecordsReadAtOpening) {
    hadrel2->replies["GGALVOOFFSCAL 0"] = "10,20,30,40";
    hadrel2->replies["GGALVOOFFSCAL 1"] = "11,21,31,41";
    auto sheet = OpenAt(1);
    auto& offset = sheet->GetOffsetPage();
    // Entered as an absolute position; on the line to the controller it becomes 2100 - 2047 = 53.
    static_cast<QLineEdit*>(GetDlgItem(offset, 1292))->setText("2100");
    boxes.Answer(IDNO);
    hadrel2->sent.clear();
    sheet->accept();
    // Sent was cleared after the typing, so both lines come from accept: the edited value is
    // applied first, then the answer No brings back the 40 read at opening. Nothing is stored with
    // Burn2, in contrast to the restore of the gain page.
    EXPECT_EQ(Sent("SGALVOOFFSCAL 0"),
              (std::vector<std::string>{"SGALVOOFFSCAL 0,10,20,30,53", "SGALVOOFFSCAL 0,10,20,30,40"}));
    EXPECT_EQ(BoxTexts().back(), L"All offset calibration values were restored!");
    EXPECT_TRUE(Sent("Burn2").empty());
}

} // namespace
