/*
 * Paints a report list on top of QTreeWidget: Qt keeps the rows, selection, scrolling and header,
 * while drawRow hands each row to DrawItem, which paints pictures, texts, highlight and focus
 * frame itself. A row's extra state sits in item roles on column 0. GetItemRect splits a row into
 * state picture, icon and label, and both DrawItem and HitTest rely on it, so what is clicked
 * matches what is drawn. Columns belong in the list before rows, since InsertColumn does not move
 * the texts of existing rows.
 */
#include "workspace/hardware/ListViewExtended.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// The roles start at Qt::UserRole, clear of those Qt uses itself for text or alignment. The values
// are stored under column 0 and apply to the whole row.
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kStateImageRole = Qt::UserRole + 2;
constexpr int kOverlayRole = Qt::UserRole + 3;
constexpr int kCutRole = Qt::UserRole + 4;
constexpr int kDropHighlightRole = Qt::UserRole + 5;
// Width of the places for the state picture and the icon. Icons are scaled to it, state pictures
// are drawn at their own size.
constexpr int kPictureSize = 16;
// The desktop list view reads texts into buffers of 260 characters.
constexpr int kMaxTextLength = 259;

// The picture blended half-way with the colour.
QPixmap Blended(const QPixmap& picture, QColor colour) {
    // A QPixmap shares its data until it is painted on, so the list's own picture stays unchanged.
    QPixmap result = picture;
    QPainter painter(&result);
    // SourceAtop keeps the picture's transparency: the colour tints the drawn pixels, not the
    // empty square around them. Alpha 128 of 255 makes it about half.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    colour.setAlpha(128);
    painter.fillRect(result.rect(), colour);
    return result;
}

} // namespace

// The margin is the space the caller leaves free beside the text. With characters of 8 pixels, an
// ellipsis of 12, width 60 and margin 4, a text of ten characters needs 84 and is cut to five, as
// 40 + 12 + 4 = 56 fits. The last character stays even where it does not fit, so the result can be
// wider than asked.
QString ShortenText(const QFontMetrics& metrics, const QString& text, int width, int margin) {
    if (text.isEmpty() || metrics.horizontalAdvance(text) + margin <= width)
        return text;
    const int ellipsis = metrics.horizontalAdvance(QStringLiteral("..."));
    QString rest = text;
    while (rest.size() > 1 && metrics.horizontalAdvance(rest) + ellipsis + margin > width)
        rest.chop(1);
    return rest + QStringLiteral("...");
}

// The view type is a two-bit number, not separate flags, so a subclass that passes LVS_REPORT |
// LVS_SMALLICON has in fact asked for 3, LVS_LIST. Clearing bit 2 and setting bit 1 turns this
// into LVS_REPORT: 0x000B becomes 0x0409 with the owner-draw bit.
CListViewExtended::CListViewExtended(DWORD style, QWidget* parent)
    : QTreeWidget(parent), m_style((style & ~LVS_SMALLICON) | LVS_REPORT | LVS_OWNERDRAWFIXED),
      m_fullRowSel(true), m_textBkColour(QApplication::palette().color(QPalette::Base)),
      m_bkColour(QApplication::palette().color(QPalette::Base)) {
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // Qt's selection mode is derived from the style here and not again in ModifyStyle.
    setSelectionMode((m_style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                               : QAbstractItemView::ExtendedSelection);
    header()->setStretchLastSection(false);
    setColumnCount(0);
}

// Bits are removed before others are added, so a bit in both arguments ends up set. This lets a
// caller replace the whole view type by removing LVS_TYPEMASK.
void CListViewExtended::ModifyStyle(DWORD remove, DWORD add) {
    m_style = (m_style & ~remove) | add;
    viewport()->update();
}

bool CListViewExtended::SetFullRowSel(bool fullRowSel) {
    setUpdatesEnabled(false);
    m_fullRowSel = fullRowSel;
    const DWORD old = m_style;
    // The owner-draw bit follows the flag; the comparison of old and new style gives the return
    // value.
    m_style = fullRowSel ? (m_style | LVS_OWNERDRAWFIXED) : (m_style & ~LVS_OWNERDRAWFIXED);
    const bool changed = old != m_style;
    if (changed && (m_style & LVS_TYPEMASK) == LVS_REPORT)
        viewport()->update();
    setUpdatesEnabled(true);
    return changed;
}

void CListViewExtended::SetBkColor(QColor colour) {
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, colour);
    viewport()->setPalette(palette);
}

// QTreeWidget can add columns only at the end, so the titles, alignments and widths of the present
// columns are read out, the new one is put among them, and all are written back. A position out of
// range is moved to the nearest end.
void CListViewExtended::InsertColumn(int column, const QString& title, Qt::Alignment alignment, int width) {
    const int count = columnCount();
    column = std::clamp(column, 0, count);
    QStringList titles;
    std::vector<Qt::Alignment> alignments;
    std::vector<int> widths;
    for (int c = 0; c < count; ++c) {
        titles << headerItem()->text(c);
        alignments.push_back(Qt::Alignment(headerItem()->textAlignment(c)));
        widths.push_back(columnWidth(c));
    }
    titles.insert(column, title);
    alignments.insert(alignments.begin() + column, alignment);
    widths.insert(widths.begin() + column, width);
    setColumnCount(count + 1);
    setHeaderLabels(titles);
    // A column is at least as wide as its header's text, whatever the font.
    for (int c = 0; c <= count; ++c) {
        headerItem()->setTextAlignment(c, alignments[size_t(c)] | Qt::AlignVCenter);
        // A changed width makes the header emit sectionResized, so a subclass connected to that
        // signal is called from inside this loop.
        setColumnWidth(c, std::max(widths[size_t(c)], header()->sectionSizeHint(c)));
    }
}

// Answers the row really used, which differs from the argument when that was out of range: row 9
// in a list of 3 becomes row 3. Pictures count from 0 and state pictures from 1; a negative
// picture draws nothing. The tree owns the new item.
int CListViewExtended::InsertRow(int row, const QString& text, int image, int stateImage) {
    row = std::clamp(row, 0, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, text.left(kMaxTextLength));
    item->setData(0, kImageRole, image);
    item->setData(0, kStateImageRole, stateImage);
    insertTopLevelItem(row, item);
    return row;
}

// A row out of range has no item: readers answer an empty value and setters do nothing, here and
// in the methods below.
QString CListViewExtended::GetRowText(int row, int column) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? item->text(column) : QString();
}

void CListViewExtended::SetRowText(int row, int column, const QString& text) {
    if (QTreeWidgetItem* item = Row(row))
        item->setText(column, text.left(kMaxTextLength));
}

LPARAM CListViewExtended::GetItemData(int row) const {
    // Row -1 answers 0, as the desktop's list does.
    const QTreeWidgetItem* item = Row(row);
    // A row whose data was never set also answers 0, because an empty QVariant converts to 0.
    return item ? LPARAM(item->data(0, kDataRole).toLongLong()) : 0;
}

void CListViewExtended::SetItemData(int row, LPARAM data) {
    if (QTreeWidgetItem* item = Row(row))
        item->setData(0, kDataRole, qlonglong(data));
}

int CListViewExtended::GetStateImage(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? item->data(0, kStateImageRole).toInt() : 0;
}

void CListViewExtended::SetStateImage(int row, int stateImage) {
    if (QTreeWidgetItem* item = Row(row))
        item->setData(0, kStateImageRole, stateImage);
}

int CListViewExtended::GetOverlayImage(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? item->data(0, kOverlayRole).toInt() : 0;
}

void CListViewExtended::SetOverlayImage(int row, int overlay) {
    if (QTreeWidgetItem* item = Row(row))
        item->setData(0, kOverlayRole, overlay);
}

void CListViewExtended::SetCut(int row, bool cut) {
    if (QTreeWidgetItem* item = Row(row))
        item->setData(0, kCutRole, cut);
}

void CListViewExtended::SetDropHighlighted(int row, bool highlighted) {
    if (QTreeWidgetItem* item = Row(row)) {
        item->setData(0, kDropHighlightRole, highlighted);
        viewport()->update();
    }
}

bool CListViewExtended::IsRowSelected(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item && item->isSelected();
}

// Does nothing for a row out of range. It changes the selection but not the current item, which
// carries the focus frame.
void CListViewExtended::SelectRow(int row, bool selected) {
    QTreeWidgetItem* item = Row(row);
    if (!item)
        return;
    // QTreeWidgetItem::setSelected adds to the selection whatever the view's mode is, so a
    // single-selection list has to drop the old row first.
    if (selected && (m_style & LVS_SINGLESEL))
        clearSelection();
    item->setSelected(selected);
}

// A row partly scrolled off the top still counts as the top row. An empty list answers 0 too.
int CListViewExtended::GetTopIndex() const {
    const QTreeWidgetItem* top = itemAt(QPoint(0, 0));
    return top ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(top)) : 0;
}

// Qt supplies the vertical position, the horizontal one is worked out here from the scroll offset,
// so the left edge is negative once the list is scrolled right. With state pictures, no icons and
// a first column of 40 pixels, the state picture takes 0 to 15, the icon is empty and the label
// takes 16 to 39. A missing row gives an empty rectangle.
QRect CListViewExtended::GetItemRect(int row, ERect kind) const {
    QTreeWidgetItem* item = Row(row);
    if (!item)
        return {};
    const QRect line = visualItemRect(item);
    const int left = -horizontalOffset();
    const QRect bounds(left, line.top(), header()->length(), line.height());
    // An empty picture list takes no room, so removing the state pictures moves icon and label 16
    // pixels to the left.
    const int stateWidth = m_stateImages.empty() ? 0 : kPictureSize;
    const int iconWidth = m_smallImages.empty() ? 0 : kPictureSize;
    const int column0 = columnCount() > 0 ? columnWidth(0) : 0;
    switch (kind) {
    case kBounds:
        return bounds;
    case kStateIcon:
        return QRect(left, bounds.top(), stateWidth, bounds.height());
    case kIcon:
        return QRect(left + stateWidth, bounds.top(), iconWidth, bounds.height());
    case kLabel:
        return QRect(left + stateWidth + iconWidth, bounds.top(),
                     std::max(0, column0 - stateWidth - iconWidth), bounds.height());
    }
    return bounds;
}

// The parts of the first column are tried first; the other columns count as hit only with full-row
// selection and answer LVHT_ONITEM. That value, 0x000E, contains the state picture's bit 0x0008,
// so a caller that must tell the two apart has to compare the whole value. With -1 the flags stay
// LVHT_NOWHERE.
int CListViewExtended::HitTest(QPoint point, UINT& flags) const {
    flags = LVHT_NOWHERE;
    const QTreeWidgetItem* item = itemAt(point);
    if (!item)
        return -1;
    const int row = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    if (GetItemRect(row, kStateIcon).contains(point))
        flags = LVHT_ONITEMSTATEICON;
    else if (GetItemRect(row, kIcon).contains(point))
        flags = LVHT_ONITEMICON;
    else if (GetItemRect(row, kLabel).contains(point))
        flags = LVHT_ONITEMLABEL;
    else if (m_fullRowSel && GetItemRect(row, kBounds).contains(point))
        flags = LVHT_ONITEM;
    else
        return -1;
    return row;
}

bool CListViewExtended::IsReportWithFullRowSel() const {
    return m_fullRowSel && (m_style & LVS_TYPEMASK) == LVS_REPORT;
}

// Starts at the label, so the pictures stand outside the highlight. QRect::right() is the last
// pixel inside, hence the + 1 and - 1: rows 300 wide in a window of 500 end at 299 and are
// extended to 499.
QRect CListViewExtended::HighlightRect(int row) const {
    QRect highlight = GetItemRect(row, kBounds);
    highlight.setLeft(GetItemRect(row, kLabel).left());
    if (m_selectionToClientWidth && highlight.right() + 1 < m_clientWidth)
        highlight.setRight(m_clientWidth - 1);
    return highlight;
}

// Replaces Qt's row painting altogether, so neither item delegates nor the passed option have an
// effect on a row.
void CListViewExtended::drawRow(QPainter* painter, const QStyleOptionViewItem&,
                                const QModelIndex& index) const {
    DrawItem(*painter, indexOfTopLevelItem(itemFromIndex(index)));
}

void CListViewExtended::DrawItem(QPainter& painter, int row) const {
    const QTreeWidgetItem* item = Row(row);
    if (!item)
        return;
    const bool listFocus = hasFocus();
    // A drop target looks selected regardless of focus. A truly selected row loses its highlight
    // without focus unless LVS_SHOWSELALWAYS is set.
    const bool selected = item->data(0, kDropHighlightRole).toBool() ||
                          (item->isSelected() && (listFocus || (m_style & LVS_SHOWSELALWAYS)));
    const QPalette& colours = palette();
    const QRect bounds = GetItemRect(row, kBounds);
    const QRect highlight = HighlightRect(row);
    painter.save();
    painter.fillRect(highlight, selected ? colours.color(QPalette::Highlight) : m_textBkColour);
    painter.setPen(selected ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text));

    const int stateImage = item->data(0, kStateImageRole).toInt();
    // State pictures count from 1: value 2 draws m_stateImages[1], and 0 draws none.
    if (stateImage >= 1 && size_t(stateImage) <= m_stateImages.size())
        painter.drawPixmap(bounds.topLeft(), m_stateImages[size_t(stateImage - 1)]);
    const int image = item->data(0, kImageRole).toInt();
    if (!m_smallImages.empty() && bounds.width() >= 2 && image >= 0 && size_t(image) < m_smallImages.size()) {
        QPixmap picture = m_smallImages[size_t(image)].scaled(kPictureSize, kPictureSize);
        // The cut look wins over the selected look when a row has both.
        if (item->data(0, kCutRole).toBool())
            picture = Blended(picture, m_bkColour);
        else if (selected)
            picture = Blended(picture, colours.color(QPalette::Highlight));
        painter.drawPixmap(GetItemRect(row, kIcon).topLeft(), picture);
    }

    const QFontMetrics metrics(font());
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::TextDontClip;
    const QRect label = GetItemRect(row, kLabel);
    // The margin given to ShortenText must equal the total inset of the rectangle: 2 + 2 = 4 here,
    // 6 + 6 = 12 for the other columns. Since clipping is off, a smaller margin would let texts
    // run into the next cell.
    painter.drawText(label.adjusted(2, 0, -2, 0), flags | Qt::AlignLeft,
                     ShortenText(metrics, item->text(0), label.width(), 4));
    int left = label.right() + 1;
    for (int column = 1; column < columnCount(); ++column) {
        const QRect cell(left, bounds.top(), columnWidth(column), bounds.height());
        // Moves on before the test for an empty text, or the cells after an empty one would be
        // drawn too far left.
        left = cell.right() + 1;
        const QString text = item->text(column);
        if (text.isEmpty())
            continue;
        const QString shown = ShortenText(metrics, text, cell.width(), 12);
        const Qt::Alignment alignment =
            Qt::Alignment(headerItem()->textAlignment(column)) & Qt::AlignHorizontal_Mask;
        // A shortened text is set to the left so that its beginning stays in place; a text that
        // fits follows its column.
        painter.drawText(cell.adjusted(6, 0, -6, 0), flags | (shown == text ? alignment : Qt::AlignLeft),
                         shown);
    }
    if (listFocus && item == currentItem()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = highlight;
        focus.backgroundColor = selected ? colours.color(QPalette::Highlight) : m_textBkColour;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    painter.restore();
}

void CListViewExtended::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    // Read after the base class has handled the resize, so that the viewport has its new width.
    m_clientWidth = viewport()->width();
}

void CListViewExtended::paintEvent(QPaintEvent* event) {
    // The highlight of selected rows reaches the window's right edge: the part right of the rows is
    // painted with them.
    if (m_selectionToClientWidth && IsReportWithFullRowSel() && GetRowCount() > 0) {
        const QRect first = GetItemRect(0, kBounds);
        if (first.right() + 1 < m_clientWidth) {
            const QRect area = event->rect();
            const QRect extension(std::min(area.left(), first.right()), area.top(),
                                  m_clientWidth - std::min(area.left(), first.right()), area.height());
            if (!event->region().contains(extension))
                viewport()->update(extension);
        }
    }
    QTreeWidget::paintEvent(event);
}

// Repaints just the rows whose look depends on focus: the current row for its frame, and the
// selected rows unless their highlight stays without focus.
void CListViewExtended::RepaintFocusedAndSelectedRows() {
    if (!IsReportWithFullRowSel())
        return;
    if (QTreeWidgetItem* focused = currentItem())
        viewport()->update(HighlightRect(indexOfTopLevelItem(focused)));
    if (!(m_style & LVS_SHOWSELALWAYS))
        for (QTreeWidgetItem* item : selectedItems())
            viewport()->update(HighlightRect(indexOfTopLevelItem(item)));
}

void CListViewExtended::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    RepaintFocusedAndSelectedRows();
}

void CListViewExtended::focusOutEvent(QFocusEvent* event) {
    // Qt has already set the new focus widget when this event arrives, so the question below is
    // about the receiver. It is null when no widget of the program has the focus, and the rows are
    // then repainted.
    QTreeWidget::focusOutEvent(event);
    // Focus that goes to a child of the list (a check box over a cell) keeps the rows as they are.
    QWidget* next = QApplication::focusWidget();
    if (next && isAncestorOf(next))
        return;
    RepaintFocusedAndSelectedRows();
}
