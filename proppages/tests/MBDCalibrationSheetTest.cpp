// The spectral detector's calibration sheet on the simulated instrument: four mirror-pair units on the
// mirror simulator and a visible AOTF with four lines. The sheet opens from the hardware-tree window of
// the main frame as the operator opens it; its pages are driven on the units and the mirror
// simulator's records, with a stand-in for the scanning calibration run where the page's part of it is
// what counts.

#include "proppages/PropPageMBDCalibration.h"
#include "proppages/PropPageSetWavelengths.h"
#include "proppages/PropScanHeadCalibration.h"

#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "commands/core/CommandManager.h"
#include "devices/framework/DeviceTree.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MBDCalibration.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "drivers/optics/DrvMirrorDeviceSimulator.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/DBLookUpTables.h"
#include "panels/hwtree/WndHWTree.h"
#include "panels/hwtree/WndSplitterHWTree.h"
#include "platform/Clipboard.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "shell/frames/tests/ShownMainFrame.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/hardware/CtrlHWTree.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidgetItemIterator>
#include <array>
#include <gtest/gtest.h>

namespace {

using platform::testing::DialogDriver;

// The calibration run as the pages see it: what it was asked, one log line and one image per run.
class RecordingCalibration : public CMBDCalibration {
public:
    // Notes the flag and the pair before it publishes anything, then sends one text message and
    // one image message, each a fresh object handed over to PublishNew and not deleted here. The
    // spectrophotometer is dropped last, once both messages are out.
    void Calibrate() override {
        runs.emplace_back(IsVerbose(), GetRequestedPair());
        auto* line = new TM_HW_MBDCalibration;
        line->m_text.Format(L"Calibrating unit %d", int(GetRequestedPair()));
        PublishNew(line);
        // Gives each run its own grey value, so a test can tell whose image the page holds: 100
        // after the first run, 200 after the second. A third would give 300, which wraps to 44 in
        // a byte.
        image.fill(BYTE(runs.size() * 100));
        auto* picture = new TM_HW_MBDCalibration;
        // The message carries a bare pointer into this object's array, which the next run
        // overwrites in place. The array has to stay alive while the message is being handled.
        picture->m_pImage = image.data();
        PublishNew(picture);
        SetSpectrophotometer(nullptr);
    }
    // One entry per run in call order: the verbose flag, then the requested pair. Pairs count from
    // 1 here, and 0 is what "Calibrate all" asks for.
    std::vector<std::pair<bool, LONG>> runs;
    std::array<BYTE, 256 * 256> image{};
};

// Builds the instrument, the application object and the main queue around each test. Tests either
// open the sheet through the main frame or call OpenSheet, and check the outcome on the units, on
// the mirrors' tables and in the message boxes recorded by the base fixture.
class MBDCalibrationSheetTest : public SimulatedInstrumentTest {
protected:
    // Wavelengths in nm. The index serves as both line number and physical channel, and the
    // sheet's tables show the lines in this order from column 1, so 488 is column 2 and 568 is
    // column 4.
    static constexpr std::array<LONG, 4> kLines{458, 488, 514, 568};

    MBDCalibrationSheetTest() : SimulatedInstrumentTest(u"Quorvel") {}
    // The order matters: the base fixture comes first because the devices are added to its tree,
    // and the devices and the main queue are in place before Initialize runs.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        RegisterMirellTypeLibrary();
        CDrvAotfSimulator* aotf = AddAotf(10);
        for (LONG line = 0; line < LONG(kLines.size()); ++line) {
            aotf->put_LaserLineOf(line, kLines[size_t(line)]);
            aotf->put_PhysicalChannelOf(line, line);
        }
        // The mirror pairs 1 to 4 on the channels 1 to 4, as the simulated instrument's tree has them.
        spectrophotometer = Add<CSpectrophotometer>(scanCtrl);
        // Device numbers count from 0 and logical channels from 1, so pair 0 becomes device 0 on
        // channel 1 and pair 3 becomes device 3 on channel 4. Mirror and unit are added in the
        // same pass, which keeps mirrors[i] the device behind the unit at index i.
        for (LONG pair = 0; pair < 4; ++pair) {
            auto* mirror = Add<CDrvMirrorDeviceSimulator>(root);
            mirror->put_DeviceNumber(pair);
            mirror->put_LogicalChannel(pair + 1);
            mirrors.push_back(mirror);
            Add<CSpectrophotometerUnit>(spectrophotometer)->SetPhysicalDevice(mirror);
        }
        platform::GuiQueue::SetMain(queue);
        Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        RegisterScanHeadCalibrationSheet();
    }
    // Undoes SetUp roughly backwards. The sheet goes first because it was built on the
    // spectrophotometer, and the base fixture goes last because the devices hang in its tree.
    // Resetting the sheet does nothing in tests that opened none through OpenSheet.
    void TearDown() override {
        sheet.reset();
        CCommandManager::SetTableRows({});
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        platform::GuiQueue::SetMain(nullptr);
        CDBLookUpTables::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    // Shows the sheet without running it modally, so the test keeps control and can drive the
    // pages step by step. The fixture owns the sheet; the reference holds until TearDown or
    // another call of OpenSheet.
    CPropScanHeadCalibration& OpenSheet() {
        sheet = std::make_unique<CPropScanHeadCalibration>(QStringLiteral("MBCalibration"), nullptr, 0,
                                                           spectrophotometer);
        sheet->show();
        return *sheet;
    }
    // Asks the spectrophotometer afresh on each call. Tests rely on the order in which SetUp added
    // the units: index 0 is the unit in the first table row, index 2 the one behind the button
    // kItemUnit3.
    std::vector<CSpectrophotometerUnit*> Units() const {
        CSpectrophotometerUnitArray units;
        spectrophotometer->GetSpectrophotometerUnits(units);
        return units;
    }
    // The cast is unchecked, so the id must belong to a push button on the given page or sheet.
    static QPushButton& Button(QWidget& page, UINT id) { return *static_cast<QPushButton*>(GetDlgItem(page, id)); }
    // Row and column count from 0. The cell must hold an item, since QTableWidget returns null for
    // one that was never filled.
    static QString Cell(const QTableWidget& table, int row, int column) { return table.item(row, column)->text(); }
    // The list grows over the whole test and is not reset between steps, so an index into it
    // counts from the first box the test caused.
    std::vector<std::wstring> BoxTexts() const {
        std::vector<std::wstring> texts;
        for (const platform::MessageBoxRequest& box : boxes.Shown())
            texts.push_back(box.text);
        return texts;
    }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CModelApplication* app = nullptr;
    CSpectrophotometer* spectrophotometer = nullptr;
    std::vector<CDrvMirrorDeviceSimulator*> mirrors;
    std::unique_ptr<CPropScanHeadCalibration> sheet;
};

// Follows the operator's whole path: menu entry, tree window, selected device, command, modal
// sheet. The sheet's own checks run in a callback while the command is still executing.
TEST_F(MBDCalibrationSheetTest, TheHardwareTreeOfTheMainFrameOpensTheSheetForTheSpectrophotometer) {
    DialogDriver dialogs;
    // The shell's handler: a dialog asked for by id is made by its maker and run.
    dialogs.SetFallback([&dialogs](const platform::DialogRequest& request) {
        // The maker builds the dialog and the inner function decides how it runs. Here it goes to
        // the dialog driver, which lets the callback registered below act on it instead of waiting
        // for a user.
        return CDialogMakers::RunModal(request, [&dialogs](QDialog& dialog) { return dialogs.Run(dialog); });
    });
    std::unique_ptr<CFrameMain> frame = ShownMainFrame(Root());
    ASSERT_NE(frame, nullptr);
    QAction* entry = nullptr;
    // A std::function, because the search calls itself for submenus and a plain lambda cannot
    // refer to itself by name. The text must match in full, with the ampersand, the tab and the
    // shortcut.
    const std::function<void(const QMenu&)> find = [&](const QMenu& menu) {
        for (QAction* item : menu.actions()) {
            if (item->text() == "Show &Hardware Tree Window\tCtrl+H")
                entry = item;
            if (item->menu() != nullptr)
                find(*item->menu());
        }
    };
    for (QAction* menu : frame->menuBar()->actions())
        if (menu->menu() != nullptr)
            find(*menu->menu());
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    auto* window = dynamic_cast<CWndHWTree*>(frame->GetHardwareTreeWindow());
    ASSERT_NE(window, nullptr);
    CCtrlHWTree& tree = *window->GetSplitter()->GetMainTree();
    // The iterator yields a null item at the end, which stops the loop. Selecting the
    // spectrophotometer's node matters because the calibration command is expected to be enabled
    // for it.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (CDeviceTree::GetDevice(CCtrlHWTree::NodeOf(*it)) == spectrophotometer)
            tree.setCurrentItem(*it);
    // Work posted by the selection gets its turn and the command states are recomputed before the
    // action is read; isEnabled reports just the state last set.
    queue->Drain();
    frame->UpdateCommandStates();
    ASSERT_TRUE(window->GetAction(CWndHWTree::kCalibrationDialog)->isEnabled());

    // The checks below sit in a callback, and if no dialog opened they would be skipped without a
    // failure. This flag turns that case into one.
    bool shown = false;
    // Registered before the command is sent, because the sheet runs modally inside OnCommand and
    // the test gets control back after it has closed.
    dialogs.Next([&](QDialog& opened) {
        auto& shownSheet = dynamic_cast<CPropScanHeadCalibration&>(opened);
        shown = true;
        EXPECT_EQ(shownSheet.windowTitle(), "MBCalibration");
        EXPECT_EQ(shownSheet.GetTabs().currentIndex(), CPropScanHeadCalibration::kLaserLinePage);
        EXPECT_EQ(shownSheet.GetLaserLinePage().GetLineTable().rowCount(), 4);
        // Saving is tied to the data page: the button is off while the laser lines are shown and
        // on once the data page has been chosen.
        EXPECT_FALSE(Button(shownSheet, CPropScanHeadCalibration::kItemSave).isEnabled());
        shownSheet.resize(760, 520);
        DialogDriver::Screenshot(shownSheet, PROPPAGES_ARTIFACT_DIR, QStringLiteral("mbd-laser-lines.png"));
        shownSheet.GetTabs().setCurrentIndex(CPropScanHeadCalibration::kCalibrationPage);
        CPropPageMBDCalibration& page = shownSheet.GetCalibrationPage();
        EXPECT_EQ(Button(page, CPropPageMBDCalibration::kItemUnit3).text(), QString::fromStdWString(Units()[2]->GetName().Str()));
        // The run's reports as the calibration publishes them.
        for (const wchar_t* text : {L"MBD calibration of pair 3", L"laser line 488 nm: high voltage 612"}) {
            auto* line = new TM_HW_MBDCalibration;
            line->m_text = text;
            CLPublisher::PublishNew(line);
        }
        // The published message points into this vector, which lives until the callback ends and
        // so outlasts the screenshot taken of it.
        std::vector<BYTE> picture(256 * 256);
        // A diagonal ramp of (x + y) / 2 over 256 by 256 pixels. The last pixel has x = 255 and y
        // = 255 and gives 255, so no value overflows a byte.
        for (size_t i = 0; i < picture.size(); ++i)
            picture[i] = BYTE((i % 256 + i / 256) / 2);
        auto* image = new TM_HW_MBDCalibration;
        image->m_pImage = picture.data();
        CLPublisher::PublishNew(image);
        DialogDriver::Screenshot(shownSheet, PROPPAGES_ARTIFACT_DIR, QStringLiteral("mbd-calibration.png"));
        shownSheet.GetTabs().setCurrentIndex(CPropScanHeadCalibration::kDataPage);
        EXPECT_TRUE(Button(shownSheet, CPropScanHeadCalibration::kItemSave).isEnabled());
        DialogDriver::Screenshot(shownSheet, PROPPAGES_ARTIFACT_DIR, QStringLiteral("mbd-calibration-data.png"));
        // Closes the sheet; without it the modal run, and with it OnCommand, would have no end set
        // by this test.
        DialogDriver::Click(shownSheet, CPropScanHeadCalibration::kItemCancel);
    });
    window->OnCommand(CWndHWTree::kCalibrationDialog);
    // Stops the test here if nothing was asked for, since back() on an empty list is undefined.
    ASSERT_FALSE(dialogs.Asked().empty());
    EXPECT_EQ(dialogs.Asked().back().id, 9001u);
    EXPECT_TRUE(shown);
    frame->OnClose();
}

TEST_F(MBDCalibrationSheetTest, TheUnitButtonsPassTheirNumberAndTheVerboseFlagAndShowLogAndImage) {
    CPropScanHeadCalibration& opened = OpenSheet();
    RecordingCalibration calibration;
    CPropPageMBDCalibration& page = opened.GetCalibrationPage();
    // Set before the first click, so that both runs below go to the recording object and not to a
    // scanning calibration.
    page.SetCalibration(&calibration);
    opened.GetTabs().setCurrentIndex(CPropScanHeadCalibration::kCalibrationPage);

    static_cast<QAbstractButton*>(GetDlgItem(page, CPropPageMBDCalibration::kItemVerbose))->setChecked(true);
    Button(page, CPropPageMBDCalibration::kItemUnit2).click();
    const std::vector<BYTE>* buffer = page.GetImageBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ((*buffer)[0], 100);
    static_cast<QAbstractButton*>(GetDlgItem(page, CPropPageMBDCalibration::kItemVerbose))->setChecked(false);
    Button(page, CPropPageMBDCalibration::kItemCalibrateAll).click();
    // Button 2 passes 2 with the flag on; "Calibrate all" passes 0 with the flag off. The flag is
    // therefore read again at each click.
    EXPECT_EQ(calibration.runs, (std::vector<std::pair<bool, LONG>>{{true, 2}, {false, 0}}));
    // The second image replaces the first in the same buffer.
    EXPECT_EQ(page.GetImageBuffer(), buffer);
    EXPECT_EQ((*buffer)[0], 200);
    // Column 0 of the last row: the new picture has reached the far end of the image and not just
    // its first bytes.
    EXPECT_EQ(page.GetImage().pixelIndex(0, 255), 200);
    EXPECT_EQ(page.GetLog().toPlainText(), "Calibrating unit 2\nCalibrating unit 0\n");
    // The parentheses select the vector's count-and-value constructor: two equal texts, one box
    // for each run.
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>(
                              2, L"MB calibration completed !\n\nPlease check calibration data before saving.")));

    std::vector<BYTE> copied;
    // Catches the bytes in a local vector instead of the system clipboard. The empty backend set
    // after the click removes this function before the vector it refers to goes out of scope.
    platform::SetClipboardBackend({[&](const std::wstring&, const std::vector<BYTE>& bytes) {
                                       copied = bytes;
                                       return true;
                                   },
                                   {}});
    Button(page, CPropPageMBDCalibration::kItemCopyLog).click();
    platform::SetClipboardBackend({});
    // The comparison includes the length, so a trailing null among the copied bytes would fail it.
    EXPECT_EQ(std::string(copied.begin(), copied.end()), "Calibrating unit 2\nCalibrating unit 0\n");
    EXPECT_FALSE(page.GetLog().textCursor().hasSelection());
    Button(page, CPropPageMBDCalibration::kItemClearLog).click();
    EXPECT_TRUE(page.GetLog().toPlainText().isEmpty());
}

TEST_F(MBDCalibrationSheetTest, TheDataPageShowsReloadsAndSavesTheUnitsRecords) {
    CPropScanHeadCalibration& opened = OpenSheet();
    EXPECT_FALSE(Button(opened, CPropScanHeadCalibration::kItemSave).isEnabled());
    // GetCalibrationData returns a reference, so this replaces the second mirror's table directly.
    // It leaves one point where a reload gives three, which makes a reload visible in the row
    // count.
    mirrors[1]->GetCalibrationData() = {{540.0, 0.5, 0.25}};
    opened.GetTabs().setCurrentIndex(CPropScanHeadCalibration::kDataPage);
    EXPECT_TRUE(Button(opened, CPropScanHeadCalibration::kItemSave).isEnabled());
    CPropPageMBDDataSheet& page = opened.GetDataPage();
    EXPECT_EQ(page.GetUnitSelector().count(), 4);
    EXPECT_EQ(page.GetTable().rowCount(), 3);
    EXPECT_EQ(Cell(page.GetTable(), 1, CPropPageMBDDataSheet::kMirror0Column), "110.000000");

    page.GetUnitSelector().setCurrentIndex(1);
    // Qt sends a combo box's activated signal for a user's choice and not for setCurrentIndex, so
    // calling the handler directly makes sure that the table follows the selection.
    page.OnUnitChosen(1);
    ASSERT_EQ(page.GetTable().rowCount(), 1);
    EXPECT_EQ(Cell(page.GetTable(), 0, CPropPageMBDDataSheet::kLambdaColumn), "540");
    EXPECT_EQ(Cell(page.GetTable(), 0, CPropPageMBDDataSheet::kDiffColumn), "0.25");

    // No to "Load all" leaves every table and says nothing more.
    boxes.Answer(IDNO);
    Button(page, CPropPageMBDDataSheet::kItemLoadAll).click();
    EXPECT_EQ(mirrors[1]->GetCalibrationData().size(), 1u);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    Button(page, CPropPageMBDDataSheet::kItemLoadCurrent).click();
    EXPECT_EQ(page.GetTable().rowCount(), 3);
    EXPECT_EQ(BoxTexts().back(), L"Loaded calibration point!");

    // "Save" stores the points, and No to the burn question still closes the sheet.
    boxes.Answer(IDOK);
    // Answers are queued before the click, in the order of the boxes: OK for the save message, No
    // for the burn question.
    boxes.Answer(IDNO);
    Button(opened, CPropScanHeadCalibration::kItemSave).click();
    EXPECT_EQ(opened.result(), QDialog::Accepted);
    const std::vector<std::wstring> texts = BoxTexts();
    // The four boxes are the "Load all" question, the "Loaded" message, the save message and the
    // burn question, so the last two have the indexes 2 and 3.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], L"Save calibration points ready");
    EXPECT_EQ(texts[3].substr(0, 35), L"Do you want to burn calibration dat");
}

TEST_F(MBDCalibrationSheetTest, AFailedStoreSkipsItsMessageButStillAsksToBurn) {
    CPropScanHeadCalibration& opened = OpenSheet();
    opened.GetTabs().setCurrentIndex(CPropScanHeadCalibration::kDataPage);
    // One wavelength twice cannot be interpolated.
    mirrors[0]->GetCalibrationData() = {{500.0, 1.0, 1.0}, {500.0, 2.0, 2.0}};
    // OK goes to the message about the unusable points and Yes to the burn question. The message
    // "Save calibration points ready" is absent from the three boxes checked below.
    boxes.Answer(IDOK);
    boxes.Answer(IDYES);
    opened.GetDataPage().OnOK();
    const std::vector<std::wstring> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find(L"could not be used"), std::wstring::npos);
    EXPECT_EQ(texts[1].substr(0, 35), L"Do you want to burn calibration dat");
    EXPECT_EQ(texts[2], L"Successfully saved calibration data !\n\nPlease restart system.");
}

TEST_F(MBDCalibrationSheetTest, TheLaserLinePageLimitsEachUnitToThreeLinesAndReadsTheVoltages) {
    CPropScanHeadCalibration& opened = OpenSheet();
    CPropPageSetWavelengths& page = opened.GetLaserLinePage();
    QTableWidget& lines = page.GetLineTable();
    // One leading column plus the four laser lines.
    ASSERT_EQ(lines.columnCount(), 5);
    EXPECT_EQ(lines.horizontalHeaderItem(4)->text(), "568nm");
    EXPECT_EQ(Cell(lines, 0, 1), "off");
    EXPECT_EQ(Cell(page.GetVoltageTable(), 0, 1), "auto");

    Button(page, CPropPageSetWavelengths::kItemAllOn).click();
    for (int column = 1; column <= 4; ++column)
        EXPECT_EQ(Cell(lines, 2, column), "on") << "the limit holds only when written";
    // A click in the first column changes nothing; in another it toggles and marks the sheet.
    page.OnLineClicked(0, 0);
    // Still unmodified although "All on" has switched every line of this row on, so neither that
    // button nor the first column marks the page.
    EXPECT_FALSE(page.IsModified());
    // Switches 458 off for the first unit. With 488, 514 and 568 left it stays within the limit,
    // so Apply has nothing to take from it.
    page.OnLineClicked(0, 1);
    EXPECT_EQ(Cell(lines, 0, 1), "off");
    EXPECT_TRUE(page.IsModified());
    EXPECT_TRUE(Button(opened, CPropScanHeadCalibration::kItemApply).isEnabled());

    // The texts are set straight into the 488 and 514 columns. On Apply "700 V" is read as 700 and
    // "auto" as 0.
    page.GetVoltageTable().item(0, 2)->setText("700 V");
    page.GetVoltageTable().item(0, 3)->setText("auto");
    boxes.Answer(IDOK);
    Button(opened, CPropScanHeadCalibration::kItemApply).click();
    EXPECT_FALSE(Button(opened, CPropScanHeadCalibration::kItemApply).isEnabled());
    CSpectrophotometerUnit& first = *Units()[0];
    EXPECT_FALSE(first.IsLaserLineActive(458));
    EXPECT_TRUE(first.IsLaserLineActive(568)) << "three lines are on";
    EXPECT_EQ(first.GetLaserLineVoltage(488), 700);
    EXPECT_EQ(first.GetLaserLineVoltage(514), 0);
    // Every other unit had four: its fourth is written off and named once.
    for (CSpectrophotometerUnit* unit : {Units()[1], Units()[2], Units()[3]})
        EXPECT_FALSE(unit->IsLaserLineActive(568));
    EXPECT_EQ(Cell(lines, 1, 4), "off");
    // Three boxes for the three units that had four lines on; the first unit causes none.
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>(3, L"More than 3 lines active!\nLine 568 was disabled.")));

    // No Apply follows, yet the unit itself reads off: this button writes through to the units at
    // once.
    Button(page, CPropPageSetWavelengths::kItemAllOff).click();
    EXPECT_FALSE(Units()[1]->IsLaserLineActive(488));
    EXPECT_EQ(Cell(lines, 1, 2), "off");
}

TEST_F(MBDCalibrationSheetTest, AVoltageCellIsEditedInPlaceAndAnEmptyTextKeepsIt) {
    CPropScanHeadCalibration& opened = OpenSheet();
    CLListCtrl& voltages = opened.GetLaserLinePage().GetVoltageTable();
    // The page keeps the table disabled; its editing holds when it is enabled.
    voltages.setEnabled(true);
    // The edit takes a row and a point and finds the column from the point, so the centre of the
    // cell in column 2 has to open column 2.
    const QRect cell = voltages.visualRect(voltages.model()->index(1, 2));
    ASSERT_TRUE(voltages.BeginEdit(1, cell.center()));
    EXPECT_EQ(voltages.GetEditColumn(), 2);
    ASSERT_NE(voltages.GetEditor(), nullptr);
    EXPECT_EQ(voltages.GetEditor()->GetKeptPosition(), QPoint(cell.left(), cell.top() - 1));
    // Asks for a place at the origin; the editor still stays at its kept position, one pixel above
    // the cell's top edge.
    voltages.GetEditor()->Place(QRect(0, 0, 30, 20));
    EXPECT_EQ(voltages.GetEditor()->pos(), QPoint(cell.left(), cell.top() - 1));
    EXPECT_EQ(voltages.GetEditor()->text(), "auto");
    // A null string ends the edit without touching the cell or marking the page. Edit column -1
    // then means that no edit is open.
    voltages.EndEdit(QString());
    EXPECT_EQ(voltages.GetEditColumn(), -1);
    EXPECT_EQ(Cell(voltages, 1, 2), "auto");
    EXPECT_FALSE(opened.GetLaserLinePage().IsModified());

    ASSERT_TRUE(voltages.BeginEdit(1, cell.center()));
    voltages.EndEdit("450 V");
    EXPECT_EQ(Cell(voltages, 1, 2), "450 V");
    EXPECT_TRUE(opened.GetLaserLinePage().IsModified());
    // A point outside the cells starts no edit, and the call reports that by returning false.
    EXPECT_FALSE(voltages.BeginEdit(1, QPoint(-5, -5)));

    // Leaving the changed page writes it.
    opened.GetTabs().setCurrentIndex(CPropScanHeadCalibration::kCalibrationPage);
    // Row 1, column 2 is the second unit's 488 nm line, and "450 V" arrives there as 450 without
    // Apply being clicked.
    EXPECT_EQ(Units()[1]->GetLaserLineVoltage(488), 450);
}

// Needs no instrument, but fonts and their metrics require a running application object.
TEST(CLListCtrlTest, ATooWideTextIsShortenedWithDots) {
    platform::testing::EnsureWidgetsApplication();
    const QFontMetrics metrics(QApplication::font());
    const QString text = QStringLiteral("Spectrophotometer unit");
    EXPECT_EQ(CLListCtrl::ShortenText(text, metrics, 10000), text);
    // The limit is measured from the expected result in the same font, so the check holds whatever
    // font the machine has.
    const QString shortened = CLListCtrl::ShortenText(text, metrics, metrics.horizontalAdvance("Spectro..."));
    EXPECT_EQ(shortened, "Spectro...");
    // Even "S..." is wider than one pixel, so here the minimum of one character wins over the
    // width.
    EXPECT_EQ(CLListCtrl::ShortenText(text, metrics, 1), "S...") << "one character is kept";
}

} // namespace
