/*
 * Replaces the program's wait cursor handler with one that pushes and pops Qt's override cursor,
 * and puts the previous handler back at the end.
 */
#include "Applications/experiments/App_LiveCursor.h"

#include <QApplication>
#include <QCursor>

CApp_LiveCursor::CApp_LiveCursor()
    : m_saved(platform::SetWaitCursorHandler([](bool shown) {
          if (shown)
              QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
          else
              QApplication::restoreOverrideCursor();
      })) {}

CApp_LiveCursor::~CApp_LiveCursor() {
    platform::SetWaitCursorHandler(m_saved);
}
