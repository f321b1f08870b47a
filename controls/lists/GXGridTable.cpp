/*
 * Implements a grid on a Qt table whose row 0 and column 0 serve as headers. Two stores work side
 * by side: m_cells holds the numbers and merged styles, while the Qt items hold what is shown.
 * Setting a number or a style updates m_cells first and then calls Present, which carries the
 * result over to the item. Plain text goes straight to the item and ends the cell's numeric state.
 * Writers check or clip their position against the counts before they create a cell or an item.
 */
#include "controls/lists/GXGridTable.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>
#include <cstdio>

namespace {

// Item data roles for the border colours; an item without the role has no such border.
constexpr int kBorderRole = Qt::UserRole + 1;
constexpr int kBottomBorderRole = Qt::UserRole + 2;

QString ToQString(const CString& text) {
    return QString::fromStdWString(text.Str());
}

QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Paints the cells' solid borders over the item.
class CBorderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // A one-pixel outline covers one pixel more than the rectangle's width and height, so the
        // rectangle is made smaller to keep the box inside the cell.
        const QRect cell = option.rect.adjusted(0, 0, -1, -1);
        painter->save();
        if (const QVariant all = index.data(kBorderRole); all.isValid()) {
            painter->setPen(QPen(all.value<QColor>(), 1, Qt::SolidLine));
            painter->drawRect(cell);
        }
        if (const QVariant bottom = index.data(kBottomBorderRole); bottom.isValid()) {
            painter->setPen(QPen(bottom.value<QColor>(), 1, Qt::SolidLine));
            painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        }
        painter->restore();
    }
};

// The digits before the decimal point in groups of three.
std::string GroupThousands(const std::string& digits) {
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: for 1234567 before the 2
        // (six left) and the 5 (three left), giving 1,234,567. The test on i keeps 123 from
        // becoming ,123.
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

CGXGridTable::CGXGridTable(QWidget* parent) : QTableWidget(1, 1, parent) {
    // Row and column 0 are cells of the table: the Qt headers stay out of sight.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CBorderDelegate(this));
}

void CGXGridTable::SetRowCount(uint32_t rows) {
    setRowCount(int(rows) + 1);
    // Cells beyond the new end are forgotten, so rows added again later do not bring back old
    // numbers and styles. For 5 rows Qt gets 6, numbered 0 to 5, and stored rows above 5 go.
    std::erase_if(m_cells, [rows](const auto& cell) { return cell.first.first > rows; });
}

void CGXGridTable::SetColCount(uint32_t columns) {
    setColumnCount(int(columns) + 1);
    std::erase_if(m_cells, [columns](const auto& cell) { return cell.first.second > columns; });
}

uint32_t CGXGridTable::GetRowCount() const {
    // Without the lower bound, a table with no rows would turn -1 into a huge unsigned count.
    return uint32_t(std::max(rowCount() - 1, 0));
}

uint32_t CGXGridTable::GetColCount() const {
    return uint32_t(std::max(columnCount() - 1, 0));
}

// Makes the item on first use and hands it to the table, which owns it from then on. The position
// must lie within the table.
QTableWidgetItem* CGXGridTable::ItemAt(uint32_t row, uint32_t column) {
    QTableWidgetItem* cell = item(int(row), int(column));
    if (!cell) {
        cell = new QTableWidgetItem();
        setItem(int(row), int(column), cell);
    }
    return cell;
}

CGXGridTable::SCell& CGXGridTable::CellAt(uint32_t row, uint32_t column) {
    // Adds an empty cell when there is none, so readers use FindCell, which leaves the map
    // unchanged.
    return m_cells[{row, column}];
}

const CGXGridTable::SCell* CGXGridTable::FindCell(uint32_t row, uint32_t column) const {
    const auto found = m_cells.find({row, column});
    return found == m_cells.end() ? nullptr : &found->second;
}

bool CGXGridTable::SetValueRange(uint32_t row, uint32_t column, const CString& text) {
    if (!Holds(row, column))
        return false;
    if (auto found = m_cells.find({row, column}); found != m_cells.end())
        found->second.numeric = false;
    ItemAt(row, column)->setText(ToQString(text));
    return true;
}

bool CGXGridTable::SetValueRowCol(uint32_t row, uint32_t column, const CString& text, uint32_t) {
    return SetValueRange(row, column, text);
}

CString CGXGridTable::GetValueRowCol(uint32_t row, uint32_t column) const {
    // A numeric cell answers with its number, not with the text on show: 0.256 displayed as 25.6%
    // reads back as 0.256.
    if (const SCell* cell = FindCell(row, column); cell && cell->numeric) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.13g", cell->number);
        return CString(text);
    }
    const QTableWidgetItem* cell = item(int(row), int(column));
    return cell ? CString(cell->text().toStdWString()) : CString();
}

bool CGXGridTable::SetNumberRowCol(uint32_t row, uint32_t column, double value) {
    if (!Holds(row, column))
        return false;
    SCell& cell = CellAt(row, column);
    cell.numeric = true;
    cell.number = value;
    // Present reads the number from m_cells, so it has to come after the assignments.
    Present(row, column);
    return true;
}

bool CGXGridTable::GetNumberRowCol(uint32_t row, uint32_t column, double& value) const {
    const SCell* cell = FindCell(row, column);
    if (!cell || !cell->numeric)
        return false;
    value = cell->number;
    return true;
}

void CGXGridTable::SetStyleRange(const SGXRange& range, const SGXStyle& style) {
    // Stopping at the counts as well lets a range reach past the table; a range whose top is below
    // its bottom changes nothing.
    for (uint32_t row = range.top; row <= range.bottom && row <= GetRowCount(); ++row)
        for (uint32_t column = range.left; column <= range.right && column <= GetColCount(); ++column) {
            CellAt(row, column).style.Merge(style);
            Present(row, column);
        }
}

SGXStyle CGXGridTable::GetStyleRowCol(uint32_t row, uint32_t column) const {
    const SCell* cell = FindCell(row, column);
    return cell ? cell->style : SGXStyle();
}

// Style fields that are not set leave the item as it is, and so does the text of a cell that is
// not numeric. The exception is the edit flag: with readOnly unset, the item is made editable.
void CGXGridTable::Present(uint32_t row, uint32_t column) {
    const SCell& cell = CellAt(row, column);
    const SGXStyle& style = cell.style;
    QTableWidgetItem* shown = ItemAt(row, column);
    if (cell.numeric)
        shown->setText(
            ToQString(FormatNumber(cell.number, style.numberFormat.value_or(EGXNumberFormat::kGeneral),
                                   style.decimals.value_or(-1))));
    if (style.background)
        shown->setBackground(ToQColor(*style.background));
    if (style.borderColour)
        shown->setData(kBorderRole, ToQColor(*style.borderColour));
    if (style.bottomBorder)
        shown->setData(kBottomBorderRole, ToQColor(*style.bottomBorder));
    // Starts from the item's current font, so setting only bold, for example, keeps family and
    // size.
    QFont font = shown->font();
    if (style.fontName)
        font.setFamily(ToQString(*style.fontName));
    if (style.fontSize)
        font.setPointSize(*style.fontSize);
    if (style.bold)
        font.setBold(*style.bold);
    if (style.italic)
        font.setItalic(*style.italic);
    shown->setFont(font);
    if (style.alignment) {
        constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        // The style's alignment value is the index into this table, so its order must follow the
        // enumeration.
        shown->setTextAlignment(kAlignments[int32_t(*style.alignment)] | Qt::AlignVCenter);
    }
    const Qt::ItemFlags flags = shown->flags();
    shown->setFlags(style.readOnly.value_or(false) ? flags & ~Qt::ItemIsEditable
                                                   : flags | Qt::ItemIsEditable);
}

CString CGXGridTable::FormatNumber(double value, EGXNumberFormat format, int32_t decimals) {
    // The general format, a negative number of decimals and infinities or NaN all get up to 13
    // significant digits and no grouping or percent sign.
    if (format == EGXNumberFormat::kGeneral || decimals < 0 || !std::isfinite(value)) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.13g", value);
        return CString(text);
    }
    const double shown = format == EGXNumberFormat::kPercent ? value * 100.0 : value;
    // Room for the largest double, which has 309 digits before the point, plus the point and the
    // 30 decimals allowed.
    char fixed[400];
    // Formatted without its sign, which would otherwise be counted as a digit when grouping.
    // -1234.567 with thousands and two decimals becomes 1234.57, then 1,234.57, and gets its minus
    // last.
    std::snprintf(fixed, sizeof(fixed), "%.*f", std::min(decimals, 30), std::fabs(shown));
    std::string text(fixed);
    // With 0 decimals there is no point: substr then takes the whole text as the integral part and
    // the fraction stays empty.
    const size_t point = text.find('.');
    std::string integral = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr(point);
    if (format == EGXNumberFormat::kThousands)
        integral = GroupThousands(integral);
    // A value that rounds to zero shows no sign.
    const bool negative = shown < 0 && text.find_first_not_of("0.") != std::string::npos;
    std::string result = (negative ? "-" : "") + integral + fraction;
    if (format == EGXNumberFormat::kPercent)
        result += '%';
    return CString(result.c_str());
}

void CGXGridTable::ResizeColWidthsToFit() {
    resizeColumnsToContents();
}

void CGXGridTable::ResizeRowHeightsToFit() {
    resizeRowsToContents();
}

void CGXGridTable::SetColWidth(uint32_t first, uint32_t last, int32_t width) {
    for (uint32_t column = first; column <= last && column <= GetColCount(); ++column) {
        // Width 0 hides the column and any other value shows it again; a negative one leaves the
        // width as it was.
        setColumnHidden(int(column), width == 0);
        if (width > 0)
            setColumnWidth(int(column), width);
    }
}

void CGXGridTable::SetRowHeight(uint32_t first, uint32_t last, int32_t height) {
    for (uint32_t row = first; row <= last && row <= GetRowCount(); ++row) {
        setRowHidden(int(row), height == 0);
        if (height > 0)
            setRowHeight(int(row), height);
    }
}

int32_t CGXGridTable::GetColWidth(uint32_t column) const {
    // Mirrors SetColWidth, where 0 stands for hidden.
    return isColumnHidden(int(column)) ? 0 : columnWidth(int(column));
}

int32_t CGXGridTable::GetRowHeight(uint32_t row) const {
    return isRowHidden(int(row)) ? 0 : rowHeight(int(row));
}

bool CGXGridTable::LockUpdate(bool lock) {
    const bool was = m_locked;
    m_locked = lock;
    setUpdatesEnabled(!lock);
    // The former state lets a nested caller restore what it found instead of unlocking too early.
    return was;
}

void CGXGridTable::Redraw() {
    viewport()->update();
}
