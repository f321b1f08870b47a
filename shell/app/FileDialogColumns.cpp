#include "shell/app/FileDialogColumns.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <algorithm>

namespace {

// The columns of the dialog's file list.
constexpr int kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3;

// The width the list's entry of the text takes, as its style measures an entry.
int EntryWidth(const QTreeView& list, const QString& text) {
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.font = list.font();
    option.fontMetrics = list.fontMetrics();
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    return list.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &list).width();
}

// The widest date the list shows, in the system's short format as the file model writes it: month names
// and the hours before and after noon differ in width, days and years of two and four digits do not.
int WidestDate(const QTreeView& list) {
    const QLocale locale = QLocale::system();
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        for (const int hour : {10, 22})
            widest = std::max(widest, EntryWidth(list, locale.toString(QDateTime(QDate(2028, month, 28),
                                                                                 QTime(hour, 28, 28)),
                                                                       QLocale::ShortFormat)));
    return widest;
}

// The widest entry of the column among the files the list shows.
int WidestIn(const QTreeView& list, int column) {
    const QAbstractItemModel& files = *list.model();
    const QModelIndex folder = list.rootIndex();
    int widest = 0;
    for (int row = 0; row < files.rowCount(folder); ++row)
        widest = std::max(widest, EntryWidth(list, files.index(row, column, folder).data().toString()));
    return widest;
}

// A column shown narrower than its texts' width is made that wide.
void WidenTo(QHeaderView& header, int column, int width) {
    if (!header.isSectionHidden(column) && header.sectionSize(column) < width)
        header.resizeSection(column, width);
}

// The width the dialog may take: that of the window it opens over, else of its screen.
int RoomFor(const QFileDialog& dialog) {
    if (const QWidget* parent = dialog.parentWidget())
        return parent->window()->width();
    const QScreen* screen = dialog.screen();
    return screen != nullptr ? screen->availableGeometry().width() : dialog.width();
}

} // namespace

void ShowTheColumnsWhole(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    // The list in its other view (icons) shows no dates.
    if (list == nullptr || !list->isVisibleTo(&dialog) || list->model() == nullptr ||
        list->model()->columnCount() <= kDateColumn)
        return;
    QHeaderView& header = *list->header();
    if (header.isSectionHidden(kDateColumn))
        return;
    const int date = WidestDate(*list);
    for (const int column : {kSizeColumn, kTypeColumn})
        WidenTo(header, column, WidestIn(*list, column));
    int others = 0;
    for (int column = 0; column < kDateColumn; ++column)
        others += header.isSectionHidden(column) ? 0 : header.sectionSize(column);
    // The date's column is the last: it takes what the list's width leaves it, at least its own size.
    WidenTo(header, kDateColumn, date);
    const int missing = others + date - list->viewport()->width();
    if (missing <= 0)
        return;
    const int grown = std::clamp(RoomFor(dialog) - dialog.width(), 0, missing);
    dialog.resize(dialog.width() + grown, dialog.height());
    if (grown < missing)
        header.resizeSection(kNameColumn, std::max(header.minimumSectionSize(),
                                                   header.sectionSize(kNameColumn) - (missing - grown)));
}
