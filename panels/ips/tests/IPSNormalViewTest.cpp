// The beam-path view of the instrument-parameter panel over the simulated instrument with the
// detection channels 1 and 2 and further channels and filter wheels of each test, in a parent of the
// view's own and in the panel opened by its button.

#include "panels/ips/IPSNormalView.h"
#include "panels/scan/ViewIPS.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "commands/actions/GuiActionRows.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/FilterWheel.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Slot.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Kinds 80 to 110 are the filters on the beams of the first to fourth bar, and 50 to 70 the
// mirrors above the first three. The order matters, because ShownWheels reports in it and the
// tests compare whole lists.
constexpr LONG kAllWheels[] = {50, 60, 70, 80, 90, 100, 110};

// All seven wheels are in the instrument in each test of this fixture and only the channels
// differ, so a wheel that is not shown was left out by the view and not for lack of a device.
class IPSNormalViewTest : public PanelsOnInstrumentTest {
protected:
    // Channels 1 and 2 come with the instrument; this list holds only what is added to them, so
    // the default gives four.
    explicit IPSNormalViewTest(std::vector<LONG> moreChannels = {3, 4})
        : m_moreChannels(std::move(moreChannels)) {}
    void AddDevices() override {
        for (LONG channel : m_moreChannels)
            AddDetectionChannel(channel);
        for (LONG kind : kAllWheels) {
            // Motor and wheel are made in pairs with the same kind: the motor hangs under the
            // root, the wheel under the scan unit, and the wheel is then given its motor as
            // physical device.
            auto* motor = Add<CTestWheelMotor>(root);
            motor->m_kind = kind;
            auto* wheel = Add<CFilterWheel>(scanCtrl);
            wheel->SetFilterWheelType(kind);
            wheel->SetPhysicalDevice(motor);
            // As many slots as the motor has positions.
            for (int slot = 0; slot < 6; ++slot)
                Add<CFilterSlot>(wheel);
        }
    }
    void TearDown() override {
        // The view goes before the instrument whose channels and wheels it shows.
        parent.reset();
        PanelsOnInstrumentTest::TearDown();
    }
    CIPSNormalView& View() {
        parent = std::make_unique<QWidget>();
        parent->resize(480, 300);
        auto* view = new CIPSNormalView;
        view->Create(RECT{0, 0, 480, 300}, parent.get(), CViewIPS::kBandViewId);
        view->setGeometry(0, 0, 480, 300);
        parent->show();
        QApplication::processEvents();
        macro.clear();
        return *view;
    }
    // A wheel counts as shown when its click area has a width; for one that is not drawn the view
    // returns an empty rectangle.
    static std::vector<LONG> ShownWheels(const CIPSNormalView& view) {
        std::vector<LONG> shown;
        for (LONG kind : kAllWheels)
            if (const RECT area = view.GetClickRect(kind); area.right > area.left)
                shown.push_back(kind);
        return shown;
    }
    CModelSettings& Settings() { return *app->GetHardware()->GetSettings(); }

    std::unique_ptr<QWidget> parent;

private:
    std::vector<LONG> m_moreChannels;
};

TEST_F(IPSNormalViewTest, FourChannelsShowFourFiltersAndThreeMirrorsAtTheirBars) {
    CIPSNormalView& view = View();
    ASSERT_EQ(view.GetSelections().size(), 4u);
    // 480 / 4 - 15 wide bars, 10 apart.
    EXPECT_EQ(view.GetChannelXs(), (std::vector<int>{62, 177, 292, 407}));
    EXPECT_EQ(ToQRect(view.GetSelections()[1]->m_barRect), ToQRect(RECT{125, 237, 230, 259}));
    EXPECT_EQ(ShownWheels(view), (std::vector<LONG>(std::begin(kAllWheels), std::end(kAllWheels))));
    // The click areas are 50 wide around the middle of their bar: 62 - 25 = 37 to 62 + 25 = 87.
    // The mirror of kind 50 has the same x range, higher up.
    EXPECT_EQ(ToQRect(view.GetClickRect(80)), ToQRect(RECT{37, 130, 87, 170}));
    EXPECT_EQ(ToQRect(view.GetClickRect(50)), ToQRect(RECT{37, 40, 87, 90}));
    EXPECT_EQ(ToQRect(view.GetClickRect(110)), ToQRect(RECT{382, 130, 432, 170}));
    // A wheel can have a click area and still no label, so the result of GetFilterLabel has to be
    // checked for null before use.
    EXPECT_EQ(view.GetFilterLabel(110), nullptr);
    ASSERT_NE(view.GetFilterLabel(90), nullptr);
    // A filter's label starts 5 to the right of its beam at 177, whereas a mirror's label, as of
    // wheel 60 below, is centred on it: 142 to 212.
    EXPECT_EQ(view.GetFilterLabel(90)->geometry(), ToQRect(RECT{182, 120, 247, 135}));
    EXPECT_EQ(view.GetFilterLabel(60)->geometry(), ToQRect(RECT{142, 20, 212, 35}));
    EXPECT_EQ(view.GetFilterLabel(80)->text().toStdWString(), Settings().GetFilterName(80).Str());

    // The beam and a filter, probed: yellow along the top and down each bar, green across the filter.
    const QImage picture = view.grab().toImage();
    EXPECT_EQ(picture.pixelColor(5, 65), QColor(255, 255, 0));
    EXPECT_EQ(picture.pixelColor(407, 190), QColor(255, 255, 0));
    // The last bar's middle is at 407, so at 440 the horizontal beam must already have ended.
    EXPECT_NE(picture.pixelColor(440, 65), QColor(255, 255, 0));
    // The point lies in the area of wheel 80, 37 to 87, but 12 to the left of the beam at 62, so
    // that the filter's own colour is read.
    EXPECT_EQ(picture.pixelColor(50, 150), QColor(0, 240, 0));
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(view.grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CIPSNormalView.png"));
}

TEST_F(IPSNormalViewTest, AFilterClickPicksTheWheelsFilterAndTheLabelFollows) {
    CIPSNormalView& view = View();
    platform::testing::DialogRecorder dialogs;
    // The answer has to be set before the click, because the menu is asked for while the click is
    // handled. Menu commands count from kFirstFilterItem by slot, so + 2 picks filter position 2.
    dialogs.AnswerCommand(CIPSBase::kFirstFilterItem + 2);
    // The middle of wheel 90's area: its bar is centred on 177 and the filters span 130 to 170 in
    // height.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(177, 150));
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].menu.size(), 6u);
    EXPECT_EQ(Settings().GetFilter(90), 2);
    EXPECT_EQ(macro.size(), 1u);
    // The view notes which wheel the menu is for; once the choice is made the note is back at 0.
    EXPECT_EQ(view.GetFilterKind(), 0);
    EXPECT_EQ(view.GetFilterLabel(90)->text().toStdWString(), Settings().GetFilterName(90).Str());
}

TEST_F(IPSNormalViewTest, ResizingKeepsTheBarsAndUncheckingDeactivatesTheChannel) {
    CIPSNormalView& view = View();
    view.setGeometry(0, 0, 700, 300);
    QApplication::processEvents();
    EXPECT_EQ(view.GetSelections().size(), 4u);
    // Four boxes, not eight: a resize must not leave a second set of children behind.
    EXPECT_EQ(view.findChildren<QCheckBox*>().size(), 4);
    QCheckBox& first = *view.GetSelections()[0]->m_active;
    // A channel that starts inactive is switched on first and that line dropped, so the click
    // under test is a deactivation in either case.
    if (!first.isChecked()) {
        first.click();
        macro.clear();
    }
    first.click();
    EXPECT_EQ(macro, std::vector<std::wstring>{L"\tHardware.DeactivateDetectionUnit eChannel1"});
}

// The simulated instrument's unit of channel 2 taken out of the tree: channel 1 alone.
class ChannelOneOnlyTest : public IPSNormalViewTest {
protected:
    ChannelOneOnlyTest() : IPSNormalViewTest({}) {}
    void AddDevices() override {
        IPSNormalViewTest::AddDevices();
        CDeviceTreeContainer* tree = GetDeviceTreeContainer();
        // The index runs downwards because removing a child moves the later ones up; counting
        // upwards would skip the one after it. The test happens before the decrement, so the body
        // sees count - 1 down to 0 and is not entered for an empty list.
        for (LONG index = tree->GetChildCount(scanCtrl); index-- > 0;)
            if (auto* unit = dynamic_cast<CDetectionUnit*>(tree->GetChild(scanCtrl, index));
                unit != nullptr && unit->GetChannel() == 2)
                tree->RemoveDevice(unit);
    }
};

TEST_F(ChannelOneOnlyTest, ShowsOneFilterAndNoMirrorAndTheBeamEndsAtTheBar) {
    CIPSNormalView& view = View();
    ASSERT_EQ(view.GetSelections().size(), 1u);
    // With a single channel no beam has to be split off, so the mirrors 50 to 70 are left out
    // along with the filters of the other bars.
    EXPECT_EQ(ShownWheels(view), std::vector<LONG>{80});
    ASSERT_NE(view.GetFilterLabel(80), nullptr);
    EXPECT_EQ(view.GetFilterLabel(50), nullptr);
    const int x = view.GetChannelXs().at(0);
    const QImage picture = view.grab().toImage();
    EXPECT_EQ(picture.pixelColor(x - 10, 65), QColor(255, 255, 0));
    // The bar is the last one, so the horizontal beam reaches its middle and does not go on to the
    // right edge.
    EXPECT_NE(picture.pixelColor(x + 20, 65), QColor(255, 255, 0));
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(view.grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CIPSNormalView-channel1.png"));
}

// A unit beyond the channels 1 to 10 beside the channels 1 to 3.
class FarChannelTest : public IPSNormalViewTest {
protected:
    // Channel 12 is added before channel 3, so the test also shows that the bars come out as 1, 2,
    // 3 with the unit in between passed over.
    FarChannelTest() : IPSNormalViewTest({12, 3}) {}
};

TEST_F(FarChannelTest, GetsNoBarAndLeavesTheOthersTheirWidth) {
    CIPSNormalView& view = View();
    ASSERT_EQ(view.GetSelections().size(), 3u);
    // 480 / 3 - 15 wide.
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(view.GetSelections()[index]->m_channel, LONG(index + 1));
        // The lefts are 10, 165 and 320. Had channel 12 been counted, the bars would be 480 / 4 -
        // 15 = 105 wide and the second would start at 125.
        EXPECT_EQ(view.GetSelections()[index]->m_barRect.left, 10 + int(index) * (145 + 10));
    }
    // Three bars need the filters 80, 90 and 100 and two mirrors, one fewer than the bars.
    EXPECT_EQ(ShownWheels(view), (std::vector<LONG>{50, 60, 80, 90, 100}));
}

TEST_F(IPSNormalViewTest, ThePanelWithoutASpectrophotometerShowsTheBeamPathView) {
    Send(kGuiActionIPS, kButtonLatched);
    CViewIPS* panel = CViewIPS::GetOpenPanel();
    ASSERT_NE(panel, nullptr);
    // The id is the one the band view has on an instrument with a spectrophotometer, so the cast
    // is what checks the panel's choice.
    auto* view = dynamic_cast<CIPSNormalView*>(panel->GetChildView(CViewIPS::kBandViewId));
    ASSERT_NE(view, nullptr);
    panel->window()->resize(1000, 860);
    panel->resize(640, 680);
    QApplication::processEvents();
    EXPECT_EQ(view->GetSelections().size(), 4u);
    EXPECT_GE(view->height(), CIPSNormalView::kMinimumHeight);
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(panel->window()->grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CViewIPS-normal.png"));
}

} // namespace
