/*
 * Checks a quantification view without real content: where panel, view area and fold arrow lie,
 * how the arrow reacts to the mouse, what gets painted and how the panel's controls are stacked.
 * QuantViewTest creates an 800 by 600 view, drives it with mouse events or by writing the toggle
 * state into the view's own subject, and reads back rectangles, cursor or pixels. The layout tests
 * do without the view and ask SToolPanelLayout for entry rectangles directly.
 */
#include "Applications/quantification/gui/App_QuantView.h"

#include "controls/CursorResources.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/ColorFactory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// A table view in all but its content: two controls on the panel.
class CTestTableView : public CApp_QuantView {
public:
    CTestTableView() {
        // The kind picks the flag of SViewToggleState that the view obeys; for eTable the tests
        // below show it to be the third.
        SetViewKind(eTable);
        AddToggleStateParam();
    }
    QWidget* top = nullptr;
    QWidget* bottom = nullptr;
    int layouts = 0;

protected:
    void CreateControls() override {
        top = new QWidget(this);
        bottom = new QWidget(this);
        // The arguments are order, side inset, height and anchor: in a panel from 10 to 180, an
        // inset of 5 gives 15 to 175, an inset of 20 gives 30 to 160.
        GetToolPanelLayout().AddControl(top, 1, 5, 100, SToolPanelLayout::kAnchorTop);
        GetToolPanelLayout().AddControl(bottom, 2, 20, 25, SToolPanelLayout::kAnchorBottom);
    }
    void LayoutControls() override {
        ++layouts;
        // Passing false makes the rectangle follow the toggle state, so a folded panel hands
        // Arrange an empty rectangle and the controls lose their width.
        GetToolPanelLayout().Arrange(GetToolPanelRect(false));
    }
};

class QuantViewTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        view = std::make_unique<CTestTableView>();
        view->resize(800, 600);
        ASSERT_TRUE(view->Create(nullptr));
    }

    SViewToggleState ToggleState() {
        SViewToggleState state;
        view->GetOwnSubject().GetValue(view->GetOwnIds().ToolBarToggleState, state);
        return state;
    }
    void SetToggleState(const SViewToggleState& state) {
        view->GetOwnSubject().SetValue(view->GetOwnIds().ToolBarToggleState, state);
    }
    // Sends a bare press straight to the view, without Qt's search for a child under the point. No
    // release follows, so the press alone has to fold the panel.
    void Click(QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(view->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &press);
    }
    void Move(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
    }
    static QPoint CentreOf(const RECT& rect) {
        const POINT centre = CenterPoint(rect);
        return QPoint(int(centre.x), int(centre.y));
    }

    std::unique_ptr<CTestTableView> view;
};

TEST_F(QuantViewTest, OpenAndClosedPanelGeometry) {
    // Panel and view area keep 10 pixels from the window's edges, and the strip from 180 to 195
    // between them belongs to the arrow. Folding moves the arrow to the left edge, and the view
    // area then starts at 15.
    EXPECT_EQ(view->GetToolPanelRect(false), (RECT{10, 10, 180, 590}));
    EXPECT_EQ(view->GetViewAreaRect(false), (RECT{195, 10, 790, 590}));
    EXPECT_EQ(view->GetToggleArrowRect(), (RECT{180, 277, 195, 302}));

    SetToggleState(SViewToggleState{true, true, false, true});
    EXPECT_EQ(view->GetToolPanelRect(false), (RECT{}));
    EXPECT_EQ(view->GetViewAreaRect(false), (RECT{15, 10, 790, 590}));
    EXPECT_EQ(view->GetToggleArrowRect(), (RECT{0, 277, 15, 302}));
    // Assumed open, the state is not read.
    EXPECT_EQ(view->GetToolPanelRect(true), (RECT{10, 10, 180, 590}));
    EXPECT_EQ(view->GetViewAreaRect(true), (RECT{195, 10, 790, 590}));
}

TEST_F(QuantViewTest, ClickOnArrowFoldsOnlyItsOwnKind) {
    // The third flag stays true, so this write must not cause a layout of its own; the count of
    // two below would otherwise be three.
    SetToggleState(SViewToggleState{false, true, true, false});
    Click(CentreOf(view->GetToggleArrowRect()));
    EXPECT_EQ(ToggleState(), (SViewToggleState{false, true, false, false}));
    EXPECT_EQ(view->layouts, 2) << "once at creation, once for the fold";
    EXPECT_EQ(view->top->geometry().width(), 0);

    Click(QPoint(400, 20)); // in the view area: nothing
    EXPECT_EQ(view->layouts, 2);

    // The rectangle is asked for again because the fold moved the arrow to the left edge.
    Click(CentreOf(view->GetToggleArrowRect()));
    EXPECT_EQ(ToggleState(), (SViewToggleState{false, true, true, false}));
    // The top control starts 10 below the panel's top and the bottom one ends 10 above its bottom:
    // 590 - 10 - 25 = 555.
    EXPECT_EQ(view->top->geometry(), QRect(15, 20, 160, 100));
    EXPECT_EQ(view->bottom->geometry(), QRect(30, 555, 130, 25));
}

TEST_F(QuantViewTest, HoverFollowsTheArrow) {
    Move(CentreOf(view->GetToggleArrowRect()));
    EXPECT_TRUE(view->IsArrowHovered());
    // The program's own pointing hand, its hot spot at the fingertip.
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(view->cursor().hotSpot(), LoadCursorResource(IDC_POINTING_HAND).hotSpot());
    Move(QPoint(400, 300));
    EXPECT_FALSE(view->IsArrowHovered());
}

TEST_F(QuantViewTest, PaintsFramesAndArrow) {
    const QImage image = view->grab().toImage();
    fs::create_directories(QUANT_GUI_ARTIFACT_DIR);
    image.save(QString::fromStdString((fs::path(QUANT_GUI_ARTIFACT_DIR) / "quant-view-base.png").string()));
    EXPECT_EQ(FromQColor(image.pixelColor(2, 2)), CColorFactory::kMidGrey);
    EXPECT_EQ(FromQColor(image.pixelColor(100, 300)), CColorFactory::kPaleBackground);
    EXPECT_EQ(FromQColor(image.pixelColor(500, 300)), CColorFactory::kPaleBackground);
    // The arrow points left, filled grey, between panel and view area.
    EXPECT_EQ(FromQColor(image.pixelColor(189, 289)), CApp_QuantView::kArrowFill);
}

TEST_F(QuantViewTest, SmallFramesAreNotDrawn) {
    view->resize(200, 30); // view area and panel 10 pixels high
    const QImage image = view->grab().toImage();
    // The point is at mid height of the panel, which now runs from 10 to 20, so the grey shows
    // that no frame was filled there.
    EXPECT_EQ(FromQColor(image.pixelColor(100, 15)), CColorFactory::kMidGrey);
}

using ToolPanelLayout = platform::testing::WidgetsTest;

// Entries are sorted by order, with ties in the sequence of adding: b and c with order 1 come
// before a with order 2. The refused null leaves no entry behind.
TEST_F(ToolPanelLayout, EqualOrderGoesAfterAndNullIsRefused) {
    QWidget a, b, c;
    SToolPanelLayout layout;
    EXPECT_FALSE(layout.AddControl(nullptr, 1, 0, 10, SToolPanelLayout::kAnchorTop));
    EXPECT_TRUE(layout.AddControl(&a, 2, 0, 10, SToolPanelLayout::kAnchorTop));
    EXPECT_TRUE(layout.AddControl(&b, 1, 0, 10, SToolPanelLayout::kAnchorTop));
    EXPECT_TRUE(layout.AddControl(&c, 1, 0, 10, SToolPanelLayout::kAnchorTop));
    ASSERT_EQ(layout.entries.size(), 3u);
    EXPECT_EQ(layout.entries[0].window, &b);
    EXPECT_EQ(layout.entries[1].window, &c);
    EXPECT_EQ(layout.entries[2].window, &a);

    // The first argument is an order value, not an index: 1 changes entries[0], the first of the
    // two with that order, and 7 matches none.
    EXPECT_TRUE(layout.SetEntryHeight(1, 40));
    EXPECT_EQ(layout.entries[0].height, 40);
    EXPECT_EQ(layout.entries[1].height, 10);
    EXPECT_FALSE(layout.SetEntryHeight(7, 40));
}

TEST_F(ToolPanelLayout, EntryRectangles) {
    QWidget w;
    struct SCase {
        const char* what;
        RECT panel;
        int anchors[3];
        size_t index;
        RECT expected;
    };
    // In the tall panel the entries, 50 high and 10 apart, lie at 20 to 70 and 80 to 130 from the
    // top. Where room runs out, a rectangle collapses to zero height instead of turning inside
    // out: with the panel's bottom at 60, the second entry would start at 80, so both its edges
    // become 55.
    const SCase cases[] = {
        {"second top entry", {10, 10, 180, 590}, {10, 10, 11}, 1, {15, 80, 175, 130}},
        {"bottom entry", {10, 10, 180, 590}, {10, 10, 11}, 2, {15, 530, 175, 580}},
        {"short panel: top entries stop at bottom - 5",
         {10, 10, 180, 60},
         {10, 10, 11},
         1,
         {15, 55, 175, 55}},
        {"short panel: bottom entry below the top stack",
         {10, 10, 180, 100},
         {10, 11, 11},
         2,
         {15, 80, 175, 80}},
        {"unknown anchor", {10, 10, 180, 590}, {10, 12, 11}, 1, {}},
    };
    for (const SCase& c : cases) {
        SToolPanelLayout layout;
        for (int order = 0; order < 3; ++order)
            layout.AddControl(&w, order, 5, 50, c.anchors[order]);
        EXPECT_EQ(layout.GetEntryRect(c.index, c.panel), c.expected) << c.what;
    }
    EXPECT_EQ(SToolPanelLayout{}.GetEntryRect(0, RECT{0, 0, 100, 100}), (RECT{})) << "no entry";
}

TEST_F(ToolPanelLayout, AHiddenControlTakesNoRoomAndAShortPanelShrinksTheShrinkableOnes) {
    // The parent is declared first and so destroyed last; in the other order its destructor would
    // delete the children, which live on the stack.
    QWidget parent, hidden, list, button;
    for (QWidget* child : {&hidden, &list, &button})
        child->setParent(&parent);
    // Just this control is hidden explicitly. The others are not on screen either, as the parent
    // is never shown, yet they keep their room.
    hidden.hide();
    SToolPanelLayout layout;
    layout.AddControl(&hidden, 1, 5, 50, SToolPanelLayout::kAnchorTop);
    layout.AddControl(&list, 2, 5, 175, SToolPanelLayout::kAnchorTop, 110);
    layout.AddControl(&button, 3, 5, 40, SToolPanelLayout::kAnchorTop);
    // Room for all: the list keeps its height where the hidden control would be.
    EXPECT_EQ(layout.GetEntryRect(1, RECT{10, 10, 180, 590}), (RECT{15, 20, 175, 195}));
    EXPECT_EQ(layout.GetEntryRect(2, RECT{10, 10, 180, 590}), (RECT{15, 205, 175, 245}));
    // 30 pixels short: the list gives them, so the button stays whole.
    EXPECT_EQ(layout.GetEntryRect(1, RECT{10, 10, 180, 225}), (RECT{15, 20, 175, 165}));
    // At full height the button ends at 245 and needs 10 more below it, so 255 against a bottom of
    // 225. The list drops from 175 to 145, still above its least height of 110.
    EXPECT_EQ(layout.GetEntryRect(2, RECT{10, 10, 180, 225}), (RECT{15, 175, 175, 215}));
    // Shorter than the list's least: the list keeps that, cut at the panel's edge as any entry is.
    EXPECT_EQ(layout.GetEntryRect(1, RECT{10, 10, 180, 150}), (RECT{15, 20, 175, 130}));
}

TEST_F(QuantViewTest, PlainBaseReadsPanelOpenAndClonesItsSubject) {
    CApp_QuantView plain;
    EXPECT_TRUE(plain.IsPanelOpen());
    EXPECT_EQ(plain.GetViewKind(), 0);
    // The clone reports kind 0 like the plain view, yet its subject has the toggle parameter that
    // the source added in its constructor. The caller owns the clone.
    std::unique_ptr<CApp_QuantView> clone(view->Clone());
    EXPECT_EQ(clone->GetViewKind(), 0);
    EXPECT_TRUE(clone->GetOwnSubject().HasParam(L"ToolBarToggleState"));
}

TEST_F(QuantViewTest, ConnectToSubjectTransfersByName) {
    CLSubject saved(true);
    saved.AddParamTyped(L"ToolBarToggleState", SViewToggleState{true, true, false, true});
    EXPECT_TRUE(view->ConnectToSubject(saved, true));
    EXPECT_EQ(ToggleState(), (SViewToggleState{true, true, false, true}));
}

} // namespace
