/*
 * Plays mouse drags on a list box of eight entries that has a second one as its partner, and
 * checks where the selected block lands, which drop line shows and which messages reach the
 * parent. SetUp places both boxes in a MessageRecorder with a gap between them, and the helpers
 * turn a row into a point in its upper or lower half. A drag is always Press, then Drag, then
 * Release, all sent to the first list's viewport. The entries' texts and the recorded codes are
 * compared afterwards.
 */
#include "controls/lists/MoveItemListBox.h"
#include "controls/lists/tests/MessageRecorder.h"
#include "foundation/gui/ControlId.h"
#include "platform/dc/DC.h"

#include <QPixmap>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr UINT kListId = 51;
constexpr UINT kPartnerId = 52;

class MoveItemListBoxTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        parent.emplace();
        list = MakeList(kListId, 0);
        // The first list covers x from 0 to 199 and the partner starts at 300, which leaves the
        // gap used for a drop outside both.
        partner = MakeList(kPartnerId, 300);
        list->SetPartner(partner);
    }

    CLMoveItemListBox* MakeList(UINT id, int x) {
        auto* box = new CLMoveItemListBox(&*parent);
        SetDlgCtrlID(*box, id);
        box->setGeometry(x, 0, 200, 300);
        // The data carries the list's id: entry 1 of list 51 holds 5101 and that of list 52 holds
        // 5201, so a moved entry can be told by its data too.
        for (int i = 0; i < 8; ++i)
            box->AddString(L"entry " + std::to_wstring(i), DWORD(100 * id + i));
        box->show();
        return box;
    }

    QWidget& View() { return *list->viewport(); }
    QRect EntryRect(int row) { return list->visualItemRect(list->item(row)); }
    QPoint Upper(int row) { return EntryRect(row).topLeft() + QPoint(20, 1); }
    // QRect's bottom is the last pixel inside the rectangle, so this point lies one pixel above
    // it, still in the entry.
    QPoint Lower(int row) { return EntryRect(row).bottomLeft() + QPoint(20, -1); }

    void Select(int first, int last) {
        list->clearSelection();
        for (int row = first; row <= last; ++row)
            list->item(row)->setSelected(true);
    }
    std::vector<std::wstring> Texts() {
        std::vector<std::wstring> texts;
        for (int row = 0; row < list->count(); ++row)
            texts.push_back(list->GetText(row));
        return texts;
    }
    std::vector<std::wstring> Original() {
        std::vector<std::wstring> texts;
        for (int i = 0; i < 8; ++i)
            texts.push_back(L"entry " + std::to_wstring(i));
        return texts;
    }

    std::optional<MessageRecorder> parent;
    CLMoveItemListBox* list = nullptr;
    CLMoveItemListBox* partner = nullptr;
};

TEST_F(MoveItemListBoxTest, BlockDroppedInTheLowerHalfOfEntryFiveLandsAtThreeToFive) {
    list->SetNotifyDropLine(true);
    // The lower half of entry 5 means the gap before index 6. Taking out the three entries 1 to 3,
    // which stand before that gap, turns 6 into 3, so the block ends up at 3 to 5.
    Select(1, 3);
    Press(View(), Upper(2));
    EXPECT_TRUE(list->IsDragging());
    Drag(View(), Lower(5));
    EXPECT_EQ(list->GetDropIndex(), 6);
    // One past the last pixel of entry 5 is the first pixel row of entry 6.
    EXPECT_EQ(list->GetDropLineY(), EntryRect(5).bottom() + 1);
    const QImage shot = View().grab().toImage();
    EXPECT_EQ(FromQColor(shot.pixelColor(0, list->GetDropLineY())), CLMoveItemListBox::kDropLineColour);
    Release(View(), Lower(5));

    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"entry 0", L"entry 4", L"entry 5", L"entry 1", L"entry 2",
                                                  L"entry 3", L"entry 6", L"entry 7"}));
    EXPECT_EQ(list->GetItemData(3), DWORD(100 * kListId + 1));
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(list->item(row)->isSelected(), row >= 3 && row <= 5) << row;
    const std::vector<UINT> codes = parent->Codes();
    ASSERT_EQ(codes.size(), 3u); // the line's y, the move, then the end of the drag
    // A drop line message is not a WM_NOTIFY, so Codes() yields the high word of its wParam, which
    // is the line's y.
    EXPECT_EQ(codes[0], UINT(EntryRect(5).bottom() + 1));
    EXPECT_EQ(parent->messages[1].message, UINT(WM_COMMAND));
    EXPECT_EQ(parent->messages[1].wParam, MAKEWPARAM(kListId, CLMoveItemListBox::kMovedInside));
    EXPECT_EQ(codes[2], CLMoveItemListBox::kNoDropPosition);
    EXPECT_FALSE(list->IsDragging());
}

TEST_F(MoveItemListBoxTest, DropsOntoTheBlockOrTheGapsBesideItShowNoLineAndMoveNothing) {
    // The block covers 2 to 4, so the gaps beside it are 2 and 5. Lower(1) names gap 2, Upper(5)
    // and Lower(4) name gap 5, and Upper(3) is on the block itself.
    for (QPoint target : {Upper(3), Lower(4), Upper(5), Lower(1)}) {
        // Selected anew on each pass, so that no pass depends on the selection the previous
        // release left behind.
        Select(2, 4);
        Press(View(), Upper(3));
        Drag(View(), target);
        EXPECT_EQ(list->GetDropIndex(), -1);
        EXPECT_EQ(list->GetDropLineY(), -1);
        Release(View(), target);
        EXPECT_EQ(Texts(), Original());
    }
    EXPECT_TRUE(parent->messages.empty());
}

TEST_F(MoveItemListBoxTest, NonContiguousSelectionIsNotDragged) {
    list->item(1)->setSelected(true);
    list->item(3)->setSelected(true);
    EXPECT_FALSE(list->IsSelectionContiguous());
    Press(View(), Upper(1));
    EXPECT_FALSE(list->IsDragging());
    Drag(View(), Lower(6));
    Release(View(), Lower(6));
    EXPECT_EQ(Texts(), Original());
}

TEST_F(MoveItemListBoxTest, ReleaseOutsideBothListsMovesNothing) {
    list->SetNotifyDropLine(true);
    Select(1, 2);
    Press(View(), Upper(1));
    // Goes over a valid target first, so that leaving the list has a drop position to clear.
    Drag(View(), Lower(6));
    Drag(View(), QPoint(250, 20)); // between the two lists
    EXPECT_EQ(list->GetDropIndex(), -1);
    Release(View(), QPoint(250, 20));
    EXPECT_EQ(Texts(), Original());
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(parent->Codes().back(), CLMoveItemListBox::kNoDropPosition);
}

TEST_F(MoveItemListBoxTest, DropOnThePartnerSendsItsNotificationAndShowsThePartnersLine) {
    list->SetPartnerDropAllowed(true);
    Select(0, 1);
    Press(View(), Upper(0));
    // The events keep going to the list where the drag began, as with a captured mouse, so the
    // partner's point is expressed in that list's coordinates.
    const QPoint overPartner = View().mapFromGlobal(partner->viewport()->mapToGlobal(Lower(3)));
    Drag(View(), overPartner);
    EXPECT_TRUE(partner->IsDragging());
    EXPECT_EQ(partner->GetDropIndex(), 4);
    EXPECT_EQ(list->GetDropIndex(), -1);
    Release(View(), overPartner);
    ASSERT_EQ(parent->Codes(), std::vector<UINT>{CLMoveItemListBox::kDroppedOnPartner});
    EXPECT_EQ(parent->messages[0].wParam, WPARAM(kListId));
    // Neither the line nor the move is reported here: the one message leaves the transfer to the
    // parent, and the source list keeps its entries.
    EXPECT_EQ(Texts(), Original());
    EXPECT_FALSE(partner->IsDragging());
}

TEST_F(MoveItemListBoxTest, StepMovesKeepTheBlockTogetherAndStopAtTheEnds) {
    Select(0, 1);
    EXPECT_TRUE(list->IsFirstSelected());
    list->MoveSelectionUp();
    EXPECT_EQ(Texts(), Original());
    list->MoveSelectionDown();
    // Moving block 0 to 1 down by one lifts entry 2 above it, and the selection follows to rows 1
    // and 2.
    EXPECT_EQ(Texts()[0], L"entry 2");
    EXPECT_TRUE(list->item(1)->isSelected() && list->item(2)->isSelected());
    list->MoveSelectionUp();
    EXPECT_EQ(Texts(), Original());
    Select(7, 7);
    EXPECT_TRUE(list->IsLastSelected());
    list->MoveSelectionDown();
    EXPECT_EQ(Texts(), Original());
}

TEST_F(MoveItemListBoxTest, ClickInsideABlockSelectsTheEntryUnderThePoint) {
    Select(2, 4);
    // The press must keep the block, as a drag may follow. The release without a move narrows it
    // to row 3.
    Press(View(), Upper(3));
    Release(View(), Upper(3));
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(list->item(row)->isSelected(), row == 3) << row;
}

TEST_F(MoveItemListBoxTest, TheProgramsDragCursorComesFromTheResources) {
    // A missing resource gives a null pixmap and no error, so it is checked by itself before the
    // cursor is.
    EXPECT_FALSE(QPixmap(":/controls/lists/drag.xpm").isNull());
    list->SetDragCursor(CLMoveItemListBox::kProgramDragCursor);
    Select(1, 1);
    Press(View(), Upper(1));
    Drag(View(), Lower(4));
    EXPECT_EQ(View().cursor().shape(), Qt::BitmapCursor);
    Release(View(), Lower(4));
}

} // namespace
