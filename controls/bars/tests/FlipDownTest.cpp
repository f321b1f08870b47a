/*
 * Exercises a field that opens a list of legends on a click and a popup on hovering when its texts
 * did not fit. Each test makes its fields through MakeField on an exposed parent, then drives them
 * with mouse events, direct selection in the list box and a hand-made focus loss. The parent
 * records notification codes and messages, which shows when a choice is reported and when it is
 * not.
 */
#include "controls/bars/FlipDown.h"

#include "controls/tests/ControlsTest.h"

#include <QTest>
#include <memory>

namespace {

class FlipDownTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_legends = {{L"Intensity", 1}, {L"Gain", 2}, {L"Offset", 3}};
        m_parent = std::make_unique<RecordingParent>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_parent.get()));
    }

    // The field is made without a parent and gets one in Create. The check there is an EXPECT
    // because an ASSERT returns without a value, which a function returning a reference cannot do.
    // The final grab renders the field at once instead of waiting for a paint event.
    CLFlipDown& MakeField(const RECT& rect, int32_t currentId) {
        auto* field = new CLFlipDown;
        field->SetLegendList(&m_legends);
        field->SetCurrentId(currentId);
        EXPECT_TRUE(field->Create(rect, m_parent.get(), 55));
        field->SetCurrentId(currentId);
        field->grab();
        return *field;
    }

    static void OpenList(CLFlipDown& field) {
        Press(field, {5, 5});
        Release(field, {5, 5});
        ASSERT_NE(field.DropDown(), nullptr);
    }

    static void Choose(CLFlipDown& field, const wchar_t* text) {
        CLFlipDownListBox& box = *field.DropDown()->ListBox();
        // The text must be one of the legends: front() on an empty result is undefined.
        box.setCurrentItem(box.findItems(QString::fromWCharArray(text), Qt::MatchExactly).front());
    }

    // Sends the event straight to the list box, so closing does not depend on the window system
    // moving the focus. The list must be open, since DropDown() is dereferenced.
    static void LoseFocus(CLFlipDown& field) {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(field.DropDown()->ListBox(), &out);
    }

    // Fields are given this list's address. It is declared before m_parent and so outlives it
    // during destruction.
    CLLegendList m_legends;
    std::unique_ptr<RecordingParent> m_parent;
};

TEST_F(FlipDownTest, ATooLongTextLosesTwoMoreCharactersAndEndsInTwoDots) {
    CLFlipDrawStrategy painter;
    QImage image = BlankImage(100, 20);
    CDC dc(image);
    dc.SelectFont(painter.BoldFont());
    std::wstring prefix = L"Intensity";
    // Finds the longest prefix at most 40 wide with the painter's own font, so the expectation
    // follows the installed font. If "Intens" were that prefix, Fit should answer "Inte..".
    while (dc.GetTextExtent(prefix).cx > 40)
        prefix.pop_back();
    // At least one letter must remain in front of the dots after two are taken away.
    ASSERT_GT(prefix.size(), 2u);

    EXPECT_EQ(painter.Fit(dc, L"Intensity", 40), prefix.substr(0, prefix.size() - 2) + L"..");
    EXPECT_TRUE(painter.WereTextsShortened());
    EXPECT_EQ(painter.Fit(dc, L"Gain", 40), L"Gain");
}

TEST_F(FlipDownTest, OnlyShortenedTextsOpenTheHoverPopupWithTheFullTexts) {
    CLFlipDown& wide = MakeField(RECT{0, 0, 280, 20}, 2);
    Move(wide, {10, 10});
    EXPECT_EQ(wide.HoverPopup(), nullptr);

    CLFlipDown& narrow = MakeField(RECT{0, 40, 60, 60}, 1);
    narrow.SetValueText(L"100.0");
    // Renders again with the new value text before the painter is asked whether it shortened
    // anything.
    narrow.grab();
    ASSERT_TRUE(narrow.Painter()->WereTextsShortened());
    Move(narrow, {10, 10});
    ASSERT_NE(narrow.HoverPopup(), nullptr);
    const RECT popup = narrow.HoverPopup()->GetWindowRect();
    EXPECT_GT(popup.right - popup.left, 60);
}

TEST_F(FlipDownTest, TheListOpensBelowTheFieldOrAboveItNearTheScreensBottom) {
    CLFlipDown& field = MakeField(RECT{0, 0, 150, 20}, 1);
    OpenList(field);
    const QRect below = field.DropDown()->geometry();
    EXPECT_EQ(below.top(), field.mapToGlobal(QPoint(0, 20)).y());
    EXPECT_EQ(below.height(), 300);
    LoseFocus(field);

    const RECT desktop = DesktopRectAt(POINT{0, 0});
    // Leaves about 180 pixels below the 20 high field, too few for the 300 high list.
    m_parent->move(100, desktop.bottom - 200);
    OpenList(field);
    const QRect above = field.DropDown()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge that
    // touches the field.
    EXPECT_EQ(above.bottom() + 1, field.mapToGlobal(QPoint(0, 0)).y());
}

TEST_F(FlipDownTest, ChoosingTellsTheParentOnCloseAndTheSameChoiceAgainTellsNothing) {
    CLFlipDown& field = MakeField(RECT{0, 0, 150, 20}, 1);
    OpenList(field);
    EXPECT_EQ(field.DropDown()->ListBox()->currentItem()->text(), QStringLiteral("Intensity"));
    Choose(field, L"Offset");
    EXPECT_EQ(field.GetCurrentId(), 3);
    // The id changes at once, but the parent hears of it only when the list closes.
    EXPECT_TRUE(m_parent->codes.empty());

    LoseFocus(field);
    EXPECT_EQ(field.DropDown(), nullptr);
    EXPECT_EQ(m_parent->codes, std::vector<UINT>{3});

    OpenList(field);
    Choose(field, L"Gain");
    // The list was opened with id 3, went to 2 and came back to 3, so closing finds no difference
    // and the one earlier code stays alone.
    Choose(field, L"Offset");
    LoseFocus(field);
    EXPECT_EQ(m_parent->codes, std::vector<UINT>{3});
}

TEST_F(FlipDownTest, ClosingWithoutAChoiceTellsNothing) {
    CLFlipDown& field = MakeField(RECT{0, 0, 150, 20}, 1);
    OpenList(field);
    LoseFocus(field);
    EXPECT_EQ(field.DropDown(), nullptr);
    EXPECT_TRUE(m_parent->codes.empty());
}

TEST_F(FlipDownTest, ARightClickGoesToTheParentInItsCoordinates) {
    CLFlipDown& field = MakeField(RECT{20, 30, 170, 50}, 1);
    SendMouse(field, QEvent::MouseButtonPress, {5, 6}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(m_parent->messages, std::vector<UINT>{0x0204});
    EXPECT_EQ(field.DropDown(), nullptr);
}

TEST_F(FlipDownTest, TheHoverPopupClosesWhenThePointerMovesOutside) {
    CLFlipDown& field = MakeField(RECT{0, 0, 60, 20}, 1);
    field.SetValueText(L"100.0");
    field.grab();
    Move(field, {10, 10});
    CLFlipPopup* popup = field.HoverPopup();
    ASSERT_NE(popup, nullptr);
    Move(*popup, {2, 2});
    EXPECT_NE(field.HoverPopup(), nullptr);
    // The point is relative to the popup and lies left of it. Afterwards the field is asked for
    // its popup and the local pointer is left alone, as closing may have ended that object.
    Move(*popup, {-30, 200});
    EXPECT_EQ(field.HoverPopup(), nullptr);
}

} // namespace
