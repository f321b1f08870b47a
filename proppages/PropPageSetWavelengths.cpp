/*
 * Shows each spectrophotometer unit as a row and each visible laser line as a column, in one table
 * for on or off and one for the PMT voltage. FillTables turns the units' state into cell texts,
 * and WriteTablesToUnits parses the same texts back on apply or when a modified page is left.
 * Clicks and cell edits therefore change only texts and the modified flag, whereas the "all"
 * buttons change the units at once and refill the tables. CLListCtrl adds its own painting and a
 * single in-place editor to the voltage table. OnInitDialog must run first, as it reads the laser
 * lines that define the columns.
 */
#include "proppages/PropPageSetWavelengths.h"

#include "devices/logical/MBDCalibration.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "foundation/gui/ControlId.h"
#include "platform/UiHooks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

constexpr int kCellInset = 6;
constexpr int kDeviceColumnWidth = 70;
constexpr int kLineColumnWidth = 50;
constexpr int kRowHeight = 22;

// The rows of a CLListCtrl as it paints them.
class CLListRowPainter : public QStyledItemDelegate {
public:
    // The list is both the Qt parent and the source of the edit state, so the reference lives as
    // long as the delegate.
    explicit CLListRowPainter(CLListCtrl& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool editing = m_list.GetEditColumn() >= 0;
        // While a cell is being edited no row is highlighted, so the editor stands on a plain
        // background.
        const bool highlighted = !editing && m_list.selectionModel()->isRowSelected(index.row(), {});
        const QPalette& palette = m_list.palette();
        painter->fillRect(option.rect, highlighted ? palette.highlight() : palette.base());
        // The edited cell gets its background but no text, which would otherwise show around the
        // editor lying over it.
        if (editing && index.row() == m_list.GetEditRow() && index.column() == m_list.GetEditColumn())
            return;
        // The device column uses its full width; the others lose 6 pixels on each side, so a 50
        // pixel column leaves 38 for its text.
        const QRect cell = index.column() == 0 ? option.rect : option.rect.adjusted(kCellInset, 0, -kCellInset, 0);
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment horizontal =
            alignment.isValid() ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
        painter->setPen(highlighted ? palette.highlightedText().color() : palette.text().color());
        painter->drawText(cell, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                          CLListCtrl::ShortenText(index.data().toString(), option.fontMetrics, cell.width()));
        // The focus frame is drawn around the first cell only, not around the whole row. It is one
        // pixel smaller because drawRect puts its right and bottom lines outside the given size.
        if ((option.state & QStyle::State_HasFocus) && m_list.hasFocus() && index.column() == 0)
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }

private:
    CLListCtrl& m_list;
};

// Gives both tables the same look and turns off Qt's own editing, so that a cell changes only
// through this code. Returns the list so that it can be set up where it is created.
QTableWidget& ReportList(QTableWidget& list, UINT id) {
    SetDlgCtrlID(list, id);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.verticalHeader()->hide();
    list.verticalHeader()->setDefaultSectionSize(kRowHeight);
    list.setWordWrap(false);
    list.setShowGrid(false);
    return list;
}

// The flags leave out ItemIsEditable, in line with the switched-off edit triggers. The table takes
// ownership when the item is set into it.
QTableWidgetItem* Cell(const QString& text, bool centred) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// A missing cell reads as empty text, which WriteTablesToUnits turns into an inactive line and 0
// volts.
QString CellText(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item != nullptr ? item->text() : QString();
}

// The number at the start of the text, 0 when it begins with none; voltages are never negative.
WORD LeadingVolts(const QString& text) {
    // "450 V" gives 450 and "auto" gives 0. The limit matters for a value such as 70000, which
    // becomes 65535; the cast to WORD alone would make it 4464.
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    return WORD(std::min(text.left(digits).toULong(), 65535UL));
}

} // namespace

// Puts the box and a layout into the same grid cells. What the caller adds to the layout lies over
// the frame but is no child of the box, so enabling or disabling the box does not reach it. The
// top margin of 24 leaves room for the title.
QGridLayout* AddGroupFrame(QGridLayout& grid, QGroupBox* box, int row, int column, int rowSpan, int columnSpan) {
    grid.addWidget(box, row, column, rowSpan, columnSpan);
    auto* inner = new QGridLayout;
    inner->setContentsMargins(12, 24, 12, 12);
    grid.addLayout(inner, row, column, rowSpan, columnSpan);
    return inner;
}

// ---- CLListCtrl ---------------------------------------------------------------------------------------

CLListCtrl::CLListCtrl(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new CLListRowPainter(*this));
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (QTableWidgetItem* cell = item(row, column))
            BeginEdit(row, visualItemRect(cell).center());
    });
}

// Takes the point in viewport coordinates and compares it with the cells as currently shown, so
// scrolling and changed column widths are accounted for. Gives -1 when no cell of the row contains
// it.
int CLListCtrl::ColumnAt(int row, const QPoint& point) const {
    for (int column = 0; column < columnCount(); ++column)
        if (visualRect(model()->index(row, column)).contains(point))
            return column;
    return -1;
}

// Opens the editor over the cell under the point and fills it with the cell's text. Fails when the
// point hits no cell or another edit is still open, since there is one editor and one edit
// position.
bool CLListCtrl::BeginEdit(int row, const QPoint& point) {
    const int column = ColumnAt(row, point);
    if (column < 0 || m_editColumn >= 0)
        return false;
    m_editColumn = column;
    m_editRow = row;
    const QRect cell = visualRect(model()->index(row, column));
    m_editor = new CLVEdit(viewport());
    m_editor->SetKeptPosition(cell.left(), cell.top() - 1);
    m_editor->Place(cell);
    m_editor->setText(item(row, column) != nullptr ? item(row, column)->text() : QString());
    // EndEdit clears m_editor before hiding the editor, so the signal that the loss of focus may
    // raise finds null here and does nothing.
    connect(m_editor, &QLineEdit::editingFinished, this, [this] {
        if (m_editor != nullptr)
            EndEdit(m_editor->text());
    });
    m_editor->show();
    m_editor->setFocus();
    viewport()->update();
    return true;
}

// Closes the edit and stores the text. A call without an open edit returns at once, so ending
// twice does no harm.
void CLListCtrl::EndEdit(const QString& text) {
    if (m_editColumn < 0)
        return;
    const int row = m_editRow, column = m_editColumn;
    // The position is copied and reset before anything else, so a nested call sees no open edit
    // and the painter draws the cell's text again.
    m_editColumn = -1;
    m_editRow = -1;
    // Deletion is deferred because this usually runs inside the editor's own signal, and deleting
    // the sender there would pull it away beneath Qt.
    if (CLVEdit* editor = std::exchange(m_editor, nullptr)) {
        editor->hide();
        editor->deleteLater();
    }
    clearSelection();
    setCurrentIndex({});
    // Empty text leaves the old value and reports nothing. Any other text is stored and reported,
    // even if it equals the old one.
    if (!text.isEmpty() && item(row, column) != nullptr) {
        item(row, column)->setText(text);
        if (m_edited)
            m_edited(row, column);
    }
    viewport()->update();
}

// Drops characters from the end until the rest and the dots fit. With 5 pixels per character and a
// width of 22, "abcdef" needs 30 and becomes "a...", which needs 20. One character is kept even if
// the result is then still too wide.
QString CLListCtrl::ShortenText(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    static const QString kEllipsis = QStringLiteral("...");
    QString rest = text;
    while (rest.size() > 1 && metrics.horizontalAdvance(rest + kEllipsis) > width)
        rest.chop(1);
    return rest + kEllipsis;
}

// ---- CPropPageSetWavelengths ------------------------------------------------------------------------

CPropPageSetWavelengths::CPropPageSetWavelengths(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("MBD Calibration Control"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Select the active wave lengths for MBD calibration"), this), 0, 0, 1, 2);
    auto* voltageText =
        new QLabel(QStringLiteral("and the voltage for PMT's. For automatic find the value, set to auto."), this);
    voltageText->setEnabled(false);
    grid->addWidget(voltageText, 1, 0, 1, 2);

    m_lines = &ReportList(*new QTableWidget(this), kItemLines);
    AddGroupFrame(*grid, new QGroupBox(QStringLiteral("Select laser lines"), this), 2, 0, 1, 2)->addWidget(m_lines, 0, 0);
    connect(m_lines, &QTableWidget::cellClicked, this, &CPropPageSetWavelengths::OnLineClicked);

    const auto button = [this, grid](UINT id, const QString& text, int row, int column, void (CPropPageSetWavelengths::*handler)()) {
        auto* pushButton = new QPushButton(text, this);
        SetDlgCtrlID(*pushButton, id);
        connect(pushButton, &QPushButton::clicked, this, handler);
        grid->addWidget(pushButton, row, column);
        return pushButton;
    };
    button(kItemAllOff, QStringLiteral("Set all laser lines off"), 3, 0, &CPropPageSetWavelengths::OnAllLinesOff);
    button(kItemAllOn, QStringLiteral("Set all laser lines on"), 3, 1, &CPropPageSetWavelengths::OnAllLinesOn);

    auto* voltageBox = new QGroupBox(QStringLiteral("Set PMT voltage"), this);
    voltageBox->setEnabled(false);
    m_voltages = new CLListCtrl(this);
    ReportList(*m_voltages, kItemVoltages);
    // Disabled separately from its frame, because the list is a child of the page and not of the
    // box.
    m_voltages->setEnabled(false);
    m_voltages->SetEditedHandler([this](int, int) { MarkModified(); });
    AddGroupFrame(*grid, voltageBox, 4, 0, 1, 2)->addWidget(m_voltages, 0, 0);
    button(kItemAllAutomatic, QStringLiteral("all PMT's to automatic"), 5, 0, &CPropPageSetWavelengths::OnAllAutomatic)
        ->setEnabled(false);
}

// Asks the spectrophotometer anew on each call. Without one the list is empty, so the tables have
// no rows and writing back does nothing.
std::vector<CSpectrophotometerUnit*> CPropPageSetWavelengths::Units() const {
    CSpectrophotometerUnitArray units;
    if (m_spectrophotometer != nullptr)
        m_spectrophotometer->GetSpectrophotometerUnits(units);
    return units;
}

// The laser lines are read here once; later refills and writes rely on the same list, so column
// numbers keep their meaning.
bool CPropPageSetWavelengths::OnInitDialog() {
    CMBDCalibration::GetVisibleLaserLines(&m_laserLines);
    FillTables(true);
    return true;
}

// Rebuilds the rows from the units, and the columns too when asked. Rows follow the order of Units
// and column n stands for m_laserLines[n - 1], as column 0 holds the device name;
// WriteTablesToUnits depends on both.
void CPropPageSetWavelengths::FillTables(bool buildColumns) {
    for (QTableWidget* table : {m_lines, static_cast<QTableWidget*>(m_voltages)}) {
        table->setRowCount(0);
        if (!buildColumns)
            continue;
        table->setColumnCount(int(m_laserLines.size()) + 1);
        QStringList headers{QStringLiteral("Device")};
        for (const LONG wavelength : m_laserLines)
            headers << QStringLiteral("%1nm").arg(wavelength);
        table->setHorizontalHeaderLabels(headers);
        table->setColumnWidth(0, kDeviceColumnWidth);
        for (int column = 1; column < table->columnCount(); ++column) {
            table->setColumnWidth(column, kLineColumnWidth);
            table->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignCenter);
        }
    }
    const std::vector<CSpectrophotometerUnit*> units = Units();
    for (int row = 0; row < int(units.size()); ++row) {
        const CSpectrophotometerUnit& unit = *units[size_t(row)];
        const QString name = QString::fromStdWString(unit.GetName().Str());
        for (QTableWidget* table : {m_lines, static_cast<QTableWidget*>(m_voltages)}) {
            table->insertRow(row);
            table->setItem(row, 0, Cell(name, false));
        }
        for (int column = 1; column <= int(m_laserLines.size()); ++column) {
            const WORD line = WORD(m_laserLines[size_t(column - 1)]);
            // These words are also the storage format: WriteTablesToUnits looks for "on" and
            // "auto" at the start of the text, so changing them here means changing them there and
            // in OnLineClicked.
            m_lines->setItem(row, column, Cell(unit.IsLaserLineActive(line) ? QStringLiteral("on") : QStringLiteral("off"), true));
            const WORD volts = unit.GetLaserLineVoltage(line);
            m_voltages->setItem(row, column,
                                Cell(volts != 0 ? QStringLiteral("%1 V").arg(volts) : QStringLiteral("auto"), true));
        }
    }
}

void CPropPageSetWavelengths::WriteTablesToUnits() {
    m_modified = false;
    const std::vector<CSpectrophotometerUnit*> units = Units();
    // Rows are matched to units by index. The units are fetched again, so the row count is checked
    // as well in case there are now more of them than rows.
    for (int row = 0; row < int(units.size()) && row < m_lines->rowCount(); ++row) {
        CSpectrophotometerUnit& unit = *units[size_t(row)];
        int active = 0;
        for (int column = 1; column <= int(m_laserLines.size()); ++column) {
            const WORD line = WORD(m_laserLines[size_t(column - 1)]);
            if (CellText(*m_lines, row, column).startsWith(QStringLiteral("on"))) {
                ++active;
                // The count restarts for each unit and runs from left to right. With a limit of 3
                // and four lines on, the first three are activated, and the fourth is switched off
                // in the unit and in its cell and reported to the user.
                unit.SetLaserLineActive(line, active <= kMaxActiveLines);
                if (active > kMaxActiveLines) {
                    m_lines->item(row, column)->setText(QStringLiteral("off"));
                    CString text;
                    text.Format(L"More than 3 lines active!\nLine %d was disabled.", int(line));
                    platform::ShowMessageBox(text.Str(), platform::ApplicationName(), MB_OK);
                }
            } else {
                unit.SetLaserLineActive(line, false);
            }
            // Voltage 0 stands for automatic, so "auto" and a typed "0" store the same value, and
            // the next refill shows "auto" for both.
            const QString volts = CellText(*m_voltages, row, column);
            unit.SetLaserLineVoltage(line, volts.startsWith(QStringLiteral("auto")) ? WORD(0) : LeadingVolts(volts));
        }
    }
    if (m_setModified)
        m_setModified(false);
}

bool CPropPageSetWavelengths::OnApply() {
    WriteTablesToUnits();
    return true;
}

// Writes only after a change, unlike OnApply, which writes every time. Returns true, so the page
// can always be left.
bool CPropPageSetWavelengths::OnKillActive() {
    if (m_modified)
        WriteTablesToUnits();
    return true;
}

void CPropPageSetWavelengths::MarkModified() {
    m_modified = true;
    if (m_setModified)
        m_setModified(true);
}

// Flips the text only; the unit follows when the tables are written, and the limit on active lines
// is applied there. Column 0 is skipped because it holds the device name.
void CPropPageSetWavelengths::OnLineClicked(int row, int column) {
    QTableWidgetItem* cell = m_lines->item(row, column);
    if (column == 0 || cell == nullptr)
        return;
    cell->setText(cell->text().startsWith(QStringLiteral("off")) ? QStringLiteral("on") : QStringLiteral("off"));
    m_lines->viewport()->repaint();
    MarkModified();
}

// Changes the units directly and then refills the rows, so the cells show what the units report.
// The columns stay, since the laser lines are the same.
void CPropPageSetWavelengths::ForEachUnitLine(const std::function<void(CSpectrophotometerUnit&, WORD)>& change) {
    for (CSpectrophotometerUnit* unit : Units())
        for (const LONG line : m_laserLines)
            change(*unit, WORD(line));
    FillTables(false);
}

void CPropPageSetWavelengths::OnAllLinesOff() {
    ForEachUnitLine([](CSpectrophotometerUnit& unit, WORD line) { unit.SetLaserLineActive(line, false); });
}

void CPropPageSetWavelengths::OnAllLinesOn() {
    ForEachUnitLine([](CSpectrophotometerUnit& unit, WORD line) { unit.SetLaserLineActive(line, true); });
}

void CPropPageSetWavelengths::OnAllAutomatic() {
    ForEachUnitLine([](CSpectrophotometerUnit& unit, WORD line) { unit.SetLaserLineVoltage(line, 0); });
}
