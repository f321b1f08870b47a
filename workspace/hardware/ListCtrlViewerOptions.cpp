/*
 * Finds the help id for a screen point in two steps: from the row under the point to its page
 * identifier, then from the identifier to the sheet's page entry.
 */
#include "workspace/hardware/ListCtrlViewerOptions.h"

CListCtrlViewerOptions::CListCtrlViewerOptions(const COptionsPageEntries& sheet, QWidget* parent)
    : QListWidget(parent), m_sheet(sheet) {
    setViewMode(QListView::IconMode);
}

LONG CListCtrlViewerOptions::GetHelpContext(POINT screenPoint) const {
    const QPoint point = viewport()->mapFromGlobal(QPoint(screenPoint.x, screenPoint.y));
    // Stays 0 when no row is hit, and 0 is looked up like any other identifier.
    LPARAM identifier = 0;
    for (int row = 0; row < count(); ++row)
        if (visualItemRect(item(row)).contains(point)) {
            identifier = LPARAM(item(row)->data(Qt::UserRole).toLongLong());
            break;
        }
    for (const SOptionsPageEntry& entry : m_sheet.GetPageEntries())
        if (entry.identifier == identifier)
            return entry.helpId;
    // Reached when no entry has the identifier; with duplicates, the first entry has already
    // answered.
    return -1;
}
