// The multiphoton laser panel on the simulated instrument with a tunable laser of the simulator's
// range (710 to 990 nm) that stops pulsing while it tunes, shown in its dialog as the laser views open
// it; the hold timer of the shutter is driven by the test.

#include "panels/hardware/LaserButtons.h"
#include "panels/hardware/ViewMPControl.h"

#include "controls/ScrollSlider.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Laser.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/peripherals/DrvLaser.h"
#include "drivers/peripherals/core/LaserStateMessage.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "shell/frames/MiniFrames.h"
#include "workspace/core/LaserControlDialog.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The simulator's laser, pulsing until it is tuned and then as the test says.
class CTuningLaser : public CDrvLaser {
public:
    // The answer comes from a plain field, so a test decides when tuning is over; no timer or call
    // in this class sets the flag back to true.
    bool GetLaserFlag() override { return pulsing; }
    void SetWavelength(LONG nanometres) override {
        // The base call runs first and keeps the value that GetWavelength returns later. The list
        // then records the request even when it repeats the current wavelength, as with 990 sent
        // again at the range's end.
        CDrvLaser::SetWavelength(nanometres);
        tunings.push_back(nanometres);
        pulsing = false;
    }
    // Starts true so that the panel opens with a green lamp and a change to red can be put down to
    // tuning.
    bool pulsing = true;
    // Requests in the order they arrived. Tests compare the whole list, so they clear it first
    // where an earlier step has already tuned.
    std::vector<LONG> tunings;
};

// A laser whose tuning fails as a driver that lost its line reports it.
class CFailingLaser : public CTuningLaser {
public:
    // Neither calls the base nor records anything: the wavelength stays at its starting 800, the
    // pulsing flag stays true and the list of tunings stays empty.
    void SetWavelength(LONG) override {
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_HW_PERFORMACTIONERROR,
                                                                          L"TestLaser", __LINE__));
    }
};

// Fixture that builds the instrument, opens the laser dialog on it and reads the panel through its
// widgets, while the effects are read from the driver. The two flags are used in AddDevices, so a
// derived fixture has to set them in its constructor, which GoogleTest runs before SetUp.
class MPControlPanelTest : public PanelsOnInstrumentTest {
protected:
    void AddDevices() override {
        if (!withLaser)
            return;
        // The driver sits under the root and the logical laser under the scan control unit.
        // SetPhysicalDevice joins the two, which is how an input on the panel ends up in the
        // driver that the tests inspect.
        driver = failing ? Add<CFailingLaser>(root) : Add<CTuningLaser>(root);
        auto* laser = Add<CLaser>(scanCtrl);
        laser->SetLaserType(50);
        laser->SetPhysicalDevice(driver);
    }
    void SetUp() override {
        // The instrument has to stand before the dialog opens, because the panel takes its first
        // wavelength, range and button states from the laser it finds then.
        PanelsOnInstrumentTest::SetUp();
        const SLaserControlDialog dialog = CLaserControlDialog::Open(router.get());
        // The fixture owns the frame; the panel pointer is borrowed from the dialog and must not
        // be used once the frame is reset.
        frame.reset(dialog.frame);
        view = dynamic_cast<CViewMPControl*>(dialog.panel);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use the view without checking it.
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        // The dialog goes first, so the panel does not outlive the devices it works on.
        frame.reset();
        PanelsOnInstrumentTest::TearDown();
    }

    // The labels carry no id here, so they are told apart by position: index 0 is the wavelength
    // and index 1 the power. Labels nested deeper in child widgets are left out, as they would
    // shift the indexes. An index with no label throws from at().
    QString Text(UINT which) const {
        // The two value texts, left to right.
        std::vector<QLabel*> labels;
        for (QLabel* label : view->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            labels.push_back(label);
        std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
        return labels.at(which)->text();
    }
    QString Wavelength() const { return Text(0); }
    QString Power() const { return Text(1); }
    CScrollSlider& Slider() const { return *Item<CScrollSlider>(*view, CViewMPControl::kSliderId); }
    QLineEdit& Edit() const { return *Item<QLineEdit>(*view, CViewMPControl::kEditId); }
    CShutterButton& Shutter() const { return *Item<CShutterButton>(*view, CViewMPControl::kShutterId); }
    CLaserPowerButton& PowerButton() const {
        return *Item<CLaserPowerButton>(*view, CViewMPControl::kPowerId);
    }
    static CString Caption(const CStageButton& button) {
        CString caption;
        button.GetCaption(caption);
        return caption;
    }
    // The release follows at once and the hold timer is not fired in between, so the shutter
    // button takes this as a short click.
    static void Click(QWidget& button) {
        QTest::mousePress(&button, Qt::LeftButton);
        QTest::mouseRelease(&button, Qt::LeftButton);
    }
    // A press held until the hold timer has run out.
    void Hold(CShutterButton& button) {
        QTest::mousePress(&button, Qt::LeftButton);
        EXPECT_TRUE(button.IsHoldTimerRunning());
        // Firing the timer by hand replaces the wait of a second. It has to happen between press
        // and release: the press starts the timer, and a release before it has fired leaves the
        // shutter closed.
        button.OnTimer(CShutterButton::kHoldTimerId);
        QTest::mouseRelease(&button, Qt::LeftButton);
    }
    void Type(const QString& text) {
        // Replaces the whole text in one step; the Return key that follows makes the panel take
        // the value, so one call leads to at most one tuning.
        Edit().setText(text);
        QTest::keyClick(&Edit(), Qt::Key_Return);
    }
    QColor PixelAt(POINT point) const {
        // Paints the view afresh and reads the result, so the colour checks cover the drawing and
        // not just the state flags. The view's coordinates serve directly as image coordinates,
        // which holds at a device pixel ratio of 1.
        return view->grab().toImage().pixelColor(int(point.x), int(point.y));
    }
    // Inside the lamp, away from its text; inside the sign's triangle, above its symbol.
    QColor PulsingLamp() const {
        return PixelAt(POINT{view->GetPulsingRect().left + 4, view->GetPulsingRect().top + 4});
    }
    QColor Sign() const {
        return PixelAt(POINT{CViewMPControl::kSignOrigin.x + 49, CViewMPControl::kSignOrigin.y + 26});
    }
    void SaveScreenshot(const char* name) const {
        QDir().mkpath(QStringLiteral(PANELS_HARDWARE_ARTIFACT_DIR));
        // The picture shows the whole dialog at the moment of the call, so the place of the call
        // in a test decides which state is kept.
        frame->grab().save(QStringLiteral(PANELS_HARDWARE_ARTIFACT_DIR "/") + QString::fromLatin1(name));
    }

    bool withLaser = true;
    bool failing = false;
    // Set by AddDevices and null when the fixture runs without a laser, so those tests must not
    // touch it.
    CTuningLaser* driver = nullptr;
    std::unique_ptr<QWidget> frame;
    CViewMPControl* view = nullptr;
};

TEST_F(MPControlPanelTest, ItOpensInItsDialogWithTheLasersValues) {
    EXPECT_EQ(frame->geometry(), QRect(500, 500, 400, 460));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 460));
    // 800 nm is where the simulated laser stands at the start. The label, the edit field and the
    // slider have to agree on it.
    EXPECT_EQ(Wavelength(), QStringLiteral("800 nm"));
    EXPECT_EQ(Power(), QStringLiteral("0.00"));
    EXPECT_EQ(Edit().text(), QStringLiteral("800"));
    EXPECT_EQ(Slider().minimum(), 710);
    EXPECT_EQ(Slider().maximum(), 990);
    EXPECT_EQ(Slider().tickInterval(), 10);
    EXPECT_EQ(Slider().value(), 800);
    EXPECT_EQ(Caption(Shutter()), CString(L"Shutter Closed"));
    EXPECT_EQ(Caption(PowerButton()), CString(L"Standby"));
    EXPECT_TRUE(view->IsPulsingShown());
    EXPECT_EQ(PulsingLamp(), QColor(0, 255, 0));
}

TEST_F(MPControlPanelTest, TheShutterOpensOnlyAfterAHoldOfASecondAndClosesOnAClick) {
    // A click too short for the hold must change neither the driver nor the button's own toggle
    // state.
    Click(Shutter());
    EXPECT_FALSE(driver->GetShutter());
    EXPECT_FALSE(Shutter().GetToggleState());
    EXPECT_EQ(Caption(Shutter()), CString(L"Shutter Closed"));

    // The steps of Hold are written out here to look between them: the press starts the timer, its
    // firing marks the button as held and stops the timer, and the release opens the shutter and
    // clears the mark.
    QTest::mousePress(&Shutter(), Qt::LeftButton);
    EXPECT_TRUE(Shutter().IsHoldTimerRunning());
    EXPECT_FALSE(Shutter().IsHeld());
    Shutter().OnTimer(CShutterButton::kHoldTimerId);
    EXPECT_TRUE(Shutter().IsHeld());
    EXPECT_FALSE(Shutter().IsHoldTimerRunning());
    QTest::mouseRelease(&Shutter(), Qt::LeftButton);
    EXPECT_TRUE(driver->GetShutter());
    EXPECT_EQ(Caption(Shutter()), CString(L"Shutter Open"));
    EXPECT_FALSE(Shutter().IsHeld());

    // Closing needs no hold: the same short click that did nothing on the closed shutter takes
    // effect on the open one.
    Click(Shutter());
    EXPECT_FALSE(driver->GetShutter());
    EXPECT_EQ(Caption(Shutter()), CString(L"Shutter Closed"));
    // The panel drives the laser itself: nothing reaches the macro.
    EXPECT_TRUE(macro.empty());
}

TEST_F(MPControlPanelTest, ATypedWavelengthTunesOnlyWithinTheLasersRange) {
    struct Case {
        const char* typed;
        LONG tuned; // 0: nothing tuned
    };
    // The fraction is cut off, not rounded: 812.9 gives 812. 709 and 991 lie one step outside the
    // range, 5000000000 does not fit 32 bits, and a lone point has no digits. 990 shows that the
    // upper end belongs to the range.
    const Case cases[] = {{"812.9", 812}, {"709", 0}, {"991", 0}, {"5000000000", 0}, {".", 0}, {"990", 990}};
    for (const Case& c : cases) {
        // Cleared for each case so that the list holds this case's tunings alone. The refused
        // inputs are compared with the wavelength left by the case before, 812 from the first row.
        driver->tunings.clear();
        const LONG before = driver->GetWavelength();
        Type(QString::fromLatin1(c.typed));
        if (c.tuned == 0) {
            EXPECT_TRUE(driver->tunings.empty()) << c.typed;
            EXPECT_EQ(driver->GetWavelength(), before) << c.typed;
        } else {
            EXPECT_EQ(driver->tunings, std::vector<LONG>{c.tuned}) << c.typed;
            EXPECT_EQ(Slider().value(), int(c.tuned)) << c.typed;
            EXPECT_EQ(Wavelength(), QString::number(c.tuned) + QStringLiteral(" nm")) << c.typed;
        }
    }
}

TEST_F(MPControlPanelTest, ADragShowsEveryPositionAndTunesOnceAtItsEnd) {
    // While the slider is down, new positions count as a drag in progress: the label and the edit
    // field follow, but the laser must not be sent to each stop.
    Slider().setSliderDown(true);
    for (int position : {750, 760, 770}) {
        Slider().setSliderPosition(position);
        EXPECT_EQ(Wavelength(), QString::number(position) + QStringLiteral(" nm"));
        EXPECT_EQ(Edit().text(), QString::number(position));
    }
    EXPECT_TRUE(driver->tunings.empty());
    // Letting go is what tunes, with the last position alone: 770, and not 750 or 760 before it.
    Slider().setSliderDown(false);
    EXPECT_EQ(driver->tunings, std::vector<LONG>{770});
    EXPECT_EQ(Wavelength(), QStringLiteral("770 nm"));
}

TEST_F(MPControlPanelTest, TheSpinStepsTheWavelengthAndStopsAtTheRangesEnd) {
    auto arrows = Item<QWidget>(*view, CViewMPControl::kSpinId)->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    // The two buttons are told apart by their arrows, so the test does not depend on the order in
    // which findChildren lists them.
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];
    up->click();
    EXPECT_EQ(driver->tunings, std::vector<LONG>{801});
    EXPECT_EQ(Slider().value(), 801);
    EXPECT_EQ(Edit().text(), QStringLiteral("801"));
    // Two steps down from 801 pass through 800 and end at 799, which shows that the spin counts on
    // from the tuned value.
    down->click();
    down->click();
    EXPECT_EQ(driver->GetWavelength(), 799);

    Type(QStringLiteral("990"));
    // Typing 990 was itself a tuning, so it is removed before the step at the upper end.
    driver->tunings.clear();
    // The position stays at 990 instead of going to 991, yet the step still reaches the laser, as
    // a second request for 990.
    up->click();
    EXPECT_EQ(view->GetSpinPosition(), 990);
    EXPECT_EQ(driver->tunings, std::vector<LONG>{990});
}

TEST_F(MPControlPanelTest, TheWarningSignIsYellowOnlyWithThePowerOnAndTheShutterOpen) {
    // The unlit colour is read while the power is off and the shutter closed, then serves as the
    // reference for the other unlit states.
    const QColor grey = Sign();
    Click(PowerButton());
    EXPECT_EQ(driver->GetLaserStatus(), 1);
    EXPECT_EQ(Caption(PowerButton()), CString(L"Power On"));
    EXPECT_FALSE(view->IsWarningLit());
    EXPECT_EQ(Sign(), grey);

    // With the power already on, opening the shutter supplies the second condition and lights the
    // sign.
    Hold(Shutter());
    EXPECT_TRUE(view->IsWarningLit());
    EXPECT_EQ(Sign(), QColor(255, 221, 0));
    SaveScreenshot("CViewMPControl.png");

    // The shutter is still open here, so the sign goes out through the power alone.
    Click(PowerButton());
    EXPECT_EQ(driver->GetLaserStatus(), 0);
    EXPECT_EQ(Caption(PowerButton()), CString(L"Standby"));
    EXPECT_FALSE(view->IsWarningLit());
    EXPECT_EQ(Sign(), grey);

    // Power on again with the shutter still open meets both conditions; the click then closes the
    // shutter, so this time the sign goes out through the shutter.
    Click(PowerButton());
    Click(Shutter());
    EXPECT_FALSE(view->IsWarningLit());
    EXPECT_EQ(Sign(), grey);
}

TEST_F(MPControlPanelTest, ATuningStepShowsNotPulsingUntilTheLaserReportsPulsingAgain) {
    ASSERT_TRUE(view->IsPulsingShown());
    // Tuning clears the driver's pulsing flag, and the panel has to show that without waiting for
    // a message.
    Type(QStringLiteral("900"));
    EXPECT_FALSE(view->IsPulsingShown());
    EXPECT_EQ(PulsingLamp(), QColor(255, 0, 0));

    // The driver's flag is set before the message is published, so both say the same when the
    // panel handles it. Draining the queue gets the message handled before the lamp is checked.
    driver->pulsing = true;
    CLPublisher::PublishNew(new TM_HW_LaserStateChanged(true));
    queue->Drain();
    EXPECT_TRUE(view->IsPulsingShown());
    EXPECT_EQ(PulsingLamp(), QColor(0, 255, 0));
    EXPECT_EQ(Wavelength(), QStringLiteral("900 nm"));
    SaveScreenshot("CViewMPControl-pulsing.png");

    // A slider step reads the laser again at once: still tuning, so not pulsing.
    Slider().setSliderDown(true);
    Slider().setSliderPosition(880);
    Slider().setSliderDown(false);
    EXPECT_FALSE(view->IsPulsingShown());
}

class MPControlPanelFailingLaserTest : public MPControlPanelTest {
protected:
    // Set in the constructor because AddDevices picks the driver class during SetUp.
    MPControlPanelFailingLaserTest() { failing = true; }
};

TEST_F(MPControlPanelFailingLaserTest, AFailedTuningIsShownAndThePanelKeepsTheLasersValues) {
    // Counted first so that boxes shown while the instrument was set up do not matter. Two more
    // must follow: one for the typed 850 and one for the slider released at 900.
    const size_t before = boxes.Shown().size();
    Type(QStringLiteral("850"));
    Slider().setSliderDown(true);
    Slider().setSliderPosition(900);
    Slider().setSliderDown(false);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), before + 2);
    EXPECT_EQ(shown.back().ownStyle, std::optional<UINT>(0x800));
    // The controls show where the laser still is.
    EXPECT_EQ(driver->GetWavelength(), 800);
    // The label, the edit field and the slider must drop the refused 850 and 900 and go back to
    // the 800 that the driver still reports.
    EXPECT_EQ(Wavelength(), QStringLiteral("800 nm"));
    EXPECT_EQ(Edit().text(), QStringLiteral("800"));
    EXPECT_EQ(Slider().value(), 800);
}

class MPControlPanelWithoutLaserTest : public MPControlPanelTest {
protected:
    // AddDevices returns early with this flag off, so the dialog opens on an instrument without a
    // laser and the driver pointer stays null.
    MPControlPanelWithoutLaserTest() { withLaser = false; }
};

TEST_F(MPControlPanelWithoutLaserTest, ThePanelKeepsItsFirstTextsAndIgnoresInput) {
    // These are the texts the panel starts with; with a laser present they are replaced by its
    // values, such as 800 nm and 0.00.
    EXPECT_EQ(Wavelength(), QStringLiteral("810 nm"));
    EXPECT_EQ(Power(), QStringLiteral("1500 mWh"));
    EXPECT_EQ(Edit().text(), QStringLiteral("0"));
    Type(QStringLiteral("0"));
    // The same drag would tune a laser on release; the unchanged label shows that neither it nor
    // the typed 0 had an effect.
    Slider().setSliderDown(true);
    Slider().setSliderPosition(5);
    Slider().setSliderDown(false);
    EXPECT_EQ(Wavelength(), QStringLiteral("810 nm"));
    Hold(Shutter());
    Click(PowerButton());
    // The buttons still toggle; no laser hears them, and the sign stays as it is drawn for them.
    EXPECT_EQ(Caption(Shutter()), CString(L"Shutter Open"));
    EXPECT_FALSE(view->IsPulsingShown());
}

} // namespace
