// The polarization panel on the simulated instrument with a polarization wheel whose spectrum drive
// turns 0 to 360 degrees in 3600 steps, opened by its button's action as the main frame's dispatcher
// runs it; its commands are recorded as macro lines.

#include "panels/hardware/ViewExpansion.h"

#include "commands/actions/GuiActionRows.h"
#include "commands/core/CommandManager.h"
#include "controls/ScrollSlider.h"
#include "devices/logical/Filter.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Folders.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Slot.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "foundation/LPublisher.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "shell/frames/MiniFrames.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Derived fixtures set withWheel and startAngle in their constructors, which run before AddDevices
// reads them. A test can therefore vary the instrument without building the devices itself.
class ExpansionPanelTest : public PanelsOnInstrumentTest {
protected:
    void AddDevices() override {
        if (!withWheel)
            return;
        motor = Add<CTestRotatingWheelMotor>(root);
        motor->m_kind = CViewExpansion::kPolarizationWheel;
        // The angle is counted in motor steps of a tenth of a degree, so the default 900 stands
        // for 90.00 degrees.
        motor->m_angle = startAngle;
        auto* wheel = Add<CFilterWheel>(scanCtrl);
        // The wheel and its motor carry the same kind.
        wheel->SetFilterWheelType(CViewExpansion::kPolarizationWheel);
        wheel->SetPhysicalDevice(motor);
        for (const wchar_t* name : {L"Pol", L"Open"}) {
            auto* filter = Add<CFilter>(root);
            filter->put_Simple(1);
            filter->SetName(name);
            Add<CFilterSlot>(wheel)->SetEntry(filter);
        }
    }

    // The shown panel after its button's latch.
    CViewExpansion* Open() {
        // Sends the latch through the button's action, then looks for a visible frame that holds
        // the view, so a hidden frame is not mistaken for the opened one. The result is null when
        // the panel did not open, which tests assert before they use it.
        Send(kGuiActionExpansion, kButtonLatched);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<CMiniFrameExpansion*>(widget); frame && frame->isVisible())
                if (auto* view = frame->findChild<CViewExpansion*>())
                    return view;
        return nullptr;
    }
    static CScrollSlider& Slider(CViewExpansion& view) {
        return *Item<CScrollSlider>(view, CViewExpansion::kSliderId);
    }
    static QLineEdit& Value(CViewExpansion& view) { return *Item<QLineEdit>(view, CViewExpansion::kValueId); }
    static QStringList Labels(CViewExpansion& view) {
        QStringList texts;
        for (QLabel* label : view.findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
    // The value typed into the field and committed with the key.
    static void Enter(CViewExpansion& view, const QString& text, Qt::Key key = Qt::Key_Return) {
        QLineEdit& field = Value(view);
        field.setFocus();
        // Qt gives focus events to widgets of the active window, which a test window need not be.
        // The event is therefore sent by hand, so the field enters its editing state in either
        // case.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(&field, &in);
        field.setText(text);
        QTest::keyClick(&field, key);
    }
    static std::wstring Line(double degrees) {
        CString line;
        line.Format(L"\tHardware.SetFilterSpectrum ePolarizationFW, %.2f", degrees);
        return line.Str();
    }

    bool withWheel = true;
    LONG startAngle = 900;
    CTestRotatingWheelMotor* motor = nullptr;
};

TEST_F(ExpansionPanelTest, ItsButtonOpensThePanelWithTheTopAtTheHighestAngle) {
    CViewExpansion* view = Open();
    ASSERT_NE(view, nullptr);
    const QString dir = PANELS_HARDWARE_ARTIFACT_DIR;
    QDir().mkpath(dir);
    view->window()->grab().save(dir + "/CViewExpansion.png");

    CScrollSlider& slider = Slider(*view);
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 3600);
    EXPECT_EQ(slider.pageStep(), 360);
    // The slider is inverted: 900 steps from the lowest angle is position 2700, counted from the
    // top.
    EXPECT_EQ(slider.value(), 3600 - 900);
    EXPECT_EQ(Value(*view).text(), QString::fromUtf8("90.00 \u00b0"));
    EXPECT_TRUE(Labels(*view).contains(QString::fromUtf8("360.00 \u00b0")));
    EXPECT_TRUE(Labels(*view).contains(QString::fromUtf8("0.00 \u00b0")));
    // Opening the panel with the wheel inside its range must not issue a recorded command.
    EXPECT_TRUE(macro.empty());
}

TEST_F(ExpansionPanelTest, TypedValuesAreClampedAndEscapeCommitsLikeEnter) {
    CViewExpansion* view = Open();
    ASSERT_NE(view, nullptr);
    Enter(*view, QStringLiteral("-20"));
    // The angle is clamped to 0, which is the slider's highest position because of the inversion.
    EXPECT_EQ(motor->m_angle, 0);
    EXPECT_EQ(Slider(*view).value(), 3600);
    Enter(*view, QStringLiteral("400"), Qt::Key_Escape);
    EXPECT_EQ(motor->m_angle, 3600);
    EXPECT_EQ(Value(*view).text(), QString::fromUtf8("360.00 \u00b0"));
    EXPECT_TRUE(Value(*view).isReadOnly());
    // The macro holds the clamped angles and not the typed -20 and 400.
    EXPECT_EQ(macro, (std::vector<std::wstring>{Line(0.0), Line(360.0)}));
}

TEST_F(ExpansionPanelTest, AValueAtTheCurrentPositionIssuesNothingButRefreshes) {
    CViewExpansion* view = Open();
    ASSERT_NE(view, nullptr);
    // 90.04 degrees is 900.4 steps, which comes to the current 900. No command is needed, but the
    // text must return to the angle the wheel really has.
    Enter(*view, QStringLiteral("90.04"));
    EXPECT_TRUE(macro.empty());
    EXPECT_EQ(Value(*view).text(), QString::fromUtf8("90.00 \u00b0"));
    // Text that is no number restores the texts and issues nothing.
    Enter(*view, QStringLiteral("ninety"));
    EXPECT_TRUE(macro.empty());
    EXPECT_EQ(Value(*view).text(), QString::fromUtf8("90.00 \u00b0"));
}

TEST_F(ExpansionPanelTest, ADragMovesTheWheelUnrecordedAndRecordsItsEnd) {
    CViewExpansion* view = Open();
    ASSERT_NE(view, nullptr);
    // The positions stand for 1000, 1200 and 1450 steps. The wheel ends at 1450, and only that
    // angle, 145.00 degrees, reaches the macro.
    Drag(Slider(*view), {3600 - 1000, 3600 - 1200, 3600 - 1450});
    EXPECT_EQ(motor->m_angle, 1450);
    EXPECT_EQ(macro, std::vector<std::wstring>{Line(145.0)});
    EXPECT_EQ(Value(*view).text(), QString::fromUtf8("145.00 \u00b0"));
}

TEST_F(ExpansionPanelTest, TurningThePolarizationWheelClosesThePanel) {
    CViewExpansion* view = Open();
    ASSERT_NE(view, nullptr);
    // A turn of another wheel comes first, to show that the panel tells the wheels apart. The
    // queue is drained before each check so that the message has been handled by then.
    CLPublisher::PublishNew(new TM_HW_FilterWheelTurned(120));
    queue->Drain();
    EXPECT_TRUE(router->notices.empty());
    CLPublisher::PublishNew(new TM_HW_FilterWheelTurned(CViewExpansion::kPolarizationWheel));
    queue->Drain();
    ASSERT_FALSE(router->notices.empty());
    EXPECT_EQ(router->notices.back(), std::make_pair(UINT(35123), UINT(35328)));
}

class ExpansionOutOfRangeTest : public ExpansionPanelTest {
protected:
    // 4000 steps lie above the drive's highest step of 3600.
    ExpansionOutOfRangeTest() { startAngle = 4000; }
};

TEST_F(ExpansionOutOfRangeTest, AWheelOutsideTheRangeIsMovedToTheMiddle) {
    CViewExpansion* view = Open();
    ASSERT_NE(view, nullptr);
    // The middle of 0 to 3600 is 1800, which the inversion maps onto itself, so angle and slider
    // agree. Unlike a normal opening, this correction is recorded.
    EXPECT_EQ(motor->m_angle, 1800);
    EXPECT_EQ(Slider(*view).value(), 1800);
    EXPECT_EQ(macro, std::vector<std::wstring>{Line(180.0)});
}

class ExpansionWithoutWheelTest : public ExpansionPanelTest {
protected:
    ExpansionWithoutWheelTest() { withWheel = false; }
};

// The panel opens even without a wheel, and the error appears in a message box.
TEST_F(ExpansionWithoutWheelTest, TheModelsErrorIsShown) {
    CViewExpansion* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().front().ownStyle, std::optional<UINT>(0x800));
    // The boxes shown while opening are counted first, so the check after the drag proves that the
    // drag raised an error of its own.
    const size_t shown = boxes.Shown().size();
    Drag(Slider(*view), {3});
    EXPECT_GT(boxes.Shown().size(), shown);
    EXPECT_TRUE(macro.empty());
}

} // namespace
