/*
 * Works out the tip for a document window and shows it on the window's title bar. DocumentPathOf
 * goes from the frame over its view to the document; WindowMenuTipOf names the image window for a
 * tool window and otherwise falls back on DocumentPathOf. CSubWindowTitleTips filters the
 * application's tool tip events and answers those that IsOnTheTitle accepts.
 */
#include "shell/frames/DocumentPathTips.h"

#include "automation/core/ModelDependend.h"
#include "automation/core/QuantificationViewerFace.h"
#include "automation/documents/ModelDocument.h"
#include "automation/windows/ModelView.h"
#include "shell/frames/MirellFrameWnd.h"
#include "workspace/core/DescriptorSurface.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolTip>

namespace {

// The title bar's band above the window's contents; empty where the window shows none (maximised).
QRect TitleBand(const QMdiSubWindow& window) {
    // Contents that start at y = 30 in a window 400 wide give a band of 400 by 30; at y = 0 the
    // band holds no point.
    return QRect(0, 0, window.width(), window.widget() ? window.widget()->y() : 0);
}

bool IsOnTheTitle(const QMdiSubWindow& window, const QPoint& place) {
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    option.rect = TitleBand(window);
    option.subControls = QStyle::SC_All;
    // The flags and state tell the style which buttons the bar has, so that a point on one hits
    // the button and not the label.
    option.titleBarFlags = window.windowFlags();
    option.titleBarState = window.windowState();
    option.text = window.windowTitle();
    return option.rect.contains(place) &&
           window.style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, place, &window) ==
               QStyle::SC_TitleBarLabel;
}

} // namespace

QString DocumentPathOf(const QWidget& window) {
    // A cast that fails leaves null for the next step, so a window of another kind ends at its
    // title.
    const auto* frame = dynamic_cast<const CMirellFrameWnd*>(&window);
    const auto* view = frame ? dynamic_cast<const CModelView*>(frame->GetModel()) : nullptr;
    const auto* document = view ? dynamic_cast<const CModelDocument*>(view->GetDocument()) : nullptr;
    return document && !document->PathName().IsEmpty() ? QString::fromStdWString(document->PathName().Str())
                                                       : window.windowTitle();
}

QString WindowMenuTipOf(const QWidget& window, const CDescriptorSurface& surface) {
    const auto* frame = dynamic_cast<const CModelDependend*>(&window);
    const auto* tool = frame ? dynamic_cast<const CQuantificationViewerFace*>(frame->GetModel()) : nullptr;
    const QWidget* imageWindow = tool ? surface.GetViewerWindow(tool->GetQuantifiedViewer()) : nullptr;
    // Both titles go in with one arg call, so a title that itself contains %2 is not filled in
    // again.
    return imageWindow ? QStringLiteral("%1 of %2").arg(window.windowTitle(), imageWindow->windowTitle())
                       : DocumentPathOf(window);
}

CSubWindowTitleTips::CSubWindowTitleTips() {
    qApp->installEventFilter(this);
}

bool CSubWindowTitleTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return false;
    auto* window = qobject_cast<QMdiSubWindow*>(watched);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (window == nullptr || window->mdiArea() == nullptr || window->widget() == nullptr ||
        !IsOnTheTitle(*window, help->pos()))
        return false;
    // With the band as its rectangle, the tip goes once the mouse leaves the title bar.
    QToolTip::showText(help->globalPos(), DocumentPathOf(*window->widget()), window, TitleBand(*window));
    return true;
}
