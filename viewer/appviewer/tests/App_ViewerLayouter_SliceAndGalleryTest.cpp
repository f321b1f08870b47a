/*
 * Checks a layouter that arranges two image views, a gallery row, a control column, a look-up
 * table, slice buttons and a status bar in one host window. Show builds synthetic stacks, connects
 * the layouter to the host's parameters and attaches it to a 500 by 400 window. The tests then
 * flip switches on the host or in the layouter's own subject and compare the children's places
 * with pixel sums. The layouter is handed plain pointers to stacks the fixture owns, so the window
 * is detached before these are replaced.
 */
#include "viewer/appviewer/App_ViewerLayouter_SliceAndGallery.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_HelpTipMap.h"
#include "Applications/core/App_LUTWnd.h"
#include "Applications/core/App_StatusBarWnd.h"
#include "viewer/appviewer/App_ViewerDecorator.h"
#include "viewer/appviewer/App_ViewerLayouter_Gallery.h"
#include "viewer/appviewer/App_ViewerLayouter_Slice.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/App_Viewer_Control.h"
#include "viewer/appviewer/tests/ArrayPreView.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include "foundation/gui/CursorProbe.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/texts/CutTexts.h"
#include "workspace/core/DescriptorControl.h"

#include <QDir>
#include <QEvent>
#include <QSlider>
#include <QStyle>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct LayoutHost : TestSubject {
    LayoutHost() {
        CLSubject& own = GetOwnSubject();
        statusOriginal = own.AddParamTyped<uint32_t>(L"StatusOriginal", 0);
        statusCalc = own.AddParamTyped<uint32_t>(L"StatusCalc", 0);
        // Starts on, so a fresh layout has both the primary and the preview pane.
        twoViews = own.AddParamTyped<bool>(L"TwoViews", true);
        zoom = own.AddParamTyped<double>(L"Zoom", 1.0);
    }
    uint32_t statusOriginal, statusCalc, twoViews, zoom;
};

// Builds a stack of 64 by 64 pixels, one micrometre apart, with two channels. Z is left out for a
// single slice; otherwise it is dimension 2, between Y and the channels, an index
// AttachingAgainValidatesTheDataAnew relies on.
std::unique_ptr<ArrayPreView> Stack(uint32_t slices) {
    std::vector<CNDDimensionSingle> dimensions{MakeDimension(NDKind::X, 64, 64e-6, L"m"),
                                               MakeDimension(NDKind::Y, 64, 64e-6, L"m")};
    if (slices > 1)
        dimensions.push_back(MakeDimension(NDKind::Z, slices, slices * 1e-6, L"m"));
    dimensions.push_back(MakeDimension(NDKind::Channel, 2, 2, L""));
    auto preview = std::make_unique<ArrayPreView>(dimensions);
    // A diagonal ramp over the first 4096 samples. The largest value, at x = y = 63, is 189 * 4095
    // / 192 = 4031, so the samples stay below 4096.
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            preview->m_samples[y * 64 + x] = uint16_t((x * 2 + y) * 4095 / 192);
    return preview;
}

// QRect::right() is left + width - 1, so the edges are summed from the size to get the exclusive
// ones of a RECT: left 56 and width 181 give right 237.
RECT Placed(const QWidget* window) {
    const QRect g = window->geometry();
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// Counts geometry events of the widget it is installed on. Returning false lets the widget still
// receive them.
struct MoveCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            ++moves;
        return false;
    }
    int moves = 0;
};

class SliceAndGalleryTest : public WindowFixture {
protected:
    // Builds data and layouter anew and attaches them. A test that calls it twice must detach the
    // window in between, because the assignments below destroy the previous stacks and layouter.
    void Show(uint32_t slices, bool withPrimary = true, CApp_HelpTipMap* helpTips = nullptr) {
        m_primaryData = Stack(slices);
        m_secondaryData = Stack(slices);
        m_layouter = std::make_unique<CApp_ViewerLayouter_SliceAndGallery>(
            withPrimary ? m_primaryData.get() : nullptr, m_secondaryData.get(), helpTips);
        // Zero stands in the places of the parameters that LayoutHost does not have.
        m_layouter->SetParameterIds(m_host.statusOriginal, m_host.statusCalc, 0, 0, m_host.twoViews, 0,
                                    m_host.zoom, 0, 0, 0, 0, 0);
        m_host.GetOwnChangeManager().AddObserver(m_layouter.get());
        // The size is set before the attach; the pixel numbers in the tests are worked out from
        // these 500 by 400.
        m_window.resize(500, 400);
        m_window.SetViewer(m_layouter.get());
    }
    void TearDown() override {
        m_window.SetViewer(nullptr);
        WindowFixture::TearDown();
    }
    // Writes a parameter the layouter owns, as opposed to m_host.Set, which reaches it through the
    // observer. The access object ends with the function, so it is gone before the caller looks at
    // the layout.
    template <typename T> void SetOwn(uint32_t id, const T& value) {
        CLSubjectFullAccess access = m_layouter->CLSubjectOwner::GetFullAccess();
        access->SetValue(id, value);
    }
    // Children of the host window, as the layout places them.
    std::vector<QWidget*> Children() const {
        std::vector<QWidget*> children{m_layouter->GetViewerControl(), m_layouter->GetSliceControlButtons(),
                                       m_layouter->GetLUTWindow(), m_layouter->GetPreviewPane().m_window};
        // The primary pane has no window while the second view is switched off, so it is added
        // only when there is one.
        if (m_layouter->GetPrimaryPane().m_window)
            children.push_back(m_layouter->GetPrimaryPane().m_window);
        return children;
    }

    LayoutHost m_host;
    std::unique_ptr<ArrayPreView> m_primaryData;
    std::unique_ptr<ArrayPreView> m_secondaryData;
    std::unique_ptr<CApp_ViewerLayouter_SliceAndGallery> m_layouter;
    CApp_ViewerWnd m_window{false, false};
};

struct CountingDecorator : CApp_ViewerDecorator {
    void Draw(CDC&) override { ++draws; }
    void OnUpdate(const std::vector<uint32_t>&) override {}
    int draws = 0;
};

// A window's own decorator replaced while its views are shown: the shown views draw with the new one.
TEST_F(SliceAndGalleryTest, AnExternalDecoratorSetWhileShownIsTheOneTheShownViewsDraw) {
    Show(3);
    CountingDecorator external;
    m_layouter->SetExternalDecorator(&external);
    for (const SViewPane* pane : {&m_layouter->GetPrimaryPane(), &m_layouter->GetPreviewPane()}) {
        auto* slice = dynamic_cast<CApp_ViewerLayouter_Slice*>(pane->m_layouter);
        ASSERT_NE(slice, nullptr);
        ASSERT_NE(slice->GetViewer(), nullptr);
        // Counted afresh for each pane, so drawing in the first cannot stand in for drawing in the
        // second.
        const int before = external.draws;
        // grab() paints the widget at once into a pixmap, so neither a visible window nor an event
        // loop is needed.
        pane->m_window->grab();
        EXPECT_GT(external.draws, before);
    }
    // The layouter was given the address of a local decorator, so it is detached and destroyed
    // before that decorator goes out of scope.
    m_window.SetViewer(nullptr);
    m_layouter.reset();
}

TEST_F(SliceAndGalleryTest, TwoViewsShareTheContentColumnBesideControlAndLookUpTable) {
    Show(3);
    // The sums below rest on this width. The look-up table spans 448 to 494, the content column
    // ends 10 before it at 438 and starts at 56, which leaves 382: two panes of 181 with 20
    // between them.
    ASSERT_EQ(m_layouter->GetLUTWindow()->GetDesiredWidth(), 46);
    const RECT primary = Placed(m_layouter->GetPrimaryPane().m_window);
    const RECT preview = Placed(m_layouter->GetPreviewPane().m_window);
    // Left margin, width of the control column and the gap after it.
    const int32_t contentLeft = 6 + 40 + 10;
    EXPECT_EQ(primary.left, contentLeft);
    EXPECT_EQ(primary.right - primary.left, 181);
    // One pane of 181 and the gap of 20.
    EXPECT_EQ(preview.left, contentLeft + 201);
    EXPECT_EQ(preview.right - preview.left, 181);
    const RECT lut = Placed(m_layouter->GetLUTWindow());
    EXPECT_EQ(lut.left, contentLeft + 382 + 10);
    // The window's 500 less the margin of 6; the bottom edge of the buttons follows the same way
    // from 400.
    EXPECT_EQ(lut.right, 494);
    const RECT control = Placed(m_layouter->GetViewerControl());
    EXPECT_EQ(control.left, 6);
    EXPECT_EQ(control.right, 46);
    const RECT buttons = Placed(m_layouter->GetSliceControlButtons());
    EXPECT_EQ(buttons.bottom - buttons.top, 40);
    EXPECT_EQ(buttons.bottom, 394);
    EXPECT_EQ(buttons.right - buttons.left, 382);
}

// The panes' titles tell the check of texts a person cannot read where they stand: over panes too
// narrow for them they run into each other.
TEST_F(SliceAndGalleryTest, ThePanesTitlesAreWholeOverWidePanesAndRunTogetherOverNarrowOnes) {
    Show(3);
    QWidget page;
    m_window.setParent(&page);
    const auto cut = [&](int width) {
        page.resize(width, 400);
        m_window.resize(width, 400);
        m_window.grab();
        return platform::CutTexts(page);
    };
    // Margins, control and look-up table take 118 of the width, so 500 leaves 382 for the panes
    // while 220 would leave just 102.
    const QStringList wide = cut(500);
    const QStringList narrow = cut(220);
    // A Qt parent deletes its children. The window is a member of the fixture and must leave the
    // page before the page is destroyed at the end of the test.
    m_window.setParent(nullptr);
    EXPECT_TRUE(wide.isEmpty()) << wide.join(u'\n').toStdString();
    EXPECT_TRUE(narrow.contains(QStringLiteral("Original: runs into Preview")))
        << narrow.join(u'\n').toStdString();
}

TEST_F(SliceAndGalleryTest, WithoutPositionsEveryChildShrinksToNothing) {
    Show(1);
    // The expectations follow the write directly: losing the last position has to collapse the
    // layout without a new rectangle.
    SetOwn(m_layouter->GetNumberOfPositionsId(), 0);
    for (QWidget* child : Children())
        EXPECT_TRUE(Placed(child) == (RECT{0, 0, 0, 0}));
    SetOwn(m_layouter->GetNumberOfPositionsId(), 1);
    // The same rectangle is given again, so the places read next come from a layout made with one
    // position.
    m_layouter->SetRect(RECT{0, 0, 500, 400});
    EXPECT_EQ(Placed(m_layouter->GetPreviewPane().m_window).right -
                  Placed(m_layouter->GetPreviewPane().m_window).left,
              181);
    // One position leaves nothing to step through, so the buttons get no height although the panes
    // are back. From two positions on they take their 40 pixels.
    RECT buttons = Placed(m_layouter->GetSliceControlButtons());
    EXPECT_EQ(buttons.bottom - buttons.top, 0);
    SetOwn(m_layouter->GetNumberOfPositionsId(), 2);
    m_layouter->SetRect(RECT{0, 0, 500, 400});
    buttons = Placed(m_layouter->GetSliceControlButtons());
    EXPECT_EQ(buttons.bottom - buttons.top, 40);
}

TEST_F(SliceAndGalleryTest, TheStatusBarSitsAboveTheButtonsUntilItIsSwitchedOff) {
    Show(3);
    ASSERT_NE(m_layouter->GetStatusBar(), nullptr);
    QWidget* bar = m_layouter->GetStatusBar()->GetWindow();
    const RECT buttons = Placed(m_layouter->GetSliceControlButtons());
    const RECT placed = Placed(bar);
    // The buttons start at 394 - 40 = 354, so the bar ends at 346, 8 pixels above them.
    EXPECT_EQ(placed.bottom, buttons.top - 8);
    EXPECT_EQ(placed.bottom - placed.top, CApp_ViewerLayouter_SliceAndGallery::kStatusBarHeight);
    EXPECT_EQ(placed.right - placed.left, 382);
    // The bar shows the values at the mouse that the layout's decorator writes.
    EXPECT_EQ(m_layouter->GetStatusBar()->GetPositionalFields().size(), 1u);
    // Kept to show that the views give up exactly the same space again once the bar returns.
    const int32_t viewHeight = Placed(m_layouter->GetPreviewPane().m_window).bottom;

    SetOwn(m_layouter->GetShowStatusBarId(), false);
    EXPECT_TRUE(bar->isHidden());
    // The views take over both the height of the bar, 20, and the gap of 8 that went with it.
    EXPECT_EQ(Placed(m_layouter->GetPreviewPane().m_window).bottom, viewHeight + 8 + 20);
    SetOwn(m_layouter->GetShowStatusBarId(), true);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(Placed(m_layouter->GetPreviewPane().m_window).bottom, viewHeight);
}

// Data that changed while no window showed it is taken up by the next window.
TEST_F(SliceAndGalleryTest, AttachingAgainValidatesTheDataAnew) {
    Show(3);
    const auto positions = [this] {
        int count = 0;
        m_layouter->GetOwnSubject().GetValue(m_layouter->GetNumberOfPositionsId(), count);
        return count;
    };
    ASSERT_EQ(positions(), 3);
    m_window.SetViewer(nullptr);
    // Only the primary stack grows, and it does so while detached. The secondary one keeps its 3
    // slices, so a count of 5 has to come from reading the primary data again.
    m_primaryData->m_dimensions[2] = MakeDimension(NDKind::Z, 5, 5e-6, L"m");
    m_primaryData->Republish();
    m_window.SetViewer(m_layouter.get());
    EXPECT_EQ(positions(), 5);
}

TEST_F(SliceAndGalleryTest, TheSecondViewComesAndGoesWithItsSwitch) {
    Show(3);
    CApp_ViewerLayouter* before = m_layouter->GetPrimaryPane().m_layouter;
    ASSERT_NE(before, nullptr);
    m_host.Set(m_host.twoViews, false);
    // The pane is taken down rather than hidden: layouter and window are both null, so pointers
    // taken from it earlier must not be used after the switch.
    EXPECT_EQ(m_layouter->GetPrimaryPane().m_layouter, nullptr);
    EXPECT_EQ(m_layouter->GetPrimaryPane().m_window, nullptr);
    const RECT preview = Placed(m_layouter->GetPreviewPane().m_window);
    EXPECT_EQ(preview.left, 56);
    // The preview now fills the whole content column, 181 + 20 + 181.
    EXPECT_EQ(preview.right - preview.left, 382);
    m_host.Set(m_host.twoViews, true);
    ASSERT_NE(m_layouter->GetPrimaryPane().m_window, nullptr);
    EXPECT_EQ(Placed(m_layouter->GetPrimaryPane().m_window).right -
                  Placed(m_layouter->GetPrimaryPane().m_window).left,
              181);
    EXPECT_EQ(Placed(m_layouter->GetPreviewPane().m_window).left, 56 + 201);
}

TEST_F(SliceAndGalleryTest, TheGalleryNeedsPrimaryData) {
    Show(3, false);
    // The switch alone is not enough. Without primary data the gallery pane stays empty, and there
    // is no viewer control either.
    SetOwn(m_layouter->GetShowGalleryId(), true);
    EXPECT_EQ(m_layouter->GetGalleryPane().m_layouter, nullptr);
    EXPECT_EQ(m_layouter->GetViewerControl(), nullptr);
    // Show is about to replace the stacks and the layouter that this window still uses.
    m_window.SetViewer(nullptr);

    Show(3);
    SetOwn(m_layouter->GetShowGalleryId(), true);
    ASSERT_NE(m_layouter->GetGalleryPane().m_window, nullptr);
    auto* gallery = dynamic_cast<CApp_ViewerLayouter_LineGallery*>(m_layouter->GetGalleryPane().m_layouter);
    ASSERT_NE(gallery, nullptr);
    // One viewer for each of the three slices; the two channels do not multiply them.
    EXPECT_EQ(gallery->GetViewers().size(), 3u);
    const RECT row = Placed(m_layouter->GetGalleryPane().m_window);
    // The row keeps room for a horizontal scroll bar below its cells. The bar's thickness comes
    // from the window's style, so the expected height is not a fixed number.
    EXPECT_EQ(row.bottom - row.top,
              gallery->GetPreferredExtent() + m_window.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(row.right - row.left, 382);
}

TEST_F(SliceAndGalleryTest, AResizeMovesOnlyTheChildrenWhosePlaceChanged) {
    Show(3);
    m_window.show();
    MoveCounter control;
    MoveCounter lut;
    // Installed after the window is shown, so the moves of the first layout are not counted.
    m_layouter->GetViewerControl()->installEventFilter(&control);
    m_layouter->GetLUTWindow()->installEventFilter(&lut);
    // Only the width changes. The control stands at the left edge with the same height and must
    // not be touched, while the look-up table is tied to the right edge and moves by 100.
    m_window.resize(600, 400);
    // Called directly with the new size, so the check does not depend on when a resize event is
    // delivered.
    m_window.OnSize(0, 600, 400);
    EXPECT_EQ(control.moves, 0);
    EXPECT_GT(lut.moves, 0);
    EXPECT_EQ(Placed(m_layouter->GetLUTWindow()).right, 594);
}

TEST_F(SliceAndGalleryTest, APointOverThePreviewIsAnsweredInThePreviewWindow) {
    Show(3);
    m_window.show();
    SetOwn(m_layouter->GetShowGalleryId(), true);
    for (const SViewPane* pane :
         {&m_layouter->GetPrimaryPane(), &m_layouter->GetPreviewPane(), &m_layouter->GetGalleryPane()})
        pane->m_window->RedrawNow();
    m_window.RedrawNow();
    const RECT preview = Placed(m_layouter->GetPreviewPane().m_window);
    // The centre of the preview in coordinates of the host window, which is what GetInteractorAt
    // takes.
    const POINT inPreview{(preview.left + preview.right) / 2, (preview.top + preview.bottom) / 2};
    CApp_ViewerInteractor* answer = m_layouter->GetInteractorAt(inPreview);
    ASSERT_NE(answer, nullptr);
    // The answer has to be the interactor of the pane's own layouter, not one belonging to the
    // arrangement around it.
    EXPECT_EQ(answer, m_layouter->GetPreviewPane().m_layouter->GetInteractor());
    // This point lies in the 6 pixel margin, where no child stands, so there is nobody to answer.
    EXPECT_EQ(m_layouter->GetInteractorAt(POINT{2, 2}), nullptr);

    // The gallery loads one cell per tick.
    for (int tick = 0; tick < 3; ++tick)
        m_layouter->GetGalleryPane().m_layouter->DrawPending();
    m_layouter->GetGalleryPane().m_window->RedrawNow();
    // Saving fails if the directory is missing; mkpath creates it with its parents and accepts one
    // that exists.
    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    EXPECT_TRUE(m_window.grab().save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/slice-and-gallery.png"));
}

TEST_F(SliceAndGalleryTest, UnderTheCursorTheSliderAndTheButtonsOfTheSliceControlShowTheirHelp) {
    const CApp_ApplicationManager manager(nullptr, nullptr);
    CApp_HelpTipMap helpTips;
    // The root's caption differs from both captions expected below, so a record found for the root
    // window cannot pass for that of a control.
    helpTips.SetRootWindow(&m_window, SHelpRecord{L"Viewer", CString()});
    Show(3, true, &helpTips);
    m_window.show();
    CApp_ViewerSliceControlButtons* controls = m_layouter->GetSliceControlButtons();
    ASSERT_NE(controls, nullptr);
    auto* slider = controls->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    QWidget* first = controls->FindButton(CApp_ViewerSliceControlButtons::kFirstId)->GetWindow();
    ASSERT_NE(first, nullptr);
    for (const auto& [window, caption] :
         {std::pair<QWidget*, const wchar_t*>{slider, L"Position"}, {first, L"First"}}) {
        const QPoint point = window->mapToGlobal(window->rect().center());
        // Replaces both the cursor position and the lookup of the window under it with fixed
        // answers, so the test needs no real mouse. The previous probe is returned and has to be
        // put back.
        const SCursorProbe previous = SetCursorProbe({[point] {
                                                          return POINT{point.x(), point.y()};
                                                      },
                                                      [window](POINT) { return window; }});
        SHelpRecord record;
        // EXPECT and not ASSERT, since returning here would leave the replaced probe installed for
        // the tests that follow.
        EXPECT_TRUE(helpTips.GetRecordAtCursor(record)) << caption;
        SetCursorProbe(previous);
        EXPECT_EQ(record.m_caption, CString(caption));
        // The text only has to exist; its wording is left open.
        EXPECT_FALSE(record.m_text.IsEmpty()) << caption;
    }
}

} // namespace
