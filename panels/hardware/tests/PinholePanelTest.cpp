// The pinhole panel on the simulated instrument with a pinhole of 20 to 600 micrometres over 0 to 580
// (one micrometre a step), opened through its button's GUI action as the main frame's dispatcher runs
// it; its commands are recorded as macro lines.

#include "panels/hardware/ViewPinhole.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelPinhole.h"
#include "commands/actions/GuiActionRows.h"
#include "commands/actions/PanelActions.h"
#include "controls/ScrollSlider.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Turret.h"
#include "devices/logical/tests/TestLightPath.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "foundation/gui/ControlId.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "shell/frames/MiniFrames.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Puts one pinhole on the simulated instrument. The base class's SetUp must run AddDevices,
// because SetUp here uses the pinhole right after it. With one micrometre a step from 20, a
// diameter is the motor position plus 20: position 30 is 50 micrometres, and 60 micrometres is
// position 40. The numbers expected in the tests rest on this.
class PinholePanelTest : public PanelsOnInstrumentTest {
protected:
    void AddDevices() override {
        driver = Add<CTestLinearDriver>(root);
        // The limit fits the diameter range: 600 - 20 = 580 steps. Changing it moves the limits
        // that the tests expect.
        driver->m_devMax = 580;
        pinhole = Add<CPinhole>(scanCtrl);
        pinhole->SetPhysicalDevice(driver);
    }
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        // Initialises the pinhole only if the base set-up has not already done so.
        if (!pinhole->IsInitialized())
            pinhole->Initialize();
    }

    // The shown panel after its button's latch.
    CViewPinhole* Open() {
        // Sends the action, then searches the application's top-level windows for the frame.
        // Hidden frames are skipped, so a panel that was closed and kept does not count as open
        // until it is shown again. The result is null if no visible frame holds the view, which is
        // why each test asserts on it before using it.
        Send(kGuiActionPinhole, kButtonLatched);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<CMiniFramePinhole*>(widget); frame && frame->isVisible())
                for (QObject* child : frame->children())
                    if (auto* view = dynamic_cast<CViewPinhole*>(child))
                        return view;
        return nullptr;
    }
    CModelPinhole& Model() { return *app->GetHardware()->GetPinholeModel(); }
    // The three texts: upper label, value field, lower label.
    static std::vector<QString> Texts(QWidget& view) {
        std::vector<QString> texts;
        // The labels come in the order findChildren gives them, with the value field last. A test
        // that expects three different texts sorts both sides first.
        for (QLabel* label : view.findChildren<QLabel*>())
            texts.push_back(label->text());
        texts.push_back(Item<QLineEdit>(view, CViewPinhole::kValueId)->text());
        return texts;
    }
    // Types the text into the value field and ends with Enter.
    static void Type(CViewPinhole& view, const QString& text) {
        auto* value = Item<QLineEdit>(view, CViewPinhole::kValueId);
        // The window has to be active before the field can take the keyboard focus. The field
        // accepts input only while it has been opened by the focus, and Enter makes it read-only
        // again; both states are checked. A failed ASSERT here leaves only this helper, not the
        // calling test.
        view.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.window()));
        value->setFocus();
        ASSERT_FALSE(value->isReadOnly());
        value->setText(text);
        QTest::keyClick(value, Qt::Key_Return);
        EXPECT_TRUE(value->isReadOnly());
    }

    // Both are null until AddDevices has run.
    CTestLinearDriver* driver = nullptr;
    CPinhole* pinhole = nullptr;
};

TEST_F(PinholePanelTest, ItOpensOnItsButtonShowingMicrometresAndATypedSixtySetsSixtyMicrometres) {
    // Set through the model before the panel opens, so the panel starts from a known value: 30 +
    // 20 = 50 micrometres. A direct call to the model leaves no macro line, so the macro check
    // further down sees only the typed value.
    Model().SetPinholePosition(30, true);
    CViewPinhole* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(dispatcher.IsChecked(kGuiActionPinhole, nullptr));
    const QString dir = PANELS_HARDWARE_ARTIFACT_DIR;
    // Saving a picture does not create missing folders, so the path is made first.
    QDir().mkpath(dir);
    view->window()->grab().save(dir + "/CViewPinhole.png");

    EXPECT_EQ(Item<QLineEdit>(*view, CViewPinhole::kValueId)->text(), QString::fromUtf8("50.00 µm"));
    Type(*view, "60");
    // 60 micrometres less the smallest diameter of 20 is position 40. The model gives the same
    // diameter in metres, 60e-6.
    EXPECT_EQ(driver->m_position, 40);
    EXPECT_DOUBLE_EQ(Model().ToPhysical(Model().GetPinholePosition()), 60e-6);
    // The macro holds the diameter in micrometres with six decimals, not the motor position 40.
    EXPECT_EQ(macro, std::vector<std::wstring>{L"\tHardware.SetPinholeMicrons 60.000000"});
    EXPECT_EQ(Item<QLineEdit>(*view, CViewPinhole::kValueId)->text(), QString::fromUtf8("60.00 µm"));
}

TEST_F(PinholePanelTest, ARawValueBeyondTheMotorsRangeSetsTheLimit) {
    CViewPinhole* view = Open();
    ASSERT_NE(view, nullptr);
    Item<QComboBox>(*view, CViewPinhole::kUnitComboId)->setCurrentIndex(CViewPinhole::kRawUnit);
    // Typed raw values are motor positions. 9999 lies above 580 and becomes 580; -5 lies below 0
    // and becomes 0. The text ends in a blank because the raw unit has an empty name after the
    // number.
    for (const auto& [typed, limit] : {std::pair{"9999", 580}, std::pair{"-5", 0}}) {
        Type(*view, typed);
        EXPECT_EQ(driver->m_position, limit) << typed;
        EXPECT_EQ(Item<QLineEdit>(*view, CViewPinhole::kValueId)->text(), QString::number(limit) + " ");
    }
}

TEST_F(PinholePanelTest, TheUnitComboChangesAllThreeTextsAtOnce) {
    Model().SetPinholePosition(30, true);
    CViewPinhole* view = Open();
    ASSERT_NE(view, nullptr);
    auto* unit = Item<QComboBox>(*view, CViewPinhole::kUnitComboId);
    EXPECT_EQ(unit->currentIndex(), CViewPinhole::kPhysicalUnit);
    EXPECT_EQ(unit->currentText(), "Diameter");
    // Takes its list by value, so it sorts a copy and also accepts a braced list.
    const auto sorted = [](std::vector<QString> texts) {
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    // The two labels show the limits, 580 + 20 = 600 and 0 + 20 = 20, and the field shows 30 + 20
    // = 50.
    EXPECT_EQ(sorted(Texts(*view)), sorted({QString::fromUtf8("600.00 µm"), QString::fromUtf8("50.00 µm"),
                                            QString::fromUtf8("20.00 µm")}));
    unit->setCurrentIndex(CViewPinhole::kRawUnit);
    EXPECT_EQ(sorted(Texts(*view)), sorted({"580 ", "30 ", "0 "}));
    EXPECT_EQ(Model().GetUnitText(), L"");
    // The simulated instrument has no objective.
    unit->setCurrentIndex(CViewPinhole::kAiryUnit);
    // All three texts are the same here, so no sorting is needed.
    EXPECT_EQ(Texts(*view), std::vector<QString>(3, "--- AU"));
    EXPECT_EQ(Model().GetUnitText(), L"P AU");
}

// The simulated instrument has no objective: neither a typed Airy value nor the Airy button moves the
// pinhole, each says why.
TEST_F(PinholePanelTest, AiryUnitsWithoutAnObjectiveAreRefusedWithTheirMessage) {
    Model().SetPinholePosition(30, true);
    CViewPinhole* view = Open();
    ASSERT_NE(view, nullptr);
    Item<QComboBox>(*view, CViewPinhole::kUnitComboId)->setCurrentIndex(CViewPinhole::kAiryUnit);
    Type(*view, "1.5");
    // The second attempt, after the typed value. Each of the two has to bring its own message box,
    // hence the count of two below.
    QTest::mouseClick(GetDlgItem(*view, CViewPinhole::kAiryButtonId), Qt::LeftButton);
    EXPECT_EQ(driver->m_position, 30);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    for (const auto& box : boxes.Shown()) {
        EXPECT_EQ(box.ownStyle, std::optional<UINT>(0x800));
        EXPECT_EQ(box.text, L"Without an objective the pinhole cannot be set in Airy units.");
    }
    // The typed 1.5 does not stay in the field. It goes back to the text for an unknown Airy
    // value, and neither attempt leaves a macro line.
    EXPECT_EQ(Item<QLineEdit>(*view, CViewPinhole::kValueId)->text(), "--- AU");
    EXPECT_TRUE(macro.empty());
}

TEST_F(PinholePanelTest, ADragIssuesACommandPerMoveAndRecordsOneLineAtItsEnd) {
    Model().SetPinholePosition(30, true);
    CViewPinhole* view = Open();
    ASSERT_NE(view, nullptr);
    auto* slider = Item<CScrollSlider>(*view, CViewPinhole::kSliderId);
    ASSERT_NE(slider, nullptr);
    // The slider is inverted: its position p stands for maximum - p + minimum.
    EXPECT_EQ(slider->value(), 580 - 30);
    // Starting from 550, the slider goes to 549, 548 and 547, which stand for positions 31, 32 and
    // 33. Only the last one is recorded, as 33 + 20 = 53 micrometres.
    Drag(*slider, {580 - 31, 580 - 32, 580 - 33});
    EXPECT_EQ(driver->m_position, 33);
    EXPECT_EQ(macro, std::vector<std::wstring>{L"\tHardware.SetPinholeMicrons 53.000000"});
    EXPECT_EQ(Item<QLineEdit>(*view, CViewPinhole::kValueId)->text(), QString::fromUtf8("53.00 µm"));
}

TEST_F(PinholePanelTest, APinholeMovedElsewhereMovesTheSliderAndTheText) {
    CViewPinhole* view = Open();
    ASSERT_NE(view, nullptr);
    Model().SetPinholePosition(100, true);
    // Draining delivers the waiting notices, so the panel is read only afterwards. Position 100
    // puts the inverted slider at 480 and shows 100 + 20 = 120 micrometres. Following a move made
    // elsewhere must not record a macro line.
    queue->Drain();
    EXPECT_EQ(Item<CScrollSlider>(*view, CViewPinhole::kSliderId)->value(), 580 - 100);
    EXPECT_EQ(Item<QLineEdit>(*view, CViewPinhole::kValueId)->text(), QString::fromUtf8("120.00 µm"));
    EXPECT_TRUE(macro.empty());
}

TEST_F(PinholePanelTest, ItsCloseButtonHidesItThroughItsActionAndTheNextOpeningShowsTheSameWindow) {
    CViewPinhole* view = Open();
    ASSERT_NE(view, nullptr);
    // Chosen as a mark: the raw unit is not the one a new panel starts with, so finding it again
    // after reopening shows that the window was kept.
    Item<QComboBox>(*view, CViewPinhole::kUnitComboId)->setCurrentIndex(CViewPinhole::kRawUnit);
    ASSERT_TRUE(view->IsHelpTracking());
    QTest::mouseClick(GetDlgItem(*view, CViewPinhole::kCloseButtonId), Qt::LeftButton);
    EXPECT_FALSE(view->window()->isVisible());
    EXPECT_FALSE(view->IsHelpTracking());
    EXPECT_FALSE(dispatcher.IsChecked(kGuiActionPinhole, nullptr));
    // Open returns visible panels only, so an equal pointer proves both that the view is the same
    // one and that it is shown again.
    EXPECT_EQ(Open(), view);
    EXPECT_TRUE(view->IsHelpTracking());
    EXPECT_EQ(Item<QComboBox>(*view, CViewPinhole::kUnitComboId)->currentIndex(), CViewPinhole::kRawUnit);
}

// With a 63x, NA 1.4 objective in the working position of the stand's turret one Airy unit is about
// 143 micrometres.
class PinholeWithObjectiveTest : public PinholePanelTest {
protected:
    // Runs the base version first for the motor and the pinhole, then adds a stand whose turret
    // carries the objective in hole 0. The turret gets its driver and is initialised before the
    // objective is put in.
    void AddDevices() override {
        PinholePanelTest::AddDevices();
        auto* stand = Add<CMicroscopeStand>(root);
        stand->SetPhysicalDevice(Add<CTestStandDriver>(root));
        objective = Add<CObjective>(root);
        objective->SetMagnification(63.0);
        objective->SetNumericalAperture(1.4);
        auto* turret = Add<CTurret>(stand);
        turret->SetPhysicalDevice(Add<CTestTurretDriver>(root));
        turret->Initialize();
        turret->SetHoleObjective(0, objective, 0);
    }
    CObjective* objective = nullptr;
};

TEST_F(PinholeWithObjectiveTest, TheAiryButtonAndATypedAiryValueSetThatManyAiryUnits) {
    CViewPinhole* view = Open();
    ASSERT_NE(view, nullptr);
    Item<QComboBox>(*view, CViewPinhole::kUnitComboId)->setCurrentIndex(CViewPinhole::kAiryUnit);
    QTest::mouseClick(GetDlgItem(*view, CViewPinhole::kAiryButtonId), Qt::LeftButton);
    // About 143 micrometres for one Airy unit, less the smallest diameter of 20, is position 123.
    EXPECT_EQ(driver->m_position, 123);
    EXPECT_EQ(macro, std::vector<std::wstring>{L"\tHardware.SetPinholeAiryDisc 1.000000"});
    // The expected text is worked out from the position reached, because a whole motor step need
    // not give exactly 1.00.
    EXPECT_EQ(Item<QLineEdit>(*view, CViewPinhole::kValueId)->text(),
              QString::number(Model().ToAiryUnits(Model().GetPinholePosition(), objective), 'f', 2) + " AU");

    // Beyond the largest pinhole the typed value is clamped to it.
    Type(*view, "99");
    // 99 Airy units would be over 14000 micrometres, far beyond 600, so the motor stops at 580.
    // Unlike the case without an objective, no message appears.
    EXPECT_EQ(driver->m_position, 580);
    EXPECT_TRUE(boxes.Shown().empty());
}

// An instrument without a pinhole: the panel is not made and says why.
using PinholeMissingTest = PanelsOnInstrumentTest;

TEST_F(PinholeMissingTest, TheButtonShowsThatThereIsNoPinholeAndMakesNoPanel) {
    Send(kGuiActionPinhole, kButtonLatched);
    // Must stop the test on failure, because the next line reads the first box.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().text, L"This instrument has no pinhole.");
    // Hidden frames count here too: no frame of this type may exist at all.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<CMiniFramePinhole*>(widget), nullptr);
    EXPECT_FALSE(dispatcher.IsChecked(kGuiActionPinhole, nullptr));
}

} // namespace
