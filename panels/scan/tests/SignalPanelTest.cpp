// The signal panel over two recording detection units on the simulated instrument, opened through its
// button's GUI action; its commands are recorded as macro lines.

#include "panels/scan/ViewSignal.h"
#include "panels/scan/ViewSignalExtDyn.h"

#include "automation/ModelApplication.h"
#include "commands/actions/GuiActionRows.h"
#include "commands/actions/PanelActions.h"
#include "commands/core/CommandManager.h"
#include "controls/Button.h"
#include "controls/ScrollSlider.h"
#include "controls/bars/EditCtrls.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/tests/TestDetectors.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "scanning/engine/ScanEngineMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Fixture shared by the tests of both panels. AddDevices builds two detection units with recording
// drivers, SetUp initialises the scanner and empties the drivers' call lists, and a test then
// opens a panel with Open and works its widgets. Results are read from three places: the widgets,
// the drivers' fields and calls, and the recorded macro lines. Sliders run upside down throughout:
// position = maximum - device value.
class SignalPanelTest : public PanelsOnInstrumentTest {
protected:
    // The instrument's own two units come first: the test's units are columns 3 and 4.
    static constexpr int kFirst = 3, kSecond = 4;

    void AddDevices() override {
        // One object serves both as the physical device behind scanCtrl and as the fixture's
        // controller, so a test that changes limited->maxChannels changes what the scanner reports
        // as its channel limit.
        limited = Add<CLimitedScanCtrl>(root);
        scanCtrl->SetPhysicalDevice(limited);
        controller = limited;
        // The order matters: a unit's column follows from the order in which it is added, and
        // drivers is filled in the same order, so drivers[0] belongs to column 3 and drivers[1] to
        // column 4.
        for (int column : {kFirst, kSecond}) {
            auto* driver = Add<CTestDetectorDriver>(root);
            driver->m_channel = column;
            // A gain range of 300 device values and more shows one decimal, one below none.
            driver->m_hvDevMax = column == kFirst ? 300 : 299;
            Add<CDetectionUnit>(scanCtrl)->SetPhysicalDevice(driver);
            drivers.push_back(driver);
        }
    }
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        app->GetScanner()->Initialize();
        // Drops whatever the drivers recorded during set-up, so that Calls returns only what the
        // test itself caused.
        for (CTestDetectorDriver* driver : drivers)
            driver->m_calls.clear();
    }
    // Opens a panel the way its button does and returns the view held by the action's descriptor.
    // The result is null when the action is missing or of another class, has no descriptor, or
    // holds a view that is not a View, so callers assert on it before use. The test does not own
    // the view: closing the panel destroys it.
    template <class View = CViewSignal> View* Open(UINT id = kGuiActionSignal) {
        Send(id, kButtonLatched);
        auto* action =
            dynamic_cast<CGUIActionClosingPanel*>(dispatcher.GetCommandManager()->FindAnyAction(id));
        QWidget* view = action && action->GetDescriptor() ? action->GetDescriptor()->GetView() : nullptr;
        return dynamic_cast<View*>(view);
    }
    // Takes a plain QWidget and computes the control id from the column; gain true picks the gain
    // control, false the offset control. The extended-dynamics panel uses the same ids, so these
    // helpers work on both views.
    static CScrollSlider* Slider(QWidget& view, int column, bool gain) {
        return Item<CScrollSlider>(view, CViewSignal::SliderId(column, gain));
    }
    static CColorEditCtrl* Edit(QWidget& view, int column, bool gain) {
        return Item<CColorEditCtrl>(view, CViewSignal::EditId(column, gain));
    }
    static QCheckBox* Active(QWidget& view, int column) {
        return Item<QCheckBox>(view, CViewSignal::kFirstActiveId + UINT(column));
    }
    // Returns, in order, the recorded calls of one unit that begin with the given text; rfind with
    // position 0 is a prefix test. The column must be kFirst or kSecond, since column - kFirst
    // indexes drivers.
    std::vector<std::string> Calls(int column, const char* what) const {
        std::vector<std::string> calls;
        for (const std::string& call : drivers[size_t(column - kFirst)]->m_calls)
            if (call.rfind(what, 0) == 0)
                calls.push_back(call);
        return calls;
    }
    // Enters a value as a user would and commits it with the key. The window has to be active
    // first, because a line edit gets keyboard focus only in an active window. The assertion
    // leaves only this helper, not the calling test, which is also why it returns void.
    void Type(CViewSignal& view, QLineEdit& edit, const QString& text, Qt::Key key = Qt::Key_Return) {
        view.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.window()));
        edit.setFocus();
        edit.setText(text);
        QTest::keyClick(&edit, key);
    }

    // Plain pointers to devices created through Add; the fixture does not delete them itself.
    CLimitedScanCtrl* limited = nullptr;
    std::vector<CTestDetectorDriver*> drivers;
};

TEST_F(SignalPanelTest, ItOpensFromItsButtonWithAColumnPerUnitAndItsDecimalsByTheGainRange) {
    CViewSignal* view = Open();
    ASSERT_NE(view, nullptr);
    // QPixmap::save does not create directories, so the folder has to exist before the picture is
    // written.
    QDir().mkpath(PANELS_SCAN_ARTIFACT_DIR);
    view->grab().save(QString(PANELS_SCAN_ARTIFACT_DIR) + "/CViewSignal.png");
    // Four columns of 130 pixels and 50 more: the instrument's own two units and the test's two,
    // 570 in all.
    EXPECT_EQ(view->window()->width(), 4 * 130 + 50);
    for (int column : {kFirst, kSecond}) {
        SCOPED_TRACE(column);
        // An assertion, because the lines below dereference the slider.
        ASSERT_NE(Slider(*view, column, true), nullptr);
        EXPECT_TRUE(Slider(*view, column, true)->isEnabled());
        EXPECT_EQ(Slider(*view, column, true)->maximum(), column == kFirst ? 300 : 299);
        // The gain at its device minimum stands at the bottom.
        EXPECT_EQ(Slider(*view, column, true)->value(), Slider(*view, column, true)->maximum());
        EXPECT_NE(Item<QComboBox>(*view, CViewSignal::kFirstPreampId + UINT(column)), nullptr);
        EXPECT_NE(Item<QPushButton>(*view, CViewSignal::kFirstCalibrateId + UINT(column)), nullptr);
    }
    // Both gains stand at their minimum of 100; only the number of decimals differs, by the device
    // ranges of 300 and 299.
    EXPECT_EQ(Edit(*view, kFirst, true)->text(), "100.0");
    EXPECT_EQ(Edit(*view, kSecond, true)->text(), "100");
    // The expected text is derived from the driver's present offset, where 255 device values make
    // 100 %.
    EXPECT_EQ(Edit(*view, kFirst, false)->text(),
              QString::asprintf("%.1f", drivers[0]->m_offset * 100.0 / 255));
}

// A drag executes one gain command per position and one more at its release, which alone is recorded.
TEST_F(SignalPanelTest, AGainDragExecutesACommandPerPositionAndRecordsOnlyItsRelease) {
    CViewSignal* view = Open();
    ASSERT_NE(view, nullptr);
    CScrollSlider* slider = Slider(*view, kFirst, true);
    // With a maximum of 300 the positions 250, 200 and 150 are the device values 50, 100 and 150;
    // the release sends 150 a second time.
    Drag(*slider, {250, 200, 150});
    EXPECT_EQ(Calls(kFirst, "HighVoltage"), (std::vector<std::string>{"HighVoltage 50", "HighVoltage 100",
                                                                      "HighVoltage 150", "HighVoltage 150"}));
    // Four commands were executed, yet one line is recorded, so replaying the macro sets the final
    // gain without the steps between.
    ASSERT_EQ(macro.size(), 1u);
    EXPECT_EQ(macro[0].rfind(L"\tHardware.SetDetectorGain", 0), 0u) << CString(macro[0]).ToUtf8();
    // Device values 0 to 300 span gains 100 to 1000, so 150 reads 100 + 150 * 900 / 300 = 550.0.
    EXPECT_EQ(Edit(*view, kFirst, true)->text(), QString::asprintf("%.1f", 100.0 + 150 * 900.0 / 300));
}

TEST_F(SignalPanelTest, TypedGainsAreReadOrRestoredAndTheOffsetOfTheCurrentDeviceValueIsKept) {
    CViewSignal* view = Open();
    ASSERT_NE(view, nullptr);
    CColorEditCtrl* gain = Edit(*view, kFirst, true);
    // Text that is not a number restores the gain in force and must not reach the driver.
    Type(*view, *gain, "abc");
    EXPECT_EQ(gain->text(), "100.0");
    EXPECT_TRUE(Calls(kFirst, "HighVoltage").empty());

    // Above the physical maximum: the maximum, also with Escape.
    Type(*view, *gain, "5000", Qt::Key_Escape);
    // 5000 is cut to the gain of 1000, which is device value 300, and the inverted slider then
    // stands at 0.
    EXPECT_EQ(drivers[0]->m_highVoltage, 300);
    EXPECT_EQ(gain->text(), "1000.0");
    EXPECT_EQ(Slider(*view, kFirst, true)->value(), 0);

    // A percentage that rounds to the offset in force sends nothing and the typed value stays.
    CColorEditCtrl* offset = Edit(*view, kFirst, false);
    const double current = drivers[0]->m_offset * 100.0 / 255;
    // 0.1 % is about a quarter of a device value (0.255), so it rounds back to the offset already
    // set.
    Type(*view, *offset, QString::asprintf("%.2f", current + 0.1));
    EXPECT_TRUE(Calls(kFirst, "VideoOffset").empty());
    EXPECT_EQ(offset->text(), QString::asprintf("%.1f", current + 0.1));
    Type(*view, *offset, "10");
    // 10 % of 255 is 25.5, which rounds up to 26.
    EXPECT_EQ(drivers[0]->m_offset, 26);
    EXPECT_EQ(Slider(*view, kFirst, false)->value(), 255 - 26);
}

// A unit that reports a new gain, from its own thread, shows it in the field and on the slider.
TEST_F(SignalPanelTest, AUnitsGainReportedFromAWorkerUpdatesTheField) {
    CViewSignal* view = Open();
    ASSERT_NE(view, nullptr);
    // Set before the thread starts, so the worker's report cannot overtake the value. 299 is the
    // top of this unit's range and reads as a gain of 1000.
    drivers[1]->m_highVoltage = 299;
    std::thread worker([] { CLPublisher::PublishNew(new TM_HW_DetectionUnit(kSecond)); });
    // The worker only publishes; the message waits in the queue and Drain handles it on the test's
    // thread, where widgets may be touched. A plain expectation is used so that a timeout still
    // reaches the join: destroying a joinable thread would end the whole process.
    EXPECT_TRUE(queue->WaitForMessage(std::chrono::seconds(10)));
    queue->Drain();
    worker.join();
    EXPECT_EQ(Edit(*view, kSecond, true)->text(), "1000");
    EXPECT_EQ(Slider(*view, kSecond, true)->value(), 0);
    // A reported gain is only displayed; recording it would make a macro repeat something the user
    // never commanded.
    EXPECT_TRUE(macro.empty());
}

// With one active channel allowed, ticking a second box first switches the other unit off.
TEST_F(SignalPanelTest, TickingABoxBeyondTheActiveChannelsAllowedDeactivatesTheOtherFirst) {
    // A controller that allows none still lets one be active.
    limited->maxChannels = 0;
    EXPECT_EQ(app->GetScanner()->GetMaxActiveChannels(), 1);
    limited->maxChannels = 1;
    ASSERT_EQ(app->GetScanner()->GetMaxActiveChannels(), 1);
    CViewSignal* view = Open();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(Active(*view, kFirst), Qt::LeftButton);
    EXPECT_TRUE(Active(*view, kFirst)->isChecked());
    // Forgets the lines of the first activation, so that the two checked below come from the
    // second click alone.
    macro.clear();
    QTest::mouseClick(Active(*view, kSecond), Qt::LeftButton);
    EXPECT_FALSE(Active(*view, kFirst)->isChecked());
    EXPECT_TRUE(Active(*view, kSecond)->isChecked());
    ASSERT_EQ(macro.size(), 2u);
    // The order is the point: deactivating first keeps the number of active units within the limit
    // of one at every moment.
    EXPECT_EQ(macro[0].rfind(L"\tHardware.DeactivateDetectionUnit", 0), 0u);
    EXPECT_EQ(macro[1].rfind(L"\tHardware.ActivateDetectionUnit", 0), 0u);
    EXPECT_FALSE(drivers[0]->m_active);
    EXPECT_TRUE(drivers[1]->m_active);

    // Unticking the last active unit is allowed and leaves neither of the two test units active.
    QTest::mouseClick(Active(*view, kSecond), Qt::LeftButton);
    EXPECT_FALSE(Active(*view, kSecond)->isChecked());
    EXPECT_FALSE(drivers[1]->m_active);
}

// A calibration started here ends with its result box; one started elsewhere shows nothing.
TEST_F(SignalPanelTest, TheEndOfACalibrationStartedHereShowsItsResult) {
    CViewSignal* view = Open();
    ASSERT_NE(view, nullptr);
    // Created before the first message, so that it covers both calibration ends.
    platform::testing::MessageBoxRecorder boxes;
    // No calibration was started from this panel yet, so this end belongs to someone else and must
    // stay silent.
    CLPublisher::PublishNew(new TM_HW_DetectionUnitCalibrationEnd(kFirst, true));
    queue->Drain();
    EXPECT_TRUE(boxes.Shown().empty());
    QTest::mouseClick(Item<QPushButton>(*view, CViewSignal::kFirstCalibrateId + kFirst), Qt::LeftButton);
    EXPECT_EQ(Calls(kFirst, "Calibrate"), std::vector<std::string>{"Calibrate"});
    queue->Drain();
    // Asserted, because the next line indexes the first box.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].ownStyle, std::optional<UINT>(0x841));
}

TEST_F(SignalPanelTest, AScanDisablesOnlyTheBoxesAndCalibrateButtons) {
    CViewSignal* view = Open();
    ASSERT_NE(view, nullptr);
    // Checks both columns for one state. Sliders, fields and preamplifier lists are expected to be
    // enabled either way, so gain and offset can still be adjusted during a scan.
    const auto expectLocked = [&](bool locked) {
        for (int column : {kFirst, kSecond}) {
            SCOPED_TRACE(column);
            EXPECT_EQ(Active(*view, column)->isEnabled(), !locked);
            EXPECT_EQ(Item<QPushButton>(*view, CViewSignal::kFirstCalibrateId + UINT(column))->isEnabled(),
                      !locked);
            for (bool gain : {true, false}) {
                EXPECT_TRUE(Slider(*view, column, gain)->isEnabled());
                EXPECT_TRUE(Edit(*view, column, gain)->isEnabled());
            }
            EXPECT_TRUE(Item<QComboBox>(*view, CViewSignal::kFirstPreampId + UINT(column))->isEnabled());
        }
    };
    WhileScanning([&] {
        // Makes sure the scan is really running; otherwise the locked state would be tested
        // against an idle instrument. A failure leaves only this lambda, and the check after the
        // scan still runs.
        ASSERT_TRUE(app->IsHardwareBusy());
        expectLocked(true);
    });
    expectLocked(false);
}

TEST_F(SignalPanelTest, ItsCloseButtonSendsItsNoticeAndTheActionDestroysIt) {
    CViewSignal* view = Open();
    ASSERT_NE(view, nullptr);
    // The view may be gone after this call, so the checks below ask the router and the dispatcher
    // and no longer touch it.
    SendNotify(view, view->GetCloseButton(), CViewSignal::kCloseButtonId, CLButton::CLBN_RELEASED);
    EXPECT_EQ(router->notices.back(),
              (std::pair<UINT, UINT>{CViewSignal::kPanelId, CViewSignal::kClosedCode}));
    EXPECT_FALSE(dispatcher.IsChecked(kGuiActionSignal, nullptr));
}

class UnavailableSignalPanelTest : public SignalPanelTest {
protected:
    // The first test unit's driver is switched off.
    void SetUp() override {
        // The base set-up has to come first: it creates the drivers and initialises the scanner.
        // Switching the driver off afterwards, but before a panel is opened, lets the view find
        // the unit unavailable from the start.
        SignalPanelTest::SetUp();
        drivers[0]->DeInitialize();
    }
};

// A unit that did not initialise has dead sliders at "0"; the column beside it reads its own unit.
TEST_F(UnavailableSignalPanelTest, AnUnavailableUnitHasDisabledSlidersAtZero) {
    CViewSignal* view = Open();
    ASSERT_NE(view, nullptr);
    for (bool gain : {true, false}) {
        EXPECT_FALSE(Slider(*view, kFirst, gain)->isEnabled());
        EXPECT_EQ(Edit(*view, kFirst, gain)->text(), "0");
    }
    EXPECT_TRUE(Slider(*view, kSecond, true)->isEnabled());
    EXPECT_EQ(Edit(*view, kSecond, true)->text(), "100");
}

// Reuses the two units and the helpers for the extended-dynamics panel, whose view is also a
// CViewSignal.
class ExtDynPanelTest : public SignalPanelTest {
protected:
    CViewSignalExtDyn* OpenExtDyn() { return Open<CViewSignalExtDyn>(kGuiActionExtDynamic); }
};

// Whatever the units hold, the fields show 0 % and the sliders stand at the bottom until the first report.
TEST_F(ExtDynPanelTest, ItOpensFromItsButtonAtZeroUntilTheUnitsReport) {
    // Read at opening, 1000 of 4095 would show as 24.4 %; the fields must show 0.0 all the same.
    drivers[0]->m_extDynGain = 1000;
    CViewSignalExtDyn* view = OpenExtDyn();
    ASSERT_NE(view, nullptr);
    view->grab().save(QString(PANELS_SCAN_ARTIFACT_DIR) + "/CViewSignalExtDyn.png");
    for (bool gain : {true, false}) {
        EXPECT_EQ(Edit(*view, kFirst, gain)->text(), "0.0");
        EXPECT_EQ(Slider(*view, kFirst, gain)->maximum(), 4095);
        EXPECT_EQ(Slider(*view, kFirst, gain)->value(), 4095);
        // A tenth of the range: 4095 / 10 = 409.5, rounded up.
        EXPECT_EQ(Slider(*view, kFirst, gain)->tickInterval(), 410);
    }
    // Changing the driver's field alone tells the panel nothing; the message published next makes
    // it read the unit. 2048 of 4095 is 50.01 %, shown as 50.0, and the slider goes to 4095 - 2048
    // = 2047.
    drivers[0]->m_extDynGain = 2048;
    CLPublisher::PublishNew(new TM_HW_DetectionUnitExtDyn(kFirst));
    queue->Drain();
    EXPECT_EQ(Edit(*view, kFirst, true)->text(), "50.0");
    EXPECT_EQ(Slider(*view, kFirst, true)->value(), 2047);
}

// A gain is cut to the device value below, an offset rounded; 150 % is the most and a negative offset 0.
TEST_F(ExtDynPanelTest, TypedPercentagesBecomeTwelveBitDeviceValues) {
    CViewSignalExtDyn* view = OpenExtDyn();
    ASSERT_NE(view, nullptr);
    // Half of 4095 is 2047.5, which tells cutting (gain, 2047) from rounding (offset, 2048). The
    // order counts too: the offset stands at 2048 before -10 is typed, so the final 0 must come
    // from that entry.
    const struct {
        bool gain;
        const char* typed;
        LONG device;
    } cases[] = {{true, "150", 4095}, {true, "50", 2047}, {false, "50", 2048}, {false, "-10", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(*view, *Edit(*view, kFirst, c.gain), c.typed);
        EXPECT_EQ(c.gain ? drivers[0]->m_extDynGain : drivers[0]->m_extDynOffset, c.device);
        EXPECT_EQ(Slider(*view, kFirst, c.gain)->value(), 4095 - c.device);
    }
    // The extended-dynamics commands have no macro line: the recording holds only their comments.
    for (const std::wstring& line : macro)
        EXPECT_EQ(line.rfind(L"\t'", 0), 0u) << CString(line).ToUtf8();
}

TEST_F(ExtDynPanelTest, TheActiveBoxSwitchesTheExtendedDynamicsOfItsUnitOnly) {
    CViewSignalExtDyn* view = OpenExtDyn();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(Active(*view, kFirst), Qt::LeftButton);
    EXPECT_TRUE(drivers[0]->m_extDynActive);
    // Both units can be on together here: the second box does not switch the first off, as the
    // last click shows by still finding it ticked.
    QTest::mouseClick(Active(*view, kSecond), Qt::LeftButton);
    EXPECT_TRUE(drivers[1]->m_extDynActive);
    QTest::mouseClick(Active(*view, kFirst), Qt::LeftButton);
    EXPECT_FALSE(Active(*view, kFirst)->isChecked());
    EXPECT_FALSE(drivers[0]->m_extDynActive);
    EXPECT_TRUE(drivers[1]->m_extDynActive);

    // Closing the panel switches every unit's extended dynamics off.
    SendNotify(view, view->GetCloseButton(), CViewSignal::kCloseButtonId, CLButton::CLBN_RELEASED);
    // The second unit is the one to look at, since the first was already switched off by its box.
    EXPECT_FALSE(drivers[1]->m_extDynActive);
}

// Once the scan has ended an inactive unit can be switched on here again.
TEST_F(ExtDynPanelTest, TheBoxesAreDisabledOnlyWhileAScanRuns) {
    CViewSignalExtDyn* view = OpenExtDyn();
    ASSERT_NE(view, nullptr);
    WhileScanning([&] { EXPECT_FALSE(Active(*view, kFirst)->isEnabled()); });
    // A disabled box ignores clicks, so this is asserted before the click is tried.
    ASSERT_TRUE(Active(*view, kFirst)->isEnabled());
    QTest::mouseClick(Active(*view, kFirst), Qt::LeftButton);
    EXPECT_TRUE(drivers[0]->m_extDynActive);
}

TEST_F(ExtDynPanelTest, ItsCloseButtonSendsItsNoticeAndTheActionDestroysIt) {
    CViewSignalExtDyn* view = OpenExtDyn();
    ASSERT_NE(view, nullptr);
    SendNotify(view, view->GetCloseButton(), CViewSignal::kCloseButtonId, CLButton::CLBN_RELEASED);
    // The notice carries this panel's own id but the closing code shared with the signal panel, so
    // the id alone tells the two apart.
    EXPECT_EQ(router->notices.back(),
              (std::pair<UINT, UINT>{CViewSignalExtDyn::kPanelId, CViewSignal::kClosedCode}));
    EXPECT_FALSE(dispatcher.IsChecked(kGuiActionExtDynamic, nullptr));
}

} // namespace
