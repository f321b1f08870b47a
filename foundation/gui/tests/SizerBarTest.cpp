/*
 * Drags a CSizerBar with simulated mouse events and checks how the layout around it changes. The
 * bar reports a finished drag to its parent dialog as an offset, and the dialog's window manager
 * then gives space from one neighbouring pane to the other within their limits. During the drag
 * just a tracking rectangle moves, so a cancelled drag leaves the layout as it was. The tests
 * cover limits, feedback, focus, and bars in both directions.
 */
#include "foundation/gui/SizerBar.h"
#include "foundation/gui/tests/WidgetTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

enum : UINT { kBefore = 1, kAfter = 2, kBar = 10, kEdit = 20 };

// Two panes side by side with a bar between them: the first 80 pixels wide at least, the second 100.
class SizerBarTest : public WidgetTest {
protected:
    // At 400 pixels wide the first pane gets half, 0 to 200, the bar 200 to 206 and the second
    // pane the rest.
    void SetUp() override {
        WidgetTest::SetUp();
        dialog = std::make_unique<LayoutDialog>(std::vector<WINRECT>{
            WinMgrGroup(WRCF_LEFTRIGHT), WinMgrEntry(WRCT_PCT, kBefore, 50), WinMgrEntry(WRCT_FIXED, kBar, 6),
            WinMgrEntry(WRCT_REST, kAfter), WinMgrEndGroup(), WinMgrEndOfMap()});
        dialog->AddControl(kBefore);
        dialog->AddControl(kAfter);
        // The dialog becomes the bar's parent and deletes it, so the fixture keeps a plain
        // pointer.
        bar = new CSizerBar;
        bar->Create(*dialog, dialog->Manager(), kBar, RECT{0, 0, 6, 10});
        dialog->onSizeInfo = [](UINT id, SIZEINFO& info) {
            // Returning false gives no limits for the bar, whose size is fixed by the map.
            if (id == kBar)
                return false;
            info.szMin.cx = id == kBefore ? 80 : 100;
            return true;
        };
        dialog->show();
        dialog->resize(400, 200);
    }

    void TearDown() override {
        // This deletes the bar too, so the bar pointer must not be used after it.
        dialog.reset();
        WidgetTest::TearDown();
    }

    void Drag(int dx, int dy) {
        // The points are in the bar's own coordinates, with x = 3 in the middle of its six pixels.
        // They stay valid through the drag because the bar itself moves on release.
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(3, 100));
        QTest::mouseMove(bar, QPoint(3 + dx, 100 + dy));
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(3 + dx, 100 + dy));
    }

    std::unique_ptr<LayoutDialog> dialog;
    CSizerBar* bar = nullptr; // the dialog's
};

TEST_F(SizerBarTest, DraggingTheBarResizesBothPanesWithinTheirLimits) {
    ASSERT_EQ(GeometryOf(*bar), (RECT{200, 0, 206, 200}));
    struct Case {
        int dx;
        LONG moved;
        LONG beforeWidth;
    };
    // Each case starts where the one before ended. From 80 the bar can go to 400 - 6 - 100 = 294
    // at most, so a drag of 400 is cut to 214; from 294 a drag of -10 then gives 284.
    const Case cases[] = {
        {-50, -50, 150},
        {-150, -70, 80}, // from 150: the first pane stops at its minimum
        {400, 214, 294}, // the second pane stops at its minimum of 100
        {-10, -10, 284},
    };
    for (const Case& c : cases) {
        dialog->moves.clear();
        Drag(c.dx, 37); // the bar moves left and right only
        // One drag sends one notice, however the mouse moved, and it carries the offset after the
        // limits were applied.
        ASSERT_EQ(dialog->moves.size(), 1u) << c.dx;
        EXPECT_EQ(dialog->moves[0].first, kBar);
        EXPECT_EQ(dialog->moves[0].second, (POINT{c.moved, 0})) << c.dx;
        EXPECT_EQ(Width(dialog->ControlRect(kBefore)), c.beforeWidth) << c.dx;
        EXPECT_EQ(GeometryOf(*bar).left, c.beforeWidth);
        EXPECT_EQ(dialog->ControlRect(kAfter).left, c.beforeWidth + 6);
        EXPECT_EQ(dialog->ControlRect(kAfter).right, 400);
        EXPECT_FALSE(bar->IsDragging());
    }
}

TEST_F(SizerBarTest, TheTrackerFollowsTheMouseOverTheParentAndGoesWithTheDrag) {
    const auto shot = [this] { return dialog->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage before = shot();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(3, 100));
    // From 3 to -57 is 60 pixels to the left, which puts the tracking rectangle at 140 to 146 with
    // 143 in its middle.
    QTest::mouseMove(bar, QPoint(-57, 100));
    EXPECT_TRUE(bar->IsDragging());
    const QImage during = shot();
    SaveArtifact(during, "sizer-bar-drag.png");
    // The tracking rectangle inverts the parent's pixels where the bar would go, nowhere else.
    EXPECT_NE(PixelAt(during, 143, 100), PixelAt(before, 143, 100));
    EXPECT_EQ(PixelAt(during, 130, 100), PixelAt(before, 130, 100));
    EXPECT_EQ(PixelAt(during, 300, 100), PixelAt(before, 300, 100));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(-57, 100));
    EXPECT_EQ(Width(dialog->ControlRect(kBefore)), 140);
    EXPECT_EQ(PixelAt(shot(), 143, 100), PixelAt(before, 143, 100)) << "the bar's own place is plain";
}

TEST_F(SizerBarTest, EscapeLeavesTheLayoutAndGivesTheFocusBack) {
    auto* edit = new QLineEdit(dialog.get());
    SetDlgCtrlID(*edit, kEdit);
    edit->show();
    // Qt gives the keyboard focus to a widget of the active window, so the dialog has to be active
    // before setFocus() shows an effect.
    QApplication::setActiveWindow(dialog.get());
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);

    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(3, 100));
    QTest::mouseMove(bar, QPoint(-47, 100));
    // The press moved the focus to the bar, which is how the Escape key reaches it.
    EXPECT_EQ(QApplication::focusWidget(), bar);
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // The button is still down after Escape; its release must not be taken as the end of a drag.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(-47, 100));
    EXPECT_TRUE(dialog->moves.empty());
    EXPECT_EQ(Width(dialog->ControlRect(kBefore)), 200);

    // Losing the focus during a drag cancels it as well.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(3, 100));
    edit->setFocus();
    EXPECT_FALSE(bar->IsDragging());
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(-47, 100));
    EXPECT_TRUE(dialog->moves.empty());
}

TEST_F(SizerBarTest, ABarWiderThanHighMovesUpAndDownAndASquareOneLeftAndRight) {
    struct Case {
        QSize size;
        bool horizontal;
    };
    const Case cases[] = {{{10, 4}, true}, {{4, 10}, false}, {{8, 8}, false}};
    for (const Case& c : cases) {
        QWidget parent;
        CWinMgr none(nullptr);
        // A child on the stack has to be declared after its parent. It is then destroyed first and
        // leaves the parent's list of children; otherwise the parent would delete it.
        CSizerBar probe;
        probe.Create(parent, none, 1, RECT{0, 0, c.size.width(), c.size.height()});
        EXPECT_EQ(probe.IsHorizontal(), c.horizontal) << c.size.width() << " x " << c.size.height();
        // Swapping width and height turns the 10 by 4 bar into a 4 by 10 one, yet the direction
        // found at first stays.
        probe.resize(c.size.transposed());
        EXPECT_EQ(probe.IsHorizontal(), c.horizontal) << "the answer is kept";
    }
}

TEST_F(SizerBarTest, AHorizontalBarMovesThePanesAboveAndBelow) {
    // The size -100 lets the lower pane shrink but not grow past 100, as the two drags below show.
    LayoutDialog column{{WinMgrGroup(WRCF_TOPDOWN), WinMgrEntry(WRCT_REST, kBefore),
                         WinMgrEntry(WRCT_FIXED, kBar, 4), WinMgrEntry(WRCT_FIXED, kAfter, -100),
                         WinMgrEndGroup(), WinMgrEndOfMap()}};
    column.AddControl(kBefore);
    column.AddControl(kAfter);
    CSizerBar rowBar;
    rowBar.Create(column, column.Manager(), kBar, RECT{0, 0, 10, 4});
    column.show();
    column.resize(300, 300);
    ASSERT_EQ(GeometryOf(rowBar), (RECT{0, 196, 300, 200}));
    // The mouse also moves 110 pixels to the left, which a horizontal bar has to ignore.
    const auto drag = [&](int dy) {
        QTest::mousePress(&rowBar, Qt::LeftButton, Qt::NoModifier, QPoint(150, 2));
        QTest::mouseMove(&rowBar, QPoint(40, 2 + dy));
        QTest::mouseRelease(&rowBar, Qt::LeftButton, Qt::NoModifier, QPoint(40, 2 + dy));
    };
    drag(-32); // the pane below already has its maximum of 100
    drag(50);
    ASSERT_EQ(column.moves.size(), 2u);
    // A drag that is stopped completely still sends its notice, with a zero offset.
    EXPECT_EQ(column.moves[0].second, (POINT{0, 0}));
    EXPECT_EQ(column.moves[1].second, (POINT{0, 50}));
    // The bar goes from 196 to 246, so the pane below keeps 300 - 250 = 50.
    EXPECT_EQ(column.ControlRect(kBefore), (RECT{0, 0, 300, 246}));
    EXPECT_EQ(column.ControlRect(kAfter), (RECT{0, 250, 300, 300}));
}

} // namespace
