// The band view of the instrument-parameter panel over the simulated instrument with a spectrophotometer
// of four units on channels 1 to 4 and two stains, in a parent of the view's own and in the panel opened
// by its button.

#include "panels/ips/IPSMultibandView.h"
#include "panels/scan/ViewIPS.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSpectrophotometer.h"
#include "commands/actions/GuiActionRows.h"
#include "controls/ranges/MultiRangeCtrl.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Stain.h"
#include "foundation/gui/WindowMessage.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "viewer/sectioning/SpectrumAxis.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// The unit list is the one thing that varies between the suites here: it is compared with the four
// detection units the fixture ends up with, two that the instrument brings and two added in
// AddDevices.
class IPSMultibandViewTest : public PanelsOnInstrumentTest {
protected:
    // The list is kept in a member because AddDevices is an override without arguments and cannot
    // be handed it directly.
    explicit IPSMultibandViewTest(std::vector<LONG> units = {1, 2, 3, 4}) : m_units(std::move(units)) {}
    void AddDevices() override {
        AddSpectrophotometer(m_units);
        // The instrument has the detection units of channels 1 and 2.
        for (LONG channel : {3, 4})
            AddDetectionChannel(channel);
        // Two stains make three entries in each band's list: "<None>", "FITC" and "Cy5".
        for (const wchar_t* name : {L"FITC", L"Cy5"})
            Add<CStain>(scanCtrl)->SetName(name);
    }
    void TearDown() override {
        // The widgets go first, while the instrument they show still exists; the base class takes
        // that down afterwards.
        parent.reset();
        PanelsOnInstrumentTest::TearDown();
    }
    CIPSMultibandView& View() {
        parent = std::make_unique<QWidget>();
        parent->resize(480, 460);
        auto* view = new CIPSMultibandView;
        view->Create(RECT{0, 0, 480, 460}, parent.get(), CViewIPS::kBandViewId);
        parent->show();
        QApplication::processEvents();
        // Whatever was recorded while the view was being made is dropped, so a test can compare
        // the whole macro with the lines of its own actions.
        macro.clear();
        return *view;
    }
    CModelSpectrophotometer& Spectrophotometer() { return *app->GetHardware()->GetSpectrophotometer(); }

    std::unique_ptr<QWidget> parent;
    platform::testing::MessageBoxRecorder boxes;

private:
    std::vector<LONG> m_units;
};

// Three spectral units for four detection units, none of them transmitted or external.
class MiscountedUnitsTest : public IPSMultibandViewTest {
protected:
    MiscountedUnitsTest() : IPSMultibandViewTest({1, 2, 3}) {}
};

// Three spectral units stand against four detection units. The view still makes one stain list per
// spectral unit, but it makes no selections and no check boxes, since units and channels cannot be
// paired.
TEST_F(MiscountedUnitsTest, ShowTheConfigurationErrorAndNoActiveBoxes) {
    CIPSMultibandView& view = View();
    // The error is raised while View() makes the view, so it is already recorded here without any
    // further action.
    const std::vector<platform::MessageBoxRequest> shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(
        shown[0].text,
        L"A configuration error occurred!\n\nThere is a different number of SP Units and Detection Units.");
    EXPECT_EQ(shown[0].ownStyle, std::optional<UINT>(0x841));
    EXPECT_EQ(view.GetStainCombos().size(), 3u);
    EXPECT_TRUE(view.GetSelections().empty());
    EXPECT_TRUE(view.findChildren<QCheckBox*>().isEmpty());
}

TEST_F(IPSMultibandViewTest, FourUnitsGiveFourEqualColumnsUnderTheBands) {
    CIPSMultibandView& view = View();
    ASSERT_EQ(view.GetStainCombos().size(), 4u);
    // The columns are 116 apart, 108 of list and 8 of gap: 8, 8 + 116 = 124, 240 and 356. The last
    // list ends at 356 + 108 = 464, inside the 480 of the view.
    const int lefts[] = {8, 124, 240, 356};
    for (size_t box = 0; box < 4; ++box) {
        EXPECT_EQ(view.GetStainCombos()[box]->geometry().left(), lefts[box]);
        EXPECT_EQ(view.GetStainCombos()[box]->width(), 108);
    }
    EXPECT_EQ(view.GetSelections().size(), 4u);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(view.GetStainCombos()[0]->itemText(0), "<None>");
    EXPECT_EQ(view.GetStainCombos()[0]->count(), 3);
    // QPixmap::save creates no directories, so the folder has to exist before the picture is
    // written.
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(view.grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CIPSMultibandView.png"));
}

TEST_F(IPSMultibandViewTest, AStainChoiceSetsTheBandsStainAndNoneSendsNone) {
    CIPSMultibandView& view = View();
    QComboBox& first = *view.GetStainCombos()[0];
    first.setCurrentIndex(first.findText("FITC"));
    // The handler is called directly, with the zero-based number of the box; box 0 belongs to
    // channel 1. The two index changes themselves add no macro line, as the exact comparison below
    // shows.
    view.OnStainChange(0);
    EXPECT_EQ(Spectrophotometer().GetStainName(1), L"FITC");
    first.setCurrentIndex(first.findText("<None>"));
    view.OnStainChange(0);
    // The list shows "<None>" but the command carries "None", so the entry's text must not be
    // passed on as it stands.
    EXPECT_EQ(macro, (std::vector<std::wstring>{L"\tHardware.Spectrophotometer.SetStain 1, \"FITC\"",
                                                L"\tHardware.Spectrophotometer.SetStain 1, \"None\""}));
}

TEST_F(IPSMultibandViewTest, ADraggedBandIsSetAtEveryMoveAndRecordedOnceAtItsRelease) {
    CIPSMultibandView& view = View();
    CLMultiRangeCtrl& range = *view.GetRangeControl();
    // The band's notice from the control: the model's range of its channel follows what the control shows.
    const auto moveTo = [&](LPARAM how) {
        // Set elsewhere in between, so that only the view can bring the model back to the band.
        Spectrophotometer().SetRange(EChannel(2), 400.0, 420.0);
        // The low word carries the control's id and the high word the band, here 2. The last
        // parameter tells a move in progress (the control's pointer) from the final one
        // (kFinalBandMove).
        SendMessage(&view, WM_COMMAND, MAKEWPARAM(CIPSMultibandView::kRangeId, 2), how);
        int begin = 0, end = 0;
        range.GetRange(2, begin, end);
        double left = 0.0, right = 0.0;
        Spectrophotometer().GetRange(EChannel(2), &left, &right);
        // The model was just set to 400 to 420, so equality here means that this very notice wrote
        // the control's band back, during a drag as well as at its end.
        EXPECT_EQ(std::pair(left, right), std::pair(double(begin), double(end)));
        return std::pair(begin, end);
    };
    const LPARAM dragging = PointerParam(&range);
    moveTo(dragging);
    moveTo(dragging);
    // Two moves have changed the model by now and neither may leave a line; otherwise one drag
    // would fill the macro with intermediate ranges.
    EXPECT_TRUE(macro.empty());
    const auto [begin, end] = moveTo(LPARAM(CIPSMultibandView::kFinalBandMove));
    CString line;
    line.Format(L"\tHardware.Spectrophotometer.SetRange 2, %i, %i", begin, end);
    // The whole vector is compared, so a second line for the same drag would fail as well as a
    // missing one.
    EXPECT_EQ(macro, std::vector<std::wstring>{line.Str()});
}

TEST_F(IPSMultibandViewTest, TheSpectrumShowsTheColourBandAndTheAxisLabelsOfItsRange) {
    CIPSMultibandView& view = View();
    ASSERT_NE(view.GetAxis(), nullptr);
    std::vector<HundredPoint> ticks;
    view.GetAxis()->GetLabels(ticks);
    std::vector<int> xs;
    for (const HundredPoint& tick : ticks)
        xs.push_back(tick.x);
    // The simulated spectrophotometer spans 380 to 800 nm.
    EXPECT_EQ(xs, (std::vector<int>{22, 133, 244, 354, 465}));
    // 488 nm lies 108 above the start of 380, and 380 to 800 counts 421 whole wavelengths. In
    // integers 108 * 465 / 421 = 119, so the expected x is 6 + 119 = 125.
    EXPECT_EQ(view.WavelengthToX(488), 6 + 108 * 465 / 421);

    const QImage picture = view.grab().toImage();
    // The axis counts from its own left edge; the 5 brings its x into the coordinates of the
    // grabbed view.
    const int x700 = 5 + view.GetAxis()->ValueToX(700);
    EXPECT_NE(picture.pixelColor(200, 75), QColor(Qt::black));
    // The probes stand 3 pixels to either side of 700 nm, so the end of the colours is pinned down
    // without depending on the exact pixel of the edge.
    EXPECT_NE(picture.pixelColor(x700 - 3, 75), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(x700 + 3, 75), QColor(Qt::black));
}

TEST_F(IPSMultibandViewTest, ThePanelWithASpectrophotometerShowsTheBandView) {
    Send(kGuiActionIPS, kButtonLatched);
    CViewIPS* panel = CViewIPS::GetOpenPanel();
    ASSERT_NE(panel, nullptr);
    // The beam-path view is found under the same id when there is no spectrophotometer, so only
    // the type tells which of the two the panel has made.
    EXPECT_NE(dynamic_cast<CIPSMultibandView*>(panel->GetChildView(CViewIPS::kBandViewId)), nullptr);
    panel->window()->resize(1000, 860);
    panel->resize(640, 680);
    // The new sizes reach the child views through the event loop; without this the picture could
    // show the old layout.
    QApplication::processEvents();
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(panel->window()->grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CViewIPS-multiband.png"));
}

} // namespace
