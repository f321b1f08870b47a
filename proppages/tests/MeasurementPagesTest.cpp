// The online-history and surface-levelling pages over an image window's display state.

#include "proppages/PropPageMeasurement.h"
#include "proppages/tests/ViewerPagesFixture.h"

#include "automation/windows/ModelImageViewer.h"
#include "foundation/gui/ControlId.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

namespace {

class MeasurementPagesTest : public ViewerPagesTest {};

// The slider must exist on the page: qobject_cast gives null for a missing or different widget,
// and the result is dereferenced at once.
QSlider& Slider(const QWidget& page) {
    return *qobject_cast<QSlider*>(GetDlgItem(page, CPropPageOnlineMeasurement::kSlider));
}
// Reads the number label that goes with the slider, to check that both agree.
QString Shown(const QWidget& page) {
    return qobject_cast<QLabel*>(GetDlgItem(page, CPropPageOnlineMeasurement::kValue))->text();
}
QAbstractButton& Button(const QWidget& page, UINT id) {
    return *qobject_cast<QAbstractButton*>(GetDlgItem(page, id));
}

// Values under 10 are raised to 10 when stored: 0 and 5 become 10, while 640 passes unchanged.
// With 640 in between, the second 10 cannot be left over from the first.
TEST_F(MeasurementPagesTest, TheHistorySliderShowsTheWindowsLengthAndReleasedBelowTenStoresTen) {
    CModelImageViewer& viewer = TwoChannelViewer();
    CPropPageOnlineMeasurement page;
    page.show();
    EXPECT_EQ(Slider(page).value(), 100);
    EXPECT_EQ(Shown(page), QStringLiteral("100"));
    for (const auto& [released, stored] : {std::pair{0, 10}, std::pair{640, 640}, std::pair{5, 10}}) {
        Slider(page).setSliderPosition(released);
        // Moving the slider in code sends no sliderReleased signal, so the handler is called by
        // hand.
        page.OnSliderReleased();
        EXPECT_EQ(viewer.GetState().GetOnlineMeasurementLevel(), stored) << released;
        EXPECT_EQ(Slider(page).value(), stored);
        EXPECT_EQ(Shown(page), QString::number(stored));
    }
}

// No viewer is created, so there is no state to write to; the release puts the slider back from
// 300 to 0.
TEST_F(MeasurementPagesTest, WithoutAWindowTheHistoryReadsZeroAndAReleaseStoresNothing) {
    CPropPageOnlineMeasurement page;
    page.show();
    Slider(page).setSliderPosition(300);
    page.OnSliderReleased();
    EXPECT_EQ(Slider(page).value(), 0);
    EXPECT_EQ(Shown(page), QStringLiteral("0"));
}

TEST_F(MeasurementPagesTest, OutsideTheSurfaceMeasurementEveryControlIsOffWhileTheChecksShowTheState) {
    using Page = CPropPageSurfaceMeasurement;
    {
        // This page is gone before the viewer exists, so the second one below starts with a window
        // present.
        Page page;
        page.show();
        for (UINT id :
             {Page::kNone, Page::kLinear, Page::kInteractive, Page::kFreeze, Page::kRemember, Page::kClear}) {
            EXPECT_FALSE(Button(page, id).isEnabled()) << "no window " << id;
            EXPECT_FALSE(Button(page, id).isChecked()) << id;
        }
    }
    CModelImageViewer& viewer = TwoChannelViewer();
    // Mode 2 corresponds to the interactive button and the option to the freeze button. Both are
    // set before the page is built and shown, and the checks follow them although the controls
    // stay disabled.
    viewer.GetState().SetSurfaceMeasurementMode(2);
    viewer.GetState().SetSurfaceMeasurementOption(true);
    Page page;
    page.show();
    for (UINT id :
         {Page::kNone, Page::kLinear, Page::kInteractive, Page::kFreeze, Page::kRemember, Page::kClear})
        EXPECT_FALSE(Button(page, id).isEnabled()) << id;
    EXPECT_TRUE(Button(page, Page::kInteractive).isChecked());
    EXPECT_TRUE(Button(page, Page::kFreeze).isChecked());
    EXPECT_FALSE(Button(page, Page::kNone).isChecked());
}

} // namespace
