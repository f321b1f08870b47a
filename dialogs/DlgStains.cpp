/*
 * Lists the user stains in a combo box and lets a spectrum be edited cell by cell, pasted as text,
 * or added and deleted with its stain. The combo's item data holds plain pointers to the stains,
 * and every view reads through GetSelectedStain, so the list has to be filled again and Refresh
 * called whenever a stain comes or goes. Grid row n shows spectrum point n - 1, because row 0 is
 * the header. One in-place editor serves the whole grid, and m_editing decides whether Return,
 * Escape, a lost focus or a cell change still has an edit to finish. Pasted text and measured
 * points share one path, ApplySpectrumText to ApplyStainSpectrumText.
 */
#include "dialogs/DlgStains.h"

#include "automation/hardware/HardwareModelMessages.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Stain.h"
#include "foundation/gui/ControlId.h"
#include "platform/Clipboard.h"
#include "workspace/core/MessageBox.h"
#include "workspace/hardware/CtrlGridEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <functional>

namespace {

constexpr UINT kWarning = 32, kInformation = 64, kQuestionYesNo = 132;
constexpr wchar_t kPasteKey = 22;

// The number at the start of the token as "%lf" reads it; the last one when it holds none.
double ParseNumber(const std::wstring& token, double last) {
    // An empty token makes swscanf return EOF, so it too yields the last number. Text after the
    // number is ignored: "488nm" gives 488.
    double number = 0.0;
    return std::swscanf(token.c_str(), L"%lf", &number) == 1 ? number : last;
}

// Halves go up, also below zero: 487.5 becomes 488 and -0.5 becomes 0.
LONG Rounded(double value) {
    return LONG(std::floor(value + 0.5));
}

// Line feeds alone or after a carriage return end a line as a carriage return does.
std::wstring WithCarriageReturns(const std::wstring& text) {
    // The parser ends a line on a carriage return, so "a\r\nb\nc" becomes "a\rb\rc". The line feed
    // of a pair is dropped, as it would otherwise count as a second, empty line.
    std::wstring lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            if (i == 0 || text[i - 1] != L'\r')
                lines += L'\r';
            continue;
        }
        lines += text[i];
    }
    return lines;
}

// An exact hit completes its grid point. A near one leaves the point open for further lines in the
// second pass, and a line without a point is skipped.
enum class EMatch { kExact, kNear, kNone };

// From the current point on, the grid point the wavelength belongs to.
EMatch FindPoint(const CSpectrumGraph& spectrum, double number, LONG& current) {
    // Both readings of the number are tried. 4.88e-7 gives 0 as nanometres and 488 as metres,
    // while from 1e-6 upwards the two are the same.
    const LONG nanometres = Rounded(number);
    const LONG fromMetres = number < 1e-6 ? Rounded(number * 1e9) : nanometres;
    const LONG count = spectrum.GetSize();
    // The search starts at the current point (counted from 1) and goes forward, so the wavelengths
    // of a text have to ascend. On kNone the current point stays where it was.
    for (LONG index = current - 1; index < count; ++index) {
        const LONG wavelength = spectrum[index].position;
        // A point reaches half way to its next neighbour, and the last point uses the one before
        // it. With points at 400 and 405 the integer half is 2: 402 goes to 400 and 403 goes to
        // 405. In a grid of steps of 1 the half is 0, which leaves just exact hits.
        const LONG neighbour = index + 1 < count ? spectrum[index + 1].position
                                                 : (index > 0 ? spectrum[index - 1].position : wavelength);
        const LONG half = std::abs(neighbour - wavelength) / 2;
        if (wavelength == nanometres || wavelength == fromMetres) {
            current = index + 1;
            return EMatch::kExact;
        }
        if (std::abs(wavelength - nanometres) <= half || std::abs(wavelength - fromMetres) <= half) {
            current = index + 1;
            return EMatch::kNear;
        }
        // The grid ascends, so once a point lies beyond both readings no later point can match.
        if (wavelength > nanometres + half && wavelength > fromMetres + half)
            return EMatch::kNone;
    }
    return EMatch::kNone;
}

// Draws the selected stain's emission spectrum: 0 at two thirds of the height, 1 a half-height above.
class CStainSpectrumFrame : public QWidget {
public:
    // The stain is asked for anew at each paint instead of being kept, so no pointer to a deleted
    // stain stays behind here.
    CStainSpectrumFrame(std::function<const CStain*()> stain, QWidget* parent)
        : QWidget(parent), m_stain(std::move(stain)) {
        setMinimumSize(260, 180);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        painter.fillRect(frame, palette().base());
        painter.drawRect(frame);
        const CStain* stain = m_stain();
        // The x step divides by count - 1, so a spectrum needs at least two points to be drawn.
        if (stain == nullptr || stain->GetEmissionSpectrum().GetSize() < 2)
            return;
        const CSpectrumGraph& spectrum = stain->GetEmissionSpectrum();
        const LONG count = spectrum.GetSize();
        const int width = frame.width(), height = frame.height();
        painter.drawText(frame.adjusted(2, 0, -2, -2), Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("%1nm").arg(spectrum[0].position));
        painter.drawText(frame.adjusted(2, 0, -2, -2), Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("%1nm").arg(spectrum[count - 1].position));
        QPolygon line;
        // Points are spaced evenly by index, not by wavelength. With a height of 180, value 0 is
        // drawn at y = 120, 0.5 at 75 and 1 at 30.
        for (LONG i = 0; i < count; ++i)
            line << QPoint(int((width * i) / (count - 1)),
                           int(double(height / -2) * spectrum[i].value + height * 2.0 / 3.0));
        painter.drawPolyline(line);
    }

private:
    std::function<const CStain*()> m_stain;
};

} // namespace

// Reads the text twice. The first pass finds the smallest and largest value, the second scales the
// values with them and stores them. Wavelength-only lines are written straight into the positions
// in either pass. A line is handled when its carriage return is read, so text after the last line
// end is not used, and lines beyond the last grid point are dropped.
void ApplyStainSpectrumText(CStain& stain, const std::wstring& pasted, int lineKind) {
    CSpectrumGraph& spectrum = stain.GetEmissionSpectrum();
    stain.InitSpectrum(spectrum);
    const std::wstring text = WithCarriageReturns(pasted);
    const LONG count = spectrum.GetSize();
    // Without tabs the caller's lineKind tells values from wavelengths. The first tab found
    // settles it for the rest of the text, whatever lineKind says.
    bool values = lineKind == 1;
    // The two limits start at opposite ends, so a first value of 12 becomes both minimum and
    // maximum.
    double minimum = 65535.0, maximum = 0.0;
    for (int pass = 1; pass <= 2; ++pass) {
        LONG current = 1;
        std::wstring token;
        double number = 0.0;
        // A line without a wavelength goes to the current point.
        EMatch match = EMatch::kExact;
        for (size_t i = 0; i < text.size() && current <= count; ++i) {
            const wchar_t c = text[i];
            if (c != L'\r' && c != L'\n' && c != L'\t') {
                token += c;
                continue;
            }
            number = ParseNumber(token, number);
            token.clear();
            if (c == L'\t') {
                values = true;
                // What stands before a tab is the wavelength. It moves the current point on, and
                // the result is kept until the line end, where the value is known.
                match = FindPoint(spectrum, number, current);
                continue;
            }
            if (c != L'\r')
                continue;
            // The match holds for one line. It is reset here so that a following line without a
            // tab goes to the current point again.
            const EMatch line = match;
            match = EMatch::kExact;
            if (!values) {
                spectrum[current - 1].position = Rounded(number);
                ++current;
                continue;
            }
            // A heading such as "Wavelength", a tab and "Value" parses as 0 and 0. On a grid that
            // starts far from 0 it finds no point and is skipped here.
            if (line == EMatch::kNone)
                continue;
            if (pass == 1) {
                minimum = std::min(minimum, number);
                maximum = std::max(maximum, number);
                ++current;
                continue;
            }
            // Values 10, 20 and 50 become 0, 0.25 and 1. When no value exceeds the minimum
            // everything becomes 0, which also avoids a division by zero.
            double scaled = maximum > minimum ? (number - minimum) / (maximum - minimum) : 0.0;
            scaled = std::clamp(scaled, 0.0, 1.0);
            double& value = spectrum[current - 1].value;
            if (line == EMatch::kExact) {
                value = scaled;
                ++current;
            } else {
                // A stored 0 counts as not set yet. Otherwise the new value is averaged with what
                // is there, so later lines weigh more: 0.2, 0.4 and 0.8 give 0.3 and then 0.55.
                value = value == 0.0 ? scaled : (value + scaled) / 2.0;
            }
        }
    }
}

// ---- add ---------------------------------------------------------------------------------------------

CDlgAddStain::CDlgAddStain(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Add Stain"));
    AddLabel(0, QStringLiteral("Enter name of new stain:"), 0, 0, 2);
    AddEdit(kItemName, 1, 0, 2);
    AddButton(IDOK, QStringLiteral("OK"), 2, 0);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 2, 1);
}

void CDlgAddStain::OnInitDialog() {
    auto* name = static_cast<QLineEdit*>(Item(kItemName));
    name->setText(QStringLiteral("STAIN"));
    name->setFocus();
    name->selectAll();
}

void CDlgAddStain::OnOK() {
    // The name is read before done closes the dialog, and the caller fetches it with GetName after
    // DoModal. It is taken as typed; AddStain checks whether it is unique.
    m_name = CString(static_cast<QLineEdit*>(Item(kItemName))->text().toStdWString().c_str());
    done(IDOK);
}

// ---- editor ------------------------------------------------------------------------------------------

CDlgStains::CDlgStains(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Stain Editor"));
    m_stains = new QComboBox(this);
    SetDlgCtrlID(*m_stains, kItemStains);
    Grid().addWidget(m_stains, 0, 0, 1, 2);
    connect(m_stains, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    AddLabel(0, QStringLiteral("Emission spectrum of user defined stain:"), 1, 0, 2);
    m_spectrum = new CStainSpectrumFrame([this] { return GetSelectedStain(); }, this);
    SetDlgCtrlID(*m_spectrum, kItemSpectrum);
    Grid().addWidget(m_spectrum, 2, 0, 1, 2);
    m_grid = new CFlexGridTable(1, 2, 1, 0, this);
    SetDlgCtrlID(*m_grid, kItemGrid);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setMinimumSize(200, 240);
    m_grid->installEventFilter(this);
    Grid().addWidget(m_grid, 0, 2, 4, 1);
    // A space stands for "keep the cell's text", so a double click edits the present number
    // instead of starting a new one.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { BeginCellEdit(L' '); });
    // Moving to another cell finishes the edit of the previous one. CommitCellEdit uses the
    // remembered row and column, since the current cell has already changed by then.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { CommitCellEdit(); });
    m_cellEdit = new CCtrlGridEdit(this);
    SetDlgCtrlID(*m_cellEdit, kItemCellEdit);
    m_cellEdit->hide();
    m_cellEdit->installEventFilter(this);
    auto* add = AddButton(kItemAdd, QStringLiteral("Add..."), 3, 0);
    connect(add, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            CString name;
            AddStain(name);
        });
    });
    auto* remove = AddButton(kItemDelete, QStringLiteral("Delete"), 3, 1);
    connect(remove, &QPushButton::clicked, this, [this] { Guarded([this] { OnDelete(); }); });
    AddButton(IDOK, QStringLiteral("OK"), 4, 2);
    AddButton(IDCANCEL, QStringLiteral("Close"), 4, 1)->hide();
    // Return in the cell editor moves to the next cell; it presses no button.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

// FillStainList blocks the combo's signals, so Refresh has to be called here to show the first
// stain.
void CDlgStains::OnInitDialog() {
    m_cellEdit->hide();
    m_editing = false;
    m_cellEdit->SetGrid(m_grid);
    FillStainList();
    SetupGrid();
    Refresh();
}

CStain* CDlgStains::GetSelectedStain() const {
    const int index = m_stains->currentIndex();
    return index < 0 ? nullptr : static_cast<CStain*>(m_stains->itemData(index).value<void*>());
}

// Compares without regard to case. An unknown name leaves the selection as it is.
void CDlgStains::SelectStain(const CString& name) {
    for (int index = 0; index < m_stains->count(); ++index)
        if (auto* stain = static_cast<CStain*>(m_stains->itemData(index).value<void*>());
            stain != nullptr && stain->GetName().CompareNoCase(name.Str().c_str()) == 0)
            m_stains->setCurrentIndex(index);
}

// Rebuilds the list from the stains that are not read-only, sorted by their upper-case names, and
// selects the first. Signals are blocked so that Refresh does not run on a half-filled list, which
// leaves calling it to the caller.
void CDlgStains::FillStainList() {
    const QSignalBlocker quiet(m_stains);
    m_stains->clear();
    CStainArray stains;
    GetStains(stains);
    std::vector<CStain*> user;
    std::copy_if(stains.begin(), stains.end(), std::back_inserter(user),
                 [](const CStain* stain) { return !stain->IsReadOnly(); });
    std::sort(user.begin(), user.end(), [](const CStain* a, const CStain* b) {
        return QString::fromStdWString(a->GetName().Str()).toUpper() <
               QString::fromStdWString(b->GetName().Str()).toUpper();
    });
    for (CStain* stain : user)
        m_stains->addItem(QString::fromStdWString(stain->GetName().Str()).toUpper(),
                          QVariant::fromValue(static_cast<void*>(stain)));
    m_stains->setCurrentIndex(m_stains->count() > 0 ? 0 : -1);
}

// Writes the header texts into row 0. FillGrid and Refresh keep that row, so calling this once is
// enough.
void CDlgStains::SetupGrid() {
    const int width = m_grid->viewport()->width();
    m_grid->setColumnWidth(0, width / 2);
    m_grid->setColumnWidth(1, width / 2 - 1);
    m_grid->item(0, 0)->setText(QStringLiteral("Wavelength"));
    m_grid->item(0, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->item(0, 1)->setText(QStringLiteral("Value"));
    m_grid->item(0, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CDlgStains::Refresh() {
    if (const CStain* stain = GetSelectedStain())
        FillGrid(*stain);
    else
        m_grid->setRowCount(1);
    m_spectrum->update();
}

void CDlgStains::FillGrid(const CStain& stain) {
    // Without the blocker, changing the row count or the current cell would emit
    // currentCellChanged and run CommitCellEdit.
    const QSignalBlocker quiet(m_grid);
    const CSpectrumGraph& spectrum = stain.GetEmissionSpectrum();
    m_grid->setRowCount(spectrum.GetSize() + 1);
    for (LONG i = 0; i < spectrum.GetSize(); ++i) {
        const QString texts[] = {QString::number(spectrum[i].position),
                                 QString::asprintf("%6.3f", spectrum[i].value)};
        for (int column = 0; column < 2; ++column) {
            QTableWidgetItem* cell = m_grid->item(int(i) + 1, column);
            // Cells are made when first needed and reused afterwards, since setRowCount adds rows
            // without items.
            if (cell == nullptr) {
                cell = new QTableWidgetItem;
                m_grid->setItem(int(i) + 1, column, cell);
            }
            cell->setText(texts[column]);
            cell->setTextAlignment((column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        }
    }
    if (m_grid->currentRow() < 1 && m_grid->rowCount() > 1)
        m_grid->setCurrentCell(1, 0);
}

void CDlgStains::BeginCellEdit(wchar_t character) {
    const int row = m_grid->currentRow(), column = m_grid->currentColumn();
    // Row 0 is the header and a row of -1 means no current cell; neither can be edited.
    if (row < 1 || column < 0)
        return;
    const QTableWidgetItem* cell = m_grid->item(row, column);
    // FillGrid pads values to six characters, so the text is trimmed before editing. A typed
    // character replaces the old text.
    m_cellEdit->setText(character == L' ' ? (cell != nullptr ? cell->text().trimmed() : QString())
                                          : QString(QChar(char16_t(character))));
    // The cursor goes behind the text with nothing selected, so the next key adds to a typed first
    // character instead of replacing it.
    m_cellEdit->end(false);
    const QRect area = m_grid->visualItemRect(m_grid->item(row, column));
    // The editor is a child of the dialog, not of the grid, so the cell's rectangle is mapped from
    // the viewport into dialog coordinates.
    m_cellEdit->setGeometry(QRect(m_grid->viewport()->mapTo(this, area.topLeft()), area.size()));
    m_editRow = row;
    m_editColumn = column;
    m_editing = true;
    m_cellEdit->show();
    m_cellEdit->raise();
    m_cellEdit->setFocus();
}

void CDlgStains::CommitCellEdit() {
    if (!m_editing)
        return;
    // Cleared before hide, because hiding the focused editor sends a focus-out event that leads
    // back here. The second call then returns at the top.
    m_editing = false;
    m_cellEdit->hide();
    double number = 0.0;
    // Text without a number counts as 0. Values are then limited to 0 to 1, while wavelengths are
    // not limited.
    if (std::swscanf(m_cellEdit->text().toStdWString().c_str(), L"%lf", &number) != 1)
        number = 0.0;
    if (m_editColumn == 1)
        number = std::clamp(number, 0.0, 1.0);
    if (QTableWidgetItem* cell = m_grid->item(m_editRow, m_editColumn))
        cell->setText(QString::asprintf("%lf", number));
    if (CStain* stain = GetSelectedStain()) {
        CSpectrumGraph& spectrum = stain->GetEmissionSpectrum();
        const LONG point = m_editRow - 1;
        if (point >= 0 && point < spectrum.GetSize()) {
            if (m_editColumn == 0)
                spectrum[point].position = LONG(number + 0.5);
            else
                spectrum[point].value = number;
        }
        // Redraws the curve and rewrites the cells from the spectrum, so the cell ends up in
        // FillGrid's format, such as 0.500.
        Refresh();
    }
}

bool CDlgStains::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_cellEdit && key->key() == Qt::Key_Escape) {
            // Escape drops the edit.
            m_editing = false;
        } else if (watched == m_grid && !m_editing) {
            if (key->matches(QKeySequence::Paste) || key->text() == QString(QChar(kPasteKey))) {
                Guarded([this] { PasteSpectrum(); });
                return true;
            }
            const QString text = key->text();
            // A printable key opens the editor with that character. Returning true keeps it from
            // the grid as well, while arrows and function keys carry no printable text and pass on
            // to it.
            if (text.size() == 1 && text[0].isPrint()) {
                BeginCellEdit(wchar_t(text[0].unicode()));
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_cellEdit) {
        CommitCellEdit();
    }
    return CDialogWindow::eventFilter(watched, event);
}

void CDlgStains::PasteSpectrum() {
    const std::optional<std::vector<BYTE>> bytes = platform::TakeClipboardData(L"text/plain");
    if (!bytes)
        return;
    const QString text =
        QString::fromLocal8Bit(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
    ApplySpectrumText(text.toStdWString());
}

void CDlgStains::ApplySpectrumText(const std::wstring& text) {
    CStain* stain = GetSelectedStain();
    if (stain == nullptr)
        return;
    // With no tab in the text the current column decides its meaning: column 0 takes wavelengths
    // and column 1 values. A column of -1, no current cell, counts as 0.
    ApplyStainSpectrumText(*stain, text, std::max(m_grid->currentColumn(), 0));
    Refresh();
}

bool CDlgStains::AddStain(CString& name) {
    // Asks again until the name is new or the dialog is cancelled. The name is compared with the
    // read-only stains too, though the list does not show them.
    for (;;) {
        CDlgAddStain ask(this);
        if (ask.DoModal() != IDOK)
            return false;
        const CString wanted = ask.GetName();
        CStainArray stains;
        GetStains(stains);
        if (std::any_of(stains.begin(), stains.end(), [&](const CStain* stain) {
                return stain->GetName().CompareNoCase(wanted.Str().c_str()) == 0;
            })) {
            ShowMessageBox(L"Stain name was defined already.\n\nPlease choose unique name.", nullptr,
                           kWarning);
            continue;
        }
        CStain* stain = ::AddStain();
        if (stain == nullptr) {
            ShowMessageBox(L"Error creating Stain device!", nullptr, kInformation);
            return false;
        }
        stain->SetName(wanted);
        FillStainList();
        // FillStainList selects the first entry, so the new stain is selected by name. If it is
        // the first entry the index does not change and no signal comes, hence the explicit
        // Refresh.
        SelectStain(wanted);
        Refresh();
        name = wanted;
        return true;
    }
}

bool CDlgStains::AddStainWithSpectrum(const std::vector<CSpectrumBasePoint>& points, CString& name) {
    if (!AddStain(name))
        return false;
    std::wstring text;
    for (const CSpectrumBasePoint& point : points) {
        CString line;
        // The tab makes the parser read pairs whatever column is current, and the last line needs
        // its carriage return as well. A point at 488 with 0.25 becomes "488", a tab, "0.250000"
        // and a carriage return.
        line.Format(L"%ld\t%f\r", long(point.position), point.value);
        text += line.Str();
    }
    ApplySpectrumText(text);
    return true;
}

void CDlgStains::OnDelete() {
    CStain* stain = GetSelectedStain();
    if (stain == nullptr)
        return;
    if (ShowMessageBox(L"Do you really want to delete selected stain ?", nullptr, kQuestionYesNo) !=
        kMessageBoxFirstButton)
        return;
    CStainArray stains;
    GetStains(stains);
    // The stain is removed if the tree still holds it. The list is filled again right after,
    // because its item data still points to the removed stain.
    if (std::find(stains.begin(), stains.end(), stain) != stains.end()) {
        GetDeviceTreeContainer()->RemoveDevice(stain);
        FillStainList();
        Refresh();
    }
    PublishChange();
}

void CDlgStains::PublishChange() {
    PublishNew(new TM_App_StainsChanged);
}

void CDlgStains::OnOK() {
    // While a cell is being edited OK finishes that edit and the dialog stays open; another OK
    // closes it. The change is announced in both cases.
    if (m_editing) {
        CommitCellEdit();
    } else {
        done(IDOK);
    }
    PublishChange();
}

void CDlgStains::OnCancel() {
    if (m_editing) {
        // The first cancel drops the edit, the next one closes the dialog. The flag is cleared
        // before hide so that the lost focus does not commit the text.
        m_editing = false;
        m_cellEdit->hide();
        return;
    }
    done(IDCANCEL);
}
