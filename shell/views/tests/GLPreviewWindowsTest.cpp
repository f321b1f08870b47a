#include "shell/views/GLPreviewWindows.h"

#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/testing/QtTestApp.h"
#include "store/client/testing/RealVessamoService.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class GLPreviewWindowsTest : public platform::testing::WidgetsTest {};

TEST_F(GLPreviewWindowsTest, TheAnimatedRotationStepsThroughItsRangeAndStartsAgainPastTheEnd) {
    CGLRotationViewWnd view;
    // 180 degrees in 5 frames: six steps of 30 from -90.
    view.SetAnimation(true, 0.0, 5, -90.0, 90.0);
    EXPECT_TRUE(view.IsAnimating());
    EXPECT_DOUBLE_EQ(view.GetStep(), 30.0);
    EXPECT_DOUBLE_EQ(view.GetCurrentAngle(), -90.0);
    std::vector<double> angles;
    for (int tick = 0; tick < 7; ++tick) {
        view.Step();
        angles.push_back(view.GetCurrentAngle());
    }
    EXPECT_EQ(angles, (std::vector<double>{-60, -30, 0, 30, 60, 90, -90}));
    // A range beyond a full turn is limited to it.
    view.SetAnimation(true, 10.0, 3, -400.0, 400.0);
    EXPECT_DOUBLE_EQ(view.GetStep(), 90.0);
    // No frames, no animation.
    view.SetAnimation(true, 0.0, 0, -90.0, 90.0);
    EXPECT_FALSE(view.IsAnimating());
    view.SetAnimation(false, 0.0, 5, 0.0, 0.0);
    EXPECT_FALSE(view.IsAnimating());
}

TEST_F(GLPreviewWindowsTest, TheRotationViewFollowsTheObservedAnglesAndAnimation) {
    CLSubject subject(true);
    const std::array<uint32_t, 5> rotation{
        subject.AddParamTyped(L"Source_Image", CString(L"Nowhere/Stack")),
        subject.AddParamTyped(L"XRotation", 10.0), subject.AddParamTyped(L"YRotation", 20.0),
        subject.AddParamTyped(L"ZRotation", 30.0), subject.AddParamTyped(L"DepthFactor", 1.0)};
    const std::array<uint32_t, 5> animation{subject.AddParamTyped(L"AnimationOn", true),
                                            subject.AddParamTyped(L"AnimationNumber", int32_t{5}),
                                            subject.AddParamTyped(L"ZAnimationDegree", 15.0),
                                            subject.AddParamTyped(L"Rotation_Option", eITCRotateHalfTurn),
                                            subject.AddParamTyped(L"FreeRotationDegree", 40.0)};
    const uint32_t enabled = subject.AddParamTyped(L"IsEnabled", true);
    CLChangeManager manager(&subject, nullptr);
    CGLRotationViewWnd view;
    view.ObserveRotation(rotation, enabled);
    manager.AddObserver(&view);
    view.UpdateWithoutIds();
    // The y and z angles turn the other way; without animation ids the view stands still.
    EXPECT_EQ(view.GetRotation(), (std::array<float, 3>{10.0f, -20.0f, -30.0f}));
    EXPECT_FALSE(view.IsAnimating());
    // An image the experiments do not hold gives no scene.
    EXPECT_EQ(view.GetImage(), nullptr);

    view.ObserveAnimation(animation);
    manager.AddObserver(&view);
    view.UpdateWithoutIds();
    // Half a turn in five frames: six steps of 30 from -90.
    EXPECT_TRUE(view.IsAnimating());
    EXPECT_DOUBLE_EQ(view.GetStep(), 30.0);
    EXPECT_DOUBLE_EQ(view.GetCurrentAngle(), -90.0);
    // The custom range serves the free angle.
    subject.SetValue(animation[3], eITCRotateFreeAngle);
    manager.Update();
    EXPECT_DOUBLE_EQ(view.GetStep(), 40.0 / 6);
    subject.SetValue(animation[0], false);
    manager.Update();
    EXPECT_FALSE(view.IsAnimating());
}

// A drag writes the tool's x and y angles, which the view shows at once, as the tool's fields do.
TEST_F(GLPreviewWindowsTest, ADragTurnsTheToolsAnglesAndTheViewShowsThemAtOnce) {
    CLSubject subject(true);
    const std::array<uint32_t, 5> rotation{
        subject.AddParamTyped(L"Source_Image", CString()), subject.AddParamTyped(L"XRotation", 10.0),
        subject.AddParamTyped(L"YRotation", 20.0), subject.AddParamTyped(L"ZRotation", 30.0),
        subject.AddParamTyped(L"DepthFactor", 1.0)};
    CLChangeManager manager(&subject, nullptr);
    CGLRotationViewWnd view;
    view.resize(100, 100);
    view.ObserveRotation(rotation, subject.AddParamTyped(L"IsEnabled", true));
    manager.AddObserver(&view);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // 20 pixels right and 40 down turn 20 degrees about x and 10 about y, the view's y the other way.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&view, QPoint(30, 50));
    double x = 0.0, y = 0.0;
    subject.GetValue(rotation[1], x);
    subject.GetValue(rotation[2], y);
    EXPECT_DOUBLE_EQ(x, 30.0);
    EXPECT_DOUBLE_EQ(y, 10.0);
    EXPECT_EQ(view.GetRotation(), (std::array<float, 3>{30.0f, -10.0f, -30.0f}));
    EXPECT_FALSE(view.IsDirty()) << "drawn at once";
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(30, 50));

    // Moves after the release turn nothing; a typed angle shows at once as well.
    QTest::mouseMove(&view, QPoint(90, 90));
    subject.GetValue(rotation[1], x);
    EXPECT_DOUBLE_EQ(x, 30.0);
    subject.SetValue(rotation[3], 45.0);
    manager.Update();
    EXPECT_EQ(view.GetRotation(), (std::array<float, 3>{30.0f, -10.0f, -45.0f}));
    EXPECT_FALSE(view.IsDirty());
}

TEST_F(GLPreviewWindowsTest, OnlyAChangedRotationAsksForARepaint) {
    CGLRotationViewWnd view;
    view.resize(40, 40);
    view.show();
    view.RedrawIfDirty();
    view.SetRotation(0, 0, 0);
    EXPECT_FALSE(view.IsDirty());
    view.SetRotation(10, -20, 0);
    EXPECT_TRUE(view.IsDirty());
    view.RedrawIfDirty();
    EXPECT_FALSE(view.IsDirty());
    // Without an image there is no scene: a new one (null) changes nothing.
    view.SetImage(nullptr);
    EXPECT_FALSE(view.IsDirty());
}

TEST_F(GLPreviewWindowsTest, ThePreviewsShowTheirFaceInsideTheSunkenBorderWhenNothingRenders) {
    CGLLightPreViewWnd light;
    light.resize(64, 64);
    light.SetLightDirection(-30.0f, 45.0f, 0.0f);
    light.show();
    light.Redraw();
    const QImage shown = light.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(Qt::white));
    ASSERT_EQ(shown.size(), QSize(64, 64));
    EXPECT_EQ(QColor(shown.pixel(63, 63)), QColor(Qt::black));
    if (!light.HasRendered()) {
        EXPECT_EQ(QColor(shown.pixel(32, 32)), light.palette().color(QPalette::Button));
    }
    EXPECT_EQ(light.GetLightDirection(), (std::array<float, 3>{-30.0f, 45.0f, 0.0f}));
}

} // namespace

namespace {

class RotationPreviewOnStackTest
    : public platform::testing::TOpenGLTest<KetraVessamo::testing::RealVessamoServiceTest> {
protected:
    RotationPreviewOnStackTest() : TOpenGLTest(u"shell_views_tests") {}
};

// On an X server the turned box of a 64 x 64 x 16 stack is drawn in white lines over the volume.
TEST_F(RotationPreviewOnStackTest, TheRotationViewDrawsTheBoxOfAStack) {
    const auto stack = StoredImage({{NDKind::X, 64, Q(0, L"µm"), Q(64, L"µm")},
                                    {NDKind::Y, 64, Q(0, L"µm"), Q(64, L"µm")},
                                    {NDKind::Z, 16, Q(0, L"µm"), Q(16, L"µm")}},
                                   1, 8);
    WriteIntegerSamples(*stack, 1, [](size_t i) { return (i / 64) % 200; });
    CGLRotationViewWnd view;
    view.resize(160, 160);
    view.SetImage(stack.get());
    view.SetRotation(30.0f, -40.0f, 0.0f);
    // Grabbing paints the view whether or not its window is mapped yet.
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(view.HasRendered());
    int white = 0;
    for (int y = 4; y < shown.height() - 4; ++y)
        for (int x = 4; x < shown.width() - 4; ++x)
            white += shown.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 100) << "the box's edges";
    const QString folder = QStringLiteral(SHELL_VIEWS_ARTIFACT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(shown.save(folder + QStringLiteral("/rotation-preview.png")));
}

} // namespace
