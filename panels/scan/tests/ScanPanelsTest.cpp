// The scan panels on the simulated instrument, opened through their buttons' GUI actions as the main
// frame's dispatcher runs them; their commands are recorded as macro lines.

#include "panels/scan/ViewFormat.h"
#include "panels/scan/ViewPhase.h"
#include "panels/scan/ViewReplications.h"
#include "panels/scan/ViewSeriesScan.h"
#include "panels/scan/ViewSpeed.h"
#include "panels/scan/ViewXTReplications.h"
#include "panels/scan/ViewZPos.h"
#include "panels/scan/ViewZoom.h"

#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "commands/actions/GuiActionRows.h"
#include "commands/actions/PanelActions.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/CommandManager.h"
#include "commands/core/MainWindow.h"
#include "controls/Button.h"
#include "controls/CursorResources.h"
#include "controls/ScrollSlider.h"
#include "controls/bars/EditCtrls.h"
#include "controls/pictures/SeriesScanCtrl.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ZDriveActuator.h"
#include "devices/logical/ZDriveMessages.h"
#include "dialogs/DlgSections.h"
#include "dialogs/ValueDialogs.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "drivers/optics/DrvScanCtrlSimulator.h"
#include "drivers/optics/DrvStageControllerSimulator.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/com/TypeLib.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/QtTestApp.h"
#include "platform/texts/PaintedTexts.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/tests/SettingsTestSupport.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "shell/frames/MiniFrames.h"
#include "shell/frames/PanelWindows.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DialogHelpReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts every phase message published while it exists. Its subscription is direct, so the tests
// read the count without draining the queue first. A counter made after the panel has opened
// leaves the opening's own messages out.
class PhaseCounter : public CLSubscriber {
public:
    PhaseCounter() { Subscribe(typeid(TM_HW_Phase), kSubscribeDirect); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

// A galvo whose moves fail while asked to, as a switched-off controller's do.
class CFailingActuator : public CDrvActuatorSimulator {
public:
    bool failMoves = false;
    void SetOffset(LONG position) override {
        // The error is thrown before the base class is called, so a failed move leaves the
        // simulated position as it was. The failure test relies on that when it compares the
        // position before and after.
        if (failMoves)
            throw CLErrorPtr(
                CLMessageManager::GetInstance()->AddErrorGeneral(E_VAL_OUTOFRANGE, L"test", __LINE__));
        CDrvActuatorSimulator::SetOffset(position);
    }
};

// Keeps index 4 of every positioner report, the entry the z position panel displays while the
// report's first flag is set. The cast needs no check because this is the one message type
// subscribed to.
class ZStateCounter : public CLSubscriber {
public:
    ZStateCounter() { Subscribe(typeid(TM_HW_MicZPosChanged), kSubscribeDirect); }
    void OnMessage(CLSubscriptive* message) override {
        positions.push_back(static_cast<TM_HW_MicZPosChanged*>(message)->info.positions[4]);
    }
    std::vector<LONG> positions;
};

class ScanPanelsTest : public PanelsOnInstrumentTest {
protected:
    // Adds the third axis beside the two ordinary galvos. Its driver is kept in zGalvo so that a
    // test can switch its moves to failing while the panel is open; the scanner reaches it through
    // the actuator placed under the scan controller.
    void AddDevices() override {
        AddGalvo(0);
        AddGalvo(1);
        zGalvo = Add<CFailingActuator>(root);
        zGalvo->put_ActuatorType(2);
        Add<CScanActuator>(scanCtrl)->SetPhysicalDevice(zGalvo);
    }
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        // The base set-up runs first because it provides the application whose scanner is
        // initialized here.
        app->GetScanner()->Initialize();
    }

    // Latches the button and then asks the button's action for the view, instead of searching the
    // windows. The result is null when the action is no closing panel, has no descriptor or holds
    // a view of another class, so the tests assert on it before use.
    template <class View> View* Open(UINT id) {
        Send(id, kButtonLatched);
        auto* action =
            dynamic_cast<CGUIActionClosingPanel*>(dispatcher.GetCommandManager()->FindAnyAction(id));
        QWidget* view = action && action->GetDescriptor() ? action->GetDescriptor()->GetView() : nullptr;
        return dynamic_cast<View*>(view);
    }
    static void Screenshot(QWidget& window, const char* name) {
        QDir().mkpath(PANELS_SCAN_ARTIFACT_DIR);
        // The image is an artifact for people to look at. The result of saving is not checked, so
        // a folder that cannot be written fails no test.
        window.grab().save(QString(PANELS_SCAN_ARTIFACT_DIR) + "/" + name + ".png");
    }
    static void Click(QWidget& view, UINT id) {
        QTest::mouseClick(Item<QAbstractButton>(view, id), Qt::LeftButton);
    }
    // A push button's label stands in its middle, where a person reads it.
    static void ExpectLabelsCentredInTheirButtons(QWidget& view, std::initializer_list<UINT> ids) {
        for (const UINT id : ids) {
            CLButton* button = Item<CLButton>(view, id);
            ASSERT_NE(button, nullptr) << id;
            // Grabbing makes the button paint itself, and painting is what fills the property read
            // next. Each record is a list with the text at index 0 and its rectangle at index 1.
            button->grab();
            const QVariantList records = button->property(platform::kPaintedTextsProperty).toList();
            ASSERT_EQ(records.size(), 1) << id;
            const QRect place = records.front().toList().at(1).toRect();
            const QPoint offCentre = place.center() - button->rect().center();
            SCOPED_TRACE(records.front().toList().at(0).toString().toStdString());
            // One pixel of tolerance covers the rounding of integer centres: a rectangle 20 pixels
            // wide has its centre at column 9, not at 9.5, so a centred text of another width may
            // differ by one.
            EXPECT_LE(std::abs(offCentre.x()), 1);
            EXPECT_LE(std::abs(offCentre.y()), 1);
        }
    }
    // Gives an empty string when nothing was recorded, so that a comparison fails cleanly instead
    // of reading the back of an empty vector.
    std::wstring LastMacro() const { return macro.empty() ? std::wstring() : macro.back(); }

    CFailingActuator* zGalvo = nullptr;
};

// The shipped dialog help file holds every panel's head and the texts its captions take.
TEST_F(ScanPanelsTest, TheHelpFileHoldsThePanelsHeadsAndCaptions) {
    const struct {
        const wchar_t* dialog;
        std::vector<const wchar_t*> keys;
    } panels[] = {
        {L"Dialog_Format", {L"__Combo_Format", L"__Slider_Format", L"__Edit_Format_Value"}},
        {L"Dialog_Phase", {L"__BorderText_Phase_Current_Value"}},
        {L"Dialog_Zoom", {L"__BorderText_Current_Value", L"__Slider_Zoom", L"__Static_Zoom_Current_Value"}},
        {L"Dialog_Replications",
         {L"__StaticText_Delta_T_Delay_Time", L"__StaticText_Complete_Time", L"__StaticText_Hour",
          L"__StaticText_Min", L"__StaticText_Sec", L"__StaticText_MSec", L"__CheckBoxText_Minimize",
          L"__ButtonText_Reset", L"__ButtonText_Apply"}},
        {L"Dialog_Series_Scan_Control",
         {L"__CheckBoxText_Begin", L"__CheckBoxText_End", L"__CheckBoxText_IntensityCompensation",
          L"__StaticText_Scan_Mode", L"__StaticText_Absolute_Position", L"__StaticText_Relative_Position",
          L"__StaticText_Begin", L"__StaticText_End", L"__StaticText_Total", L"__StaticText_Upper_Threshold",
          L"__StaticText_Lower_Threshold", L"__Slider_Control_Begin", L"__Slider_Control_Scan",
          L"__Slider_Control_End"}},
    };
    const CDialogHelpReader& reader = CDialogHelpReader::GetInstance();
    for (const auto& panel : panels) {
        CString head;
        reader.GetDialogHead(panel.dialog, head);
        EXPECT_FALSE(head.IsEmpty()) << CString(panel.dialog).ToUtf8();
        for (const wchar_t* key : panel.keys) {
            // A fresh region for each key, so that a text found for one key cannot stand in for a
            // missing text of the next.
            SHelpRegion help;
            help.id = key;
            reader.GetHelp(panel.dialog, help);
            EXPECT_FALSE(help.text.IsEmpty()) << CString(key).ToUtf8();
        }
    }
}

class ScanFormatPanelTest : public ScanPanelsTest {
protected:
    void SetUp() override {
        ScanPanelsTest::SetUp();
        // A frame mode, whose standard formats have lines.
        app->GetScanner()->SetScanMode(L"xyz");
    }
    // What the panel shows of the format: the list's entry, the pixels and the lines.
    static std::vector<std::string> Shown(CViewFormat& view) {
        return {Item<QComboBox>(view, CViewFormat::kComboId)->currentText().toStdString(),
                Item<QLineEdit>(view, CViewFormat::kPixelsEditId)->text().toStdString(),
                Item<QLineEdit>(view, CViewFormat::kLinesEditId)->text().toStdString()};
    }
};

TEST_F(ScanFormatPanelTest, ItOpensFromItsButtonAndThePixelsSnapToTheStepWhileDragged) {
    auto* view = Open<CViewFormat>(kGuiActionScanSize);
    ASSERT_NE(view, nullptr);
    LONG x = 0;
    LONG y = 0;
    app->GetScanner()->GetScanFormat(x, y);
    ASSERT_EQ(x, 512);
    Screenshot(*view->window(), "CViewFormat");

    auto* pixels = Item<CScrollSlider>(*view, CViewFormat::kPixelsSliderId);
    ASSERT_NE(pixels, nullptr);
    // Snapping follows the direction of the drag, not the nearest step. From 512 the position 515
    // gives 520, and from 520 the position 509 gives 504, although 512 is nearer to both.
    Drag(*pixels, {515});
    EXPECT_EQ(macro.front(), L"\tScanner.SetScanSize 520, " + std::to_wstring(y));
    macro.clear();
    Drag(*pixels, {509});
    EXPECT_EQ(macro.front(), L"\tScanner.SetScanSize 504, 504") << "the lines cut to the pixels";
    EXPECT_EQ(Item<QLineEdit>(*view, CViewFormat::kPixelsEditId)->text(), "504");
}

// Ten lines are fewer than the format takes, so 32 is what both the field and the recorded command
// show. The pixels stay at 512, as the command always carries the whole format.
TEST_F(ScanFormatPanelTest, TenLinesTypedWithEnterGiveThirtyTwo) {
    auto* view = Open<CViewFormat>(kGuiActionScanSize);
    ASSERT_NE(view, nullptr);
    auto* lines = Item<QLineEdit>(*view, CViewFormat::kLinesEditId);
    lines->setFocus();
    lines->setText("10");
    QTest::keyClick(lines, Qt::Key_Return);
    EXPECT_EQ(lines->text(), "32");
    EXPECT_EQ(LastMacro(), L"\tScanner.SetScanSize 512, 32");
}

// Lines beyond the pixels are cut to them, and the cut format is what the scanner gets and what the
// recorded command says: whether the panel's own change leaves too many lines or the format comes from
// elsewhere. The list, both fields and the scanner then agree.
TEST_F(ScanFormatPanelTest, LinesBeyondThePixelsAreCutAndTheCutFormatIsApplied) {
    auto* view = Open<CViewFormat>(kGuiActionScanSize);
    ASSERT_NE(view, nullptr);
    CModelScanner& scanner = *app->GetScanner();
    const auto typed = [view](UINT id, const char* text) {
        // The inner lambda runs long after typed has returned, so it captures the view, the id and
        // the text by value. Return is what commits the typed number.
        return [view, id, text] {
            auto* edit = Item<QLineEdit>(*view, id);
            edit->setFocus();
            edit->setText(text);
            QTest::keyClick(edit, Qt::Key_Return);
        };
    };
    // Each case starts from 512 by 512. Taking the pixels to 256 leaves 512 lines, which are cut
    // to 256; typing 1024 lines gives 512; and 256 by 640 set on the scanner itself comes back as
    // 256 by 256.
    const struct {
        const char* change;
        std::function<void()> make;
        LONG x, y;
    } cases[] = {{"pixels typed", typed(CViewFormat::kPixelsEditId, "256"), 256, 256},
                 {"pixels dragged",
                  [view] { Drag(*Item<CScrollSlider>(*view, CViewFormat::kPixelsSliderId), {256}); }, 256,
                  256},
                 {"format chosen",
                  [view] {
                      auto* combo = Item<QComboBox>(*view, CViewFormat::kComboId);
                      combo->setCurrentIndex(combo->findText("256 * 256"));
                      // Setting the index from code does not emit activated, which Qt reserves for
                      // a choice by the user, so the test emits it to stand for that choice.
                      emit combo->activated(combo->currentIndex());
                  },
                  256, 256},
                 {"lines typed", typed(CViewFormat::kLinesEditId, "1024"), 512, 512},
                 {"set elsewhere", [&scanner] { scanner.SetScanFormat(256, 640); }, 256, 256}};
    for (const auto& [change, make, x, y] : cases) {
        // The format is reset before the record is cleared, so that a line caused by the reset
        // cannot count as one of the change under test.
        scanner.SetScanFormat(512, 512);
        macro.clear();
        make();
        queue->Drain();
        LONG inForceX = 0;
        LONG inForceY = 0;
        scanner.GetScanFormat(inForceX, inForceY);
        EXPECT_EQ(std::pair(inForceX, inForceY), std::pair(x, y)) << change;
        // A drag records a line at each scroll step: every one of them is the cut format.
        const std::wstring applied =
            L"\tScanner.SetScanSize " + std::to_wstring(x) + L", " + std::to_wstring(y);
        // The expected list is as long as the recorded one but has at least one line. Three equal
        // lines from a drag pass, one differing line fails, and an empty record fails because one
        // line is expected.
        EXPECT_EQ(macro, std::vector<std::wstring>(std::max<size_t>(macro.size(), 1), applied)) << change;
        EXPECT_EQ(Shown(*view), (std::vector<std::string>{std::to_string(x) + " * " + std::to_string(y),
                                                          std::to_string(x), std::to_string(y)}))
            << change;
    }
}

// A format with more lines than pixels that the panel may not change is shown as it is, in the list and both
// fields: one set while a scan runs is not asked to change, and a line scan, which counts its lines in time
// and keeps them whatever the format asks, is asked for the cut once.
TEST_F(ScanFormatPanelTest, MoreLinesThanPixelsThatStayAreShownAsTheyAre) {
    auto* view = Open<CViewFormat>(kGuiActionScanSize);
    ASSERT_NE(view, nullptr);
    CModelScanner& scanner = *app->GetScanner();
    const struct {
        const char* setting;
        std::function<void()> make;
        std::vector<std::wstring> asked;
    } cases[] = {{"while a scan runs",
                  [&] {
                      // The queue is drained inside the callback, so that the panel handles the
                      // new format while the scan is still running. Drained only afterwards, the
                      // case would test an idle scanner.
                      WhileScanning([&] {
                          scanner.SetScanFormat(256, 640);
                          queue->Drain();
                      });
                  },
                  {}},
                 {"in a line scan",
                  [&] {
                      // Changing the mode may itself lead to commands, so it is handled and its
                      // lines are dropped first. What remains in the record then belongs to the
                      // format set next.
                      scanner.SetScanMode(L"xt");
                      queue->Drain();
                      macro.clear();
                      scanner.SetScanFormat(256, 256);
                  },
                  {L"\tScanner.SetScanSize 256, 256"}}};
    for (const auto& [setting, make, asked] : cases) {
        scanner.SetScanFormat(512, 512);
        queue->Drain();
        macro.clear();
        make();
        queue->Drain();
        LONG x = 0;
        LONG y = 0;
        scanner.GetScanFormat(x, y);
        // Checks the premise of the case. If the scanner had cut the lines after all, the
        // comparison below would pass without showing anything about an uncut format.
        ASSERT_GT(y, x) << setting;
        EXPECT_EQ(macro, asked) << setting;
        EXPECT_EQ(Shown(*view), (std::vector<std::string>{std::to_string(x) + " * " + std::to_string(y),
                                                          std::to_string(x), std::to_string(y)}))
            << setting;
    }
}

TEST_F(ScanFormatPanelTest, ANonStandardFormatIsOneExtraEntryThatTheNextReplaces) {
    auto* view = Open<CViewFormat>(kGuiActionScanSize);
    ASSERT_NE(view, nullptr);
    auto* combo = Item<QComboBox>(*view, CViewFormat::kComboId);
    CScanFormatArray formats;
    app->GetScanner()->GetScanFormats(formats);
    ASSERT_EQ(combo->count(), int(formats.size()));

    app->GetScanner()->SetScanFormat(520, 100);
    // The first non-standard format adds one entry to the standard ones. The second replaces its
    // text, so the count stays one above the standard list, and choosing the first standard format
    // selects index 0.
    EXPECT_EQ(combo->count(), int(formats.size()) + 1);
    EXPECT_EQ(combo->currentText(), "520 * 100");
    app->GetScanner()->SetScanFormat(528, 64);
    EXPECT_EQ(combo->count(), int(formats.size()) + 1);
    EXPECT_EQ(combo->currentText(), "528 * 64");
    app->GetScanner()->SetScanFormat(formats.front().first, formats.front().second);
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(ScanFormatPanelTest, AControllerWithoutFreeCountsGivesReadOnlyEditsAndDeadSliders) {
    // The two flags govern the number fields and their sliders only: the fields stay readable but
    // refuse typing, the sliders are disabled, and the list of standard formats remains usable.
    controller->lineCountEditable = false;
    controller->pixelCountEditable = false;
    auto* view = Open<CViewFormat>(kGuiActionScanSize);
    ASSERT_NE(view, nullptr);
    for (UINT id : {CViewFormat::kLinesEditId, CViewFormat::kPixelsEditId})
        EXPECT_TRUE(Item<QLineEdit>(*view, id)->isReadOnly()) << id;
    for (UINT id : {CViewFormat::kLinesSliderId, CViewFormat::kPixelsSliderId})
        EXPECT_FALSE(Item<QWidget>(*view, id)->isEnabled()) << id;
    EXPECT_TRUE(Item<QWidget>(*view, CViewFormat::kComboId)->isEnabled());
}

// While a scan runs the format and the lines are locked; the pixels stay as free as the controller lets them.
TEST_F(ScanFormatPanelTest, WhileBusyTheComboAndTheLinesControlsAreDisabled) {
    auto* view = Open<CViewFormat>(kGuiActionScanSize);
    ASSERT_NE(view, nullptr);
    const UINT locked[] = {CViewFormat::kComboId, CViewFormat::kLinesSliderId, CViewFormat::kLinesEditId};
    WhileScanning([&] {
        // An assertion inside the lambda leaves just the lambda, so the checks after the scan
        // would still run. It makes sure that the disabled state seen below belongs to a running
        // scan.
        ASSERT_TRUE(app->IsBusy());
        for (UINT id : locked)
            EXPECT_FALSE(Item<QWidget>(*view, id)->isEnabled()) << id;
    });
    // The same three controls have to come back once the scan is over, with no further action on
    // the panel.
    for (UINT id : locked)
        EXPECT_TRUE(Item<QWidget>(*view, id)->isEnabled()) << id;
}

TEST_F(ScanFormatPanelTest, ItsCloseButtonClosesItThroughItsAction) {
    auto* view = Open<CViewFormat>(kGuiActionScanSize);
    ASSERT_NE(view, nullptr);
    // Taken before the notification, because afterwards the view can no longer be asked for its
    // window. The null pointer shows that the frame was destroyed, and the unchecked action that
    // its button was released.
    QPointer<QWidget> frame = view->window();
    SendNotify(view, view->GetCloseButton(), CViewFormat::kCloseButtonId, CLButton::CLBN_RELEASED);
    EXPECT_EQ(router->notices.back(),
              (std::pair<UINT, UINT>{CViewFormat::kPanelId, CViewFormat::kClosedCode}));
    EXPECT_TRUE(frame.isNull());
    EXPECT_FALSE(dispatcher.IsChecked(kGuiActionScanSize, nullptr));
}

class PhasePanelTest : public ScanPanelsTest {
protected:
    // The phase panel is hidden on closing and not destroyed, so its frame remains among the
    // top-level windows. The visibility test keeps a closed panel from being returned, and only
    // direct children of the frame are searched.
    CViewPhase* OpenPhase() {
        Send(kGuiActionPhase, kButtonLatched);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<CMiniFramePhase*>(widget); frame && frame->isVisible())
                for (QObject* child : frame->children())
                    if (auto* view = dynamic_cast<CViewPhase*>(child))
                        return view;
        return nullptr;
    }
    CModelHardware& Hardware() { return *app->GetHardware(); }
    // The slider position of a raw phase.
    static int PositionOf(const CScrollSlider& slider, LONG raw) {
        // The slider runs against the raw value. On a slider from 10 to 50 the raw value 10 stands
        // at 50 and the raw value 50 at 10; applying the formula twice gives the raw value back.
        return slider.maximum() - raw + slider.minimum();
    }
};

TEST_F(PhasePanelTest, ADragIssuesACommandPerMoveAndRecordsOnlyItsEnd) {
    CViewPhase* view = OpenPhase();
    ASSERT_NE(view, nullptr);
    Screenshot(*view->window(), "CViewPhase");
    auto* slider = Item<CScrollSlider>(*view, CViewPhase::kSliderId);
    ASSERT_NE(slider, nullptr);
    const LONG start = Hardware().GetPhaseDev();
    PhaseCounter phases;
    Drag(*slider,
         {PositionOf(*slider, start + 1), PositionOf(*slider, start + 2), PositionOf(*slider, start + 3)});
    EXPECT_EQ(Hardware().GetPhaseDev(), start + 3);
    // Three moves and the recorded end.
    EXPECT_EQ(phases.count, 4);
    wchar_t line[64];
    // The recorded command carries the phase in its display unit with two decimals, not the raw
    // device value, so the expected line is built from the converted end position.
    swprintf(line, 64, L"\tHardware.SetPhase %.2f", Hardware().PhaseToUnits(start + 3));
    EXPECT_EQ(macro, std::vector<std::wstring>{line});

    // A drag that ends where it began still records its end once.
    macro.clear();
    Drag(*slider, {PositionOf(*slider, start + 3)});
    EXPECT_EQ(macro, std::vector<std::wstring>{line});
}

// Return is paired with a value above the range and Escape with one below it. Since the two expect
// opposite limits, the second pass cannot succeed on what the first one left behind.
TEST_F(PhasePanelTest, ATypedValueBeyondTheRangeSetsTheLimitAndEscapeCommitsLikeEnter) {
    CViewPhase* view = OpenPhase();
    ASSERT_NE(view, nullptr);
    auto* value = Item<QLineEdit>(*view, CViewPhase::kValueId);
    view->window()->activateWindow();
    // The value field becomes writable on gaining the focus, and a focus event arrives only in an
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        value->setFocus();
        EXPECT_FALSE(value->isReadOnly());
        value->setText(key == Qt::Key_Return ? "1e9" : "-1e9");
        QTest::keyClick(value, key);
        const LONG limit = key == Qt::Key_Return ? Hardware().GetPhaseDevMax() : Hardware().GetPhaseDevMin();
        EXPECT_EQ(Hardware().GetPhaseDev(), limit) << key;
        // Committing gives up the write access again. The text is compared only at its start, so
        // whatever follows the number in the field is left open here.
        EXPECT_TRUE(value->isReadOnly());
        EXPECT_TRUE(value->text().startsWith(QString::number(Hardware().PhaseToUnits(limit), 'f', 2))) << key;
    }
}

TEST_F(PhasePanelTest, APhaseSetElsewhereMovesTheSlider) {
    CViewPhase* view = OpenPhase();
    ASSERT_NE(view, nullptr);
    auto* slider = Item<CScrollSlider>(*view, CViewPhase::kSliderId);
    const LONG phase = Hardware().GetPhaseDevMin() + 5;
    Hardware().SetPhaseDev(phase, true);
    EXPECT_EQ(slider->value(), PositionOf(*slider, phase));
    // The panel has followed the hardware without issuing a command of its own; otherwise a change
    // made elsewhere would be recorded as if the user had made it.
    EXPECT_TRUE(macro.empty());
}

TEST_F(PhasePanelTest, TheValueFieldShowsEveryPhaseOfTheRangeWhole) {
    CViewPhase* view = OpenPhase();
    ASSERT_NE(view, nullptr);
    auto* value = Item<QLineEdit>(*view, CViewPhase::kValueId);
    // Sets a phase, checks that its text fits the field within the margins and returns the font
    // size the panel chose for it, so that sizes for different phases can be compared.
    const auto shownSize = [&](LONG phase) {
        Hardware().SetPhaseDev(phase, true);
        EXPECT_LE(QFontMetrics(value->font()).horizontalAdvance(value->text()),
                  value->width() - CViewPhase::kValueMargins)
            << value->text().toStdString();
        return value->font().pixelSize();
    };
    const int maximum = shownSize(Hardware().GetPhaseDevMax());
    const int minimum = shownSize(Hardware().GetPhaseDevMin());
    ASSERT_TRUE(value->text().startsWith('-'));
    EXPECT_LT(minimum, maximum) << "the sign takes room";
    Screenshot(*view->window(), "CViewPhase-minimum");
    // Going back to the largest phase restores the larger font. The size is worked out from the
    // text shown, not reduced step by step from the size before.
    EXPECT_EQ(shownSize(Hardware().GetPhaseDevMax()), maximum);
}

TEST_F(PhasePanelTest, ClosingItsFrameSendsItsNoticeAndTheActionHidesItAndStopsItsHelpTimer) {
    CViewPhase* view = OpenPhase();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsHelpTracking());
    QWidget* frame = view->window();
    // Closes the window itself, not through a button on the panel. The notice must arrive all the
    // same, since the action reacts to the notice.
    frame->close();
    EXPECT_EQ(router->notices.back(), (std::pair<UINT, UINT>{CViewPhase::kPanelId, CViewPhase::kClosedCode}));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(view->IsHelpTracking());
    // The same pointer comes back, which shows that the view was only hidden. Its help tracking
    // has to stop with the closing and start again with the next opening.
    EXPECT_EQ(OpenPhase(), view);
    EXPECT_TRUE(view->IsHelpTracking());
}

class ReplicationsPanelTest : public ScanPanelsTest {
protected:
    void SetUp() override {
        ScanPanelsTest::SetUp();
        // The same button opens a different panel in the xt mode, so the mode has to be set before
        // the panel is opened.
        app->GetScanner()->SetScanMode(L"xyt");
    }
    CViewReplications* OpenReplications() { return Open<CViewReplications>(kGuiActionTPeriode); }
    static QString Field(QWidget& view, UINT id) { return Item<CLAdvancedEditCtrl>(view, id)->text(); }
    static void Type(QWidget& view, UINT id, const QString& text) {
        Item<CLAdvancedEditCtrl>(view, id)->setText(text);
    }
    static void Click(QWidget& view, UINT id) {
        QTest::mouseClick(Item<QAbstractButton>(view, id), Qt::LeftButton);
    }
    static void Press(CViewReplications& view, UINT button) {
        // Sends the button's release notification straight to the view, with the view as its own
        // sender, so no mouse click and no enabled button are needed.
        SendNotify(&view, &view, button, CLButton::CLBN_RELEASED);
    }
    // The period is copied into a local and the complete time starts at zero. With a calculation
    // of 3 the complete time is the computed quantity, the state that the panel's third radio
    // button also selects.
    void SetTiming(const SYSTEMTIME& period, LONG replications, LONG calculation) {
        SYSTEMTIME delta = period;
        SYSTEMTIME complete{};
        app->GetScanner()->SetTimePeriod(delta, replications, complete, calculation);
    }
    // The scanner delivers the period, the count and the complete time together; only the count is
    // of interest to the callers.
    LONG Replications() const {
        SYSTEMTIME period{};
        SYSTEMTIME complete{};
        LONG replications = 0;
        app->GetScanner()->GetTimePeriod(period, replications, complete);
        return replications;
    }
};

TEST_F(ReplicationsPanelTest, ADayAndTwoHoursShowAsTwentySixHours) {
    SYSTEMTIME period{};
    // The panel has no field for days, so a day is folded into the hours: 1 * 24 + 2 = 26.
    period.wDay = 1;
    period.wHour = 2;
    SetTiming(period, 3, 3);
    CViewReplications* view = OpenReplications();
    ASSERT_NE(view, nullptr);
    Screenshot(*view->window(), "CViewReplications");
    EXPECT_EQ(Field(*view, CViewReplications::kDeltaTIds[0]), "26");
    EXPECT_EQ(Field(*view, CViewReplications::kReplicationsId), "3");
    // The replications' caption follows the scanner's kind of series.
    QStringList captions;
    // The caption is searched by its text among all labels, so the test does not depend on the
    // label's id or place. The collected texts are printed if it is absent.
    for (const QLabel* label : view->findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains("Frames:")) << captions.join(',').toStdString();
}

TEST_F(ReplicationsPanelTest, ResetAndApplyAreLabelledInTheMiddleOfTheirButtons) {
    CViewReplications* view = OpenReplications();
    ASSERT_NE(view, nullptr);
    ExpectLabelsCentredInTheirButtons(*view, {CViewReplications::kResetId, CViewReplications::kApplyId});
}

TEST_F(ReplicationsPanelTest, TheComputedQuantitysFieldsAreReadOnlyAndShowTheComputedValueAfterApply) {
    SetTiming(SYSTEMTIME{}, 2, 3);
    CViewReplications* view = OpenReplications();
    ASSERT_NE(view, nullptr);
    Click(*view, CViewReplications::kRadioIds[2]);
    for (UINT id : CViewReplications::kCompleteIds)
        EXPECT_FALSE(Item<CLAdvancedEditCtrl>(*view, id)->IsActive()) << id;
    EXPECT_TRUE(Item<CLAdvancedEditCtrl>(*view, CViewReplications::kDeltaTIds[2])->IsActive());
    // The field at index 2 holds seconds. A period of 10 seconds and 4 replications are input,
    // while the 99 minutes go into a field of the computed quantity and must be overwritten on
    // Apply.
    Type(*view, CViewReplications::kDeltaTIds[2], "10");
    Type(*view, CViewReplications::kReplicationsId, "4");
    Type(*view, CViewReplications::kCompleteIds[1], "99");
    Press(*view, CViewReplications::kApplyId);
    SYSTEMTIME period{};
    SYSTEMTIME complete{};
    LONG replications = 0;
    app->GetScanner()->GetTimePeriod(period, replications, complete);
    EXPECT_EQ(replications, 4);
    // The fields are compared with the scanner's own complete time, not with a number worked out
    // here. That the minutes differ from 99 shows that the typed value was dropped.
    EXPECT_EQ(Field(*view, CViewReplications::kCompleteIds[1]), QString::number(complete.wMinute));
    EXPECT_EQ(Field(*view, CViewReplications::kCompleteIds[2]), QString::number(complete.wSecond));
    EXPECT_NE(complete.wMinute, 99);
    EXPECT_EQ(app->GetScanner()->GetTimeCalculation(), 3);
    EXPECT_EQ(macro.size(), 1u);
}

TEST_F(ReplicationsPanelTest, TheMinimiseBoxMakesDeltaTReadOnlyAtOnce) {
    CViewReplications* view = OpenReplications();
    ASSERT_NE(view, nullptr);
    Click(*view, CViewReplications::kRadioIds[2]);
    auto* minimize = Item<QCheckBox>(*view, CViewReplications::kMinimizeId);
    // The box may be disabled for the current timing, and a click on a disabled widget does
    // nothing, so it is enabled by force.
    minimize->setEnabled(true);
    Click(*view, CViewReplications::kMinimizeId);
    for (UINT id : CViewReplications::kDeltaTIds)
        EXPECT_FALSE(Item<CLAdvancedEditCtrl>(*view, id)->IsActive()) << id;
    // Ticking the box only changes which fields accept input; no command goes out before Apply.
    EXPECT_TRUE(macro.empty());
}

TEST_F(ReplicationsPanelTest, NegativeAndOversizedFieldsAreReadAsZeroAndTheMost) {
    CViewReplications* view = OpenReplications();
    ASSERT_NE(view, nullptr);
    Click(*view, CViewReplications::kRadioIds[2]);
    Type(*view, CViewReplications::kDeltaTIds[0], "-5");
    Type(*view, CViewReplications::kDeltaTIds[1], "x");
    // The seconds end in a 16-bit field of SYSTEMTIME, whose largest value is 65535. The negative
    // hours and milliseconds and the letter in the minutes read as zero, which gives
    // 0:00:65535.000 in the recorded line.
    Type(*view, CViewReplications::kDeltaTIds[2], "99999999");
    Type(*view, CViewReplications::kDeltaTIds[3], "-1");
    Press(*view, CViewReplications::kApplyId);
    ASSERT_EQ(macro.size(), 1u);
    EXPECT_NE(macro.front().find(L"DeltaT 0:00:65535.000"), std::wstring::npos) << macro.front();
}

TEST_F(ReplicationsPanelTest, ClosingAppliesThenNotifiesAndResetRestoresTheOpeningsTiming) {
    SetTiming(SYSTEMTIME{}, 5, 3);
    CViewReplications* view = OpenReplications();
    ASSERT_NE(view, nullptr);
    Click(*view, CViewReplications::kRadioIds[2]);
    // Two counts are applied in turn, so that Reset can be seen to return to the 5 of the opening
    // and not to the 7 of the Apply before.
    for (const char* count : {"7", "9"}) {
        Type(*view, CViewReplications::kReplicationsId, count);
        Press(*view, CViewReplications::kApplyId);
    }
    EXPECT_EQ(Replications(), 9);
    Press(*view, CViewReplications::kResetId);
    EXPECT_EQ(Replications(), 5);

    QPointer<QWidget> frame = view->window();
    // The 6 is typed but not applied; that the scanner holds it afterwards shows that closing
    // applies the fields before the panel goes away.
    Type(*view, CViewReplications::kReplicationsId, "6");
    Press(*view, CViewReplications::kCloseButtonId);
    EXPECT_EQ(Replications(), 6);
    EXPECT_EQ(router->notices.back(),
              (std::pair<UINT, UINT>{CViewReplications::kPanelId, CViewReplications::kClosedCode}));
    EXPECT_TRUE(frame.isNull());
}

class SeriesScanPanelTest : public ScanPanelsTest {
protected:
    void SetUp() override {
        ScanPanelsTest::SetUp();
        app->GetScanner()->SetScanMode(L"xyz");
    }
    CModelScanner& Scanner() { return *app->GetScanner(); }
    CViewSeriesScan* OpenSeries() { return Open<CViewSeriesScan>(kGuiActionSeriesScan); }
    // Imitates a message of the series control: the knob is in the low word, the phase of the drag
    // in the high word, and the coordinate is the second parameter. The view handles it before the
    // call returns.
    static void Knob(CViewSeriesScan& view, WORD knob, WORD phase, LPARAM coordinate) {
        SendMessage(&view, WM_SERIES_SCAN, MAKEWPARAM(knob, phase), coordinate);
    }
    // Types into a field and commits it by a key. The field has to be writable once it has the
    // focus, which in turn needs an active window. A failed assertion here leaves only this
    // helper, not the test that called it.
    void Commit(CViewSeriesScan& view, UINT id, const QString& text, Qt::Key key = Qt::Key_Return) {
        view.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.window()));
        auto* field = Item<CColorEditCtrl>(view, id);
        field->setFocus();
        ASSERT_FALSE(field->isReadOnly());
        field->setText(text);
        QTest::keyClick(field, key);
    }
    static std::wstring PositionLine(double value) {
        wchar_t line[64];
        // The format writes six decimals, so a position of 1.5 is expected as 1.500000.
        swprintf(line, 64, L"\tScanner.Position = %f", value);
        return line;
    }
};

TEST_F(SeriesScanPanelTest, ItOpensFromItsButtonAndUsesTheGalvosWholeRangeWithoutARelativePosition) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    Screenshot(*view->window(), "CViewSeriesScan");
    EXPECT_EQ(view->GetRecord().kind, 2);
    // With a galvo the control spans the whole range. This differs from a focus drive, where the
    // control stops short of both ends.
    EXPECT_EQ(view->ControlLow(), Scanner().GetZRangeLow());
    EXPECT_EQ(view->ControlHigh(), Scanner().GetZRangeHigh());
    auto* relative = Item<CColorEditCtrl>(*view, CViewSeriesScan::kFieldIds[1]);
    EXPECT_EQ(relative->text(), "-");
    EXPECT_TRUE(relative->isReadOnly());
    // The begin field shows a dash as well, because no mark has been set yet.
    EXPECT_EQ(Item<CColorEditCtrl>(*view, CViewSeriesScan::kFieldIds[2])->text(), "-");
}

TEST_F(SeriesScanPanelTest, ADragDrivesEachStepUnrecordedAndItsReleaseRecordsOneLineAtIdle) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    const LONG lo = view->ControlLow();
    const LONG hi = view->ControlHigh();
    Knob(*view, CViewSeriesScan::kPositionKnob, CLSeriesScanCtrl::kDragStarted, 0);
    Knob(*view, CViewSeriesScan::kPositionKnob, CLSeriesScanCtrl::kValueChanged, lo + 10);
    // The knob's coordinate is mirrored within the range, so the position is lo + hi - coordinate.
    // On a range from -100 to 100 the coordinate -90 gives 90. A coordinate beyond the upper end
    // is limited to that end and thus gives the lowest position.
    EXPECT_EQ(Scanner().QueryZPositioner(), hi - 10);
    // Past the range's end the position stops at the end.
    Knob(*view, CViewSeriesScan::kPositionKnob, CLSeriesScanCtrl::kValueChanged, hi + 1000);
    EXPECT_EQ(Scanner().QueryZPositioner(), lo);
    EXPECT_TRUE(macro.empty());
    Knob(*view, CViewSeriesScan::kPositionKnob, CLSeriesScanCtrl::kValueCommitted, hi + 1000);
    Knob(*view, CLSeriesScanCtrl::kNoPlane, CLSeriesScanCtrl::kDragEnded, 0);
    EXPECT_TRUE(macro.empty());
    // The release leaves one command in the queue and nothing in the record. Only running the
    // queue records the line, so a test that looked at the record directly after the drag would
    // find it empty.
    ASSERT_EQ(GetCommandLogic()->GetQueueCount(), 1);
    GetCommandLogic()->ExecuteQueue();
    EXPECT_EQ(macro, std::vector<std::wstring>{PositionLine(Scanner().GetZPosition(lo))});
}

TEST_F(SeriesScanPanelTest, ATypedValueIsClampedToTheRangeAndTextThatIsNoNumberRestoresTheField) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    const UINT absolute = CViewSeriesScan::kFieldIds[0];
    const QString before = Item<CColorEditCtrl>(*view, absolute)->text();
    // Text that is no number must neither move the positioner nor record a line, and the field
    // goes back to the text it had before.
    Commit(*view, absolute, "abc");
    EXPECT_EQ(Item<CColorEditCtrl>(*view, absolute)->text(), before);
    EXPECT_TRUE(macro.empty());

    Commit(*view, absolute, "1e12", Qt::Key_Escape);
    const SZPositionerInfo& record = view->GetRecord();
    // Either end of the range may have the larger physical length, so the larger of the two is
    // taken instead of assuming that index 0 holds it. Escape commits the value here just as
    // Return does.
    const double highest = std::max(record.lengths[0], record.lengths[1]);
    EXPECT_EQ(Scanner().QueryZPositioner(), Scanner().ZPositionToDevice(highest));
    EXPECT_EQ(macro, std::vector<std::wstring>{PositionLine(highest)});
}

TEST_F(SeriesScanPanelTest, TheBeginBoxRecordsTheMarkSetThenCleared) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    Click(*view, CViewSeriesScan::kBeginBoxId);
    EXPECT_TRUE(Scanner().IsBeginSet());
    Click(*view, CViewSeriesScan::kBeginBoxId);
    EXPECT_FALSE(Scanner().IsBeginSet());
    // The whole record is compared, so each click stands for exactly one command and the order
    // set, then cleared is checked too.
    EXPECT_EQ(macro, (std::vector<std::wstring>{L"\tScanner.Begin = true", L"\tScanner.Begin = false"}));
}

TEST_F(SeriesScanPanelTest, TheSectionsButtonShowsTheCountAndItsDialogSetsIt) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    Click(*view, CViewSeriesScan::kBeginBoxId);
    // The positioner is moved between the two clicks, so that begin and end lie apart and the
    // stack has an extent to divide into sections.
    Scanner().SetPosition(Scanner().GetZRangeHigh(), false);
    Click(*view, CViewSeriesScan::kEndBoxId);
    auto* button = Item<QPushButton>(*view, CViewSeriesScan::kSectionsButtonId);
    EXPECT_EQ(button->text(), QStringLiteral("Sections: %1 ...").arg(Scanner().GetSections()));
    EXPECT_TRUE(button->isEnabled());
    using Driver = platform::testing::DialogDriver;
    Driver dialogs;
    // The handler is queued before the button is clicked, because the dialog is modal: the click
    // does not return until the handler has closed it.
    dialogs.Next([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Z-Configuration");
        Driver::Type(dialog, CDlgSections::kItemSections, "7");
        Driver::Click(dialog, IDOK);
    });
    button->click();
    EXPECT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(Scanner().GetSections(), 7);
    EXPECT_EQ(button->text(), "Sections: 7 ...");

    // A mode whose third axis is time has no sections to set, nor a stack that moves the focus.
    auto* note = Item<QLabel>(*view, CViewSeriesScan::kStackNoteId);
    EXPECT_TRUE(note->text().startsWith("After a stack the focus goes to its middle section"))
        << note->text().toStdString();
    Scanner().SetScanMode(L"xyt");
    // The mode change reaches the panel through the queue, so the button and the note are checked
    // only after it has been drained.
    queue->Drain();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), "Sections ...");
    EXPECT_EQ(note->text(), "");
}

// Each field sits in a rounded box of its row, coloured while its value is known; the series range
// has its begin and end symbols beside the boxes.
TEST_F(SeriesScanPanelTest, TheValueBoxesTakeTheirFieldsColoursAndTheMarksHaveTheirSymbols) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    const int r = view->width();
    const int x = view->height() - 65;
    // Just inside a box's right edge, beside its field.
    const auto boxColour = [&](int top) { return view->grab().toImage().pixelColor(r - 37, top + 12); };
    const QColor light = ToQColor(CColorFactory::kLightBackground);
    EXPECT_EQ(boxColour(70), QColor(254, 255, 193)) << "the galvo's position is known";
    EXPECT_EQ(boxColour(99), light) << "a galvo has no relative position";
    EXPECT_EQ(boxColour(158), light);
    EXPECT_EQ(boxColour(187), light);
    // The fields draw no frame of their own, so the rounded box behind each one is its only
    // border.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(Item<CColorEditCtrl>(*view, CViewSeriesScan::kFieldIds[i])->hasFrame()) << i;

    Click(*view, CViewSeriesScan::kBeginBoxId);
    Click(*view, CViewSeriesScan::kEndBoxId);
    // Both marks have to be set, otherwise the begin and end boxes would keep their light
    // background and the colours below could not appear.
    ASSERT_TRUE(Scanner().IsBeginSet() && Scanner().IsEndSet());
    EXPECT_EQ(boxColour(158), QColor(191, 237, 191));
    EXPECT_EQ(boxColour(187), QColor(255, 199, 199));
    Screenshot(*view->window(), "CViewSeriesScan-marks");

    // The stems and bars of the two symbols, and nothing between the symbols' arrowheads.
    const QImage painted = view->grab().toImage();
    // The points are given relative to the symbols' column, which follows the height of the view.
    // All six have to be pure black, so a symbol shifted by a pixel can already fail.
    for (const QPoint point : {QPoint(x + 13, 170), QPoint(x + 6, 158), QPoint(x + 13, 200),
                               QPoint(x + 21, 211), QPoint(x + 10, 162), QPoint(x + 16, 207)})
        EXPECT_EQ(painted.pixelColor(point), QColor(Qt::black)) << point.x() - x << ", " << point.y();
    EXPECT_NE(painted.pixelColor(x + 17, 162), QColor(Qt::black)) << "a line ends before its last point";
    EXPECT_NE(painted.pixelColor(x + 13, 185), QColor(Qt::black));
}

// The picture labels the begin and end planes with the marks' positions, as their fields show them.
TEST_F(SeriesScanPanelTest, TheBeginAndEndPlanesShowTheMarksPositions) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    auto* control = Item<CLSeriesScanCtrl>(*view, CViewSeriesScan::kControlId);
    ASSERT_NE(control, nullptr);
    Click(*view, CViewSeriesScan::kBeginBoxId);
    // Moves away from the begin mark, so that the two planes get different texts and a mix-up of
    // begin and end becomes visible.
    Scanner().SetPosition(Scanner().GetZRangeHigh(), false);
    Click(*view, CViewSeriesScan::kEndBoxId);
    const auto fieldText = [view](size_t index) {
        return Item<CColorEditCtrl>(*view, CViewSeriesScan::kFieldIds[index])->text().toStdWString();
    };
    // The fields are filled through the queue, and not at a fixed time. Each round of the wait
    // drains the queue and looks again until neither field shows its dash.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        queue->Drain();
        return fieldText(2) != L"-" && fieldText(3) != L"-";
    }));
    Screenshot(*view->window(), "CViewSeriesScan-planes");
    EXPECT_NE(fieldText(2), fieldText(3));
    // The control counts its planes from 1, with the scan plane first, then begin and end. Planes
    // 2 and 3 match the fields of the same index, while plane 1 matches field 0, the absolute
    // position.
    EXPECT_EQ(control->GetValueText(2), fieldText(2));
    EXPECT_EQ(control->GetValueText(3), fieldText(3));
    EXPECT_EQ(control->GetValueText(1), fieldText(0));
}

TEST_F(SeriesScanPanelTest, ThePointingHandShowsOnlyOverAPositionThatCanBeTyped) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    const int x = view->height() - 65;
    // Sends the move event directly to the view, so the result depends neither on the real mouse
    // pointer nor on mouse tracking. The cursor is returned by value and can be compared after
    // later moves.
    const auto cursorAt = [&](QPoint point) {
        QMouseEvent move(QEvent::MouseMove, point, view->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        return view->cursor();
    };
    const QCursor absolute = cursorAt(QPoint(x + 15, 82));
    EXPECT_EQ(absolute.shape(), Qt::BitmapCursor);
    // The shape says only that the cursor is some bitmap; the hot spot ties it to the pointing
    // hand resource.
    EXPECT_EQ(absolute.hotSpot(), LoadCursorResource(IDC_POINTING_HAND).hotSpot());
    EXPECT_EQ(cursorAt(QPoint(x + 15, 110)).shape(), Qt::ArrowCursor) << "a galvo has no relative position";
    EXPECT_EQ(cursorAt(QPoint(x + 15, 170)).shape(), Qt::ArrowCursor) << "the begin row";
    // Returning from the arrow to the absolute position must bring the hand back, and leaving
    // sideways must take it away again.
    EXPECT_EQ(cursorAt(QPoint(x + 15, 82)).shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursorAt(QPoint(x - 20, 82)).shape(), Qt::ArrowCursor) << "over the series control's side";
}

// A running series keeps its knobs where they are; any other state lets them be dragged again.
TEST_F(SeriesScanPanelTest, ScanStateThreeRefusesDrags) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    auto* control = Item<CLSeriesScanCtrl>(*view, CViewSeriesScan::kControlId);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->IsInteractive());
    // Changes the scan state as the scanning side would and drains the queue, so that the panel
    // has handled the message before the control is asked.
    const auto announce = [this](LONG state) {
        CScanND::GetInstance()->SetScanState(state, true);
        queue->Drain();
    };
    announce(CScanND::kSeries);
    EXPECT_FALSE(control->IsInteractive());
    announce(CScanND::kIdle);
    EXPECT_TRUE(control->IsInteractive());
}

// A stack runs along z: the y axis carries the lines and the z axis the galvo's whole range; a line over
// time runs along y, the lines moving to the z axis. The marks can be set exactly where a stack can be.
TEST_F(SeriesScanPanelTest, TheAxesAndTheMarkBoxesFollowTheScanMode) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    auto* control = Item<CLSeriesScanCtrl>(*view, CViewSeriesScan::kControlId);
    ASSERT_NE(control, nullptr);
    ASSERT_FALSE(Scanner().GetZDriveFlag());
    double range = 0.0;
    Scanner().GetZRangeLength(range);
    // Without the focus drive the range length is the difference between the physical positions of
    // the galvo's two ends. The assertion before it makes sure that the galvo is the positioner in
    // use.
    EXPECT_DOUBLE_EQ(range, Scanner().GetZPosition(Scanner().GetZRangeHigh()) -
                                Scanner().GetZPosition(Scanner().GetZRangeLow()));
    LONG pixels = 0;
    LONG lines = 0;
    Scanner().GetScanFormat(pixels, lines);
    // Builds the label as the control should show it: the axis text, then the length in
    // micrometres or a fitting unit with two decimals. The absolute value is taken because the
    // range may come out negative.
    const auto lengthLabel = [&](const wchar_t* axis) {
        const SConvertedValue shown =
            CValueFormatHelper::ConvertLength(std::fabs(range), Scanner().GetZPositionUnit(), L"\u00b5m");
        return axis + QString::asprintf("%.2f ", shown.value).toStdWString() + shown.unit.Str();
    };
    EXPECT_EQ(control->GetOrientation(), CLSeriesScanCtrlHelper::kVertical);
    EXPECT_EQ(control->GetAxisLabel(0), L"X   " + std::to_wstring(pixels));
    EXPECT_EQ(control->GetAxisLabel(1), L"Y   " + std::to_wstring(lines));
    EXPECT_EQ(control->GetAxisLabel(2), lengthLabel(L"Z   "));
    ASSERT_TRUE(Scanner().CanSetBegin());
    EXPECT_TRUE(Item<QWidget>(*view, CViewSeriesScan::kBeginBoxId)->isEnabled());
    EXPECT_TRUE(Item<QWidget>(*view, CViewSeriesScan::kEndBoxId)->isEnabled());

    Scanner().SetScanMode(L"xt");
    queue->Drain();
    // Range and format are read again because both may change with the mode. The y label now
    // carries the length and the z label the lines, the reverse of the stack above.
    Scanner().GetZRangeLength(range);
    Scanner().GetScanFormat(pixels, lines);
    EXPECT_EQ(control->GetOrientation(), CLSeriesScanCtrlHelper::kDepth);
    EXPECT_EQ(control->GetAxisLabel(1), lengthLabel(L"Y   "));
    EXPECT_EQ(control->GetAxisLabel(2), L"Z   " + std::to_wstring(lines));
    // The boxes are compared with what the scanner allows, so the test does not fix whether a line
    // over time can have marks.
    EXPECT_EQ(Item<QWidget>(*view, CViewSeriesScan::kBeginBoxId)->isEnabled(), Scanner().CanSetBegin());
    EXPECT_EQ(Item<QWidget>(*view, CViewSeriesScan::kEndBoxId)->isEnabled(), Scanner().CanSetEnd());
}

// The series' length is known once both marks are set, and it is the marks' distance.
TEST_F(SeriesScanPanelTest, TheSeriesLengthIsTheMarksDistanceOnceBothAreSet) {
    double length = -1.0;
    EXPECT_FALSE(Scanner().GetSeriesLength(length));
    const LONG low = Scanner().GetZRangeLow();
    const LONG high = Scanner().GetZRangeHigh();
    // The marks are put at a quarter and at half of the range: for a range from 0 to 1000 at 250
    // and 500. With only the first one set the length has to remain unknown.
    Scanner().SetBeginMark(low + (high - low) / 4);
    EXPECT_FALSE(Scanner().GetSeriesLength(length));
    Scanner().SetEndMark(low + (high - low) / 2);
    ASSERT_TRUE(Scanner().GetSeriesLength(length));
    // The length is the signed difference, end minus begin, so its sign follows the order of the
    // marks.
    EXPECT_DOUBLE_EQ(length, Scanner().GetZPosition(Scanner().GetEndMark()) -
                                 Scanner().GetZPosition(Scanner().GetBeginMark()));
    // Guards against both marks converting to the same position, in which case the comparison
    // above would hold for 0 = 0.
    EXPECT_NE(length, 0.0);
}

TEST_F(SeriesScanPanelTest, TheKnobsHelpAreasFollowTheKnobs) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    auto* control = Item<CLSeriesScanCtrl>(*view, CViewSeriesScan::kControlId);
    ASSERT_NE(control, nullptr);
    // Finds a help region by its id and checks that it belongs to the control. A missing id is
    // reported with ADD_FAILURE, because the fatal assertions need a void function and this lambda
    // returns a rectangle.
    const auto area = [view, control](const wchar_t* id) {
        for (const SHelpRegion& region : view->GetHelpRegions())
            if (region.id == CString(id)) {
                EXPECT_EQ(region.window, platform::HandleOf(control));
                return QRect(ToQRect(region.rectangle));
            }
        ADD_FAILURE() << CString(id).ToUtf8();
        return QRect();
    };
    const auto knobs = [control] {
        RECT begin{}, scan{}, end{};
        control->GetPlaneRects(begin, scan, end);
        return std::array<QRect, 3>{ToQRect(begin), ToQRect(scan), ToQRect(end)};
    };
    const QRect before = area(L"__Slider_Control_Scan");
    EXPECT_EQ(before, knobs()[1]);
    EXPECT_FALSE(before.isEmpty());

    // The positioner moved elsewhere; a press on the control shows it where it now stands.
    Scanner().SetPosition(view->ControlHigh(), true);
    Knob(*view, CViewSeriesScan::kPositionKnob, CLSeriesScanCtrl::kDragStarted, 0);
    const auto now = knobs();
    EXPECT_NE(now[1], before);
    EXPECT_EQ(area(L"__Slider_Control_Begin"), now[0]);
    EXPECT_EQ(area(L"__Slider_Control_Scan"), now[1]);
    EXPECT_EQ(area(L"__Slider_Control_End"), now[2]);
}

TEST_F(SeriesScanPanelTest, TheCompensationSectionGrowsThePanelAndKeepsOnePointPerPosition) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    QWidget* frame = view->window();
    // The sizes are noted before the section opens, both to measure the growth by kExtraHeight and
    // to check that closing returns to exactly the same frame.
    const QSize frameSize = frame->size();
    const QSize viewSize = view->size();
    Scanner().SetZIntensityCompensationMode(2);
    Click(*view, CViewSeriesScan::kCompensationBoxId);
    EXPECT_EQ(frame->height(), frameSize.height() + CViewSeriesScan::kExtraHeight);
    EXPECT_EQ(view->height(), viewSize.height() + CViewSeriesScan::kExtraHeight);
    std::vector<UINT> shown{CViewSeriesScan::kMethodId, CViewSeriesScan::kPointListId};
    shown.insert(shown.end(), std::begin(CViewSeriesScan::kPointButtonIds),
                 std::end(CViewSeriesScan::kPointButtonIds));
    for (UINT id : shown)
        EXPECT_TRUE(Item<QWidget>(*view, id)->isVisible()) << id;
    Screenshot(*frame, "CViewSeriesScan-compensation");

    auto* points = Item<QListWidget>(*view, CViewSeriesScan::kPointListId);
    Click(*view, CViewSeriesScan::kPointButtonIds[0]);
    // The second click finds a point at the current position already, so the list stays at one
    // entry.
    Click(*view, CViewSeriesScan::kPointButtonIds[0]);
    EXPECT_EQ(points->count(), 1);
    Click(*view, CViewSeriesScan::kBeginBoxId);
    Click(*view, CViewSeriesScan::kEndBoxId);
    view->RefreshPointList();
    // The positioner has not moved in this test, so the marks share the point's position. The list
    // shows three entries, and each of them names both marks.
    ASSERT_EQ(points->count(), 3);
    for (int i = 0; i < points->count(); ++i)
        EXPECT_TRUE(points->item(i)->text().endsWith(" (Begin/End)"))
            << points->item(i)->text().toStdString();

    Click(*view, CViewSeriesScan::kCompensationBoxId);
    EXPECT_EQ(frame->size(), frameSize);
    for (UINT id : shown)
        EXPECT_FALSE(Item<QWidget>(*view, id)->isVisible()) << id;
    // Hiding the section is a matter of display only; the compensation mode set on the scanner
    // stays in force.
    EXPECT_EQ(Scanner().GetZIntensityCompensationMode(), 2);
}

TEST_F(SeriesScanPanelTest, AFailedMoveShowsItsErrorAndPublishesThePositionersRealState) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    const LONG real = Scanner().QueryZPositioner();
    const QString shown = Item<CColorEditCtrl>(*view, CViewSeriesScan::kFieldIds[0])->text();
    // Subscribes after the panel has opened, so that its list holds only what the failed move
    // publishes.
    ZStateCounter published;
    zGalvo->failMoves = true;
    Knob(*view, CViewSeriesScan::kPositionKnob, CLSeriesScanCtrl::kValueChanged, view->ControlLow() + 10);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().ownStyle, std::optional<UINT>(0x800));
    // Exactly one report is expected, and it carries the position from before the move. The other
    // views thereby get the true state and not the coordinate that was asked for.
    EXPECT_EQ(published.positions, std::vector<LONG>{real});
    EXPECT_EQ(Scanner().QueryZPositioner(), real);
    EXPECT_EQ(Item<CColorEditCtrl>(*view, CViewSeriesScan::kFieldIds[0])->text(), shown);
    EXPECT_TRUE(macro.empty());
}

} // namespace

// A z-wide drive of 200000 steps of 10 nm around 0 that reports its state with thresholds at half its
// travel and the current position as the relative one.
class ThresholdZDrive : public CDrvStageControllerSimulator {
public:
    static constexpr LONG kTravel = 100000;
    static constexpr double kStep = 1e-8;

    LONG GetMinPosition() override { return -kTravel; }
    LONG GetMaxPosition() override { return kTravel; }
    LONG SetPosition(LONG target, bool, bool) override { return m_position = target; }
    LONG GetPosition() override { return m_position; }
    // Despite its name the result is in metres: a step is 10 nm, so 25000 steps give 2.5e-4, which
    // the panel shows as 250.00 micrometres.
    double ControlToMicrons(LONG value, bool) override { return value * kStep; }
    // Rounds to the nearest step instead of truncating, so that a position converted to a length
    // and back is the same step even when the floating-point result falls slightly short.
    LONG MicronsToControl(double length, bool) override { return LONG(std::lround(length / kStep)); }
    void GetZWideStatus(SZPositionerInfo& status, bool) override {
        // The entries are the upper and lower end, the upper and lower threshold, the current
        // position and the relative one. The lengths computed below follow the same order.
        status.positions = {kTravel, -kTravel, kTravel / 2, -kTravel / 2, m_position, m_position};
        status.flags = {1, 1, 1, 1};
        for (size_t i = 0; i < status.positions.size(); ++i)
            status.lengths[i] = ControlToMicrons(status.positions[i], true);
        status.unit = GetUnitName();
        // The kind is 1 here and 2 for a galvo; the tests read it from the panel's record to be
        // sure which positioner is in use.
        status.kind = 1;
    }

private:
    // Starts at step 25000, inside the thresholds at plus and minus 50000, so that the first
    // display is not already a limited value.
    LONG m_position = kTravel / 4;
};

class InvertedStandDriver : public settings_testing::CPlainStandDriver {
public:
    bool GetStandModeFlag() override { return true; }
};

// The series panel on an inverted stand whose focus drive positions the stack.
class FocusDriveSeriesPanelTest : public SeriesScanPanelTest {
protected:
    // The galvos of the base fixture stay, and the stand with its drive is added beside them. Both
    // positioners exist, so SetUp has to choose between them.
    void AddDevices() override {
        SeriesScanPanelTest::AddDevices();
        auto* stand = Add<CMicroscopeStand>(root);
        stand->SetPhysicalDevice(Add<InvertedStandDriver>(root));
        drive = Add<ThresholdZDrive>(root);
        Add<CZDriveActuator>(stand)->SetPhysicalDevice(drive);
    }
    void SetUp() override {
        SeriesScanPanelTest::SetUp();
        // Selects the wide positioner, the focus drive. Without this line the series would go on
        // using the galvo and the record's kind would be 2.
        Scanner().SetZUseMode(CScanSettingsResponder::kZUseWide);
    }
    ThresholdZDrive* drive = nullptr;
};

TEST_F(FocusDriveSeriesPanelTest, TheRangeEndsAreKeptClearOfAndTheRelativePositionIsNegated) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    Screenshot(*view->window(), "CViewSeriesScan-focus-drive");
    ASSERT_EQ(view->GetRecord().kind, 1);
    // The control keeps 2000 steps clear of each end of the travel, one hundredth of the 200000
    // steps between the ends.
    EXPECT_EQ(view->ControlLow(), -98000);
    EXPECT_EQ(view->ControlHigh(), 98000);
    const QString position = Item<CColorEditCtrl>(*view, CViewSeriesScan::kFieldIds[0])->text();
    ASSERT_TRUE(position.startsWith("250.00 ")) << position.toStdString();
    // The drive reports its current position as the relative one, so both fields show the same
    // amount and differ only in the sign.
    EXPECT_EQ(Item<CColorEditCtrl>(*view, CViewSeriesScan::kFieldIds[1])->text(), "-" + position);
}

TEST_F(FocusDriveSeriesPanelTest, TheRelativePositionOfAFocusDriveCanBeTypedUnderThePointingHand) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    // The same point shows an arrow when a galvo positions the stack, because a galvo has no
    // relative position to type.
    const QPoint relative(view->height() - 65 + 15, 110);
    QMouseEvent move(QEvent::MouseMove, relative, view->mapToGlobal(relative), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(FocusDriveSeriesPanelTest, DragsAndTypedValuesStopAtTheThresholds) {
    CViewSeriesScan* view = OpenSeries();
    ASSERT_NE(view, nullptr);
    Knob(*view, CViewSeriesScan::kPositionKnob, CLSeriesScanCtrl::kDragStarted, 0);
    // The knob's coordinate runs against the position: its lowest is the range's top.
    Knob(*view, CViewSeriesScan::kPositionKnob, CLSeriesScanCtrl::kValueChanged, view->ControlLow());
    EXPECT_EQ(Scanner().QueryZPositioner(), ThresholdZDrive::kTravel / 2);
    Knob(*view, CViewSeriesScan::kPositionKnob, CLSeriesScanCtrl::kValueChanged, view->ControlHigh());
    EXPECT_EQ(Scanner().QueryZPositioner(), -ThresholdZDrive::kTravel / 2);
    Knob(*view, CLSeriesScanCtrl::kNoPlane, CLSeriesScanCtrl::kDragEnded, 0);

    Commit(*view, CViewSeriesScan::kFieldIds[0], "1e12");
    EXPECT_EQ(Scanner().QueryZPositioner(), ThresholdZDrive::kTravel / 2);
}

class ZoomPanelTest : public ScanPanelsTest {
protected:
    CViewZoom* OpenZoom() { return Open<CViewZoom>(kGuiActionZoom); }
    CModelScanner& Scanner() { return *app->GetScanner(); }
    // The scanner names its zoom limits by factor while the device values run the other way: the
    // smallest factor has the largest device value, which is the slider's upper end.
    LONG DevHigh() { return Scanner().GetZoomMin(); }
    double ZMax() { return Scanner().GetZoomValue(Scanner().GetZoomMax()); }
    // Divides in floating point and truncates only at the end. With a device value of 4095 and a
    // largest factor of 32 the factor 2 gives 255.9, hence position 255.
    int PositionOf(double factor) { return int(DevHigh() / ZMax() * factor); }
    static std::wstring ZoomLine(double factor) {
        wchar_t line[64];
        swprintf(line, 64, L"\tScanner.Zoom = %.1f", factor);
        return line;
    }
};

// The slider is linear in the factor with the largest at the bottom end; its marks stand at the
// factors 1, 8, 16, 24 and 32, the middle label at half the largest factor.
TEST_F(ZoomPanelTest, TheSliderIsLinearInTheFactorWithMarksAtWholeFactors) {
    CViewZoom* view = OpenZoom();
    ASSERT_NE(view, nullptr);
    Screenshot(*view->window(), "CViewZoom");
    auto* slider = Item<CScrollSlider>(*view, CViewZoom::kSliderId);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), Scanner().GetZoomMax());
    EXPECT_EQ(slider->maximum(), DevHigh());
    // The marks use an integer unit, unlike the slider position. For 4095 and 32 the unit is 127,
    // so the mark of 8 stands at 1016 while the factor 8 itself lies at 1023.
    const int unit = int(DevHigh() / LONG(ZMax()));
    EXPECT_EQ(slider->GetTicks(), (std::vector<int>{unit, 8 * unit, 16 * unit, 24 * unit, 32 * unit}));
    EXPECT_EQ(slider->value(), PositionOf(Scanner().GetZoomValue(Scanner().GetZoom())));
    QStringList labels;
    for (const QLabel* label : view->findChildren<QLabel*>())
        labels << label->text();
    // The format has no decimals and a width of at least two, so a largest factor of 32 gives the
    // label "16".
    EXPECT_TRUE(labels.contains(QString::asprintf("%2.f", ZMax() * 0.5))) << labels.join(',').toStdString();
}

// A zoom set elsewhere is reported from any thread and moves slider and field on the GUI thread.
TEST_F(ZoomPanelTest, AZoomReportedFromAWorkerMovesSliderAndField) {
    CViewZoom* view = OpenZoom();
    ASSERT_NE(view, nullptr);
    // The worker waits until the GUI thread took the message.
    std::thread worker([] { CLPublisher::PublishNew(new TM_SCN_ZoomDev(0, 2.0)); });
    EXPECT_TRUE(queue->WaitForMessage(std::chrono::seconds(10)));
    // The message is taken from the queue before the join. Joining first would block for good, as
    // the worker cannot end while its message waits for this thread.
    queue->Drain();
    worker.join();
    // The message carries the device value 0 beside the factor 2.0, so the slider can only be
    // right if the panel places it by the factor.
    EXPECT_EQ(Item<CScrollSlider>(*view, CViewZoom::kSliderId)->value(), PositionOf(2.0));
    EXPECT_EQ(Item<QLineEdit>(*view, CViewZoom::kValueId)->text(), "2.00");
    EXPECT_TRUE(macro.empty());
}

TEST_F(ZoomPanelTest, ADragIssuesUnrecordedCommandsAndRecordsItsEndOnce) {
    CViewZoom* view = OpenZoom();
    ASSERT_NE(view, nullptr);
    auto* slider = Item<CScrollSlider>(*view, CViewZoom::kSliderId);
    Drag(*slider, {PositionOf(3.0), PositionOf(4.0), PositionOf(5.0)});
    // The device works in whole steps, so 5.0 is reached only nearly. The factor is read back,
    // checked with a tolerance, and then used for the exact text of the record and the field.
    const double factor = Scanner().GetZoomValue(Scanner().GetZoom());
    EXPECT_NEAR(factor, 5.0, 0.05);
    EXPECT_EQ(macro, std::vector<std::wstring>{ZoomLine(factor)});
    EXPECT_EQ(Item<QLineEdit>(*view, CViewZoom::kValueId)->text(), QString::number(factor, 'f', 2));

    // A drag that ends on the zoom in force still records its end.
    macro.clear();
    Drag(*slider, {slider->value()});
    EXPECT_EQ(macro, std::vector<std::wstring>{ZoomLine(factor)});
}

// Typed values are clamped to the factor range; text that is no number restores the current factor.
TEST_F(ZoomPanelTest, TypedValuesAreClampedAndTextRestoresTheCurrentFactor) {
    CViewZoom* view = OpenZoom();
    ASSERT_NE(view, nullptr);
    auto* value = Item<QLineEdit>(*view, CViewZoom::kValueId);
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    // The cases build on each other. After 1e3 has set the largest factor, "abc" has to leave it
    // in place and bring its text back; -5 then goes to the smallest factor, committed by Escape.
    const struct {
        const char* typed;
        Qt::Key key;
        LONG device;
        QString shown;
    } cases[] = {
        {"1e3", Qt::Key_Return, Scanner().GetZoomMax(), QString::number(ZMax(), 'f', 2)},
        {"abc", Qt::Key_Return, Scanner().GetZoomMax(), QString::number(ZMax(), 'f', 2)},
        {"-5", Qt::Key_Escape, DevHigh(), QString::number(Scanner().GetZoomValue(DevHigh()), 'f', 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        value->setFocus();
        EXPECT_FALSE(value->isReadOnly());
        value->setText(c.typed);
        QTest::keyClick(value, c.key);
        EXPECT_EQ(Scanner().GetZoom(), c.device);
        EXPECT_EQ(value->text(), c.shown);
        EXPECT_TRUE(value->isReadOnly());
    }
    // Two of the three inputs were numbers, and only these became recorded commands.
    EXPECT_EQ(macro.size(), 2u);
}

TEST_F(ZoomPanelTest, ItsCloseButtonSendsItsNoticeAndTheActionDestroysIt) {
    CViewZoom* view = OpenZoom();
    ASSERT_NE(view, nullptr);
    SendNotify(view, view->GetCloseButton(), CViewZoom::kCloseButtonId, CLButton::CLBN_RELEASED);
    EXPECT_EQ(router->notices.back(), (std::pair<UINT, UINT>{CViewZoom::kPanelId, CViewZoom::kClosedCode}));
    EXPECT_FALSE(dispatcher.IsChecked(kGuiActionZoom, nullptr));
}

// The scale over the ranges a scanner may report, the degenerate ones included: no division by zero,
// positions within the slider and factors within the range.
TEST(ZoomScaleTest, MarksPositionsAndFactorsOverTheScannersRanges) {
    // The unit is 4095 / 32 = 127 in whole numbers, so the last mark is 32 * 127 = 4064. A factor
    // of 40 is limited to 32 and gives 4095. A largest factor of 0.5 has no marks, and a largest
    // factor of 0 gives the low end of the slider whatever is asked.
    const struct {
        SZoomScale scale;
        std::vector<int> ticks;
        double factor;
        int position;
    } cases[] = {
        {{4095, 127, 1.0, 32.0}, {127, 1016, 2032, 3048, 4064}, 2.0, 255},
        {{4095, 127, 1.0, 32.0}, {127, 1016, 2032, 3048, 4064}, 40.0, 4095},
        {{4095, 127, 0.2, 0.5}, {}, 0.5, 4095},
        {{4095, 127, 0.0, 0.0}, {}, 2.0, 127},
        {{0, 0, 0.0, 0.0}, {}, 2.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale.zMax);
        EXPECT_EQ(c.scale.Ticks(), c.ticks);
        EXPECT_EQ(c.scale.PositionOf(c.factor), c.position);
        // Converting the position back need not give the factor that was asked for, as in the
        // limited cases, but it must lie within the range.
        const double factor = c.scale.FactorAt(c.position);
        EXPECT_GE(factor, c.scale.zMin);
        EXPECT_LE(factor, c.scale.zMax);
    }
    EXPECT_DOUBLE_EQ((SZoomScale{4095, 127, 1.0, 32.0}).FactorAt(4095), 32.0);
}

class SpeedPanelTest : public ScanPanelsTest {
protected:
    CViewSpeed* OpenSpeed() { return Open<CViewSpeed>(kGuiActionSpeed); }
    CModelScanner& Scanner() { return *app->GetScanner(); }
    CDiscreteSpeedArray Speeds() {
        CDiscreteSpeedArray speeds;
        Scanner().GetScanSpeeds(speeds);
        return speeds;
    }
    static QStringList Entries(const QComboBox& combo) {
        QStringList entries;
        for (int i = 0; i < combo.count(); ++i)
            entries << combo.itemText(i);
        return entries;
    }
    QStringList DiscreteEntries() {
        QStringList entries;
        // A discrete speed's id is the speed itself in hertz, which makes it the text of its entry
        // as well.
        for (const CDiscreteSpeed& speed : Speeds())
            entries << QString::number(speed.id) + " Hz";
        return entries;
    }
    // The speed set as automation sets it, then its report from a worker thread.
    void SetSpeedElsewhere(LONG speed) {
        Scanner().SetScanSpeed(speed);
        // The message carries no speed, so the panel has to ask the scanner, which therefore must
        // hold the new speed before the message is published.
        std::thread worker([] { CLPublisher::PublishNew(new TM_HW_Speed); });
        EXPECT_TRUE(queue->WaitForMessage(std::chrono::seconds(10)));
        queue->Drain();
        worker.join();
    }
};

// A speed that is none of the discrete ones is the one entry after them; the next such speed replaces
// it, a discrete one selects its own entry. The panel shows the speed the scanner reports, also one set
// elsewhere.
TEST_F(SpeedPanelTest, ASpeedSetElsewhereShowsAsTheOneEntryAfterTheDiscreteSpeeds) {
    ASSERT_FALSE(Speeds().empty());
    // Set before the panel opens, so that the extra entry has to be there from the start and not
    // only after a report.
    Scanner().SetScanSpeed(550);
    CViewSpeed* view = OpenSpeed();
    ASSERT_NE(view, nullptr);
    Screenshot(*view->window(), "CViewSpeed");
    auto* combo = Item<QComboBox>(*view, CViewSpeed::kComboId);
    auto* slider = Item<CScrollSlider>(*view, CViewSpeed::kSliderId);
    auto* edit = Item<QLineEdit>(*view, CViewSpeed::kEditId);
    ASSERT_TRUE(combo && slider && edit);
    EXPECT_EQ(Item<QLabel>(*view, CViewSpeed::kUnitId)->text(), "Hz");
    EXPECT_EQ(slider->minimum(), 100);
    EXPECT_EQ(slider->maximum(), 1000);
    EXPECT_EQ(Entries(*combo), DiscreteEntries() << "550 Hz");
    EXPECT_EQ(combo->currentIndex(), combo->count() - 1);

    const LONG discrete = Speeds().front().id;
    // The 650 replaces the 550 of the opening. The discrete speed selects its own entry at index 0
    // but leaves the 650 in the list, and the 720 then replaces that. The index equal to the
    // number of discrete speeds is the extra entry.
    const struct {
        LONG speed;
        QString last;
        int selected;
    } reports[] = {{650, "650 Hz", int(Speeds().size())},
                   {discrete, "650 Hz", 0},
                   {720, "720 Hz", int(Speeds().size())}};
    for (const auto& report : reports) {
        SCOPED_TRACE(report.speed);
        SetSpeedElsewhere(report.speed);
        EXPECT_EQ(Entries(*combo), DiscreteEntries() << report.last);
        EXPECT_EQ(combo->currentIndex(), report.selected);
        EXPECT_EQ(edit->text(), QString::number(report.speed));
        EXPECT_EQ(slider->value(), report.speed);
    }
    EXPECT_TRUE(macro.empty());
}

// Typed speeds are clamped to the range; letters, 0 and numbers below it set the lowest speed, also
// numbers too long for a 32-bit value set the highest.
TEST_F(SpeedPanelTest, TypedSpeedsAreClampedAndLettersSetTheLowest) {
    CViewSpeed* view = OpenSpeed();
    ASSERT_NE(view, nullptr);
    auto* edit = Item<QLineEdit>(*view, CViewSpeed::kEditId);
    auto* slider = Item<CScrollSlider>(*view, CViewSpeed::kSliderId);
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    // The last two inputs do not fit into 32 bits. Cut to 32 bits, -4294966796 would become 500, a
    // valid speed, so the expected 100 shows that the number is limited before it is narrowed.
    const struct {
        const char* typed;
        LONG speed;
    } cases[] = {{"abc", 100},   {"500", 500},          {"0", 100},          {"50", 100},
                 {"5000", 1000}, {"99999999999", 1000}, {"-4294966796", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setFocus();
        edit->setText(c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(Scanner().GetScanSpeed(), c.speed);
        EXPECT_EQ(edit->text(), QString::number(c.speed));
        EXPECT_EQ(slider->value(), c.speed);
    }
    // Speeds set from this panel leave no macro line, in contrast to the zoom and z position
    // panels.
    EXPECT_TRUE(macro.empty());
}

// A discrete entry sets its speed, the extra entry the speed the panel holds; a drag sets every position.
TEST_F(SpeedPanelTest, TheComboAndTheSliderSetTheSpeedDirectly) {
    Scanner().SetScanSpeed(550);
    CViewSpeed* view = OpenSpeed();
    ASSERT_NE(view, nullptr);
    auto* combo = Item<QComboBox>(*view, CViewSpeed::kComboId);
    auto* edit = Item<QLineEdit>(*view, CViewSpeed::kEditId);
    const LONG discrete = Speeds().back().id;
    // The first choice is the last discrete speed. The extra entry chosen after it still reads 550
    // Hz, yet the speed stays at the discrete one, because that is what the panel holds by then.
    const struct {
        int index;
        LONG speed;
    } choices[] = {{combo->count() - 2, discrete}, {combo->count() - 1, discrete}};
    for (const auto& choice : choices) {
        combo->setCurrentIndex(choice.index);
        emit combo->activated(choice.index);
        EXPECT_EQ(Scanner().GetScanSpeed(), choice.speed);
        EXPECT_EQ(edit->text(), QString::number(choice.speed));
    }
    // The drag passes through 300 and 400 and ends at 450; the scanner and the field have to agree
    // on the last position.
    Drag(*Item<CScrollSlider>(*view, CViewSpeed::kSliderId), {300, 400, 450});
    EXPECT_EQ(Scanner().GetScanSpeed(), 450);
    EXPECT_EQ(edit->text(), "450");
    EXPECT_TRUE(macro.empty());
}

TEST_F(SpeedPanelTest, ItsCloseButtonSendsItsNoticeAndTheActionDestroysIt) {
    CViewSpeed* view = OpenSpeed();
    ASSERT_NE(view, nullptr);
    SendNotify(view, view->GetCloseButton(), CViewSpeed::kCloseButtonId, CLButton::CLBN_RELEASED);
    EXPECT_EQ(router->notices.back(), (std::pair<UINT, UINT>{CViewSpeed::kPanelId, CViewSpeed::kClosedCode}));
    EXPECT_FALSE(dispatcher.IsChecked(kGuiActionSpeed, nullptr));
}

class ZPosPanelTest : public ScanPanelsTest {
protected:
    void SetUp() override {
        ScanPanelsTest::SetUp();
        Scanner().SetScanMode(L"xyz");
        // The change of mode is handled before a test opens the panel, so that no late message
        // about it can alter the panel under test.
        queue->Drain();
    }
    CModelScanner& Scanner() { return *app->GetScanner(); }
    CViewZPos* OpenZPos() { return Open<CViewZPos>(kGuiActionZPos); }
    // The same scale the panel should use, built from the range the scanner reports, so the tests
    // hold for whatever range the simulated galvo has.
    SZPosScale Scale() { return SZPosScale::Of(Scanner().GetZRangeLow(), Scanner().GetZRangeHigh()); }
    QString Shown(double physical) {
        const SConvertedValue shown =
            CValueFormatHelper::ConvertLength(physical, Scanner().GetZPositionUnit(), L"µm");
        return QString::asprintf("%.2f ", shown.value) + QString::fromStdWString(shown.unit.Str());
    }
    QString Text(LONG device, bool convert = true) { return Shown(Scanner().GetZPosition(device, convert)); }
    // The labels are told apart by their top edge. The first one at that height is taken, and an
    // empty text comes back if there is none.
    static QString Label(QWidget& view, int top) {
        for (const QLabel* label : view.findChildren<QLabel*>())
            if (label->geometry().top() == top)
                return label->text();
        return QString();
    }
    static QString Current(QWidget& view) { return Label(view, CViewZPos::kCurrentRect.top); }
    static void DoubleClick(QWidget& view, QPoint at) {
        QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    }
    static std::wstring PositionLine(double value) {
        wchar_t line[64];
        swprintf(line, 64, L"\tScanner.Position = %f", value);
        return line;
    }
};

// The largest position sits at the top of the slider; the labels show the range's ends and the current
// position; the frame's title follows the scan mode.
TEST_F(ZPosPanelTest, ItOpensFromItsButtonWithTheLargestPositionOnTopAndTitledByTheScanMode) {
    CViewZPos* view = OpenZPos();
    ASSERT_NE(view, nullptr);
    Screenshot(*view, "CViewZPos");
    const SZPosScale scale = Scale();
    auto* slider = Item<CScrollSlider>(*view, CViewZPos::kSliderId);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), scale.SliderMin());
    EXPECT_EQ(slider->maximum(), scale.SliderMax());
    EXPECT_EQ(slider->value(), scale.PositionOf(Scanner().QueryZPositioner()));
    // The slider's minimum is its upper end, so the largest device position belongs to it. The
    // label at height 15 shows that position and the one at 180 the smallest.
    EXPECT_EQ(scale.DeviceAt(slider->minimum()), scale.devMax);
    EXPECT_EQ(Label(*view, 15), Text(scale.devMax));
    EXPECT_EQ(Label(*view, 180), Text(scale.devMin));
    EXPECT_EQ(Current(*view), Text(Scanner().QueryZPositioner()));
    EXPECT_EQ(view->window()->windowTitle(), "Z-Position");
    Scanner().SetScanMode(L"xt");
    // The title changes through the queue, while the panel stays open.
    queue->Drain();
    EXPECT_EQ(view->window()->windowTitle(), "Y-Position");
}

TEST(ZPosTitleTest, TheScanModeNamesTheFrame) {
    // The modes that go on after "xy" give the z title, those with z or t in second place the y
    // title. The plain "xy" and an empty mode have no axis to position and get the neutral title.
    const struct {
        const wchar_t* mode;
        const char* title;
    } cases[] = {{L"xyz", "Z-Position"}, {L"xyzt", "Z-Position"}, {L"xyt", "Z-Position"},
                 {L"xzy", "Y-Position"}, {L"xt", "Y-Position"},   {L"xzt", "Y-Position"},
                 {L"xy", "Positioning"}, {L"", "Positioning"}};
    for (const auto& c : cases)
        EXPECT_EQ(CViewZPos::TitleForScanMode(c.mode), c.title) << CString(c.mode).ToUtf8();
}

// The slider moves in single device units below a range of a million and in thousands from there; its
// marks and page are a tenth of its span, rounded half up.
TEST(ZPosScaleTest, TheRangeGivesDivisorTicksAndAnInvertedScale) {
    // The derived type only makes the protected SetSliderRange callable here; no panel is created.
    struct SliderRange : CPanelView {
        using CPanelView::SetSliderRange;
    };
    // This test has no fixture, and creating a widget without an application object would abort
    // the program.
    platform::testing::EnsureWidgetsApplication();
    // A span of 95 gives 9.5 and hence 10 marks' distance, 94 gives 9. At a span of 1000000 the
    // divisor becomes 1000, leaving 1000 slider steps and a distance of 100. The range from
    // -500000 shows that the span counts and not the largest value. A range of one point has a
    // distance of 0.
    const struct {
        LONG devMin, devMax, divisor;
        int ticks;
    } cases[] = {{0, 95, 1, 10},
                 {0, 94, 1, 9},
                 {0, 999999, 1, 100000},
                 {0, 1000000, 1000, 100},
                 {-500000, 500000, 1000, 100},
                 {7, 7, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devMax);
        const SZPosScale scale = SZPosScale::Of(c.devMin, c.devMax);
        EXPECT_EQ(scale.divisor, c.divisor);
        CScrollSlider slider(Qt::Vertical);
        SliderRange::SetSliderRange(slider, scale.SliderMin(), scale.SliderMax());
        EXPECT_EQ(slider.tickInterval(), c.ticks);
        // A slider pages by one at least.
        EXPECT_EQ(slider.pageStep(), std::max(c.ticks, 1));
        EXPECT_EQ(scale.PositionOf(c.devMax), slider.minimum());
        EXPECT_EQ(scale.PositionOf(c.devMin), slider.maximum());
        EXPECT_EQ(scale.DeviceAt(slider.minimum()), c.devMax);
        // Moving the thumb down lowers the position.
        if (c.devMax > c.devMin) {
            // One step below the top must already be a lower position. A range of a single point
            // is left out because it has no lower one.
            EXPECT_LT(scale.DeviceAt(slider.minimum() + 1), c.devMax);
        }
    }
}

TEST(ZPosDialogValueTest, MetresAndNanometresShowAsMicrometres) {
    const struct {
        double physical;
        const wchar_t* unit;
        double value, factor;
        const wchar_t* shown;
    } cases[] = {{1500.0, L"nm", 1.5, 0.001, L"µm"},
                 {2e-6, L"m", 2.0, 1e6, L"µm"},
                 {3.0, L"µm", 3.0, 1.0, L"µm"},
                 {-40.0, L"nm", -0.04, 0.001, L"µm"}};
    for (const auto& c : cases) {
        const SConvertedValue shown = CViewZPos::DialogValue(c.physical, c.unit);
        EXPECT_NEAR(shown.value, c.value, 1e-9);
        // The factor is what the physical value was multiplied by: 1500 nm * 0.001 = 1.5 and 2e-6
        // m * 1e6 = 2. It allows a typed value to be turned back into the scanner's unit.
        EXPECT_DOUBLE_EQ(shown.factor, c.factor);
        EXPECT_EQ(shown.unit, c.shown);
    }
}

TEST_F(ZPosPanelTest, ADragIssuesUnrecordedCommandsAndRecordsItsEndOnce) {
    CViewZPos* view = OpenZPos();
    ASSERT_NE(view, nullptr);
    const SZPosScale scale = Scale();
    auto* slider = Item<CScrollSlider>(*view, CViewZPos::kSliderId);
    const int start = slider->value();
    // A tenth of the slider's span, but at least 1, so that a very short range still produces real
    // moves.
    const int step = std::max(1, (slider->maximum() - slider->minimum()) / 10);
    // The drag goes wherever there is room for three steps. On a slider from 0 to 100 with a step
    // of 10 a start at 50 ends at 20, while a start at 20 is too close to the minimum and ends at
    // 50.
    const int end = start > slider->minimum() + 3 * step ? start - 3 * step : start + 3 * step;
    const int direction = end < start ? -1 : 1;
    Drag(*slider, {start + direction * step, start + direction * 2 * step, end});
    const LONG device = scale.DeviceAt(end);
    EXPECT_EQ(Scanner().QueryZPositioner(), device);
    EXPECT_EQ(macro, std::vector<std::wstring>{PositionLine(Scanner().GetZPosition(device))});
    EXPECT_EQ(Current(*view), Text(device));

    macro.clear();
    Drag(*slider, {slider->value()});
    // Ending on the position already in force still records the end, so each finished drag leaves
    // one line.
    EXPECT_EQ(macro, std::vector<std::wstring>{PositionLine(Scanner().GetZPosition(device))});
}

// The value dialog opens only on the current position; the position it shows again does nothing, another
// one within the range moves there.
TEST_F(ZPosPanelTest, ATypedPositionMovesAndTheCurrentOneDoesNothing) {
    CViewZPos* view = OpenZPos();
    ASSERT_NE(view, nullptr);
    const SZPosScale scale = Scale();
    // A quarter of the range is the goal, and the assertion below makes sure that the positioner
    // is not there already, which would hide a missing move.
    const LONG target = scale.devMin + (scale.devMax - scale.devMin) / 4;
    const SConvertedValue typed =
        CViewZPos::DialogValue(Scanner().GetZPosition(target), Scanner().GetZPositionUnit());
    const LONG before = Scanner().QueryZPositioner();
    ASSERT_NE(before, target);
    using Driver = platform::testing::DialogDriver;
    Driver dialogs;
    // Two handlers are queued, one for each time the dialog opens. The first accepts the value as
    // shown, the second types the target.
    dialogs.Next([&](QDialog& dialog) {
        Driver::Screenshot(static_cast<QWidget&>(dialog), PANELS_SCAN_ARTIFACT_DIR, "CViewZPos-value.png");
        EXPECT_EQ(Driver::Text(dialog, CDlgEditValues::kItemUnit), "µm");
        Driver::Click(dialog, IDOK);
    });
    dialogs.Next([&](QDialog& dialog) {
        Driver::Type(dialog, CDlgEditValues::kItemValue, QString::number(typed.value, 'f', 2));
        Driver::Click(dialog, IDOK);
    });
    // This point lies outside the current position's label, so no dialog opens and both handlers
    // remain queued.
    DoubleClick(*view, QPoint(20, 200));
    EXPECT_TRUE(dialogs.Asked().empty());
    const QPoint onCurrent((CViewZPos::kCurrentRect.left + CViewZPos::kCurrentRect.right) / 2,
                           (CViewZPos::kCurrentRect.top + CViewZPos::kCurrentRect.bottom) / 2);
    DoubleClick(*view, onCurrent);
    EXPECT_EQ(Scanner().QueryZPositioner(), before);
    EXPECT_TRUE(macro.empty());

    DoubleClick(*view, onCurrent);
    EXPECT_EQ(dialogs.Asked().size(), 2u);
    const LONG moved = Scanner().QueryZPositioner();
    // The value was typed with two decimals in micrometres, so the device position can miss the
    // target slightly. Two steps or a thousandth of the range are allowed, whichever is more.
    EXPECT_NEAR(double(moved), double(target), std::max(2.0, (scale.devMax - scale.devMin) / 1000.0));
    EXPECT_EQ(macro.size(), 1u);
    EXPECT_EQ(Current(*view), Text(moved));
    EXPECT_EQ(Item<CScrollSlider>(*view, CViewZPos::kSliderId)->value(), scale.PositionOf(moved));
}

// The drive's and the series panel's reports move label and slider; the series record's flag picks the
// position and its conversion.
TEST_F(ZPosPanelTest, TheDrivesAndTheSeriesPanelsReportsMoveLabelAndSlider) {
    CViewZPos* view = OpenZPos();
    ASSERT_NE(view, nullptr);
    const SZPosScale scale = Scale();
    auto* slider = Item<CScrollSlider>(*view, CViewZPos::kSliderId);
    const LONG quarter = scale.devMin + (scale.devMax - scale.devMin) / 4;
    const LONG half = scale.devMin + (scale.devMax - scale.devMin) / 2;
    std::thread worker([quarter] {
        // The two values in this message do not belong together on purpose: the slider has to
        // follow the reached device position and the label the physical one, 12.5e-6.
        auto* drive = new TM_HW_ZDrivePosition;
        drive->SetPosition(12.5e-6);
        drive->SetReachedPosition(quarter);
        CLPublisher::PublishNew(drive);
    });
    EXPECT_TRUE(queue->WaitForMessage(std::chrono::seconds(10)));
    queue->Drain();
    worker.join();
    EXPECT_EQ(slider->value(), scale.PositionOf(quarter));
    EXPECT_EQ(Current(*view), Shown(12.5e-6));

    // With the flag set the panel shows index 4 with the conversion, without it index 5
    // unconverted. The two positions differ, so taking the wrong index would be noticed.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first);
        auto* series = new TM_HW_MicZPosChanged;
        series->info.flags[0] = first ? 1 : 0;
        series->info.positions[4] = quarter;
        series->info.positions[5] = half;
        CLPublisher::PublishNew(series);
        queue->Drain();
        const LONG shown = first ? quarter : half;
        EXPECT_EQ(slider->value(), scale.PositionOf(shown));
        EXPECT_EQ(Current(*view), Text(shown, first));
    }

    // This message is sent without a position, so the panel has to ask the scanner for the current
    // one and drops the values shown from the series report.
    CLPublisher::PublishNew(new TM_HW_ActuatorPosition);
    queue->Drain();
    EXPECT_EQ(slider->value(), scale.PositionOf(Scanner().QueryZPositioner()));
    EXPECT_EQ(Current(*view), Text(Scanner().QueryZPositioner()));
    EXPECT_TRUE(macro.empty());
}

TEST_F(ZPosPanelTest, ItsCloseButtonSendsItsNoticeAndTheActionDestroysIt) {
    CViewZPos* view = OpenZPos();
    ASSERT_NE(view, nullptr);
    SendNotify(view, view->GetCloseButton(), CViewZPos::kCloseButtonId, CLButton::CLBN_RELEASED);
    EXPECT_EQ(router->notices.back(), (std::pair<UINT, UINT>{CViewZPos::kPanelId, CViewZPos::kClosedCode}));
    EXPECT_FALSE(dispatcher.IsChecked(kGuiActionZPos, nullptr));
}

class XTReplicationsPanelTest : public ScanPanelsTest {
protected:
    void SetUp() override {
        ScanPanelsTest::SetUp();
        // The mode decides which panel the replications button opens, so it is set before any test
        // latches the button.
        app->GetScanner()->SetScanMode(L"xt");
        // The lines per page as typed.
        app->GetScanner()->EnableMaxXTLines(false);
    }
    CViewXTReplications* OpenXT() { return Open<CViewXTReplications>(kGuiActionTPeriode); }
    static CLAdvancedEditCtrl* Field(QWidget& view, UINT id) { return Item<CLAdvancedEditCtrl>(view, id); }
    static void Press(CViewXTReplications& view, UINT button) {
        SendNotify(&view, &view, button, CLButton::CLBN_RELEASED);
    }
    // The scanner delivers the whole line timing at once; period, pages and complete time are
    // dropped.
    void Lines(LONG& lines, LONG& linesPerPage) const {
        SYSTEMTIME period{}, complete{};
        LONG pages = 0;
        app->GetScanner()->GetLinePeriod(period, lines, linesPerPage, pages, complete);
    }
};

TEST_F(XTReplicationsPanelTest, ResetAndApplyAreLabelledInTheMiddleOfTheirButtons) {
    CViewXTReplications* view = OpenXT();
    ASSERT_NE(view, nullptr);
    ExpectLabelsCentredInTheirButtons(*view, {CViewXTReplications::kResetId, CViewXTReplications::kApplyId});
}

// The line-time mode opens the xt panel through the replications button; Apply fits the lines to pages.
TEST_F(XTReplicationsPanelTest, ItOpensInLineModeAndApplyFitsTheLinesToWholePages) {
    CViewXTReplications* view = OpenXT();
    ASSERT_NE(view, nullptr);
    Screenshot(*view, "CViewXTReplications");
    EXPECT_FALSE(Field(*view, CViewXTReplications::kDeltaTId)->IsActive());
    EXPECT_FALSE(Field(*view, CViewXTReplications::kPagesId)->IsActive());
    // The complete time follows the lines: its fields are display only.
    EXPECT_FALSE(Field(*view, CViewXTReplications::kCompleteIds[0])->IsActive());
    // Choosing the lines as the computed quantity swaps the two: the complete time becomes
    // editable and the lines turn into display only.
    Click(*view, CViewXTReplications::kLinesRadioId);
    EXPECT_TRUE(Field(*view, CViewXTReplications::kCompleteIds[0])->IsActive());
    EXPECT_FALSE(Field(*view, CViewXTReplications::kLinesId)->IsActive());
    // Goes back to computing the complete time, because only then are the lines typed below taken
    // as input.
    Click(*view, CViewXTReplications::kCompleteRadioId);

    Field(*view, CViewXTReplications::kLinesId)->setText("1000");
    Field(*view, CViewXTReplications::kLinesPerPageId)->setText("300");
    Press(*view, CViewXTReplications::kApplyId);
    // 1000 lines at 300 a page need 3.33 pages. That is rounded up to 4, and the lines grow to 4 *
    // 300 = 1200, in the field as well as in the scanner.
    EXPECT_EQ(Field(*view, CViewXTReplications::kPagesId)->text(), "4");
    EXPECT_EQ(Field(*view, CViewXTReplications::kLinesId)->text(), "1200");
    LONG lines = 0, linesPerPage = 0;
    Lines(lines, linesPerPage);
    EXPECT_EQ(lines, 1200);
    EXPECT_EQ(linesPerPage, 300);
}

TEST_F(XTReplicationsPanelTest, AnEmptyLinesFieldReadsZeroAndTheScannerTakesOneLine) {
    CViewXTReplications* view = OpenXT();
    ASSERT_NE(view, nullptr);
    Field(*view, CViewXTReplications::kLinesId)->setText("");
    Press(*view, CViewXTReplications::kApplyId);
    LONG lines = 0, linesPerPage = 0;
    Lines(lines, linesPerPage);
    // No fixed number is expected: the lines have to equal the lines per page, and the field has
    // to show what the scanner took instead of staying empty.
    EXPECT_EQ(lines, linesPerPage);
    EXPECT_EQ(Field(*view, CViewXTReplications::kLinesId)->text(), QString::number(lines));
}

TEST_F(XTReplicationsPanelTest, ResetRestoresTheOpeningTimingAndClosingApplies) {
    LONG opened = 0, openedPerPage = 0;
    // Read before the panel opens, as this is the timing that Reset has to bring back.
    Lines(opened, openedPerPage);
    CViewXTReplications* view = OpenXT();
    ASSERT_NE(view, nullptr);
    // Both counts are whole pages of 100 lines, so the rounding to pages leaves them alone. Two
    // are applied, so that Reset can be told from a step back to the one before.
    for (const char* count : {"700", "900"}) {
        Field(*view, CViewXTReplications::kLinesId)->setText(count);
        Field(*view, CViewXTReplications::kLinesPerPageId)->setText("100");
        Press(*view, CViewXTReplications::kApplyId);
    }
    LONG lines = 0, linesPerPage = 0;
    Lines(lines, linesPerPage);
    EXPECT_EQ(lines, 900);
    Press(*view, CViewXTReplications::kResetId);
    Lines(lines, linesPerPage);
    EXPECT_EQ(lines, opened);
    EXPECT_EQ(linesPerPage, openedPerPage);

    QPointer<QWidget> frame = view->window();
    // Typed without Apply; the scanner holds the 400 lines afterwards only because closing applies
    // the fields.
    Field(*view, CViewXTReplications::kLinesId)->setText("400");
    Field(*view, CViewXTReplications::kLinesPerPageId)->setText("100");
    Press(*view, CViewXTReplications::kCloseButtonId);
    Lines(lines, linesPerPage);
    EXPECT_EQ(lines, 400);
    EXPECT_EQ(router->notices.back(),
              (std::pair<UINT, UINT>{CViewXTReplications::kPanelId, CViewXTReplications::kClosedCode}));
    EXPECT_TRUE(frame.isNull());
}

// The box asks for the most lines as a recorded command and locks the lines per page.
TEST_F(XTReplicationsPanelTest, TheMaximizeBoxIsARecordedCommandThatLocksTheLinesPerPage) {
    CViewXTReplications* view = OpenXT();
    ASSERT_NE(view, nullptr);
    // The state is read first, so the test asks for the opposite of whatever was in force and
    // builds the expected line to match.
    const bool before = app->GetScanner()->IsMaxXTLinesEnabled();
    // On its box: the text is shorter than the control.
    QTest::mouseClick(Item<QCheckBox>(*view, CViewXTReplications::kMaximizeId), Qt::LeftButton, {},
                      QPoint(6, 10));
    EXPECT_EQ(app->GetScanner()->IsMaxXTLinesEnabled(), !before);
    EXPECT_EQ(LastMacro(), before ? L"\tScanner.EnableMaxXTLines False" : L"\tScanner.EnableMaxXTLines True");
    // The field is editable exactly when the box was set before the click and is now cleared; with
    // the box newly set it is locked.
    EXPECT_EQ(Field(*view, CViewXTReplications::kLinesPerPageId)->IsActive(), before);
}

TEST_F(ScanPanelsTest, TheTimeDimensionStandsWhereTheScanModePutsIt) {
    // The index is not simply the letter's place in the mode: xt gives 1, while xyt gives 3 and
    // xyzt 4. A mode without time gives -1.
    const struct {
        const wchar_t* mode;
        LONG index;
    } cases[] = {{L"xyz", -1}, {L"xt", 1}, {L"xyt", 3}, {L"xyzt", 4}};
    for (const auto& c : cases) {
        app->GetScanner()->SetScanMode(c.mode);
        EXPECT_EQ(app->GetScanner()->GetTimeDimensionIndex(), c.index) << CString(c.mode).ToUtf8();
    }
}
