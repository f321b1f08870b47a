#include "shell/app/FailedPaints.h"

#include "shell/app/IdleStages.h"

#include <QPainter>
#include <QTimer>
#include <exception>

namespace {

// Held by the widget itself, so that it goes with the widget.
constexpr const char* kPaintFailed = "quorvelPaintFailed";
// While one failure is being shown, the widgets failing meanwhile (those of the same cause, mostly) are
// only drawn empty: one box for them all.
bool g_showing = false;

} // namespace

void PaintShowingFailureOnce(QWidget& widget, const QPaintEvent& event, const std::function<void()>& paint,
                             const char* file, int line) {
    try {
        paint();
        if (widget.property(kPaintFailed).toBool())
            widget.setProperty(kPaintFailed, QVariant());
    } catch (...) {
        // Still within the widget's paint: what the failed paint left is covered.
        QPainter(&widget).fillRect(event.rect(), widget.palette().window());
        if (widget.property(kPaintFailed).toBool())
            return;
        widget.setProperty(kPaintFailed, true);
        if (g_showing)
            return;
        g_showing = true;
        QTimer::singleShot(0, [error = std::current_exception(), file, line] {
            RunGuarded([&] { std::rethrow_exception(error); }, file, line);
            g_showing = false;
        });
    }
}
