/*
 * Sends synthetic mouse and key events to two edit controls and reads the outcome from cursor
 * position, text, rendered pixels and counters in the parent widget. EditTest gives each test a
 * fresh parent with a visible edit holding "12.5", and its tests compare the active with the
 * inactive state or check what reaches the parent. The colour edit test needs no such setup: it
 * builds its own parent that counts paints and runs the event loop before each reading.
 */
#include "controls/bars/EditCtrls.h"
#include "controls/bars/BarMessages.h"

#include "controls/tests/ControlsTest.h"

#include <memory>

#include <QKeyEvent>

namespace {

// Counts its paints, so that a test sees how often a child invalidated it.
class PaintCountingParent : public RecordingParent {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class EditTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_parent = std::make_unique<RecordingParent>();
        m_edit = new CLAdvancedEditCtrl(m_parent.get());
        m_edit->setGeometry(10, 10, 120, 24);
        m_edit->setText(QStringLiteral("12.5"));
        m_edit->show();
    }

    // The leftmost and rightmost columns that hold dark text pixels.
    static std::pair<int, int> TextColumns(const QImage& image) {
        // The test on red and green keeps black text and leaves out the 192 grey background. The
        // black outline would also match, so callers first crop one pixel from each side: 120 x 24
        // becomes 118 x 22.
        const QRect box =
            BoundsOf(image, [](COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100; });
        return {box.left(), box.right()};
    }

    std::unique_ptr<RecordingParent> m_parent;
    // Not deleted by the fixture, which relies on the parent handed to the constructor.
    CLAdvancedEditCtrl* m_edit = nullptr;
};

TEST_F(EditTest, InactiveEditSwallowsTheMouseAndHandsTheFocusToItsParent) {
    m_parent->setFocusPolicy(Qt::StrongFocus);
    m_parent->activateWindow();
    m_edit->setFocus();
    m_edit->SetActive(false);
    EXPECT_FALSE(m_edit->hasFocus());

    // A click at the left end would move the text cursor there.
    Press(*m_edit, {1, 10});
    Release(*m_edit, {1, 10});
    // setText left the cursor behind the four characters of "12.5", so 4 means that the click had
    // no effect.
    EXPECT_EQ(m_edit->cursorPosition(), 4);

    m_edit->SetActive(true);
    Press(*m_edit, {1, 10});
    Release(*m_edit, {1, 10});
    EXPECT_EQ(m_edit->cursorPosition(), 0);
}

TEST_F(EditTest, InactiveEditRefusesTypedKeys) {
    m_edit->SetActive(false);
    m_edit->selectAll();
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QCoreApplication::sendEvent(m_edit, &digit);
    EXPECT_EQ(m_edit->text(), QStringLiteral("12.5"));

    m_edit->SetActive(true);
    m_edit->selectAll();
    QCoreApplication::sendEvent(m_edit, &digit);
    // The selection makes the key replace the whole text; without it the result would be "12.55".
    EXPECT_EQ(m_edit->text(), QStringLiteral("5"));
}

TEST_F(EditTest, InactiveEditPaintsGreyWithTheTextPlacedByItsAlignment) {
    m_edit->SetActive(false);
    const QImage left = m_edit->grab().toImage();
    EXPECT_EQ(PixelAt(left, 60, 3), RGB(192, 192, 192));
    EXPECT_EQ(PixelAt(left, 0, 0), RGB(0, 0, 0)); // the outline
    const auto [leftStart, leftEnd] = TextColumns(left.copy(1, 1, 118, 22));
    EXPECT_LT(leftStart, 10);

    m_edit->setAlignment(Qt::AlignRight);
    const auto [rightStart, rightEnd] = TextColumns(m_edit->grab().toImage().copy(1, 1, 118, 22));
    EXPECT_GT(rightEnd, 105);
    // The right-aligned text starts beyond the end of the left-aligned one, so the whole text has
    // moved and not just its last column.
    EXPECT_GT(rightStart, leftEnd);
}

TEST_F(EditTest, EnterGoesToTheParentAndNotIntoTheEdit) {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(m_edit, &enter);
    EXPECT_EQ(m_parent->messages, std::vector<UINT>{WM_KEYDOWN});

    QKeyEvent digit(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QCoreApplication::sendEvent(m_edit, &digit);
    EXPECT_EQ(m_parent->messages.size(), 1u);
    // The count stays at the one message from Enter, and the digit lands at the cursor behind
    // "12.5".
    EXPECT_EQ(m_edit->text(), QStringLiteral("12.57"));
}

using ColorEditTest = ControlsTest;

TEST_F(ColorEditTest, SettingTheSameBackgroundTwiceInvalidatesOnce) {
    PaintCountingParent parent;
    // Declared after its parent so that it is destroyed first; a Qt parent deletes the children it
    // still has, which must not happen to an object on the stack.
    CColorEditCtrl edit(&parent);
    edit.setGeometry(10, 10, 100, 24);
    edit.show();
    // Delivers the paints caused by showing the widgets, so that they fall into the baseline and
    // not into the later counts.
    QCoreApplication::processEvents();
    const int before = parent.paints;

    edit.SetBackgroundColor(RGB(255, 255, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.paints, before + 1);
    edit.SetBackgroundColor(RGB(255, 255, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.paints, before + 1);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 255, 0));
}

} // namespace
