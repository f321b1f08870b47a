#include "shell/views/ViewerView.h"

#include "platform/testing/HermeticTest.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/core/ViewerPaintModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QOpenGLWidget>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Paints white and, like a 3-D pane on its first drawing, gives the view a native OpenGL child.
class GLChildModel : public CViewerPaintModel {
public:
    void SetView(QWidget& view) { m_view = &view; }

    bool IsDrawing() const override { return false; }
    void CommitChannelLUTs() override {}
    bool PaintView(CDC& dc, const RECT& area, HWND) override {
        ++paints;
        insidePaintEvent += m_view->testAttribute(Qt::WA_WState_InPaintEvent);
        if (!m_child) {
            m_child = new QOpenGLWidget(m_view);
            m_child->setGeometry(10, 10, 60, 60);
            m_child->show();
        }
        dc.FillSolidRect(area, RGB(255, 255, 255));
        return true;
    }

    int paints = 0;
    int insidePaintEvent = 0;

private:
    QWidget* m_view = nullptr;
    QPointer<QOpenGLWidget> m_child;
};

class ViewerViewGLTest : public platform::testing::TOpenGLTest<platform::testing::HermeticTest> {};

bool ProcessUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A view whose drawing creates a native child draws outside its paint events, so the window's backing
// store is never replaced under an active painter; opened and closed ten times.
TEST_F(ViewerViewGLTest, AViewWhoseDrawingCreatesAnOpenGLChildDrawsOutsideItsPaintEvents) {
    for (int round = 0; round < 10; ++round) {
        GLChildModel model;
        auto window = std::make_unique<QWidget>();
        window->resize(200, 160);
        auto* view = new CViewerView(model, window.get());
        model.SetView(*view);
        view->setGeometry(0, 0, 200, 160);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << round;
        ASSERT_TRUE(ProcessUntil([&] { return model.paints > 0; })) << round;
        view->Invalidate();
        const int drawn = model.paints;
        ASSERT_TRUE(ProcessUntil([&] { return model.paints > drawn; })) << round;
        window->resize(240, 180);
        view->resize(240, 180);
        ASSERT_TRUE(ProcessUntil([&] { return model.paints > drawn + 1; })) << round;
        EXPECT_EQ(model.insidePaintEvent, 0) << round;
        window.reset();
    }
}

// A grab still draws a stale view at once.
TEST_F(ViewerViewGLTest, AGrabDrawsAStaleViewAtOnce) {
    GLChildModel model;
    CViewerView view(model);
    model.SetView(view);
    view.resize(120, 90);
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(model.paints, 1);
    EXPECT_EQ(shown.pixel(100, 80), qRgb(255, 255, 255));
}

} // namespace
