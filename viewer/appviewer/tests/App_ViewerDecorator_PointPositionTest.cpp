/*
 * Checks decorators that mark a point on a slice and publish it to the application as relative
 * coordinates, as a ROI set and as the data at that point. Show connects one decorator to the host
 * and to a new viewer. From there the point is moved either by mouse calls on the decorator or by
 * setting the host's parameters, and both ways have to end in the same state. Three scales are in
 * play: window pixels up to 512, image pixels up to 256, and relative values from 0 to 1.
 */
#include "viewer/appviewer/App_ViewerDecorator_PointPosition.h"

#include "automation/reports/App_ROISet.h"
#include "platform/dc/MouseKeys.h"
#include "platform/dc/tests/Pixels.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "viewer/appviewer/App_Viewer.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/ArrayPreView.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include "foundation/gui/RectHelpers.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

// The application's side of a point decorator.
struct PointHost : ViewerHost {
    PointHost() {
        CLSubject& own = GetOwnSubject();
        relX = own.AddParamTyped<double>(L"RelX", 0.0);
        relY = own.AddParamTyped<double>(L"RelY", 0.0);
        roiSet = own.AddParamTyped<SROISetDescription>(L"ROISet", {});
        slice = own.AddParamTyped<CROIAttachmentSlicePositions>(L"SlicePositions", {});
    }
    uint32_t relX, relY, roiSet, slice;
};

CROIAttachmentSlicePositions Slice(std::initializer_list<double> values) {
    CROIAttachmentSlicePositions positions;
    positions.assign(values);
    return positions;
}

// A 256 x 256 slice shown in a 512-pixel square.
class PointPositionTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        m_preview = std::make_unique<ArrayPreView>(std::vector<CNDDimensionSingle>{
            MakeDimension(NDKind::X, 256, 256e-6, L"m"), MakeDimension(NDKind::Y, 256, 256e-6, L"m")});
        m_window.resize(512, 512);
        m_window.SetViewer(&m_layouter);
    }
    void TearDown() override {
        // The decorators are locals of the tests and are gone by now; the viewer follows here,
        // before the window gives up its layouter.
        m_viewer.reset();
        m_window.SetViewer(nullptr);
        WindowFixture::TearDown();
    }
    // The decorator has to outlive the use of the viewer, which gets only a pointer to it. Without
    // withSlices the slice parameter is passed as 0, that is, not connected. A failed ASSERT in
    // here ends this helper but not the calling test.
    void Show(CApp_ViewerDecorator_PointPosition& decorator, bool withSlices = false) {
        decorator.SetParameterIds(m_host.dataAtMouse, m_host.relX, m_host.relY, m_host.roiSet,
                                  withSlices ? m_host.slice : 0);
        m_host.GetOwnChangeManager().AddObserver(&decorator);
        m_viewer = std::make_unique<CApp_Viewer_OneSlice>(m_preview.get(), true, CLSubject());
        m_viewer->SetParameterIds(m_host.dataStatus, m_host.channels, 0, 0, 0, 0);
        m_host.GetOwnChangeManager().AddObserver(m_viewer.get());
        m_viewer->SetWindow(&m_window);
        m_viewer->SetDecorator(&decorator);
        m_viewer->SetClientRect(true, RECT{0, 0, 512, 512});
        m_viewer->UpdateWithoutIds();
        ASSERT_TRUE(m_viewer->GetImageRect() == (RECT{0, 0, 512, 512}));
        ASSERT_EQ(m_viewer->GetInteractor(), &decorator);
    }
    void Paint() {
        m_window.DrawOnWindow([&](CDC& dc) { m_viewer->Paint(dc); });
    }
    // Copies the pointers out of the container's list. The copy doesn't follow later changes, so
    // take it again after adding regions; pointers to regions removed but not deleted stay usable.
    static std::vector<CROI*> Regions(CApp_ViewerDecorator_PointPosition& decorator) {
        CROIs* rois = decorator.GetROISet()->GetROIContainer().GetROIs();
        return std::vector<CROI*>(rois->begin(), rois->end());
    }

    PointHost m_host;
    RecordingLayouter m_layouter;
    CApp_ViewerWnd m_window{false, false};
    std::unique_ptr<ArrayPreView> m_preview;
    std::unique_ptr<CApp_Viewer_OneSlice> m_viewer;
};

TEST_F(PointPositionTest, AClickSetsTheRelativePointAndItsPixel) {
    CApp_ViewerDecorator_PointPosition_Circle decorator;
    Show(decorator);
    const RECT client = m_window.GetClientRect();
    // Each case is a window x, its relative value and its image pixel. For 511 the relative value
    // is 511 / 512, which is 255.5 in image pixels, and the pixel expected is the whole number
    // 255.
    const std::vector<std::tuple<LONG, double, double>> cases{{0, 0.0, 0.0}, {511, 511.0 / 512, 255.0}};
    for (const auto& [x, relative, pixel] : cases) {
        EXPECT_TRUE(decorator.OnLButtonDown(&m_window, client, MK_LBUTTON, POINT{x, 256}));
        EXPECT_DOUBLE_EQ(decorator.GetRelativeX(), relative) << x;
        EXPECT_DOUBLE_EQ(decorator.GetPixelPoint()[0], pixel) << x;
        EXPECT_DOUBLE_EQ(m_host.Get<double>(m_host.relX), relative) << x;
        // The click's y of 256 is half of 512.
        EXPECT_DOUBLE_EQ(m_host.Get<double>(m_host.relY), 0.5) << x;
    }
    // The set is published under the decorator's resource id, and the data at the point.
    EXPECT_EQ(m_host.Get<SROISetDescription>(m_host.roiSet).id, decorator.GetResourceId());
    EXPECT_EQ(GetROISetManager().GetObject(decorator.GetResourceId()), decorator.GetROISet());
    ASSERT_FALSE(m_preview->m_axesCalls.empty());
    EXPECT_DOUBLE_EQ(m_preview->m_axesCalls.back().x, 511.0 / 512);
    // A move without the button, outside the picture or a zero-sized picture leave the point.
    decorator.OnMouseMove(&m_window, client, 0, POINT{100, 100});
    decorator.OnLButtonDown(&m_window, client, MK_LBUTTON, POINT{600, 100});
    EXPECT_DOUBLE_EQ(decorator.GetRelativeX(), 511.0 / 512);
    // With the button held a move drags the point along: 128 / 512 = 0.25 and 384 / 512 = 0.75.
    decorator.OnMouseMove(&m_window, client, MK_LBUTTON, POINT{128, 384});
    EXPECT_DOUBLE_EQ(decorator.GetRelativeX(), 0.25);
    EXPECT_DOUBLE_EQ(decorator.GetRelativeY(), 0.75);
}

// The application moves the point (a measuring point chosen from its list): the data published is that
// at the new point, not at the one the click had set.
TEST_F(PointPositionTest, APointTheApplicationMovesPublishesTheDataAtItsNewPlace) {
    CApp_ViewerDecorator_PointPosition_BleachPoint decorator;
    Show(decorator);
    ASSERT_TRUE(decorator.OnLButtonDown(&m_window, m_window.GetClientRect(), MK_LBUTTON, POINT{128, 256}));
    ASSERT_DOUBLE_EQ(
        m_host.Get<CApp_StatusBarWnd::SPositionalData>(m_host.dataAtMouse).m_positionalValues.at(0).m_value,
        0.25);

    // Only x is set, so y keeps the 0.5 of the click at row 256, as the request checked below
    // shows.
    m_host.Set(m_host.relX, 0.75);
    ASSERT_FALSE(m_preview->m_axesCalls.empty());
    EXPECT_DOUBLE_EQ(m_preview->m_axesCalls.back().x, 0.75);
    EXPECT_DOUBLE_EQ(m_preview->m_axesCalls.back().y, 0.5);
    EXPECT_TRUE(m_preview->m_axesCalls.back().withCoordinates);
    EXPECT_DOUBLE_EQ(
        m_host.Get<CApp_StatusBarWnd::SPositionalData>(m_host.dataAtMouse).m_positionalValues.at(0).m_value,
        0.75);
}

TEST_F(PointPositionTest, TheCrossHairShowsOnlyTheLinesAskedFor) {
    // The first flag asks for the horizontal line, the second for the vertical one, which then
    // isn't created at all.
    CApp_ViewerDecorator_PointPosition_Position decorator(true, false);
    Show(decorator);
    m_host.Set(m_host.relY, 0.25);
    Paint();
    const std::vector<CROI*> regions = Regions(decorator);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0]->GetName(), CString(L"Hor"));
    // A COLORREF holds red in its lowest byte, so 0x00FFFF is red plus green: the yellow counted
    // in the picture below.
    EXPECT_EQ(regions[0]->GetColour(), COLORREF(0x00FFFF));
    EXPECT_EQ(decorator.GetVertical(), nullptr);
    // Through the point's row, across the whole slice.
    EXPECT_DOUBLE_EQ(regions[0]->GetTranslation()[1], 64.0);
    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    QImage picture(512, 512, QImage::Format_RGB32);
    {
        // The block ends the device context before the pixels are read.
        CDC dc(picture);
        m_viewer->Paint(dc);
    }
    // The yellow line through the point's row, over the black slice.
    EXPECT_GT(CountColor(picture, QRect(0, 128, 512, 2), RGB(255, 255, 0)), 500);
    EXPECT_EQ(CountColor(picture, QRect(0, 0, 512, 126), RGB(255, 255, 0)), 0);
    EXPECT_EQ(CountColor(picture, QRect(0, 131, 512, 381), RGB(255, 255, 0)), 0);
    EXPECT_TRUE(picture.save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/point-position-crosshair.png"));
}

TEST_F(PointPositionTest, ARegionShowsOnlyOnItsOwnSlice) {
    CApp_ViewerDecorator_PointPosition_BleachPoint decorator;
    Show(decorator, true);
    // The decorator's own point is region 0, so the named points become 1 and 2. Only region 2
    // gets a slice position; region 1 has none and therefore shows on slice 3 as well.
    decorator.AddNamedPoint(L"Everywhere");
    decorator.AddNamedPoint(L"Slice 5");
    std::vector<CROI*> regions = Regions(decorator);
    ASSERT_EQ(regions.size(), 3u);
    ASSERT_TRUE(regions[2]->SetAttachment(Slice({5.0}), true));
    m_host.Set(m_host.slice, Slice({3.0}));
    // The visibility is read after a paint with the new slice position in place.
    Paint();
    EXPECT_TRUE(regions[1]->IsVisible());
    EXPECT_FALSE(regions[2]->IsVisible());
    m_host.Set(m_host.slice, Slice({5.0}));
    Paint();
    EXPECT_TRUE(regions[2]->IsVisible());

    decorator.ShowFirstOnly(true);
    EXPECT_FALSE(regions[1]->IsVisible());
    // Afterwards the list no longer owns the extra regions, and whoever still holds their pointers
    // has to delete them, as the test does at its end.
    decorator.RemoveExtraROIs();
    EXPECT_EQ(Regions(decorator).size(), 1u);
    // Taken out of the list, not deleted.
    EXPECT_EQ(regions[1]->GetName(), CString(L"Everywhere"));
    delete regions[1];
    delete regions[2];
}

TEST_F(PointPositionTest, TheApplicationMovesThePointWithoutTheMouse) {
    CApp_ViewerDecorator_PointPosition_Circle decorator;
    Show(decorator);
    // Drops the clips drawn by Show, so that the check at the end sees only a repaint caused by
    // the new value.
    m_layouter.drawnClips.clear();
    m_host.Set(m_host.relX, 0.5);
    EXPECT_DOUBLE_EQ(decorator.GetRelativeX(), 0.5);
    // 0.5 of 256 pixels is 128, and the region has to be moved to the same pixel as the point.
    EXPECT_DOUBLE_EQ(decorator.GetPixelPoint()[0], 128.0);
    const std::vector<CROI*> regions = Regions(decorator);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_DOUBLE_EQ(regions[0]->GetTranslation()[0], 128.0);
    EXPECT_FALSE(m_layouter.drawnClips.empty());
}

TEST_F(PointPositionTest, ADoubleClickOnMarkersSendsTheCommandValue) {
    // These three parameters exist only for this test, so they are added to the host's subject
    // after its construction.
    const uint32_t command = m_host.GetOwnSubject().AddParamTyped<int32_t>(L"Command", 0);
    const uint32_t count = m_host.GetOwnSubject().AddParamTyped<int32_t>(L"Count", 0);
    const uint32_t radius = m_host.GetOwnSubject().AddParamTyped<int32_t>(L"Radius", 10);
    // The 42 is the value the decorator writes to the command parameter on a double click. No
    // viewer is needed for that: the host connection is enough, and the ids for the ROI set and
    // the slice stay 0.
    CApp_ViewerDecorator_PointPosition_Points decorator(42);
    decorator.SetParameterIds(m_host.dataAtMouse, m_host.relX, m_host.relY, 0, 0, command, count, radius);
    m_host.GetOwnChangeManager().AddObserver(&decorator);
    // The type is spelled out to match the int32_t the parameter was added with.
    m_host.Set(count, int32_t(3));
    EXPECT_EQ(decorator.GetCount(), 3);
    EXPECT_TRUE(decorator.OnLButtonDblClk(&m_window, m_window.GetClientRect(), 0, POINT{5, 5}));
    EXPECT_EQ(m_host.Get<int32_t>(command), 42);
}

} // namespace
