// The beam-splitter panel on the simulated instrument: a visible AOTF of five lines and a beam splitter
// with two crystals of eight channels, three lines switched on. The panel is opened through its GUI
// action as the main frame's dispatcher runs it; its commands are recorded as macro lines.

#include "panels/hardware/ViewWelvar.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelWelvar.h"
#include "commands/actions/GuiActionRows.h"
#include "controls/Button.h"
#include "controls/ScrollSlider.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "drivers/optics/DrvAotfSimulator.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/core/WelvarMessages.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "scanning/lowlevel/WelvarConfigurator.h"
#include "shell/frames/MiniFrames.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr LONG kWavelengths[] = {458, 488, 514, 561, 633};
// In ascending order, as the panel places them: 488 belongs to position 0, 561 to position 1 and
// 633 to position 2. The tests use the place in this list as the position.
constexpr LONG kInUse[] = {488, 561, 633};

// Sets up five lines, of which three have an intensity, before any panel opens. The number given
// to AddAotf is the one GetAotf later finds the device by, so the two must stay equal.
class WelvarPanelTest : public PanelsOnInstrumentTest {
protected:
    void AddDevices() override {
        CDrvAotfSimulator* visibleDriver = AddAotf(10);
        for (LONG i = 0; i < 5; ++i) {
            visibleDriver->put_LaserLineOf(i, kWavelengths[i]);
            visibleDriver->put_PhysicalChannelOf(i, i);
        }
        AddBeamSplitter(8);
    }
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        CAotf* visible = GetAotf(10);
        // A line counts as switched on once it has an intensity above 0. 458 and 514 stay off
        // until a test sets them. The queue is drained afterwards so that these notices are not
        // still waiting when a test begins.
        for (LONG line : kInUse)
            visible->SetLaserLineIntensity(visible->FindLaserLine(line), 100, true, 0);
        queue->Drain();
    }

    // The shown panel after its button's latch.
    CViewWelvar* Open() {
        // Returns the view inside a visible frame, or null if there is none, so each test asserts
        // on the result first.
        Send(kGuiActionWelvar, kButtonLatched);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<CMiniFrameWelvar*>(widget); frame && frame->isVisible())
                for (QObject* child : frame->children())
                    if (auto* view = dynamic_cast<CViewWelvar*>(child))
                        return view;
        return nullptr;
    }
    CModelWelvar& Model() { return *app->GetHardware()->GetWelvar(); }
    // The "refl." button shares its position's id with the slider.
    static QPushButton* ReflectionButton(CViewWelvar& view, int index) {
        QList<QPushButton*> buttons;
        // Found by their text, since the id alone would not tell button and slider apart. An index
        // beyond the last button gives null instead of failing.
        for (QPushButton* button : view.findChildren<QPushButton*>())
            if (button->text() == "refl.")
                buttons << button;
        return buttons.value(index);
    }
    static CScrollSlider& Slider(CViewWelvar& view, int index) {
        // The ids of the positions follow one another, so index 1 is the first id plus 1. The type
        // asked for picks the slider rather than the button with the same id. The result is
        // dereferenced, so the position must exist.
        return *Item<CScrollSlider>(view, CViewWelvar::kFirstPositionId + index);
    }
};

TEST_F(WelvarPanelTest, ThreeLinesOnFivePositionsLeaveTheLastTwoDisabled) {
    CViewWelvar* view = Open();
    ASSERT_NE(view, nullptr);
    const QString dir = PANELS_HARDWARE_ARTIFACT_DIR;
    QDir().mkpath(dir);
    view->window()->grab().save(dir + "/CViewWelvar.png");

    ASSERT_EQ(view->Positions().size(), 5u);
    const QString unit = QString::fromStdWString(Model().GetIntensityUnit().Str());
    for (size_t index = 0; index < 5; ++index) {
        const CWelvarSlider& position = *view->Positions()[index];
        // Three lines are on, so positions 0 to 2 are used and 3 and 4 are not.
        const bool used = index < std::size(kInUse);
        EXPECT_EQ(position.IsUsed(), used) << index;
        EXPECT_EQ(position.Slider()->isEnabled(), used) << index;
        EXPECT_EQ(ReflectionButton(*view, int(index))->isEnabled(), used) << index;
        if (used) {
            const LONG line = kInUse[index];
            EXPECT_EQ(position.GetLaserLine(), line);
            // The slider is inverted: it stands at maximum - intensity + minimum, so a higher
            // intensity means a lower slider value.
            EXPECT_EQ(position.Slider()->value(),
                      Model().GetIntensityDevMax() - Model().GetValue(line) + Model().GetIntensityDevMin());
            EXPECT_EQ(position.DoubleSuppressionBox()->isChecked(), Model().IsDoubleMode(line));
        } else {
            // An unused position rests at 100, whatever the beam splitter holds.
            EXPECT_EQ(position.Slider()->value(), 100) << index;
            EXPECT_FALSE(position.DoubleSuppressionBox()->isEnabled()) << index;
        }
    }
    QStringList labels;
    for (QLabel* label : view->findChildren<QLabel*>())
        labels << label->text();
    for (LONG line : kInUse)
        EXPECT_TRUE(labels.contains(QString::number(line) + " " + unit)) << line;
    // One dash for each of the two positions without a line.
    EXPECT_EQ(labels.count("-"), 2);
}

TEST_F(WelvarPanelTest, ADragSetsEachStepAndRecordsOnlyItsEndWhichIsRecordedAlsoUnchanged) {
    CViewWelvar* view = Open();
    ASSERT_NE(view, nullptr);
    CScrollSlider& slider = Slider(*view, 0);
    const LONG top = Model().GetIntensityDevMax();
    const int start = slider.value();
    // Moving up the slider's values lowers the intensity. The last step, start + 30, decides both
    // the final intensity and the single recorded line.
    Drag(slider, {start + 10, start + 20, start + 30});
    EXPECT_EQ(Model().GetValue(488), top - (start + 30) + Model().GetIntensityDevMin());
    // The macro line has two blanks before the wavelength and gives the intensity in physical
    // units without decimals, so it is built from the value the model now holds.
    CString expected;
    expected.Format(L"\tHardware.Welvar.SetLaserLineIntensity  488, %.0f",
                    Model().DevToPhysicalIntensity(Model().GetValue(488)));
    EXPECT_EQ(macro, std::vector<std::wstring>{expected.Str()});

    // A drag ending where it began still records its end once.
    macro.clear();
    // An empty list of moves is a press and release without movement.
    Drag(slider, {});
    EXPECT_EQ(macro, std::vector<std::wstring>{expected.Str()});

    // The slider's top is the highest intensity.
    macro.clear();
    // The inversion turns the slider's minimum into the device maximum.
    Drag(slider, {slider.minimum()});
    EXPECT_EQ(Model().GetValue(488), top);
}

TEST_F(WelvarPanelTest, TheDoubleSuppressionBoxesFollowTheFreeChannelsAndAClickSendsTheOppositeState) {
    CViewWelvar* view = Open();
    ASSERT_NE(view, nullptr);
    QCheckBox* first = view->Positions()[0]->DoubleSuppressionBox();
    ASSERT_TRUE(first->isChecked());
    // The line starts in double mode, so the click asks for single mode. The model, the box and
    // the recorded False must all agree.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(Model().IsDoubleMode(488));
    EXPECT_FALSE(first->isChecked());
    EXPECT_EQ(macro, std::vector<std::wstring>{L"\tHardware.Welvar.EnableDoubleSuppression  488, False"});

    // In these notices 2 stands for double mode and 1 for single mode. The last kind of notice
    // says whether all channels are taken. They are queued and take effect in this order at the
    // drain.
    CLPublisher::PublishNew(new TM_SCN_WELVARMode(561, 2));
    CLPublisher::PublishNew(new TM_SCN_WELVARMode(633, 1));
    CLPublisher::PublishNew(new TM_SCN_WELVARChannelsEmpty(true));
    // A line without a position changes nothing.
    CLPublisher::PublishNew(new TM_SCN_WELVARMode(514, 2));
    queue->Drain();
    // Each pair is checked, then enabled. With no channel free, a single line cannot become
    // double, so the boxes of 488 and 633 are disabled. 561 is double and stays enabled, since it
    // can still give a channel back. The last two positions have no line.
    const std::vector<std::pair<bool, bool>> checkedAndEnabled = {
        {false, false}, {true, true}, {false, false}, {false, false}, {false, false}};
    for (size_t index = 0; index < checkedAndEnabled.size(); ++index) {
        QCheckBox* box = view->Positions()[index]->DoubleSuppressionBox();
        EXPECT_EQ(std::pair(box->isChecked(), box->isEnabled()), checkedAndEnabled[index]) << index;
    }
}

// With all five lines on, the eight channels are taken; a box enabled by a stale notice is refused.
TEST_F(WelvarPanelTest, DoubleSuppressionWithoutAFreeChannelIsShownAndTheBoxFollowsTheBeamSplitter) {
    CAotf* visible = GetAotf(10);
    // Eight channels are full with five lines when three of them take two each and two take one: 3
    // x 2 + 2 = 8.
    for (LONG line : {458, 514})
        visible->SetLaserLineIntensity(visible->FindLaserLine(line), 100, true, 0);
    queue->Drain();
    CViewWelvar* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(Model().HasFreeChannel());
    const CWelvarSlider& single = *view->Positions()[0];
    // Switched on later than 488, yet in front of it: positions follow the wavelength, not the
    // order of switching on.
    ASSERT_EQ(single.GetLaserLine(), 458);
    ASSERT_FALSE(single.DoubleSuppressionBox()->isEnabled());
    // Says that a channel is free although none is. Without it the box would stay disabled and the
    // click would have no effect.
    CLPublisher::PublishNew(new TM_SCN_WELVARChannelsEmpty(false));
    queue->Drain();
    QTest::mouseClick(single.DoubleSuppressionBox(), Qt::LeftButton);
    EXPECT_FALSE(Model().IsDoubleMode(458));
    // The click alone would have ticked the box; after the refusal it shows the mode of the beam
    // splitter again.
    EXPECT_FALSE(single.DoubleSuppressionBox()->isChecked());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().ownStyle, std::optional<UINT>(0x800));
    EXPECT_TRUE(macro.empty());
}

TEST_F(WelvarPanelTest, ALineSwitchedOffMovesTheOthersUpAndAnIntensityNoticeMovesItsSlider) {
    CViewWelvar* view = Open();
    ASSERT_NE(view, nullptr);
    CAotf* visible = GetAotf(10);
    // Intensity 0 switches the line off. The configuration notice then makes the panel assign its
    // positions anew: 633 moves from position 2 to position 1, and position 2 becomes unused.
    visible->SetLaserLineIntensity(visible->FindLaserLine(561), 0, true, 0);
    CLPublisher::PublishNew(new TM_SCN_WELVARLaserConfigs(false));
    queue->Drain();
    ASSERT_EQ(view->Positions().size(), 5u);
    EXPECT_EQ(view->Positions()[0]->GetLaserLine(), 488);
    EXPECT_EQ(view->Positions()[1]->GetLaserLine(), 633);
    EXPECT_FALSE(view->Positions()[2]->IsUsed());
    EXPECT_FALSE(view->Positions()[2]->Slider()->isEnabled());
    EXPECT_FALSE(ReflectionButton(*view, 2)->isEnabled());

    // Only the notice carries the 1000 to the slider. It is looked for at position 1, where 633
    // now stands, and no command is recorded for it.
    CLPublisher::PublishNew(new TM_SCN_WELVARIntensity(633, 1000));
    queue->Drain();
    EXPECT_EQ(Slider(*view, 1).value(), Model().GetIntensityDevMax() - 1000 + Model().GetIntensityDevMin());
    EXPECT_TRUE(macro.empty());
}

TEST_F(WelvarPanelTest, ReflectionAndUltrahighGoThroughTheirCommands) {
    CViewWelvar* view = Open();
    ASSERT_NE(view, nullptr);
    // Moves 561 away first, so that the default intensity found later comes from the button. The
    // drag's own macro line is cleared before the check.
    Drag(Slider(*view, 1), {0});
    macro.clear();
    QTest::mouseClick(ReflectionButton(*view, 1), Qt::LeftButton);
    EXPECT_EQ(Model().GetValue(561), CWelvarInterface::GetInstance()->GetDefaultIntensity());
    auto* ultrahigh = Item<QCheckBox>(*view, CViewWelvar::kUltrahighId);
    // Read before the click, so the test holds whichever state the box starts in; the expected
    // macro value depends on it too.
    const bool before = Model().GetSecondCrystal();
    QTest::mouseClick(ultrahigh, Qt::LeftButton);
    EXPECT_EQ(Model().GetSecondCrystal(), !before);
    EXPECT_EQ(ultrahigh->isChecked(), !before);
    EXPECT_EQ(macro, (std::vector<std::wstring>{L"\tHardware.Welvar.SetReflectionMode 561",
                                                std::wstring(L"\tHardware.Welvar.SuppressReflection = ") +
                                                    (before ? L"False" : L"True")}));
}

TEST_F(WelvarPanelTest, ItsCloseButtonDestroysItThroughItsAction) {
    CViewWelvar* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(dispatcher.IsChecked(kGuiActionWelvar, nullptr));
    // The button's release as its notice: the action destroys the panel with its button.
    SendNotify(view, view->GetCloseButton(), CViewWelvar::kCloseButtonId, CLButton::CLBN_RELEASED);
    EXPECT_EQ(router->notices.back(), (std::pair<UINT, UINT>{35122, 35327}));
    EXPECT_FALSE(dispatcher.IsChecked(kGuiActionWelvar, nullptr));
}

} // namespace
