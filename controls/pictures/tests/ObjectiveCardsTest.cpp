/*
 * Checks the objective cards and the nosepiece table as widgets: number and text formatting, the
 * order of the notifications, and single pixels of the drawn picture. Mouse events go to a card,
 * the card notifies its parent, and the recording parent keeps the messages while a callback adds
 * sender and code to the fixture's notes. The notes grow until they are cleared, so a test that
 * looks at one click clears them after its preparation. The drawing tests leave the mouse out and
 * render straight into an image.
 */
#include "controls/pictures/ObjectiveCards.h"
#include "controls/lists/tests/MessageRecorder.h"
#include "controls/pictures/tests/PictureTest.h"
#include "foundation/gui/DrawHelpers.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

constexpr COLORREF kBlack = 0;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// None of the table's other expected pixels has this colour, so finding it means that the spot was
// left as ground.
constexpr COLORREF kTableColour = RGB(200, 180, 160);

// The parent sits in an optional so that it is built after the base SetUp and not together with
// the fixture. The callback keeps the sender beside the code because two cards can send the same
// code.
class ObjectiveCardsTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        parent.emplace();
        parent->onNotify = [this](const NMHDR& header) { notes.emplace_back(header.hwndFrom, header.code); };
    }

    CLObjectiv& Card(UINT id, int left) {
        auto* card = new CLObjectiv;
        card->Create(left, 0, left + 100, 140, &*parent, id, kWhite);
        return *card;
    }

    std::optional<MessageRecorder> parent;
    std::vector<std::pair<QWidget*, UINT>> notes;
};

// 1.4f and 0.3f have no exact binary form, so the text has to be rounded to come out without stray
// digits.
TEST_F(ObjectiveCardsTest, NumbersShowWithTheirDecimalsOnly) {
    EXPECT_EQ(CLObjectiv::FormatAperture(1.4f), L"1.4");
    EXPECT_EQ(CLObjectiv::FormatAperture(1.25f), L"1.25");
    EXPECT_EQ(CLObjectiv::FormatAperture(0.3f), L"0.3");
    EXPECT_EQ(CLObjectiv::FormatMagnification(63.f), L"63 x");
    EXPECT_EQ(CLObjectiv::FormatMagnification(2.5f), L"2.5 x");
}

TEST_F(ObjectiveCardsTest, LongTextIsCutWithTwoDots) {
    QImage image(100, 20, QImage::Format_RGB32);
    CDC dc(image);
    LogFont font;
    font.height = -10;
    font.weight = 700;
    dc.SelectFont(font);
    const std::wstring fitted = CLObjectiv::FitText(dc, L"PL APO CS2 lambda blue", 78);
    // Guards the substr below: with fewer than two characters the unsigned size() - 2 would wrap
    // round and substr would throw.
    ASSERT_GE(fitted.size(), 3u);
    EXPECT_EQ(fitted.substr(fitted.size() - 2), L"..");
    // The limit of 78 holds for the text without its dots, so the result may be wider by the width
    // of the two dots.
    EXPECT_LE(dc.GetTextExtent(fitted).cx, 78 + dc.GetTextExtent(L"..").cx);
    EXPECT_EQ(CLObjectiv::FitText(dc, L"PL", 78), L"PL");
    EXPECT_EQ(CLObjectiv::FitText(dc, L"", 78), L"");
}

TEST_F(ObjectiveCardsTest, ClickOnASelectedCardSendsOnlyTheClick) {
    CLObjectiv& card = Card(3, 0);
    Press(card, QPoint(50, 50));
    EXPECT_TRUE(card.IsSelected());
    // Drops what the selecting click sent, so that the comparison sees the second click alone.
    notes.clear();
    Press(card, QPoint(50, 50));
    EXPECT_EQ(notes, (std::vector<std::pair<QWidget*, UINT>>{{&card, CLObjectiv::kClicked}}));
    EXPECT_EQ(parent->messages.back().wParam, WPARAM(3));
}

TEST_F(ObjectiveCardsTest, FocusMovingToAnotherCardDeselectsTheOld) {
    CLObjectiv& first = Card(1, 0);
    CLObjectiv& second = Card(2, 110);
    Press(first, QPoint(50, 50));
    // The old card is deselected by losing the focus, so the first card must really have it before
    // the second is pressed.
    ASSERT_TRUE(first.hasFocus());
    notes.clear();
    Press(second, QPoint(50, 50));
    // The click is reported before the selection changes hands: click, old card deselected, new
    // card selected.
    EXPECT_EQ(notes, (std::vector<std::pair<QWidget*, UINT>>{{&second, CLObjectiv::kClicked},
                                                             {&first, CLObjectiv::kDeselected},
                                                             {&second, CLObjectiv::kSelected}}));
    EXPECT_FALSE(first.IsSelected());
    EXPECT_TRUE(second.IsSelected());
}

TEST_F(ObjectiveCardsTest, DoubleAndRightClicksAreReported) {
    CLObjectiv& card = Card(4, 0);
    SendMouse(card, QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    SendMouse(card, QEvent::MouseButtonPress, QPoint(10, 12), Qt::RightButton, Qt::RightButton);
    ASSERT_EQ(parent->Codes(), (std::vector<UINT>{CLObjectiv::kDoubleClicked, CLObjectiv::kRightClicked}));
    const QPoint screen = card.mapToGlobal(QPoint(10, 12));
    // A right click carries the screen position, x in the low word and y in the high word, where a
    // plain click carries the card's id.
    EXPECT_EQ(parent->messages[1].wParam, WPARAM(MAKELONG(WORD(screen.x()), WORD(screen.y()))));
    CLObjectiv other;
    other.Create(0, 0, 100, 140, &*parent, 5, kWhite);
    // With false the card becomes selected silently; the count stays at the two messages from the
    // clicks above.
    other.Select(false);
    EXPECT_EQ(parent->messages.size(), 2u);
    EXPECT_TRUE(other.IsSelected());
}

TEST_F(ObjectiveCardsTest, CardDrawsTheObjectiveAtItsCoordinates) {
    CLObjectiv& card = Card(1, 0);
    card.SetColorCode(RGB(255, 0, 0));
    card.SetSelected(true);
    const QImage image = Render(card);
    // R and B are the size Card gives, so B - 34 is row 106 and R - 19 is column 81.
    const int R = 100, B = 140, h = 51;
    EXPECT_EQ(At(image, 0, 0), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(At(image, 10, 10), kBlack);
    EXPECT_EQ(At(image, R - 10, 10), kBlack); // the side's first pixel
    EXPECT_EQ(At(image, R - 20, B - 34), kBlack);
    EXPECT_EQ(At(image, R - 19, B - 34), GetSysColor(COLOR_3DFACE)); // the shoulder leaves out its end
    EXPECT_EQ(At(image, 20, B - 33), kBlack);                        // lens side pixel pairs
    EXPECT_EQ(At(image, 20, B - 32), kBlack);
    EXPECT_EQ(At(image, R - 31, B - 11), kBlack);
    EXPECT_EQ(At(image, 32, B - 10), kBlack);
    // The two sides of the body differ slightly in grey: 230 - 51 = 179 on the left, 232 - 51 =
    // 181 on the right.
    EXPECT_EQ(At(image, 11, 12), RGB(230 - h, 230 - h, 230 - h));
    EXPECT_EQ(At(image, R - 12, 12), RGB(232 - h, 232 - h, 232 - h));
    EXPECT_EQ(At(image, 15, B - 46), RGB(255, 0, 0));
    EXPECT_EQ(At(image, 5, 5), kBlack); // the dotted frame of the selection
}

TEST_F(ObjectiveCardsTest, TableDrawsTheNosepieceAtItsCoordinates) {
    CLObjectiveTable table;
    ASSERT_TRUE(table.Create(0, 0, 200, 60, &*parent, 9, kTableColour));
    const QImage image = Render(table);
    const int c = 100, R = 200;
    EXPECT_EQ(At(image, 0, 0), kTableColour);
    EXPECT_EQ(At(image, 5, 40), kBlack);
    EXPECT_EQ(At(image, 20, 6), RGB(100, 100, 100));
    EXPECT_EQ(At(image, c - 15, 0), RGB(170, 170, 0));
    EXPECT_EQ(At(image, c + 15, 0), kTableColour);
    EXPECT_EQ(At(image, c - 12, 5), RGB(0, 255, 0));
    EXPECT_EQ(At(image, c - 4, 3), RGB(255, 0, 0));
    EXPECT_EQ(At(image, c + 4, 3), RGB(0, 255, 0));
    // The border between red and green slants: green has begun by column 104 in row 3, and in row
    // 4 it lies between columns 102 and 103.
    EXPECT_EQ(At(image, c + 2, 4), RGB(255, 0, 0));
    EXPECT_EQ(At(image, c + 3, 4), RGB(0, 255, 0));
    EXPECT_EQ(At(image, 5, 10), kWhite);
    EXPECT_EQ(At(image, 10, 10), RGB(50, 50, 50));
    EXPECT_EQ(At(image, 10, 11), RGB(50, 50, 50));
    EXPECT_EQ(At(image, 12, 10), kWhite);
    EXPECT_EQ(At(image, R - 1, 7), RGB(10, 10, 10));
    EXPECT_EQ(At(image, R - 1, 8), kWhite);
    // Neighbouring pixels of different colour pin an edge exactly: column 192 is dark in row 10
    // and white in row 11, so a shift by one pixel fails.
    EXPECT_EQ(At(image, R - 8, 11), kWhite);
    EXPECT_EQ(At(image, R - 8, 10), RGB(10, 10, 10));
    EXPECT_EQ(At(image, R - 4, 11), RGB(10, 10, 10));
    EXPECT_EQ(At(image, R - 5, 13), kTableColour);
    EXPECT_EQ(At(image, R - 9, 13), kBlack);
}

} // namespace
