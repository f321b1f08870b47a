#pragma once
// A drag with the left button over a viewer window's picture, as the operator's mouse makes it.

#include "viewer/appviewer/App_ViewerDecorator.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

// From and to are offsets from the picture's top left corner; the move passes half-way.
inline void DragOverPicture(const CApp_ViewerGeometry& geometry, QPoint from, QPoint to) {
    CApp_ViewerWnd& window = *geometry.m_window;
    const QPoint corner(int(geometry.m_imageRect.left), int(geometry.m_imageRect.top));
    QTest::mousePress(&window, Qt::LeftButton, {}, corner + from);
    for (const QPoint at : {corner + (from + to) / 2, corner + to}) {
        QMouseEvent drag(QEvent::MouseMove, QPointF(at), QPointF(window.mapToGlobal(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drag);
    }
    QTest::mouseRelease(&window, Qt::LeftButton, {}, corner + to);
}
