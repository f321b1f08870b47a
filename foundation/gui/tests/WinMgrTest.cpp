/*
 * Lays out controls from small layout maps and compares where they end up with rectangles worked
 * out from the map's rules. The layout tests build a LayoutDialog, add the controls by id, show it
 * and resize it; the resize event runs CalcLayout, which may ask the dialog and then the control
 * for size limits. Other checks call the manager directly for splitters, window limits, to-fit
 * sizes and the links between entries. The dialog is shown before it is resized because Qt holds
 * back the resize events of a hidden widget until it is shown.
 */
#include "foundation/gui/tests/WidgetTest.h"

#include <map>

namespace {

// Ids start at 1 because 0 marks a gap, an entry with no control behind it.
enum : UINT { kHeader = 1, kLeft = 2, kRight = 3, kButtons = 4 };

// A header that may shrink away, a row of a percentage pane, a gap and a pane taking the rest, and a
// button row of fixed height, inside margins of 4.
std::vector<WINRECT> DialogMap() {
    // Two tests depend on the positions here: the root group is entry 0, the header 1, the row 2
    // with its children at 3 to 5, and the buttons 7. An entry inserted in between shifts the
    // indexes they use.
    return {WinMgrGroup(WRCF_TOPDOWN, WRCT_REST, 4, 4),
            WinMgrEntry(WRCT_FIXED, kHeader, -40),
            WinMgrGroup(WRCF_LEFTRIGHT, WRCT_REST),
            WinMgrEntry(WRCT_PCT, kLeft, 30),
            WinMgrEntry(WRCT_FIXED, 0, 10),
            WinMgrEntry(WRCT_REST, kRight),
            WinMgrEndGroup(),
            WinMgrEntry(WRCT_FIXED, kButtons, 24),
            WinMgrEndGroup(),
            WinMgrEndOfMap()};
}

// A column of a fixed 50, the rest and 20 percent.
std::vector<WINRECT> ColumnMap() {
    // The percentage is taken of the whole column, not of what the fixed entry leaves: at a height
    // of 300 it is 60, and the rest gets 300 - 50 - 60 = 190.
    return {WinMgrGroup(WRCF_TOPDOWN), WinMgrEntry(WRCT_FIXED, 1, 50),
            WinMgrEntry(WRCT_REST, 2), WinMgrEntry(WRCT_PCT, 3, 20),
            WinMgrEndGroup(),          WinMgrEndOfMap()};
}

// A control that answers the layout manager's requests itself.
class SelfSizingControl : public QWidget {
public:
    using QWidget::QWidget;
    LONG minimumHeight = 0;
    // The id carried by each request that reached this control, in order of arrival.
    std::vector<UINT> asked;

protected:
    bool event(QEvent* event) override {
        if (event->type() != WM_WINMGR())
            return QWidget::event(event);
        auto& request = static_cast<CWinMgrEvent&>(*event);
        asked.push_back(request.ControlId());
        // Just the minimum height is overwritten; the other limits go back as the manager sent
        // them.
        request.Notification().sizeinfo.szMin.cy = minimumHeight;
        // A result of 1 marks the request as answered, the same value LayoutDialog sets when its
        // hook returns true.
        request.SetResult(1);
        return true;
    }
};

class WinMgrTest : public WidgetTest {
protected:
    // Returns the heights in the order of the ids passed, which need not be the order of the map.
    static std::vector<LONG> Heights(const LayoutDialog& dialog, std::initializer_list<UINT> ids) {
        std::vector<LONG> heights;
        for (const UINT id : ids)
            heights.push_back(Height(dialog.ControlRect(id)));
        return heights;
    }
};

TEST_F(WinMgrTest, ADialogResizedThroughATableOfSizesKeepsEveryControlWhereItsRulesSay) {
    LayoutDialog dialog(DialogMap());
    for (const UINT id : {kHeader, kLeft, kRight, kButtons})
        dialog.AddControl(id);
    dialog.show();
    struct Case {
        int width;
        int height;
        std::map<UINT, RECT> expected;
    };
    // At 400 x 300 the margins leave 392 x 292. The header takes 40 and the buttons 24, so the row
    // runs from 44 to 272. The left pane gets 30 percent of 392, 117.6 cut to 117, and ends at
    // 121; the gap ends at 131 and the right pane fills up to 396.
    const Case cases[] = {
        {400,
         300,
         {{kHeader, {4, 4, 396, 44}},
          {kLeft, {4, 44, 121, 272}},
          {kRight, {131, 44, 396, 272}},
          {kButtons, {4, 272, 396, 296}}}},
        {200,
         60, // the header shrinks to what the buttons leave, the panes to nothing
         {{kHeader, {4, 4, 196, 32}},
          {kLeft, {4, 32, 61, 32}},
          {kRight, {71, 32, 196, 32}},
          {kButtons, {4, 32, 196, 56}}}},
        {100,
         30, // not even the buttons fit
         {{kHeader, {4, 4, 96, 4}},
          {kLeft, {4, 4, 31, 4}},
          {kRight, {41, 4, 96, 4}},
          {kButtons, {4, 4, 96, 26}}}},
        {640,
         480,
         {{kHeader, {4, 4, 636, 44}},
          {kLeft, {4, 44, 193, 452}},
          {kRight, {203, 44, 636, 452}},
          {kButtons, {4, 452, 636, 476}}}},
    };
    for (const Case& c : cases) {
        dialog.resize(c.width, c.height);
        for (const auto& [id, rect] : c.expected)
            EXPECT_EQ(dialog.ControlRect(id), rect) << c.width << " x " << c.height << ", control " << id;
    }
}

TEST_F(WinMgrTest, AColumnGivesFixedSizesFirstThenPercentagesThenTheRest) {
    LayoutDialog dialog(ColumnMap());
    for (const UINT id : {1u, 2u, 3u})
        dialog.AddControl(id);
    dialog.show();
    struct Case {
        int height;
        std::vector<LONG> expected;
    };
    // At 80, 20 percent is 16 and the rest gets 80 - 50 - 16 = 14. At 30 the fixed entry is cut to
    // the whole column and nothing is left for the others.
    const Case cases[] = {{300, {50, 190, 60}}, {80, {50, 14, 16}}, {30, {30, 0, 0}}};
    for (const Case& c : cases) {
        dialog.resize(100, c.height);
        EXPECT_EQ(Heights(dialog, {1, 2, 3}), c.expected) << c.height;
        EXPECT_EQ(dialog.ControlRect(3).bottom, std::min(c.height, 50 + 190 + 60));
    }
}

TEST_F(WinMgrTest, AHiddenControlTakesNoRoomUnlessItsMinimumSaysOtherwise) {
    LayoutDialog dialog(ColumnMap());
    for (const UINT id : {1u, 2u, 3u})
        dialog.AddControl(id);
    dialog.show();
    dialog.Control(3).hide();
    dialog.resize(100, 300);
    EXPECT_EQ(Heights(dialog, {1, 2, 3}), (std::vector<LONG>{50, 250, 0}));
    dialog.Control(1).hide(); // a fixed size is its minimum
    // The height differs by one from the last resize because Qt sends no resize event for an
    // unchanged size, and the layout would not run again.
    dialog.resize(100, 301);
    EXPECT_EQ(Heights(dialog, {1, 2, 3}), (std::vector<LONG>{50, 251, 0}));
}

TEST_F(WinMgrTest, AFixedSizeMayShrinkToNothingOnlyWhenItIsNegative) {
    // With 40, control 2 comes first in the map and takes its 40, leaving 30 of the 70 for control
    // 1. With -40 its minimum is 0, so control 1 gets its full 50 and control 2 the remaining 20.
    for (const LONG size : {40, -40}) {
        LayoutDialog dialog({WinMgrGroup(WRCF_TOPDOWN), WinMgrEntry(WRCT_FIXED, 2, size),
                             WinMgrEntry(WRCT_FIXED, 1, 50), WinMgrEndGroup(), WinMgrEndOfMap()});
        dialog.AddControl(1);
        dialog.AddControl(2);
        dialog.show();
        dialog.resize(100, 70);
        // The first pass serves minimum sizes in the map's order: 40 keeps its place, -40 has none.
        EXPECT_EQ(Heights(dialog, {1, 2}),
                  size > 0 ? (std::vector<LONG>{30, 40}) : (std::vector<LONG>{50, 20}));
        dialog.resize(100, 200);
        EXPECT_EQ(Heights(dialog, {1, 2}), (std::vector<LONG>{50, 40}));
    }
}

TEST_F(WinMgrTest, TheParentAnswersForSizesAndTheControlWhenTheParentDoesNot) {
    LayoutDialog dialog(ColumnMap());
    dialog.AddControl(1);
    dialog.AddControl(2);
    auto* self = new SelfSizingControl(&dialog);
    SetDlgCtrlID(*self, 3);
    self->minimumHeight = 100;
    dialog.show();
    // Showing the dialog has already run a layout, so the earlier requests are dropped to count
    // those of the resize below.
    self->asked.clear();
    std::vector<std::pair<UINT, SIZE>> asked;
    dialog.onSizeInfo = [&](UINT id, SIZEINFO& info) {
        asked.emplace_back(id, info.szAvail);
        // Returning false leaves the request's result unset, and the manager then turns to the
        // control itself.
        if (id != 1)
            return false;
        info.szDesired.cy = info.szMax.cy = 70;
        return true;
    };
    dialog.resize(100, 300);
    // The parent's answer makes control 1 70 high instead of 50. Control 3 would get 20 percent,
    // 60, but its own minimum raises that to 100, and the rest is 300 - 70 - 100 = 130.
    EXPECT_EQ(Heights(dialog, {1, 2, 3}), (std::vector<LONG>{70, 130, 100}));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().second.cx, 100); // the group's size is available
    EXPECT_EQ(asked.front().second.cy, 300);
    EXPECT_FALSE(self->asked.empty());
    EXPECT_TRUE(std::all_of(self->asked.begin(), self->asked.end(), [](UINT id) { return id == 3; }));
}

TEST_F(WinMgrTest, TheWindowsLimitsComeFromTheMapAndItsFrame) {
    LayoutDialog dialog(DialogMap());
    for (const UINT id : {kHeader, kLeft, kRight, kButtons})
        dialog.AddControl(id);
    // The root group has no id to look up, so it is reached as the entry just before the header in
    // the same array.
    WINRECT* root = &dialog.Entry(kHeader) - 1;
    MINMAXINFO limits{};
    dialog.Manager().OnGetMinMaxInfo(dialog, root, limits);
    // Widest child 10 (the gap), heights 0 + 0 + 24, and margins of 4 on each side.
    EXPECT_EQ(limits.ptMinTrackSize, (POINT{18, 32}));
    // The unlimited value comes back as it is, with no margins added to it.
    EXPECT_EQ(limits.ptMaxTrackSize, (POINT{kWinMgrUnlimited, kWinMgrUnlimited}));

    dialog.show();
    dialog.resize(300, 200);
    const QSize frame = dialog.frameGeometry().size() - dialog.size();
    // The same record is passed again: the result replaces the earlier 18 x 32 and does not add to
    // it. The dialog is now shown, so the size of its frame counts as well.
    dialog.Manager().OnGetMinMaxInfo(dialog, root, limits);
    EXPECT_EQ(limits.ptMinTrackSize, (POINT{18 + frame.width(), 32 + frame.height()}));
}

TEST_F(WinMgrTest, AToFitEntryKeepsTheSizeItsControlHadAtTheStart) {
    LayoutDialog dialog({WinMgrGroup(WRCF_LEFTRIGHT), WinMgrEntry(WRCT_TOFIT, 1), WinMgrEntry(WRCT_REST, 2),
                         WinMgrEndGroup(), WinMgrEndOfMap()});
    dialog.AddControl(1).setGeometry(0, 0, 80, 30);
    dialog.AddControl(2);
    // This has to run before the first layout, which would replace the control's own size with a
    // computed one.
    dialog.Manager().InitToFitSizes(dialog);
    // Both sizes share one value, the width in the low word and the height in the high word: 30 *
    // 65536 + 80.
    EXPECT_EQ(dialog.Entry(1).param, LONG(MAKELONG(80, 30)));
    dialog.show();
    dialog.resize(300, 100);
    // In a left-to-right group just the stored width of 80 counts; the height is stretched from 30
    // to the group's 100.
    EXPECT_EQ(dialog.ControlRect(1), (RECT{0, 0, 80, 100}));
    EXPECT_EQ(dialog.ControlRect(2), (RECT{80, 0, 300, 100}));
}

TEST_F(WinMgrTest, ASplitterMovesItsNeighboursAndLaysOutANeighbouringGroup) {
    LayoutDialog dialog({WinMgrGroup(WRCF_LEFTRIGHT), WinMgrEntry(WRCT_PCT, 1, 50),
                         WinMgrEntry(WRCT_FIXED, 10, 6), WinMgrGroup(WRCF_TOPDOWN), WinMgrEntry(WRCT_REST, 2),
                         WinMgrEntry(WRCT_FIXED, 3, 20), WinMgrEndGroup(), WinMgrEndGroup(),
                         WinMgrEndOfMap()});
    for (const UINT id : {1u, 2u, 3u, 10u})
        dialog.AddControl(id);
    dialog.show();
    dialog.resize(400, 200);
    EXPECT_EQ(dialog.ControlRect(10), (RECT{200, 0, 206, 200}));
    EXPECT_EQ(dialog.ControlRect(2), (RECT{206, 0, 400, 180}));

    CWinMgr& manager = dialog.Manager();
    // The row runs left to right, so the 30 moves the bar and the 99 has no effect. Control 1
    // grows from 200 to 230, while the group behind the bar starts at 236 instead of 206 and keeps
    // its right edge at 400.
    manager.MoveSplitter(&dialog.Entry(10), 30, 99, dialog);
    EXPECT_TRUE(manager.SetWindowPositions(dialog));
    EXPECT_EQ(dialog.ControlRect(1), (RECT{0, 0, 230, 200}));
    EXPECT_EQ(dialog.ControlRect(10), (RECT{230, 0, 236, 200}));
    EXPECT_EQ(dialog.ControlRect(2), (RECT{236, 0, 400, 180}));
    EXPECT_EQ(dialog.ControlRect(3), (RECT{236, 180, 400, 200}));
}

TEST_F(WinMgrTest, TheMapIsLinkedGroupByGroup) {
    std::vector<WINRECT> map = DialogMap();
    // InitMap returns the position just past the end-of-map entry.
    EXPECT_EQ(CWinMgr::InitMap(map.data()), map.data() + map.size());
    CWinMgr manager(map.data());
    WINRECT* root = &map[0];
    WINRECT* row = &map[2];
    EXPECT_EQ(root->next, nullptr);
    EXPECT_EQ(map[1].next, row);
    // Siblings are linked across a nested group: the row's next entry is the buttons at 7, past
    // its own children and their end mark.
    EXPECT_EQ(row->next, &map[7]);
    EXPECT_EQ(map[7].prev, row);
    EXPECT_EQ(map[3].next, &map[4]);
    EXPECT_EQ(map[5].prev, &map[4]);
    EXPECT_EQ(map[5].next, nullptr);
    EXPECT_EQ(manager.FindParentGroup(&map[4]), row);
    EXPECT_EQ(manager.FindParentGroup(&map[7]), root);
    EXPECT_EQ(manager.FindParentGroup(root), nullptr);
    EXPECT_EQ(manager.FindWindowEntry(kRight), &map[5]);
    // A gap's id of 0 finds nothing, although entry 4 carries it.
    EXPECT_EQ(manager.FindWindowEntry(0), nullptr);
    EXPECT_EQ(manager.FindWindowEntry(99), nullptr);

    // A group left open ends with the map.
    std::vector<WINRECT> open = {WinMgrGroup(WRCF_TOPDOWN), WinMgrEntry(WRCT_REST, 1), WinMgrEndOfMap()};
    EXPECT_EQ(CWinMgr::InitMap(open.data()), open.data() + open.size());
    EXPECT_EQ(open[1].next, nullptr);

    // Gaps alone move nothing.
    std::vector<WINRECT> gaps = {WinMgrGroup(WRCF_TOPDOWN), WinMgrEntry(WRCT_REST, 0), WinMgrEndGroup(),
                                 WinMgrEndOfMap()};
    QWidget parent;
    EXPECT_FALSE(CWinMgr(gaps.data()).SetWindowPositions(parent));
}

} // namespace
