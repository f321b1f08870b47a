/*
 * Feeds mouse events to C3DInteractor and checks the transformations it hands to its target. A
 * press captures the mouse and starts a drag, moves compute a new transformation from the state at
 * the press, and a release ends the drag; the wheel works without one. The recording target
 * supplies the starting transformation and stores what it is given, but does not make it the shown
 * one. A test that wants the next step to build on the last result copies it over itself.
 */
#include "render3d/core/3DInteractor.h"

#include "platform/dc/MouseKeys.h"
#include "platform/testing/QtTestApp.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Hands out its own transformation and records what the interactor tells it.
class CRecordingTranslator : public C3DInteractionTranslator {
public:
    explicit CRecordingTranslator(int32_t mode) : m_mode(mode) {}
    C3DTransformation* GetTransformation() override { return &shown; }
    void SetTransformation(const C3DTransformation& transformation) override {
        handed.push_back(transformation);
        // Sampled at the moment of the call, as the flag changes once the drag ends.
        draggingWhenHanded.push_back(IsInteractionActive());
    }
    int32_t GetNavigationMode() override { return m_mode; }

    C3DTransformation shown;
    std::vector<C3DTransformation> handed;
    std::vector<bool> draggingWhenHanded;

private:
    // In these tests 1 rotates about both axes, 2 about x, 3 about y, 4 pans and 5 zooms. A drag
    // in mode 9 leaves the rotation as it was.
    int32_t m_mode;
};

class InteractorTest : public platform::testing::WidgetsTest {
protected:
    // The interactor takes its own reference, so the one from new is released here. The returned
    // reference stays valid until another target is set.
    CRecordingTranslator& Use(int32_t mode) {
        auto* translator = new CRecordingTranslator(mode);
        m_interactor.SetTarget(translator);
        translator->Release();
        return *translator;
    }
    void Press(int x, int y, UINT flags = 0) {
        m_interactor.OnLButtonDown(View(), m_rect, flags, POINT{x, y});
    }
    void Move(int x, int y, UINT flags = 0) { m_interactor.OnMouseMove(View(), m_rect, flags, POINT{x, y}); }
    void Release(int x, int y) { m_interactor.OnLButtonUp(View(), m_rect, 0, POINT{x, y}); }
    // Made on first use, because a QWidget cannot be constructed before the QApplication exists.
    QWidget* View() {
        if (!m_view)
            m_view = std::make_unique<QWidget>();
        return m_view.get();
    }
    // Needs at least one handed transformation, since back() on an empty vector is undefined.
    const C3DVector& Angles(const CRecordingTranslator& t) const { return t.handed.back().GetRotation(); }

    void TearDown() override {
        // A test that stops halfway may still hold the mouse. The grab is released while the view
        // exists, and the view goes before the base class tears down.
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        m_view.reset();
        WidgetsTest::TearDown();
    }

    std::unique_ptr<QWidget> m_view;
    const RECT m_rect{0, 0, 200, 200};
    C3DInteractor m_interactor;
};

TEST_F(InteractorTest, ADragRotatesHalfADegreePerPixelFromThePress) {
    const struct {
        int32_t mode;
        C3DVector angles;
    } cases[] = {{1, {5, 10, 3}}, {2, {5, 0, 3}}, {3, {0, 10, 3}}, {9, {0, 0, 3}}};
    // The drag goes 20 pixels right and 10 down: 20 * 0.5 = 10 degrees about y and 10 * 0.5 = 5
    // about x. The 3 degrees about z come from the shown state and must survive.
    for (const auto& c : cases) {
        CRecordingTranslator& target = Use(c.mode);
        target.shown.SetRotation(0, 0, 3);
        Press(100, 100);
        EXPECT_EQ(QWidget::mouseGrabber(), View());
        Move(120, 110);
        EXPECT_EQ(Angles(target), c.angles) << c.mode;
        EXPECT_TRUE(target.draggingWhenHanded.back());
        Release(120, 110);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(target.draggingWhenHanded.back()) << "the release hands the end of the drag";
        // One each for the press, the move and the release.
        EXPECT_EQ(target.handed.size(), 3u);
    }
}

TEST_F(InteractorTest, WithShiftTheDragLocksToAnAxisWithAMargin) {
    CRecordingTranslator& target = Use(1);
    Press(0, 0, MK_SHIFT);
    EXPECT_EQ(Angles(target), C3DVector(0, 0, 0));
    Move(20, 20, MK_SHIFT);
    EXPECT_EQ(Angles(target), C3DVector(0, 0, 0)) << "the diagonal moves nothing before a lock";
    // The horizontal distance of 30 now exceeds the vertical 5, so that axis locks and gives 30 *
    // 0.5 = 15 degrees.
    Move(30, 5, MK_SHIFT);
    EXPECT_EQ(Angles(target), C3DVector(0, 15, 0)) << "horizontal locked";
    // The locked axis is favoured by 40 pixels and the other one loses 40, so small wobbles do not
    // flip the lock. At 100 down it is 70 against 60; at 120 down it is 70 against 80, and the
    // lock changes.
    Move(30, 100, MK_SHIFT);
    EXPECT_EQ(Angles(target), C3DVector(0, 15, 0)) << "still horizontal: 30 + 40 > 100 - 40";
    Move(30, 120, MK_SHIFT);
    EXPECT_EQ(Angles(target), C3DVector(60, 0, 0)) << "vertical: 70 is not above 80";
    Move(30, 121, 0);
    EXPECT_EQ(Angles(target), C3DVector(60.5f, 15, 0)) << "without Shift both axes again";
}

TEST_F(InteractorTest, PanStopsAtTheLimitsAndKeepsZ) {
    CRecordingTranslator& target = Use(4);
    target.shown.SetTranslation(0, 0, -7);
    Press(0, 0);
    Move(100, 100);
    // 100 pixels move the scene by 0.5. Y is negated because screen y grows downwards while the
    // scene's grows upwards.
    EXPECT_EQ(target.handed.back().GetTranslation(), C3DVector(0.5f, -0.5f, -7));
    // 10000 pixels would give 50, which is cut to the limit of 15.
    Move(10000, -10000);
    EXPECT_EQ(target.handed.back().GetTranslation(), C3DVector(15, 15, -7));
    Move(-10000, 10000);
    EXPECT_EQ(target.handed.back().GetTranslation(), C3DVector(-15, -15, -7));
}

TEST_F(InteractorTest, ADragZoomScalesFromThePress) {
    CRecordingTranslator& target = Use(5);
    target.shown.SetScale(2, 1, 1);
    Press(0, 0);
    EXPECT_EQ(target.handed.back().GetScale(), C3DVector(2, 1, 1)) << "no vertical motion: no zoom";
    Move(0, 100);
    // 100 pixels add a tenth of the scale at the press: 2 * 1.1 = 2.2, then 2 * 1.2 = 2.4. Adding
    // a tenth to the last result instead would give 2.42.
    EXPECT_FLOAT_EQ(target.handed.back().GetScale().x, 2.2f);
    Move(0, 200);
    EXPECT_FLOAT_EQ(target.handed.back().GetScale().x, 2.4f) << "from the press, not the last move";
    EXPECT_FLOAT_EQ(target.handed.back().GetScale().y, 1.2f);
}

TEST_F(InteractorTest, TheWheelZoomsOnePercentPerNotchAndIsAlwaysHandled) {
    CRecordingTranslator& target = Use(1);
    EXPECT_TRUE(m_interactor.OnMouseWheel(View(), m_rect, 0, 0, POINT{0, 0}));
    EXPECT_TRUE(target.handed.empty());
    EXPECT_TRUE(m_interactor.OnMouseWheel(View(), m_rect, 0, 120, POINT{0, 0}));
    ASSERT_EQ(target.handed.size(), 1u);
    EXPECT_FLOAT_EQ(target.handed.back().GetScale().x, 0.99f);
    target.shown = target.handed.back();
    // The delta travels as a 16-bit pattern, here 65296, and has to be read back as signed to mean
    // -240, two notches back.
    EXPECT_TRUE(m_interactor.OnMouseWheel(View(), m_rect, 0, DWORD(uint16_t(-240)), POINT{0, 0}));
    EXPECT_FLOAT_EQ(target.handed.back().GetScale().x, 0.99f * 1.02f);
    target.shown.SetScale(3, 3, 3);
    m_interactor.OnMouseWheel(View(), m_rect, 0, 120, POINT{0, 0});
    EXPECT_FLOAT_EQ(target.handed.back().GetScale().x, 2.97f) << "from what the view shows now";
}

TEST_F(InteractorTest, AReleaseWithoutPressOnlyReleasesTheMouse) {
    CRecordingTranslator& target = Use(1);
    // The test takes the grab itself, so the release must free a mouse that no press has captured.
    View()->grabMouse();
    Release(5, 5);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(target.handed.empty());
    Move(10, 10);
    EXPECT_TRUE(target.handed.empty()) << "moves while idle are ignored";
}

TEST_F(InteractorTest, AForeignTargetOrAFailedCaptureStartsNoDrag) {
    auto* foreign = new CInteractionTranslator;
    m_interactor.SetTarget(foreign);
    // One reference belongs to the test and one to the interactor. This base translator is
    // accepted as a target, but no 3D drag can start on it.
    EXPECT_EQ(foreign->GetRefCount(), 2u);
    Press(0, 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(foreign->IsInteractionActive());
    EXPECT_TRUE(m_interactor.OnMouseWheel(View(), m_rect, 0, 120, POINT{0, 0}));
    foreign->Release();

    CRecordingTranslator& target = Use(1);
    // Without a view nothing can capture the mouse, so no drag starts even though the target is of
    // the right kind.
    m_interactor.OnLButtonDown(nullptr, m_rect, 0, POINT{0, 0});
    Move(10, 10);
    EXPECT_TRUE(target.handed.empty()) << "no view took the mouse";
}

} // namespace
