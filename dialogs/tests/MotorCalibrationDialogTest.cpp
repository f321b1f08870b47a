// The motor calibration window on a recording motor: what it reads at opening, what each button sends
// to the motor, the point dialog it runs, the lamp it paints, "Save2Flash", and how the calibration
// distributor opens it.

#include "devices/framework/Device.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgCalHadrel2Motor.h"
#include "dialogs/DlgCalibrationPoints.h"
#include "dialogs/ServiceWindowParts.h"
#include "drivers/scanhead/core/CalibrationDevices.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/ControlId.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/hardware/CalibrationDistributor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::testing::DialogDriver;
using Dialog = CDlgCalHadrel2Motor;

// The text matters: the tests look for it in the message box to prove that the motor's own error
// reached the user.
CLErrorPtr MotorError() {
    return CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Motor does not answer", L"Test", 1));
}

// Keeps its table and records every call that changes the motor, "move 300", "point 1 -1 0.5", ...
class RecordingMotor : public CDevice, public ICalibrationMotorDevice {
public:
    LONG GetCalPosDevMin() override { return minimum; }
    LONG GetCalPosDevMax() override { return maximum; }
    // The motor arrives at once, so a position read after the move is already the target.
    void SetMotorPosition(LONG raw) override {
        calls.push_back("move " + std::to_string(raw));
        position = raw;
    }
    LONG GetMotorPosition() override { return position; }
    bool IsInitialized() override { return initialised; }
    bool IsInitialized() const override { return initialised; }
    // The reading failure sits here, so a motor that fails to read fails as soon as its slot count
    // is asked for.
    LONG GetNumberOfSlots() override {
        if (failReading)
            throw MotorError();
        return slotCount;
    }
    LONG GetCalibrationKind() override { return kind; }
    // A failing write throws before it is recorded, so the calls list only the points that got
    // through. Values appear with six decimals, 0.5 as "0.500000". The table is left as it was, so
    // reading it again after a write gives the old points.
    void SetCalibrationPoint(LONG slot, LONG raw, double value) override {
        if (failWriting)
            throw MotorError();
        calls.push_back("point " + std::to_string(slot) + " " + std::to_string(raw) + " " +
                        std::to_string(value));
    }
    // A slot outside the table throws std::out_of_range, so a test that raises slotCount above 3
    // has to extend the table too.
    void GetCalibrationPoint(LONG slot, LONG& raw, double& value) override {
        raw = table.at(size_t(slot)).m_lPosition;
        value = table.at(size_t(slot)).m_dValue;
    }
    // Throws before recording, so "save" in the calls means that the store succeeded.
    bool SaveCalibration() override {
        if (failSaving)
            throw MotorError();
        calls.push_back("save");
        return true;
    }
    // Homing changes the position and the state as well as the record, so a window that reads the
    // motor again shows 100 and a green lamp.
    bool RunHome() override {
        calls.push_back("home");
        position = minimum;
        state = 0;
        return true;
    }
    LONG GetMotorState() override { return state; }

    // The expected numbers in the tests follow from these defaults. Change them before the window
    // is opened, because it reads the motor then.
    LONG minimum = 100, maximum = 900, position = 250, slotCount = 3, kind = 1, state = 0;
    bool initialised = true, failReading = false, failWriting = false, failSaving = false;
    std::vector<CCalibrationPoint> table{{200, 0.5}, {400, 1.5}, {600, 2.5}};
    std::vector<std::string> calls;
};

// Gives null when the window behind the handle is another kind of dialog, so callers check the
// result before they use it.
Dialog* Shown(HWND window) {
    return dynamic_cast<Dialog*>(platform::WidgetOf<QDialog>(window));
}

class MotorCalibrationDialogTest : public ::testing::Test {
protected:
    // The application has to exist before the first widget is created, and the makers have to be
    // registered before the distributor asks for a window.
    void SetUp() override {
        platform::testing::EnsureWidgetsApplication();
        RegisterDialogMakers();
        // A modeless request goes to the real makers, which is how the distributor's window comes
        // to exist. Other requests that reach this point get an empty answer.
        driver.SetFallback([](const platform::DialogRequest& request) {
            if (request.kind == platform::DialogRequest::Kind::Modeless)
                return CDialogMakers::ShowModeless(request);
            return platform::DialogAnswer{};
        });
    }

    // The window keeps a pointer to the fixture's motor. The tests hold the window in a local
    // variable, so it is destroyed before the motor.
    std::unique_ptr<Dialog> Open() {
        auto dialog = std::make_unique<Dialog>(&motor);
        dialog->show();
        return dialog;
    }
    // Sets the current row and the selection, so that both name the same point. The row must
    // exist, since the item is used unchecked.
    static void Select(Dialog& dialog, int row) {
        dialog.GetList().setCurrentItem(dialog.GetList().topLevelItem(row));
        dialog.GetList().topLevelItem(row)->setSelected(true);
    }
    // Renders the lamp and takes its middle pixel, which checks the painting itself and not just
    // the colour the lamp reports.
    static QColor PaintedLamp(Dialog& dialog) {
        CStateLamp& lamp = dialog.GetLamp();
        return lamp.grab().toImage().pixelColor(lamp.width() / 2, lamp.height() / 2);
    }
    static QString Cell(Dialog& dialog, int row, int column) { return dialog.GetList().Cell(row, column); }

    // Declared first and therefore destroyed last, after the driver and the message box recorder.
    RecordingMotor motor;
    DialogDriver driver;
    platform::testing::MessageBoxRecorder boxes;
};

TEST(CalibrationPointDialogTest, TheUnitFactorIsComputedInSinglePrecision) {
    platform::testing::EnsureWidgetsApplication();
    const float expected[] = {1e-9F, 1e-6F, 1e-3F, 1.0F, 1e3F, 1e6F};
    // The factor grows by 1000 per index, from 1e-9 at 0 to 1e6 at 5. The comparison allows a few
    // units in the last place, since a computed float need not equal the literal.
    for (int index = 0; index < 6; ++index)
        EXPECT_FLOAT_EQ(CDlgCalibrationPoints::UnitFactor(index), expected[index]) << index;
    // A combo box without a selection reports index -1, which gets the same factor as index 0.
    EXPECT_EQ(CDlgCalibrationPoints::UnitFactor(-1), 1e-9F);

    // Opened for a point other than the first: the calculation stays disabled; "micro" and 2.5 give the
    // opener 2.5e-6.
    CDlgCalibrationPoints dialog;
    // Set before the dialog is shown, so that its field opens with 321.
    dialog.SetDigital(321);
    dialog.show();
    EXPECT_EQ(DialogDriver::Text(dialog, CDlgCalibrationPoints::kItemUnit), "1");
    EXPECT_EQ(dialog.GetUnitFactor(), 1.0F);
    EXPECT_EQ(DialogDriver::Text(dialog, CDlgCalibrationPoints::kItemDigital), "321");
    EXPECT_FALSE(dialog.findChild<QCheckBox*>()->isEnabled());
    EXPECT_FALSE(GetDlgItem(dialog, CDlgCalibrationPoints::kItemSlots)->isEnabled());
    dialog.findChild<QComboBox*>()->setCurrentIndex(1);
    DialogDriver::Type(dialog, CDlgCalibrationPoints::kItemWorld, QStringLiteral("2.5"));
    DialogDriver::Click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    const float world = dialog.GetUnitFactor() * dialog.GetWorldValue();
    // Compared exactly: the expected value is built from the same float steps, 1000 times 1e-9 and
    // then times 2.5. The next check allows a tolerance, because the float result is not exactly
    // the double 2.5e-6.
    EXPECT_EQ(world, 2.5F * (1000.0F * 1e-9F));
    EXPECT_NEAR(double(world), 2.5e-6, 1e-12);

    // Text that is no number keeps the dialog open with the standard message.
    platform::testing::MessageBoxRecorder boxes;
    CDlgCalibrationPoints refused;
    refused.show();
    // The refused OK must leave the dialog visible and raise exactly one message.
    DialogDriver::Type(refused, CDlgCalibrationPoints::kItemWorld, QStringLiteral("two"));
    DialogDriver::Click(refused, IDOK);
    EXPECT_TRUE(refused.isVisible());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Please enter a number.");
}

TEST_F(MotorCalibrationDialogTest, OpensWithTheMotorsTableRangeAndState) {
    auto dialog = Open();
    ASSERT_EQ(dialog->GetList().topLevelItemCount(), 3);
    EXPECT_EQ(Cell(*dialog, 1, 0), "1");
    EXPECT_EQ(Cell(*dialog, 1, 1), "400");
    EXPECT_EQ(Cell(*dialog, 1, 2), "1.5");
    EXPECT_EQ(DialogDriver::Text(*dialog, Dialog::kItemPositionMin), "100");
    EXPECT_EQ(DialogDriver::Text(*dialog, Dialog::kItemPositionMax), "900");
    EXPECT_EQ(DialogDriver::Text(*dialog, Dialog::kItemPosition), "250");
    EXPECT_EQ(dialog->GetSlider().minimum(), 100);
    EXPECT_EQ(dialog->GetSlider().maximum(), 900);
    // Both steps follow from the motor's range of 900 - 100 = 800: a tenth of it between ticks and
    // a hundredth, 8, for a page.
    EXPECT_EQ(dialog->GetSlider().tickInterval(), 80);
    EXPECT_EQ(dialog->GetSlider().pageStep(), 8);
    // These three act on a selected point, so they are off until a row is selected and go off
    // again when the selection is cleared.
    for (UINT id : {Dialog::kItemSet, Dialog::kItemClear, Dialog::kItemGoto})
        EXPECT_FALSE(GetDlgItem(*dialog, id)->isEnabled()) << id;
    Select(*dialog, 0);
    for (UINT id : {Dialog::kItemSet, Dialog::kItemClear, Dialog::kItemGoto})
        EXPECT_TRUE(GetDlgItem(*dialog, id)->isEnabled()) << id;
    dialog->GetList().clearSelection();
    EXPECT_FALSE(GetDlgItem(*dialog, Dialog::kItemGoto)->isEnabled());
    // Opening the window and selecting rows must read from the motor without sending it anything.
    EXPECT_TRUE(motor.calls.empty());
}

TEST_F(MotorCalibrationDialogTest, TheLampIsYellowUntilReadGreenForZeroAndRedOtherwise) {
    struct Case {
        LONG state;
        bool failReading;
        QColor colour;
    };
    // Any state but 0 is red, whatever its sign. The last case also has state 0, yet the lamp
    // stays yellow because the reading failed before the state was known.
    for (const Case& lamp : {Case{0, false, QColor(16, 188, 60)}, Case{3, false, QColor(252, 67, 95)},
                             Case{-7, false, QColor(252, 67, 95)}, Case{0, true, QColor(252, 252, 0)}}) {
        // The motor is prepared before each window opens, since the lamp shows the state read at
        // opening.
        motor.state = lamp.state;
        motor.failReading = lamp.failReading;
        auto dialog = Open();
        EXPECT_EQ(dialog->GetLamp().GetColour(), lamp.colour) << lamp.state;
        EXPECT_EQ(PaintedLamp(*dialog), lamp.colour) << lamp.state;
    }
    // The failed reading was shown, and the window opened all the same.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find(L"Motor does not answer"), std::wstring::npos);

    // "home" reads the state again.
    motor.state = 4;
    // The last case of the loop left the reading failure on; without this reset the lamp would
    // stay yellow instead of turning red for state 4.
    motor.failReading = false;
    auto dialog = Open();
    EXPECT_EQ(PaintedLamp(*dialog), QColor(252, 67, 95));
    // Homing sets the motor's state to 0 and its position to 100; the lamp and the position field
    // follow without the window being opened again.
    DialogDriver::Click(*dialog, Dialog::kItemHome);
    EXPECT_EQ(motor.calls, std::vector<std::string>{"home"});
    EXPECT_EQ(PaintedLamp(*dialog), QColor(16, 188, 60));
    EXPECT_EQ(DialogDriver::Text(*dialog, Dialog::kItemPosition), "100");
}

TEST_F(MotorCalibrationDialogTest, AMotorWithoutSlotsOrNotInitialisedKeepsTheDefaults) {
    for (LONG slotCount : {0, -1}) {
        motor.slotCount = slotCount;
        motor.initialised = false;
        auto dialog = Open();
        EXPECT_EQ(dialog->GetList().topLevelItemCount(), 0) << slotCount;
        // 0, 3199 and 0 are the window's own defaults; the motor would have given 100, 900 and
        // 250.
        EXPECT_EQ(DialogDriver::Text(*dialog, Dialog::kItemPositionMin), "0");
        EXPECT_EQ(DialogDriver::Text(*dialog, Dialog::kItemPositionMax), "3199");
        EXPECT_EQ(DialogDriver::Text(*dialog, Dialog::kItemPosition), "0");
        // With no points there is nothing to write, and reading leaves the list empty; neither
        // click may reach the motor or fail.
        DialogDriver::Click(*dialog, Dialog::kItemWrite);
        DialogDriver::Click(*dialog, Dialog::kItemRead);
        EXPECT_EQ(dialog->GetList().topLevelItemCount(), 0);
    }
    EXPECT_TRUE(motor.calls.empty());
}

TEST_F(MotorCalibrationDialogTest, AClearedPointIsWrittenAsMinusOneWithItsWorldAndGotoSkipsIt) {
    auto dialog = Open();
    Select(*dialog, 1);
    // Clearing empties both cells but drops just the raw position. The world value 1.5 is kept and
    // goes out with -1 in the write below.
    DialogDriver::Click(*dialog, Dialog::kItemClear);
    EXPECT_EQ(Cell(*dialog, 1, 1), "");
    EXPECT_EQ(Cell(*dialog, 1, 2), "");
    // The cleared point has no position to approach, so the motor must not be sent to -1.
    DialogDriver::Click(*dialog, Dialog::kItemGoto);
    EXPECT_TRUE(motor.calls.empty());
    DialogDriver::Click(*dialog, Dialog::kItemWrite);
    EXPECT_EQ(motor.calls, (std::vector<std::string>{"point 0 200 0.500000", "point 1 -1 1.500000",
                                                     "point 2 600 2.500000"}));

    // A point within the range is approached and becomes the position.
    motor.calls.clear();
    Select(*dialog, 2);
    DialogDriver::Click(*dialog, Dialog::kItemGoto);
    EXPECT_EQ(motor.calls, std::vector<std::string>{"move 600"});
    EXPECT_EQ(dialog->GetSlider().value(), 600);
    EXPECT_EQ(DialogDriver::Text(*dialog, Dialog::kItemPosition), "600");

    // "read cal points" reads the controller's table again.
    DialogDriver::Click(*dialog, Dialog::kItemRead);
    // The motor's table was not changed by the write, so reading brings 400 back in place of the
    // cleared point.
    EXPECT_EQ(Cell(*dialog, 1, 1), "400");
}

TEST_F(MotorCalibrationDialogTest, SetTakesThePointDialogsValues) {
    auto dialog = Open();
    // The first point of a changer offers the calculation with the slot count.
    Select(*dialog, 0);
    // The handler is queued first, because the click on "set" returns only after the point dialog
    // has closed.
    driver.Next([](QDialog& points) {
        EXPECT_EQ(points.windowTitle(), "Edit Calibration Point");
        EXPECT_TRUE(GetDlgItem(points, CDlgCalibrationPoints::kItemSlots)->isEnabled());
        EXPECT_EQ(DialogDriver::Text(points, CDlgCalibrationPoints::kItemSlots), "3");
        // The digital field offers the motor's present position, 250, and not the 200 stored in
        // the point; the world field does show the stored 0.5.
        EXPECT_EQ(DialogDriver::Text(points, CDlgCalibrationPoints::kItemDigital), "250");
        EXPECT_EQ(DialogDriver::Text(points, CDlgCalibrationPoints::kItemWorld), "0.5");
        DialogDriver::Click(points, IDCANCEL);
    });
    DialogDriver::Click(*dialog, Dialog::kItemSet);
    EXPECT_EQ(Cell(*dialog, 0, 1), "200");

    Select(*dialog, 1);
    driver.Next([](QDialog& points) {
        EXPECT_FALSE(GetDlgItem(points, CDlgCalibrationPoints::kItemSlots)->isEnabled());
        // Index 1 is the factor 1e-6, so the typed 2.5 becomes 2.5e-6.
        points.findChild<QComboBox*>()->setCurrentIndex(1);
        DialogDriver::Type(points, CDlgCalibrationPoints::kItemWorld, QStringLiteral("2.5"));
        DialogDriver::Type(points, CDlgCalibrationPoints::kItemDigital, QStringLiteral("444"));
        DialogDriver::Click(points, IDOK);
    });
    DialogDriver::Click(*dialog, Dialog::kItemSet);
    EXPECT_EQ(dialog->GetPoints()[1].m_lPosition, 444);
    // The product is formed in single precision and then widened, so the expected value must be
    // computed the same way; the double literal 2.5e-6 would not compare equal.
    EXPECT_EQ(dialog->GetPoints()[1].m_dValue, double(2.5F * CDlgCalibrationPoints::UnitFactor(1)));
    EXPECT_EQ(Cell(*dialog, 1, 1), "444");
    EXPECT_EQ(Cell(*dialog, 1, 2), "2.5e-06");
    // Nothing reaches the motor before it is written.
    EXPECT_TRUE(motor.calls.empty());
}

TEST_F(MotorCalibrationDialogTest, ADraggedSliderMovesTheMotorOnceOnRelease) {
    auto dialog = Open();
    CMotorSlider& slider = dialog->GetSlider();
    // Marks the slider as held, so that the value changes below count as one drag.
    slider.setSliderDown(true);
    // Nine values from 100 to 900. The position field follows them while the motor stays still;
    // the release sends the last one alone.
    for (int position = slider.minimum(); position <= slider.maximum(); position += 100)
        slider.setValue(position);
    EXPECT_EQ(DialogDriver::Text(*dialog, Dialog::kItemPosition), "900");
    EXPECT_TRUE(motor.calls.empty());
    slider.setSliderDown(false);
    EXPECT_EQ(motor.calls, std::vector<std::string>{"move 900"});
    // A page step ends its scroll at once.
    slider.triggerAction(QAbstractSlider::SliderPageStepSub);
    // One page is 8, so the motor goes from 900 to 892 without a release of the slider.
    EXPECT_EQ(motor.calls.back(), "move 892");
}

TEST_F(MotorCalibrationDialogTest, Save2FlashAsksBeforeItWritesAndStores) {
    // No: the window closes without writing.
    auto dialog = Open();
    // The answer is queued before the click, which asks the question and acts on the reply before
    // it returns.
    boxes.Answer(IDNO);
    DialogDriver::Click(*dialog, Dialog::kItemSave);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(motor.calls.empty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"Do you want to permanently save all calibration values?\n\nClick Yes to "
              L"save, or No to leave old values...");

    // A failed store is shown and the window stays open; so does a table that could not be written,
    // which is then not stored.
    for (bool writing : {false, true}) {
        // The first pass writes all three points and fails at the store; the second fails at the
        // first point, so the store is not reached. Each pass sets both flags, so the failures do
        // not mix.
        motor.failSaving = !writing;
        motor.failWriting = writing;
        dialog = Open();
        boxes.Answer(IDYES);
        DialogDriver::Click(*dialog, Dialog::kItemSave);
        EXPECT_TRUE(dialog->isVisible()) << writing;
        EXPECT_NE(boxes.Shown().back().text.find(L"Motor does not answer"), std::wstring::npos);
    }
    EXPECT_EQ(std::count(motor.calls.begin(), motor.calls.end(), "save"), 0);

    // Yes: the table is written, stored, and the window closes.
    motor.failWriting = false;
    // The pass with the failing store recorded its three points, which would otherwise stand in
    // front of the expected calls.
    motor.calls.clear();
    dialog = Open();
    boxes.Answer(IDYES);
    DialogDriver::Click(*dialog, Dialog::kItemSave);
    EXPECT_FALSE(dialog->isVisible());
    // The order counts: every point has to be in the motor before "save" stores the table.
    EXPECT_EQ(motor.calls, (std::vector<std::string>{"point 0 200 0.500000", "point 1 400 1.500000",
                                                     "point 2 600 2.500000", "save"}));
}

TEST_F(MotorCalibrationDialogTest, TheDistributorOpensOneWindowPerMotor) {
    CCalibrationDistributor distributor;
    // With true the call succeeds without opening a window, so the handle stays empty.
    EXPECT_TRUE(distributor.Calibrate(&motor, true));
    EXPECT_EQ(distributor.GetMotorDialog(), HWND{});
    ASSERT_TRUE(distributor.Calibrate(&motor, false));
    auto* first = Shown(distributor.GetMotorDialog());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->windowTitle(), "calibration");
    EXPECT_EQ(first->GetList().topLevelItemCount(), 3);
    DialogDriver::Screenshot(*first, DIALOGS_ARTIFACT_DIR, "motor-calibration.png");

    // A second request closes the first window and opens a new one, which reads the motor anew.
    motor.table[0].m_lPosition = 222;
    ASSERT_TRUE(distributor.Calibrate(&motor, false));
    // The position 222 was put into the table after the first window had read it, so finding it
    // below proves a fresh reading.
    auto* second = Shown(distributor.GetMotorDialog());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->GetList().Cell(0, 1), "222");
    // Deferred deletions wait for an event loop, and none runs here, so they are sent by hand. If
    // the first window is destroyed at this point, the distributor must still hold the second
    // one's handle.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Shown(distributor.GetMotorDialog()), second);
}

} // namespace
