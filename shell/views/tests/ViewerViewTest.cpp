#include "shell/views/ViewerView.h"

#include "platform/testing/HermeticTest.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/core/ViewerPaintModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QOpenGLWidget>
#include <QPointer>
#include <QScreen>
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
using ViewerViewPlainTest = platform::testing::WidgetsTest;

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

// Paints its client area in the colour it is given.
class ColourModel : public CViewerPaintModel {
public:
    bool IsDrawing() const override { return false; }
    void CommitChannelLUTs() override {}
    bool PaintView(CDC& dc, const RECT& area, HWND) override {
        dc.FillSolidRect(area, colour);
        return true;
    }

    COLORREF colour = RGB(255, 0, 0);
};

// What the screen shows of the widget: the pixel at its middle in its window's backing store, not
// drawn afresh.
QRgb ShownAtMiddle(const QWidget& widget) {
    const QPoint middle = widget.mapTo(widget.window(), widget.rect().center());
    return widget.screen()
        ->grabWindow(widget.window()->winId(), middle.x(), middle.y(), 1, 1)
        .toImage()
        .pixel(0, 0);
}

// A view asked to draw afresh shows its new picture on the screen even when something paints the window
// before the view's drawing runs: another widget's immediate repaint, which paints every waiting
// widget of the window, or a grab, which draws the stale view for itself.
TEST_F(ViewerViewPlainTest, AViewDrawnAfreshShowsItsNewPictureWhateverPaintsTheWindowFirst) {
    const struct {
        const char* before;
        std::function<void(CViewerView& view, QWidget& other)> paint;
    } cases[] = {
        {"another widget's repaint", [](CViewerView&, QWidget& other) { other.repaint(); }},
        {"a grab after the window's paint",
         [](CViewerView& view, QWidget& other) {
             other.repaint();
             static_cast<void>(view.grab());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        ColourModel model;
        QWidget window;
        window.resize(200, 160);
        auto* view = new CViewerView(model, &window);
        view->setGeometry(0, 0, 150, 160);
        auto* other = new QWidget(&window);
        other->setGeometry(150, 0, 50, 160);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(ProcessUntil([&] { return ShownAtMiddle(*view) == qRgb(255, 0, 0); }));
        model.colour = RGB(0, 0, 255);
        view->Invalidate();
        c.paint(*view, *other);
        EXPECT_TRUE(ProcessUntil([&] { return ShownAtMiddle(*view) == qRgb(0, 0, 255); }))
            << std::hex << ShownAtMiddle(*view);
    }
}

} // namespace
