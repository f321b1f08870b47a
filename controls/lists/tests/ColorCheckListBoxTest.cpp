/*
 * Checks the colour check list by what it paints, what it stores and what it tells its parent. The
 * drawing tests grab the viewport as an image and probe pixels at places computed from the entry
 * rectangles and the check box width instead of fixed coordinates. The input tests send presses
 * and keys to the shown list, and CheckChangeRecorder acts as the parent that notes the
 * check-change commands. SetUp gives each test a fresh list of four entries.
 */
#include "controls/lists/ColorCheckListBox.h"
#include "controls/lists/tests/MessageRecorder.h"
#include "foundation/gui/ControlId.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr COLORREF kBlue = RGB(64, 64, 255);

class ColorCheckListBoxTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        list.emplace();
        list->resize(300, 200);
        QFont font = list->font();
        font.setPixelSize(16);
        list->setFont(font);
        // The first two texts are the same so that the pictures of their rows can be compared
        // whole.
        for (const wchar_t* text : {L"Mean", L"Mean", L"Area", L"Sum"})
            list->AddString(text);
        list->show();
    }

    QImage Shot() { return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect EntryRect(int index) { return list->visualItemRect(list->item(index)); }
    COLORREF PixelAt(const QImage& shot, int x, int y) { return FromQColor(shot.pixelColor(x, y)); }
    int Middle(int index) { return EntryRect(index).center().y(); }

    // Filled in SetUp rather than with the fixture, because a widget needs the application object
    // to exist first.
    std::optional<CLColorCheckListBox> list;
};

TEST_F(ColorCheckListBoxTest, CheckBoxWidthIsTheStylesIndicatorWidth) {
    EXPECT_EQ(list->CheckBoxWidth(), list->style()->pixelMetric(QStyle::PM_IndicatorWidth));
    EXPECT_GT(list->CheckBoxWidth(), 0);
}

TEST_F(ColorCheckListBoxTest, AnEntryWithARecordButNoColourDrawsLikeAPlainOne) {
    // Asking for the check box that is shown anyway still makes a record; entry 0 is left without
    // one.
    list->ShowItemCheck(1, true);
    ASSERT_NE(list->Record(1), nullptr);
    EXPECT_EQ(list->Record(0), nullptr);
    const QImage shot = Shot();
    EXPECT_EQ(shot.copy(EntryRect(0)), shot.copy(EntryRect(1)));
}

TEST_F(ColorCheckListBoxTest, SwatchStandsBesideTheCheckBoxOrInItsPlaceWhenHidden) {
    const int w = list->CheckBoxWidth();
    list->SetItemColor(2, kBlue);
    list->SetItemColor(3, kBlue);
    list->ShowItemCheck(3, false);
    const QImage shot = Shot();
    // With an indicator 13 wide, the probe for a swatch beside the check box lies at left + 22 and
    // the one for a swatch in its place at left + 7.
    const int left = EntryRect(2).left();
    // Shown check box: the swatch square starts one pixel into the cell after the check box.
    EXPECT_EQ(PixelAt(shot, left + w + 2 + 1 + w / 2, Middle(2)), kBlue);
    EXPECT_NE(PixelAt(shot, left + 1 + w / 2, Middle(2)), kBlue);
    // Hidden: the swatch covers the check box's place and the text moves left by the same amount.
    EXPECT_EQ(PixelAt(shot, left + 1 + w / 2, Middle(3)), kBlue);
    EXPECT_NE(PixelAt(shot, left + w + 2 + 1 + w / 2, Middle(3)), kBlue);
    // A pixel close to the top left corner shows that the colour fills the square and that the
    // square is centred in the row: with a height of 20 and w 13 it lies 4 below the top.
    EXPECT_EQ(PixelAt(shot, left + 1, EntryRect(3).top() + (EntryRect(3).height() - w) / 2 + 1), kBlue);
}

TEST_F(ColorCheckListBoxTest, DisabledEntriesAreGreyEvenWhenSelected) {
    list->Enable(2, false);
    list->setCurrentRow(2);
    list->setCurrentRow(2); // selected and focused
    const QImage shot = Shot();
    const QRect rect = EntryRect(2);
    const COLORREF window = FromQColor(list->palette().color(QPalette::Base));
    // No selection bar may be drawn, so the base colour shows near the right edge.
    EXPECT_EQ(PixelAt(shot, rect.right() - 2, rect.center().y()), window);
    // Green serves as the measure of brightness. Black text would bring the minimum to 0, while
    // missing text would leave it at the background's value. The scan starts after the check box
    // so that its outline does not count.
    int darkest = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left() + list->CheckBoxWidth() + 3; x < rect.right() - 3; ++x)
            darkest = std::min(darkest, shot.pixelColor(x, y).green());
    EXPECT_EQ(darkest, 128);
}

TEST_F(ColorCheckListBoxTest, ColourAndItemDataReadZeroWithoutARecord) {
    EXPECT_EQ(list->GetItemColor(0), 0u);
    EXPECT_EQ(list->GetItemColor(9), 0u);
    EXPECT_EQ(list->GetItemData(0), 0u);
    // An index past the end gives the error value for the data but 0 for the colour.
    EXPECT_EQ(list->GetItemData(9), DWORD(CLColorCheckListBox::kError));
    EXPECT_EQ(list->SetItemData(0, 17), 0);
    EXPECT_EQ(list->GetItemData(0), 17u);
    // Storing data makes a record, which must not count as having a colour.
    EXPECT_FALSE(list->Record(0)->hasColour);
    list->SetItemColor(0, kBlue);
    EXPECT_EQ(list->GetItemColor(0), kBlue);
    EXPECT_EQ(list->GetItemData(0), 17u);
    list->SetItemColor(9, kBlue); // an invalid index changes nothing
    EXPECT_EQ(list->count(), 4);
}

TEST_F(ColorCheckListBoxTest, ItemDataOfAListWithoutStringsIsWrappedAndFreedWithItsEntry) {
    CLColorCheckListBox bare(false);
    EXPECT_FALSE(bare.HasStrings());
    EXPECT_EQ(bare.AddItemData(101), 0);
    // Inserting at 0 pushes 101 to row 1. Index 5 lies past the end of the two entries and is
    // refused.
    EXPECT_EQ(bare.InsertItemData(0, 100), 0);
    EXPECT_EQ(bare.InsertItemData(5, 99), CLColorCheckListBox::kError);
    ASSERT_EQ(bare.count(), 2);
    ASSERT_NE(bare.Record(1), nullptr);
    EXPECT_TRUE(bare.Record(1)->checkShown);
    EXPECT_FALSE(bare.Record(1)->hasColour);
    EXPECT_EQ(bare.GetItemData(0), 100u);
    EXPECT_EQ(bare.GetItemData(1), 101u);
    EXPECT_EQ(bare.DeleteString(0), 1);
    EXPECT_EQ(bare.GetItemData(0), 101u);
    EXPECT_EQ(bare.DeleteString(3), CLColorCheckListBox::kError);
}

TEST_F(ColorCheckListBoxTest, ClickOnAShownCheckBoxOrSpaceTogglesIt) {
    const QRect rect = EntryRect(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(rect.left() + 3, rect.center().y()), QPointF(),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    EXPECT_TRUE(list->GetCheck(1));
    list->ShowItemCheck(1, false);
    QApplication::sendEvent(list->viewport(), &press);
    // Still checked: had the press toggled the hidden box, it would now be off.
    EXPECT_TRUE(list->GetCheck(1));
    list->setCurrentRow(2);
    QTest::keyClick(&*list, Qt::Key_Space);
    EXPECT_TRUE(list->GetCheck(2));
    list->Enable(2, false);
    QTest::keyClick(&*list, Qt::Key_Space);
    EXPECT_TRUE(list->GetCheck(2));
}

// Keeps each check-change notice with the row that was current when it came.
class CheckChangeRecorder : public QWidget {
public:
    struct SNotice {
        UINT id;
        int currentRow;
        bool checked;
    };
    std::vector<SNotice> notices;

protected:
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        // The command carries the list's ID in the low word of WPARAM, the notice code in the high
        // word and the list itself in LPARAM. Row and check are read on arrival, so a notice sent
        // before the toggle or before the row became current would show.
        const auto& m = static_cast<CWindowMessageEvent&>(*event);
        auto* list = ParamPointer<CLColorCheckListBox>(m.LParam());
        if (m.Message() == WM_COMMAND && HIWORD(DWORD(m.WParam())) == CLColorCheckListBox::kCheckChange)
            notices.push_back(
                {LOWORD(DWORD(m.WParam())), list->currentRow(), list->GetCheck(list->currentRow())});
        return true;
    }
};

TEST_F(ColorCheckListBoxTest, AToggleByTheUserTellsTheParentWithTheEntryCurrentButACheckByCodeDoesNot) {
    CheckChangeRecorder parent;
    parent.resize(400, 300);
    list->setParent(&parent);
    SetDlgCtrlID(*list, 678);
    parent.show();
    list->SetCheck(0, true);
    EXPECT_TRUE(parent.notices.empty());

    const QRect rect = EntryRect(2);
    Press(*list->viewport(), QPoint(rect.left() + 3, rect.center().y()));
    ASSERT_EQ(parent.notices.size(), 1u);
    EXPECT_EQ(parent.notices[0].id, 678u);
    EXPECT_EQ(parent.notices[0].currentRow, 2) << "the clicked entry is current when the parent hears";
    EXPECT_TRUE(parent.notices[0].checked);

    Press(*list->viewport(), QPoint(rect.right() - 3, Middle(1))); // on the text: selects only
    EXPECT_EQ(parent.notices.size(), 1u);
    // The press on the text made row 1 current, so the space bar toggles that row.
    QTest::keyClick(&*list, Qt::Key_Space);
    ASSERT_EQ(parent.notices.size(), 2u);
    EXPECT_EQ(parent.notices[1].currentRow, 1);
    EXPECT_TRUE(parent.notices[1].checked);

    list->Enable(1, false);
    QTest::keyClick(&*list, Qt::Key_Space);
    list->ShowItemCheck(2, false);
    Press(*list->viewport(), QPoint(rect.left() + 3, rect.center().y()));
    EXPECT_EQ(parent.notices.size(), 2u) << "disabled and hidden checks do not toggle";
    // A parent deletes its children when it goes out of scope, but the list belongs to the
    // fixture's optional, so it has to be detached first.
    list->setParent(nullptr);
}

} // namespace
