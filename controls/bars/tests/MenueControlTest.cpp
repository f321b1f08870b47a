/*
 * Opens popup lists over an opener window and checks their placement, width, drawing and the
 * notifications they post. A list is filled first, then opened with an anchor rectangle and a
 * popup id, and then driven by mouse events at row centres. The notifications are queued, so tests
 * read them through Delivered, which runs the event loop first. The opener stores sender, popup id
 * and code of each, which lets one comparison check content and order together.
 */
#include "controls/bars/MenueControl.h"

#include "controls/tests/ControlsTest.h"

#include <QTest>
#include <memory>

namespace {

// Differs from the entry ids used below, so a recorded code shows whether an entry was chosen or
// the list closed.
constexpr UINT kCloseCode = 36099;

struct Posted {
    QWidget* sender;
    UINT popupId;
    UINT code;
    friend bool operator==(const Posted&, const Posted&) = default;
};

// Keeps what each posted notification's header says when it arrives.
class OpenerWindow : public QWidget {
public:
    OpenerWindow() {
        setGeometry(50, 50, 200, 100);
        show();
    }
    std::vector<Posted> posted;

protected:
    // Copies the header's fields while the message is being handled, because only a pointer
    // travels with it. The message ends here and is not passed to QWidget.
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        const NMHDR& header = *ParamPointer<const NMHDR>(message.LParam());
        EXPECT_EQ(message.WParam(), header.idFrom);
        posted.push_back({header.hwndFrom, header.idFrom, header.code});
        return true;
    }
};

class MenueControlTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_opener = std::make_unique<OpenerWindow>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_opener.get()));
    }

    static void Fill(CLMenueControl& list) {
        list.AddItem(L"Line", 501);
        list.AddItem(L"Frame", 502);
        list.AddItem(L"Stack", 503);
        list.SetNotifyCode(kCloseCode);
    }

    // Rows are 30 high, so row 1 gives y = 45, the middle of the range 30 to 59.
    static QPoint RowPoint(int row) { return {60, row * 30 + 15}; }

    // The record is never cleared: each call answers everything received since the test began.
    std::vector<Posted> Delivered() {
        QCoreApplication::processEvents();
        return m_opener->posted;
    }

    const RECT m_anchor{100, 100, 180, 130};
    std::unique_ptr<OpenerWindow> m_opener;
};

TEST_F(MenueControlTest, WithoutEntriesNothingOpens) {
    CLMenueControl list;
    EXPECT_FALSE(list.OpenPopup(m_opener.get(), m_anchor, 7));
    EXPECT_FALSE(list.isVisible());
}

TEST_F(MenueControlTest, TheListOpensBelowTheAnchorOrAboveItNearTheScreensBottom) {
    CLMenueControl list;
    Fill(list);
    ASSERT_TRUE(list.OpenPopup(m_opener.get(), m_anchor, 7));
    // The top is the anchor's bottom 130 plus a gap of 5, and the height is three rows of 30 plus
    // 2.
    EXPECT_EQ(list.geometry(), QRect(100, 135, 130, 92));

    CLMenueControl low;
    Fill(low);
    const RECT desktop = DesktopRectAt(POINT{0, 0});
    ASSERT_TRUE(low.OpenPopup(m_opener.get(), RECT{100, desktop.bottom - 40, 180, desktop.bottom - 10}, 8));
    // Only 10 pixels remain below this anchor, so the list goes above it with the same gap of 5 to
    // the anchor's top.
    EXPECT_EQ(low.geometry().bottom() + 1, desktop.bottom - 40 - 5);
    EXPECT_EQ(low.geometry().height(), 92);
}

TEST_F(MenueControlTest, NarrowTextsKeepTheDefaultWidthAWideOneWidensTheList) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDC dc(scratch);
    dc.SelectFont(CLMenueControl::ListFont());
    const std::wstring wide = L"Maximum intensity projection";
    const int32_t wideWidth = dc.GetTextExtent(wide).cx;
    // Makes sure that the text is wide enough to outgrow the default width of 130: 95 + 50 is
    // already 145.
    ASSERT_GE(wideWidth, 95);

    CLMenueControl narrow;
    Fill(narrow);
    narrow.OpenPopup(m_opener.get(), m_anchor, 7);
    EXPECT_EQ(narrow.width(), 130);

    CLMenueControl widened;
    Fill(widened);
    widened.AddItem(wide, 504);
    widened.OpenPopup(m_opener.get(), m_anchor, 7);
    EXPECT_EQ(widened.width(), wideWidth + 50);
}

TEST_F(MenueControlTest, ChoosingPostsTheIdThenTheCloseCode) {
    CLMenueControl list;
    Fill(list);
    list.OpenPopup(m_opener.get(), m_anchor, 7);
    Press(list, RowPoint(1));
    Release(list, RowPoint(1));
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{&list, 7, 502}, {&list, 7, kCloseCode}}));
}

TEST_F(MenueControlTest, ReleasingOnAnotherRowPostsNothingAndOutsidePostsTheCloseCode) {
    CLMenueControl list;
    Fill(list);
    list.OpenPopup(m_opener.get(), m_anchor, 7);
    Press(list, RowPoint(0));
    Release(list, RowPoint(2));
    // Press and release must hit the same row to count as a choice. This also proves the record
    // empty before the next step, so what follows comes from the release outside.
    EXPECT_TRUE(Delivered().empty());
    EXPECT_TRUE(list.isVisible());

    Press(list, RowPoint(0));
    Release(list, {-20, -20});
    const std::vector<Posted> posted = Delivered();
    ASSERT_FALSE(posted.empty());
    // Accepts more than one close code but no entry id.
    for (const Posted& one : posted)
        EXPECT_EQ(one.code, kCloseCode);
}

TEST_F(MenueControlTest, TheSelectorPostsTheCloseCodeWhenAnotherWidgetTakesTheMouseTheLutListDoesNot) {
    CLMenueControl list;
    Fill(list);
    CLLutMenuCtrl lut;
    lut.AddItem(nullptr, L"Grey", 601);
    lut.SetNotifyCode(kCloseCode);
    // A child of the opener that lives on the stack; it goes away before the fixture releases the
    // opener.
    QWidget other(m_opener.get());
    other.show();
    for (CLMenueControl* opened : {static_cast<CLMenueControl*>(&list), static_cast<CLMenueControl*>(&lut)}) {
        opened->OpenPopup(m_opener.get(), m_anchor, 7);
        // Takes the mouse from the list just opened, and the moves then reach the other widget.
        // Both lists have the same close code set, so the single expected entry shows that only
        // the first kind reports this loss.
        other.grabMouse();
        Move(other, {1, 1});
        Move(other, {2, 2});
        other.releaseMouse();
    }
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{&list, 7, kCloseCode}}));
}

TEST_F(MenueControlTest, TheLutListPostsTheIdOnlyAndTwoOpenListsEachDeliverTheirOwn) {
    CLLutMenuCtrl first;
    CLLutMenuCtrl second;
    for (CLLutMenuCtrl* list : {&first, &second}) {
        list->AddItem(nullptr, L"Grey", 601);
        list->AddItem(nullptr, L"Fire", 602);
        list->SetNotifyCode(kCloseCode);
    }
    // Both lists are open before either is clicked. The popup ids 11 and 12 and the sender
    // pointers show that neither choice is delivered under the other's name, and no close code
    // follows although one was set.
    first.OpenPopup(m_opener.get(), m_anchor, 11);
    second.OpenPopup(m_opener.get(), RECT{300, 100, 380, 130}, 12);
    Press(first, RowPoint(0));
    Release(first, RowPoint(0));
    Press(second, RowPoint(1));
    Release(second, RowPoint(1));
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{&first, 11, 601}, {&second, 12, 602}}));
}

TEST_F(MenueControlTest, ALutEntryWithoutBitmapIsWrittenCentredInBlack) {
    QImage preview(64, 1, QImage::Format_RGB32);
    preview.fill(QColor(0, 0, 255));
    CLLutMenuCtrl list;
    list.AddItem(nullptr, L"Grey", 601);
    list.AddItem(&preview, L"Blue", 602);
    CLMenuCtrlColors colors;
    // Differs from black, so the checks can tell the entry without a bitmap, written in black,
    // from the one that uses this colour.
    colors.text = RGB(200, 0, 0);
    list.SetColors(colors);
    list.OpenPopup(m_opener.get(), m_anchor, 11);
    const QImage shown = list.grab().toImage();

    // The part of the first row from x = 35 to the list's right edge at 130. Positions found in
    // the copy start at 0 again, so the centre is compared with 95 / 2 = 47.
    const QRect plainRow(35, 0, 95, 30);
    const QRect black = BoundsOf(shown.copy(plainRow), [](COLORREF c) { return c == RGB(0, 0, 0); });
    ASSERT_FALSE(black.isEmpty());
    const int centre = (black.left() + black.right()) / 2;
    EXPECT_NEAR(centre, 95 / 2, 3);
    // Row 1 begins at y = 30, so this point lies ten pixels down in it: the preview, one pixel
    // high, has been spread over the row.
    EXPECT_EQ(PixelAt(shown, 45, 40), RGB(0, 0, 255));
    EXPECT_GT(CountColor(shown, QRect(35, 30, 95, 30), RGB(200, 0, 0)), 0);
}

} // namespace
