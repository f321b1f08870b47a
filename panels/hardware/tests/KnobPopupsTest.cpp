/*
 * Tests the popups that open from a knob's pane, with a handler in memory in place of the
 * hardware. The fixture registers the handler with an event manager, and Open clicks the pane; the
 * handler's kind decides which popup appears. Slider moves, typed text and button reports travel
 * from the popup to the handler, whose fields the tests then read. In the other direction,
 * published messages make an open popup fetch the handler's value again. A test therefore sets the
 * kind, limits and flags before it calls Open.
 */
#include "panels/hardware/ViewPanelHWCtrl.h"

#include "automation/core/EventManagerFace.h"
#include "commands/core/MainWindow.h"
#include "controls/PressBtnCtrl.h"
#include "controls/ScrollSlider.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "foundation/gui/ControlId.h"
#include "panels/hardware/ViewPanelPaneCtrl.h"
#include "panels/hardware/ViewPanelZWideCtrl.h"
#include "panels/hardware/ViewPanelZoomCtrl.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "workspace/core/StatusBars.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

void SaveArtifact(QWidget& window, const std::string& name) {
    // Saving a picture does not create its directory. The result of the save is not checked, so a
    // missing picture does not fail a test.
    std::filesystem::create_directories(PANELS_HARDWARE_ARTIFACT_DIR);
    window.grab().save(QString::fromStdString(std::string(PANELS_HARDWARE_ARTIFACT_DIR) + "/" + name));
}

// A knob handler over a device value of its own: half a volt per unit.
class GainHandler : public CEventHandlerBase {
public:
    GainHandler() : CEventHandlerBase(L"CEvtH_TestGain", L"Gain") {}

    void GetValueRecord(KnobValueRecord& record) override {
        // Leaves the caller's record untouched, which stands for a parameter that cannot be set.
        if (!valid)
            return;
        FillShownRecord(record, kind);
        record.LowLimit = low;
        record.HighLimit = high;
        // Counts both limits: 0 to 4095 are 4096 values.
        record.Span = high - low + 1;
        record.Current = value;
        // The default value 1000 becomes 500 physical units and the text "500.00".
        record.Physical = DeviceToPhysical(value);
        record.ValueText = ValueText(record.Physical, 2);
        record.Unit = unit;
        record.Flag = percent;
    }
    void SetValueFromRecord(const KnobValueRecord& record) override {
        // Throws before anything is stored, so a failed write leaves the value as it was.
        if (failWrites)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(DWORD(E_FAIL), L"Test", 1));
        value = record.Current;
        ++writes;
    }
    // Keeps each difference and also applies it, so tests can check the single moves while the
    // next record shows the new position.
    void MoveBy(LONG difference) override {
        moves.push_back(difference);
        value += difference;
    }
    // Only logs the turn and leaves the value alone. The two expectations hold for every turn a
    // popup sends.
    void OnKnobTurned(LONG count, LONG range, LONG panel) override {
        turns.push_back(count);
        EXPECT_EQ(range, 1);
        EXPECT_EQ(panel, 0);
    }
    void SetScale(double step) override { scale = step; }
    double DeviceToPhysical(LONG device) const override { return device * 0.5; }
    // The inverse of DeviceToPhysical, rounded to the nearest unit: 100 gives 200, and 0.7 gives
    // 1.4 and so 1.
    LONG PhysicalToDevice(double physical) const override { return LONG(std::lround(physical * 2.0)); }

    LONG low = 0, high = 4095, value = 1000;
    LONG kind = kValueSliderControl;
    CString unit = L"V";
    bool percent = false, valid = true, failWrites = false;
    int writes = 0;
    std::vector<LONG> moves, turns;
    double scale = 0.0;
};

// A zoom whose device value is the scan gain: the factor is 4095 over it, from 1 at 4095 to 32 at 128.
class ZoomHandler : public GainHandler {
public:
    // The low limit is the larger device value, because the factor grows as the device value
    // falls. The popup must cope with limits in this order. The value 1024 gives 4095 / 1024 =
    // 3.999, shown as 4.00.
    ZoomHandler() {
        low = 4095;
        high = 128;
        value = 1024;
        kind = kZoomControl;
        unit = CString();
    }
    // A device value of 0 has no factor and gives 0, as does a factor of 0 or less in the other
    // direction.
    double DeviceToPhysical(LONG device) const override { return device != 0 ? 4095.0 / device : 0.0; }
    LONG PhysicalToDevice(double factor) const override {
        return factor > 0.0 ? LONG(std::lround(4095.0 / factor)) : 0;
    }
};

// The one knob of the panel box, driven by the test's handler.
class EventManager : public CEventManagerFace {
public:
    bool IsInitialized() const override { return true; }
    bool IsBusy() const override { return false; }
    CString GetAssignmentFile() const override { return {}; }
    void PauseProcessing() override {}
    void ResumeProcessing() override {}
    void LoadAssignment(const CString&) override {}
    void SaveAssignment(const CString&) override {}
    LONG GetAssignmentCount() const override { return 7; }
    void SetAssignment(LONG, const CString&) override {}
    // Only position 0 has a handler; the others return null, as for a knob without a function.
    CKnobHandlerFace* GetHandler(LONG position) const override { return position == 0 ? handler : nullptr; }
    std::vector<HandlerEntry> GetHandlers() const override { return {{L"class CEvtH_TestGain", handler}}; }

    // Not owned: the fixture keeps the handler and can exchange it, as ZoomPopupTest does.
    CKnobHandlerFace* handler = nullptr;
};

// Holds one bar, one event manager and one handler per test. The tests steer the popup through
// m_handler and read the outcome from it.
class KnobPopupsTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        platform::GuiQueue::SetMain(m_queue);
        m_manager.handler = &m_handler;
        // The manager has to be registered with its handler before the bar refreshes its knob
        // panes, since the panes show what the handlers report.
        CEventManagerFace::Set(&m_manager);
        m_bar = std::make_unique<CPanelBoxBar>();
        m_bar->resize(900, 24);
        // The edges are computed for the 900 pixels the bar was just given; Open relies on them to
        // hit the first pane.
        m_bar->SetParts(CPanelBoxBar::PartEdges(0, 900));
        m_bar->SetPaneCount(CPanelBoxBar::kParts);
        m_bar->show();
        m_bar->RefreshKnobPanes();
    }
    void TearDown() override {
        // The bar goes first, while the manager, the queue and the router it may use still exist.
        // The instances are then removed so that the next test starts without leftovers.
        m_bar.reset();
        CEventManagerFace::Set(nullptr);
        m_queue->Close();
        platform::GuiQueue::SetMain(nullptr);
        CLSubscriptionRouter::DestroyInstance();
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }

    // A click on the first knob's pane, as the operator opens its popup.
    CViewPanelHWCtrl* Open() {
        // Clicks 20 pixels into the first pane, at half of the bar's height of 24.
        QTest::mouseClick(m_bar.get(), Qt::LeftButton, {}, QPoint(m_bar->GetParts()[0] + 20, 12));
        QWidget* frame = m_bar->GetKnobControlFrame();
        // Gives null when no popup frame exists or the frame holds no such view, so tests assert
        // the result first.
        return frame != nullptr ? frame->findChild<CViewPanelHWCtrl*>(QStringLiteral("35337")) : nullptr;
    }
    static CScrollSlider* Slider(QWidget& view) {
        // Gives null when the popup has no such control. Some tests rely on this to show that a
        // slider is absent.
        return dynamic_cast<CScrollSlider*>(GetDlgItem(view, CViewPanelHWCtrl::kSliderId));
    }
    static QLineEdit* Edit(QWidget& view) {
        return dynamic_cast<QLineEdit*>(GetDlgItem(view, CViewPanelHWCtrl::kValueId));
    }
    // The step field edited: focus in, the text, focus out.
    static void EditStep(QWidget& view, const QString& text) {
        auto* step = dynamic_cast<QLineEdit*>(GetDlgItem(view, CViewPanelStepCtrl::kStepId));
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(step, &in);
        step->setText(text);
        // Leaving the field ends the entry. Both focus events are sent directly, so the result
        // does not depend on which window is active.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(step, &out);
    }
    static QString StepText(QWidget& view) {
        return dynamic_cast<QLineEdit*>(GetDlgItem(view, CViewPanelStepCtrl::kStepId))->text();
    }
    static QScrollBar* StepSpin(QWidget& view) {
        return dynamic_cast<QScrollBar*>(GetDlgItem(view, CViewPanelStepCtrl::kStepSpinId));
    }
    // One repeat report of a held press button.
    static void Report(QWidget& view, UINT button) {
        // Sends the button's notification without a timer or a held mouse, so a test decides
        // exactly how many reports arrive.
        dynamic_cast<CPressBtnCtrl*>(GetDlgItem(view, button))->NotifyParent(CPressBtnCtrl::kCommandCode);
    }
    // Types the text into the value field and ends the entry with the key.
    static void Enter(QWidget& view, const QString& text, Qt::Key key = Qt::Key_Return) {
        QLineEdit* edit = Edit(view);
        QFocusEvent focus(QEvent::FocusIn);
        // Sent by hand so that the field begins an entry even if the test window is not active.
        QApplication::sendEvent(edit, &focus);
        edit->setText(text);
        QTest::keyClick(edit, key);
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    GainHandler m_handler;
    EventManager m_manager;
    // The last member and so the first to be destroyed, although TearDown has normally released it
    // by then.
    std::unique_ptr<CPanelBoxBar> m_bar;
};

TEST_F(KnobPopupsTest, AKnobClickOpensTheGeneralPopupWithTheTopAtTheHighestValue) {
    CViewPanelHWCtrl* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), CPanelBoxBar::kKnobControlSize);
    CScrollSlider* slider = Slider(*view);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 4095);
    // A tenth of 4095 is 409.5, which rounds up to 410; the page step is the same.
    EXPECT_EQ(slider->tickInterval(), 410);
    EXPECT_EQ(slider->pageStep(), 410);
    // The slider is inverted, so the value 1000 stands at 3095.
    EXPECT_EQ(slider->value(), 4095 - 1000);
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("500.00  V"));
    EXPECT_TRUE(Edit(*view)->isReadOnly());
    SaveArtifact(*m_bar->GetKnobControlFrame(), "CViewPanelHWCtrl.png");
}

TEST_F(KnobPopupsTest, TickSpacingIsATenthOfTheSpanRoundedHalfUp) {
    EXPECT_EQ(CViewPanelHWCtrl::TickSpacing(0, 4095), 410);
    EXPECT_EQ(CViewPanelHWCtrl::TickSpacing(0, 44), 4);
    EXPECT_EQ(CViewPanelHWCtrl::TickSpacing(0, 45), 5);
    // Limits in falling order give the same spacing as in rising order, which the zoom's limits
    // need. An empty range, as in the next line, gives 0.
    EXPECT_EQ(CViewPanelHWCtrl::TickSpacing(100, 0), 10);
    EXPECT_EQ(CViewPanelHWCtrl::TickSpacing(7, 7), 0);
}

TEST_F(KnobPopupsTest, ASliderMoveSetsTheValueThroughTheHandler) {
    CViewPanelHWCtrl* view = Open();
    ASSERT_NE(view, nullptr);
    // A page step raises the position from 3095 to 3505. Because of the inversion, the value falls
    // by 410 to 590, shown as 295.00.
    Slider(*view)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(m_handler.value, 1000 - 410);
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("295.00  V"));
}

TEST_F(KnobPopupsTest, TypedValuesAreClampedToTheRangeAndUnreadableOnesRefused) {
    struct Case {
        const char* typed;
        Qt::Key key;
        LONG device;
        // Two device units make one volt: "100" becomes 200, while "5000" would be 10000 and stops
        // at 4095, which is 2047.50. Unreadable text leaves the device at 1000 and puts the error
        // in the field. The three keys all end the entry.
        const char* shown;
    } const cases[] = {
        {"100", Qt::Key_Return, 200, "100.00  V"},
        {"5000", Qt::Key_Enter, 4095, "2047.50  V"},
        {"-3", Qt::Key_Escape, 0, "0.00  V"},
        {"abc", Qt::Key_Return, 1000, "Wrong Value !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from the same value, set before Open, because the previous case has
        // moved the handler.
        m_handler.value = 1000;
        CViewPanelHWCtrl* view = Open();
        ASSERT_NE(view, nullptr);
        Enter(*view, QString::fromLatin1(c.typed), c.key);
        EXPECT_EQ(m_handler.value, c.device);
        EXPECT_EQ(Edit(*view)->text(), QString::fromLatin1(c.shown));
        if (c.device != 1000) {
            EXPECT_EQ(Slider(*view)->value(), 4095 - c.device);
        }
    }
}

TEST_F(KnobPopupsTest, InPercentModeTheValueIsAShareOfTheRange) {
    m_handler.percent = true;
    m_handler.high = 200;
    m_handler.value = 50;
    CViewPanelHWCtrl* view = Open();
    ASSERT_NE(view, nullptr);
    // 50 in a range of 0 to 200 is a quarter. A share is shown with one decimal and not two.
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("25.0  V"));
    // Typed text is read as a share too: 50 % of 200 is 100, where the plain conversion to volts
    // would also give 100 device units.
    Enter(*view, QStringLiteral("50"));
    EXPECT_EQ(m_handler.value, 100);
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("50.0  V"));

    // An empty range has no share: 0 %, not a division by zero.
    KnobValueRecord empty;
    empty.Flag = true;
    empty.LowLimit = empty.HighLimit = empty.Current = 7;
    EXPECT_EQ(CViewPanelHWCtrl::EditText(empty), CString(L"0.0  "));
}

TEST_F(KnobPopupsTest, AHandlerErrorShowsWrongValue) {
    // The handler's exception must end in the popup and appear as the same text that unreadable
    // input gives. The value is still 1000 afterwards.
    m_handler.failWrites = true;
    CViewPanelHWCtrl* view = Open();
    ASSERT_NE(view, nullptr);
    Enter(*view, QStringLiteral("20"));
    EXPECT_EQ(m_handler.value, 1000);
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("Wrong Value !"));
}

TEST_F(KnobPopupsTest, AParameterThatCannotBeSetGivesAnEmptyPopupAndTheMainWindowTheFocus) {
    QWidget main;
    main.setFocusPolicy(Qt::StrongFocus);
    main.show();
    // Has to be set before Open, because the popup gives the focus to the main window while it
    // opens. It is cleared right afterwards, since the widget is local to this test.
    SetMainWnd(&main);
    m_handler.valid = false;
    CViewPanelHWCtrl* view = Open();
    SetMainWnd(nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Slider(*view), nullptr);
    EXPECT_EQ(Edit(*view), nullptr);
    // Asks which widget within the window last received the focus, which works without the window
    // being active.
    EXPECT_EQ(main.focusWidget(), &main);
}

TEST_F(KnobPopupsTest, TheGeneralPopupRefreshesOnHardwareMessagesOnly) {
    CViewPanelHWCtrl* view = Open();
    ASSERT_NE(view, nullptr);
    // Changed behind the popup's back: the slider can show 3000 only after a refresh, so its
    // position tells whether a message caused one.
    m_handler.value = 3000;
    CLPublisher::PublishNew(new TM_SCN_ZoomDev(1, 1.0));
    // Pending events are handled before the check, so a late refresh would not go unnoticed.
    QApplication::processEvents();
    EXPECT_EQ(Slider(*view)->value(), 4095 - 1000);
    CLPublisher::PublishNew(new TM_HW_Pinhole);
    QApplication::processEvents();
    EXPECT_EQ(Slider(*view)->value(), 4095 - 3000);
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("1500.00  V"));
}

TEST_F(KnobPopupsTest, TheZStepTakesTenthsUpToAHundredMicrometres) {
    // The kind must be set before the click, since it selects the class of the popup.
    m_handler.kind = kZWideControl;
    CViewPanelHWCtrl* view = Open();
    ASSERT_NE(dynamic_cast<CViewPanelZWideCtrl*>(view), nullptr);
    EXPECT_EQ(Slider(*view), nullptr);
    EXPECT_EQ(StepText(*view), QStringLiteral("1.0 µm"));
    // The spin counts tenths, so 10 stands for a step of 1.0.
    EXPECT_EQ(StepSpin(*view)->value(), 10);
    SaveArtifact(*m_bar->GetKnobControlFrame(), "CViewPanelZWideCtrl.png");
    struct Case {
        const char* typed;
        const char* shown;
        // The cases build on each other. "0.05" and "150" lie outside the limits and bring back
        // the 100.0 accepted before them, and "x" brings back 2.5.
        int spin;
    } const cases[] = {{"0.1", "0.1 µm", 1},      {"100", "100.0 µm", 1000}, {"0.05", "100.0 µm", 1000},
                       {"150", "100.0 µm", 1000}, {"2.5", "2.5 µm", 25},     {"x", "2.5 µm", 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditStep(*view, QString::fromUtf8(c.typed));
        EXPECT_EQ(StepText(*view), QString::fromUtf8(c.shown));
        EXPECT_EQ(StepSpin(*view)->value(), c.spin);
    }
    // The handler has the last accepted step; the refused "x" did not reach it.
    EXPECT_DOUBLE_EQ(m_handler.scale, 2.5);
    // The spin steps by tenths and refuses 0.
    StepSpin(*view)->setValue(0);
    EXPECT_EQ(StepText(*view), QStringLiteral("2.5 µm"));
    StepSpin(*view)->setValue(7);
    EXPECT_EQ(StepText(*view), QStringLiteral("0.7 µm"));
    EXPECT_DOUBLE_EQ(m_handler.scale, 0.7);
}

TEST_F(KnobPopupsTest, AHeldZButtonMovesOneStepPerReportedPositionAndStopsBeforeTheMaximum) {
    m_handler.kind = kZWideControl;
    // An odd limit that steps of two units from 1000 cannot hit: 1004 is still allowed, but 1006
    // would pass it.
    m_handler.high = 1005;
    CViewPanelHWCtrl* view = Open();
    ASSERT_NE(view, nullptr);
    // 1 µm is two device units; without a new position the button moves once.
    for (int repeat = 0; repeat < 3; ++repeat)
        Report(*view, CViewPanelStepCtrl::kUpId);
    EXPECT_EQ(m_handler.moves, std::vector<LONG>{2});
    const auto reach = [](LONG device) {
        auto* position = new TM_HW_ZDrivePosition;
        position->SetReachedPosition(device);
        CLPublisher::PublishNew(position);
    };
    // The report of the reached position allows the next move. From 1002 the button moves to 1004;
    // after that position is reported, a further step up would give 1006, so it is left out, while
    // a step down is still sent.
    reach(1002);
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("501.00 V"));
    Report(*view, CViewPanelStepCtrl::kUpId);
    reach(1004);
    Report(*view, CViewPanelStepCtrl::kUpId);
    EXPECT_EQ(m_handler.moves, (std::vector<LONG>{2, 2}));
    Report(*view, CViewPanelStepCtrl::kDownId);
    EXPECT_EQ(m_handler.moves, (std::vector<LONG>{2, 2, -2}));
}

TEST_F(KnobPopupsTest, ATypedZPositionMovesTheDriveByTheDifferenceWithinTheRange) {
    m_handler.kind = kZWideControl;
    CViewPanelHWCtrl* view = Open();
    ASSERT_NE(view, nullptr);
    Enter(*view, QStringLiteral("510"));
    // 510 is device position 1020, which is 20 above the starting 1000. The drive gets this
    // difference and not the target.
    EXPECT_EQ(m_handler.moves, std::vector<LONG>{20});
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("510.00 V"));
    Enter(*view, QStringLiteral("9999"));
    // 9999 is clamped to the limit 4095 before the difference to 1020 is taken, so the move is
    // 3075.
    EXPECT_EQ(m_handler.moves, (std::vector<LONG>{20, 4095 - 1020}));
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("2047.50 V"));
    Enter(*view, QStringLiteral("deep"));
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("Wrong Value !"));
}

TEST_F(KnobPopupsTest, ThePanningButtonsTurnTheKnobByTheStepAtEveryReport) {
    struct Case {
        LONG kind;
        UINT back, forth;
        const char* artifact;
    } const cases[] = {
        {kHorizontalPanningControl, CViewPanelStepCtrl::kLeftId, CViewPanelStepCtrl::kRightId,
         "CViewPanelPaneCtrl.png"},
        {kVerticalPanningControl, CViewPanelStepCtrl::kUpId, CViewPanelStepCtrl::kDownId,
         "CViewPanelPaneCtrlVertical.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_handler.kind = c.kind;
        // The handler serves both cases, so the turns of the first one must not count in the
        // second.
        m_handler.turns.clear();
        CViewPanelHWCtrl* view = Open();
        ASSERT_NE(dynamic_cast<CViewPanelPaneCtrl*>(view), nullptr);
        // Each popup has buttons for its own direction only: the horizontal one has no up button
        // and the vertical one no left button.
        EXPECT_EQ(GetDlgItem(*view, c.kind == kVerticalPanningControl ? CViewPanelStepCtrl::kLeftId
                                                                      : CViewPanelStepCtrl::kUpId),
                  nullptr);
        StepSpin(*view)->setValue(3);
        EXPECT_EQ(StepText(*view), QStringLiteral("3"));
        EXPECT_DOUBLE_EQ(m_handler.scale, 3.0);
        // Every report turns the knob, without waiting for a new position as the Z popup does.
        // Left and up count negative, right and down positive, each by the step of 3.
        Report(*view, c.back);
        Report(*view, c.back);
        Report(*view, c.forth);
        EXPECT_EQ(m_handler.turns, (std::vector<LONG>{-3, -3, 3}));
        EditStep(*view, QStringLiteral("11"));
        // A step of 11 is refused and the accepted 3 comes back.
        EXPECT_EQ(StepText(*view), QStringLiteral("3"));
        SaveArtifact(*m_bar->GetKnobControlFrame(), c.artifact);
    }
}

TEST(ZoomPopupGeometry, TheMarksStandAtWholeFactorsAndQuotientsByZeroCountAsZero) {
    KnobValueRecord record;
    record.LowLimit = 4095;
    record.HighLimit = 128;
    record.Current = 1024;
    const CViewPanelZoomCtrl::SGeometry zoom = CViewPanelZoomCtrl::Geometry(record, 30.0);
    // One factor takes 4095 / 30 = 136.5 positions, cut to 136. The marks are 136 times 1, 8, 16,
    // 24 and 32.
    EXPECT_EQ(zoom.marks, (std::vector<int>{136, 1088, 2176, 3264, 4352}));
    // 136.5 x 3 at creation, 136 x 3 at a refresh.
    EXPECT_EQ(zoom.createdAt, 409);
    EXPECT_EQ(zoom.refreshedAt, 408);
    // A highest factor below 1 and a value of 0 leave no marks and no position.
    record.Current = 0;
    // Both quotients have a special case here: 0.5 is a highest factor below 1, and 0.0 would be a
    // division by zero.
    for (double highest : {0.5, 0.0}) {
        const CViewPanelZoomCtrl::SGeometry none = CViewPanelZoomCtrl::Geometry(record, highest);
        EXPECT_EQ(none.marks, (std::vector<int>{0, 0, 0, 0, 0}));
        EXPECT_EQ(none.createdAt, 0);
        EXPECT_EQ(none.refreshedAt, 0);
    }
}

class ZoomPopupTest : public KnobPopupsTest {
protected:
    void SetUp() override {
        KnobPopupsTest::SetUp();
        // The base has already filled the panes from the general handler, so they must be
        // refreshed after the exchange for the click to open the zoom popup.
        m_manager.handler = &m_zoom;
        m_bar->RefreshKnobPanes();
    }
    ZoomHandler m_zoom;
};

TEST_F(ZoomPopupTest, TheZoomPopupFollowsTheZoomOnly) {
    CViewPanelHWCtrl* view = Open();
    ASSERT_NE(dynamic_cast<CViewPanelZoomCtrl*>(view), nullptr);
    EXPECT_EQ(Slider(*view)->minimum(), 128);
    EXPECT_EQ(Slider(*view)->maximum(), 4095);
    // One factor takes 4095 / 31.99 = 128 positions. The factor 3.999 is cut to 3 for the slider,
    // giving 3 x 128 = 384, while the text rounds it to 4.00.
    EXPECT_EQ(Slider(*view)->value(), 384);
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("4.00  "));
    SaveArtifact(*m_bar->GetKnobControlFrame(), "CViewPanelZoomCtrl.png");
    // Set before any message is sent, so the unchanged text shows that the pinhole and phase
    // messages caused no refresh.
    m_zoom.value = 512;
    CLPublisher::PublishNew(new TM_HW_Pinhole);
    CLPublisher::PublishNew(new TM_HW_Phase);
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("4.00  "));
    CLPublisher::PublishNew(new TM_SCN_ZoomDev(512, 8.0));
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("8.00  "));
    // 4095 / 512 = 7.998 counts as 7 whole factors for the slider, although the text shows 8.00.
    EXPECT_EQ(Slider(*view)->value(), 128 * 7);
}

TEST_F(ZoomPopupTest, TheSliderIsLinearInTheFactorAndTypedFactorsAreClamped) {
    CViewPanelHWCtrl* view = Open();
    ASSERT_NE(view, nullptr);
    // Position 1016 is factor 1016 x 31.99 / 4095 = 7.94, device 4095 / 7.94 = 516.
    CScrollSlider* slider = Slider(*view);
    // Pressing, moving and releasing the handle imitates a drag with the mouse.
    slider->setSliderDown(true);
    slider->setSliderPosition(1016);
    slider->setSliderDown(false);
    EXPECT_EQ(m_zoom.value, 516);
    // The slider stays where it was released and does not jump back to the whole factor 7, which
    // would be 896.
    EXPECT_EQ(slider->value(), 1016);
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("7.94  "));
    Enter(*view, QStringLiteral("2"));
    // 4095 / 2 = 2047.5 rounds to 2048. That device value is factor 1.9995, cut to 1, so the
    // slider stands at 128.
    EXPECT_EQ(m_zoom.value, 2048);
    EXPECT_EQ(slider->value(), 128);
    Enter(*view, QStringLiteral("100"));
    // The factor 100 is clamped to the highest one, 4095 / 128 = 31.99, which the text then shows.
    EXPECT_EQ(m_zoom.value, 128);
    EXPECT_EQ(Edit(*view)->text(), QStringLiteral("31.99  "));
}

} // namespace
