// A widget whose paint fails, on the offscreen platform, its paint routed as the application routes it.

#include "shell/app/FailedPaints.h"

#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using FailedPaintsTest = platform::testing::WidgetsTest;

// Paints itself red, or throws half way while told to fail.
class CFailingWidget : public QWidget {
public:
    bool failing = true;

protected:
    void paintEvent(QPaintEvent* event) override {
        PaintShowingFailureOnce(
            *this, *event,
            [this] {
                QPainter painter(this);
                painter.fillRect(rect(), Qt::red);
                if (failing)
                    throw std::runtime_error("the image memory is gone");
            },
            __FILE__, __LINE__);
    }
};

// Paints the widget, then lets the error it left to show come up.
QRgb Painted(CFailingWidget& widget) {
    const QImage picture = widget.grab().toImage();
    QCoreApplication::processEvents();
    return picture.pixel(picture.width() / 2, picture.height() / 2);
}

// Failing over and over, the widget is drawn empty and its error is shown once; once it has painted
// whole, a new failure is shown again.
TEST_F(FailedPaintsTest, AFailingPaintIsDrawnEmptyAndShownOnceUntilTheWidgetPaintsAgain) {
    platform::testing::MessageBoxRecorder boxes;
    CFailingWidget widget;
    widget.resize(40, 30);
    const QRgb empty = widget.palette().window().color().rgb();
    for (int paint = 0; paint < 3; ++paint) {
        EXPECT_EQ(Painted(widget), empty) << paint;
        EXPECT_EQ(boxes.Shown().size(), 1u) << paint;
    }
    widget.failing = false;
    EXPECT_EQ(Painted(widget), QColor(Qt::red).rgb());
    widget.failing = true;
    EXPECT_EQ(Painted(widget), empty);
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

// Two widgets failing at once, from one cause mostly: one box for both.
TEST_F(FailedPaintsTest, WidgetsFailingWhileAFailureIsShownBringNoBoxOfTheirOwn) {
    platform::testing::MessageBoxRecorder boxes;
    CFailingWidget first, second;
    for (CFailingWidget* widget : {&first, &second})
        widget->resize(40, 30);
    first.grab();
    second.grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

} // namespace
