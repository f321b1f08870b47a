/*
 * Tests a button that repeats its command while held, in arrow and bitmap forms. The press sends
 * nothing but starts the repeat timer, each tick sends one command, and the release sends one more
 * and stops the timer. The tests play the timer themselves and count what the parent recorded.
 */
#include "controls/PressBtnCtrl.h"
#include "controls/tests/ControlsTest.h"

#include <memory>

namespace {

constexpr UINT kId = 11;
constexpr COLORREF kFace = RGB(200, 200, 200);
constexpr COLORREF kPressedFace = RGB(240, 240, 240);

class PressBtnCtrlTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_parent = std::make_unique<RecordingParent>();
        m_button = std::make_unique<CPressBtnCtrl>();
    }

    // Stands in for the running timer, so the count of commands does not depend on real time.
    void Tick(int count) {
        for (int i = 0; i < count; ++i)
            SendMessage(m_button.get(), WM_TIMER, CPressBtnCtrl::kRepeatTimerId, 0);
    }

    // Counts the commands and also checks both halves of each one: the control id in the low word
    // and the command code in the high word. It fits only buttons created with kId.
    size_t Commands() const {
        for (const WPARAM command : m_parent->commands) {
            EXPECT_EQ(LOWORD(DWORD(command)), kId);
            EXPECT_EQ(HIWORD(DWORD(command)), CPressBtnCtrl::kCommandCode);
        }
        return m_parent->commands.size();
    }

    std::unique_ptr<RecordingParent> m_parent;
    std::unique_ptr<CPressBtnCtrl> m_button;
};

TEST_F(PressBtnCtrlTest, AShortClickSendsOneCommandAtTheRelease) {
    ASSERT_TRUE(m_button->Create(10, 10, 60, 60, m_parent.get(), kId, CPressBtnCtrl::kModeUp));
    Press(*m_button, QPoint(20, 20));
    EXPECT_EQ(Commands(), 0u);
    EXPECT_TRUE(m_button->IsRepeating());
    EXPECT_EQ(m_button->GetState(), CPressBtnCtrl::kStateHeld);
    Release(*m_button, QPoint(20, 20));
    EXPECT_EQ(Commands(), 1u);
    EXPECT_FALSE(m_button->IsRepeating());
}

TEST_F(PressBtnCtrlTest, HeldItSendsOneCommandPerTickAndOneAtTheReleaseAlsoOutside) {
    ASSERT_TRUE(m_button->Create(10, 10, 60, 60, m_parent.get(), kId, CPressBtnCtrl::kModeDown));
    m_button->SetRepeatInterval(80);
    Press(*m_button, QPoint(20, 20));
    Tick(3);
    EXPECT_EQ(Commands(), 3u);
    // Three ticks gave three commands and the release adds the fourth. It counts although the
    // mouse is far outside the button, so a hold always ends with a command and a stopped timer.
    Release(*m_button, QPoint(200, 200));
    EXPECT_EQ(Commands(), 4u);
    EXPECT_EQ(m_button->GetState(), CPressBtnCtrl::kStateReleased);
    EXPECT_FALSE(m_button->IsRepeating());
}

TEST_F(PressBtnCtrlTest, TheArrowAndFaceShowWhetherItIsHeld) {
    ASSERT_TRUE(m_button->Create(10, 10, 60, 60, m_parent.get(), kId, CPressBtnCtrl::kModeUp));
    m_button->SetColors(kFace, kPressedFace);
    // Kept for the last check, which compares the whole picture: after the release nothing of the
    // held look may remain.
    QImage released = m_button->grab().toImage();
    EXPECT_EQ(PixelAt(released, 25, 30), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(released, 4, 25), kFace);
    Press(*m_button, QPoint(20, 20));
    const QImage held = m_button->grab().toImage();
    EXPECT_EQ(PixelAt(held, 25, 30), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(held, 4, 25), kPressedFace);
    Release(*m_button, QPoint(20, 20));
    EXPECT_EQ(m_button->grab().toImage(), released);
}

TEST_F(PressBtnCtrlTest, BitmapButtonsShowTheirResourceCentredWithWhiteTransparent) {
    const QImage up = LoadBitmapResource(931);
    ASSERT_EQ(up.size(), QSize(21, 30));
    ASSERT_EQ(LoadBitmapResource(926).size(), QSize(21, 30));
    EXPECT_TRUE(LoadBitmapResource(1).isNull());
    // The two last numbers are the pictures for the released and the held button, in that order;
    // both are 21 by 30, so they land on the same spot.
    ASSERT_TRUE(m_button->Create(0, 0, 41, 50, m_parent.get(), 101, CPressBtnCtrl::kModeBitmap, 931, 926));
    m_button->SetColors(kFace, kPressedFace);
    // The bitmap lands at ((41 - 21) / 2, (50 - 30) / 2); the arrow's shaft is filled at (10, 20).
    const QImage released = m_button->grab().toImage();
    EXPECT_EQ(PixelAt(released, 10 + 10, 10 + 20), RGB(192, 192, 192));
    // The bitmap's corner is white and therefore transparent, so the face colour shows through,
    // and it changes with the press.
    EXPECT_EQ(PixelAt(released, 10 + 1, 10 + 1), kFace);
    Press(*m_button, QPoint(5, 5));
    const QImage held = m_button->grab().toImage();
    EXPECT_EQ(PixelAt(held, 10 + 10, 10 + 20), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(held, 10 + 1, 10 + 1), kPressedFace);
}

} // namespace
