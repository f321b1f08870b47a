#include "shell/frames/CustomizeInputGuard.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QWidget>

CCustomizeInputGuard::CCustomizeInputGuard(QWidget& mainWindow, PickTest picksElement)
    : m_mainWindow(mainWindow), m_picksElement(std::move(picksElement)) {
    // Installed after the main window's own filters, it sees the events before them.
    qApp->installEventFilter(this);
}

CCustomizeInputGuard::~CCustomizeInputGuard() {
    qApp->removeEventFilter(this);
}

bool CCustomizeInputGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        return IsInMainWindows(watched) && !LetsThrough(*event);
    default:
        return false;
    }
}

bool CCustomizeInputGuard::LetsThrough(const QEvent& event) const {
    // A drag under way holds the mouse until its release (and takes Escape to put the element back).
    if (QWidget::mouseGrabber() != nullptr)
        return event.type() != QEvent::Shortcut && event.type() != QEvent::ContextMenu;
    if (event.type() != QEvent::MouseButtonPress)
        return false;
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    return mouse.button() == Qt::LeftButton && m_picksElement(mouse.globalPosition().toPoint());
}

bool CCustomizeInputGuard::IsInMainWindows(const QObject* object) const {
    // Actions and shortcuts count by the widget they belong to.
    while (object != nullptr && !object->isWidgetType())
        object = object->parent();
    for (auto* widget = static_cast<const QWidget*>(object); widget != nullptr;
         widget = widget->parentWidget()) {
        if (widget == &m_mainWindow)
            return true;
        // A dialog the main window owns, such as the caption of a new bar, takes its input.
        if (widget->isWindow() && qobject_cast<const QDialog*>(widget) != nullptr)
            return false;
    }
    return false;
}
