/*
 * Drives a list of three rows and five columns with mouse events, key events and direct calls, and
 * checks when a cell's editor opens, how it grows and what it reports when it ends. The fixture
 * puts the list inside a MessageRecorder, whose onNotify hook copies each ended edit into ends. A
 * test therefore acts first and then reads ends and the recorder's messages. Ended editors go by
 * deferred deletion, so DeleteEnded runs before the next editor is looked up.
 */
#include "controls/lists/ListControl.h"
#include "controls/lists/tests/MessageRecorder.h"
#include "foundation/gui/ControlId.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr UINT kListId = 77;

// Holds copies, because the notification's record and its text pointer are good only while the
// message is handled. An empty optional stands for a null pointer, which differs from an empty
// text.
struct SEnd {
    int32_t row;
    int32_t column;
    UINT idFrom;
    std::optional<std::wstring> text;
};

class ListControlTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        parent.emplace();
        list = new CLListControl(&*parent);
        SetDlgCtrlID(*list, kListId);
        // Five columns of 100 pixels need 500, more than the 450 given here, so the last column
        // runs past the right edge.
        list->setGeometry(0, 0, 450, 200);
        ASSERT_TRUE(list->AddColumns({L"Name", L"Kind", L"Start", L"End", L"Value"}));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 5; ++column)
                list->SetItemText(row, column, std::to_wstring(row * 10 + column));
        list->SetEditOptions(CLListControl::kEditCells);
        list->show();
        // The cast relies on the header being the first member of NMLVDISPINFOW, and on the list
        // sending no WM_NOTIFY of another record type during these tests.
        parent->onNotify = [this](const NMHDR& header) {
            const auto& info = reinterpret_cast<const NMLVDISPINFOW&>(header);
            ends.push_back(
                {info.item.iItem, info.item.iSubItem, header.idFrom,
                 info.item.pszText ? std::optional<std::wstring>(info.item.pszText) : std::nullopt});
        };
    }

    QPoint CellPoint(int row, int column) const {
        return list->visualRect(list->model()->index(row, column)).center();
    }
    void Click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Press(*list->viewport(), CellPoint(row, column), modifiers);
        Release(*list->viewport(), CellPoint(row, column), modifiers);
    }
    CInPlaceEdit* Editor() const { return list->viewport()->findChild<CInPlaceEdit*>(); }
    void Key(Qt::Key key) { QTest::keyClick(Editor(), key); }
    // Deferred deletions wait for an event loop, which these tests do not run, so they are carried
    // out by hand. Otherwise findChild could still return the editor that has just ended.
    void DeleteEnded() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::optional<MessageRecorder> parent;
    CLListControl* list = nullptr;
    std::vector<SEnd> ends;
};

TEST_F(ListControlTest, ColumnsAreHundredPixelsAndRightAlignedFromTheThird) {
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(list->columnWidth(column), 100);
        const auto alignment = Qt::Alignment(list->horizontalHeaderItem(column)->textAlignment());
        EXPECT_EQ(bool(alignment & Qt::AlignRight), column >= 2) << column;
    }
    EXPECT_TRUE(list->showGrid());
    EXPECT_TRUE(list->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(ListControlTest, FirstClickFocusesTheRowAndTheSecondOpensTheEditor) {
    Click(1, 2);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(Editor(), nullptr);
    Click(1, 2);
    ASSERT_NE(Editor(), nullptr);
    // SetUp writes row * 10 + column, so row 1, column 2 holds "12".
    EXPECT_EQ(Editor()->text(), "12");
    EXPECT_TRUE(Editor()->hasSelectedText());
    EXPECT_TRUE(Editor()->alignment() & Qt::AlignRight);
    EXPECT_EQ(GetDlgCtrlID(*Editor()), CInPlaceEdit::kControlId);
}

TEST_F(ListControlTest, ColumnsZeroAndThreeAndControlClicksNeverEdit) {
    // Makes row 0 the current row first. Without it the next click would merely focus the row, and
    // the missing editor would prove nothing about the column.
    Click(0, 1);
    for (int column : {0, 3}) {
        Click(0, column);
        EXPECT_EQ(Editor(), nullptr) << column;
    }
    Click(0, 4, Qt::ControlModifier);
    EXPECT_EQ(Editor(), nullptr);
}

TEST_F(ListControlTest, NoEditorUnlessCellEditingIsOn) {
    CLListControl plain(&*parent);
    plain.AddColumns({L"a", L"b"});
    plain.SetItemText(0, 1, L"x");
    plain.show();
    const QPoint point = plain.visualRect(plain.model()->index(0, 1)).center();
    // Two clicks on one cell, since the second is the one that opens an editor when cell editing
    // is on.
    for (int i = 0; i < 2; ++i) {
        Press(*plain.viewport(), point);
        Release(*plain.viewport(), point);
    }
    EXPECT_EQ(plain.viewport()->findChild<CInPlaceEdit*>(), nullptr);
    EXPECT_EQ(plain.currentRow(), 0);
}

TEST_F(ListControlTest, EscapeEndsWithNullTextAndReturnAndFocusLossWithTheTypedText) {
    list->EditCell(2, 1);
    QTest::keyClicks(Editor(), "ab");
    Key(Qt::Key_Escape);
    DeleteEnded();
    EXPECT_EQ(Editor(), nullptr);
    list->EditCell(2, 4);
    QTest::keyClicks(Editor(), "cd");
    Key(Qt::Key_Return);
    DeleteEnded();
    list->EditCell(0, 2);
    QTest::keyClicks(Editor(), "ef");
    // Taking the focus away ends the edit without a key, and the text typed so far must still be
    // reported.
    list->setFocus();
    DeleteEnded();
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[0].row, 2);
    EXPECT_EQ(ends[0].column, 1);
    EXPECT_EQ(ends[0].idFrom, CInPlaceEdit::kControlId);
    EXPECT_FALSE(ends[0].text.has_value());
    EXPECT_EQ(ends[1].text, std::optional<std::wstring>(L"cd"));
    EXPECT_EQ(ends[2].text, std::optional<std::wstring>(L"ef"));
    ASSERT_EQ(parent->messages.size(), 3u);
    EXPECT_EQ(parent->messages[0].message, WM_NOTIFY);
    EXPECT_EQ(parent->messages[0].wParam, WPARAM(kListId));
    EXPECT_EQ(parent->messages[0].code, LVN_ENDLABELEDITW);
}

TEST_F(ListControlTest, TypingWidensTheBoxUpToTheListsRightEdge) {
    // Column 3 refuses clicks, yet a direct EditCell call opens an editor there.
    CInPlaceEdit* editor = list->EditCell(0, 3);
    ASSERT_NE(editor, nullptr);
    const int left = editor->x();
    EXPECT_EQ(editor->width(), 97);
    QTest::keyClicks(editor, "a much longer text than the cell holds");
    EXPECT_GT(editor->width(), 97);
    QTest::keyClicks(editor, " and then some more text so that it would pass the list's right edge by far");
    EXPECT_EQ(editor->x() + editor->width(), list->viewport()->width());
    EXPECT_EQ(editor->x(), left);
}

TEST_F(ListControlTest, NarrowColumnsAndCellsOutsideTheListAreNotEdited) {
    // Pins the limit from both sides: a column 4 pixels wide is refused and one of 5 is accepted.
    list->setColumnWidth(2, 4);
    EXPECT_EQ(list->EditCell(0, 2), nullptr);
    list->setColumnWidth(2, 5);
    EXPECT_NE(list->EditCell(0, 2), nullptr);
    EXPECT_EQ(list->EditCell(0, 5), nullptr);
    EXPECT_EQ(list->EditCell(7, 1), nullptr);
}

TEST_F(ListControlTest, CellFromPointAnswersMinusOneOutsideTheCells) {
    // Starts at a value that is neither a column nor -1, so the check below proves that the call
    // wrote it.
    int32_t column = -9;
    EXPECT_EQ(list->CellFromPoint(CellPoint(2, 4), column), 2);
    EXPECT_EQ(column, 4);
    EXPECT_EQ(list->CellFromPoint(QPoint(10, 190), column), -1);
    // Four columns of 100 and one of 20 end at 420, so x = 440 is right of the last cell but still
    // within the list's 450 pixels.
    list->setColumnWidth(4, 20);
    EXPECT_EQ(list->CellFromPoint(QPoint(440, CellPoint(1, 0).y()), column), -1);
}

} // namespace
