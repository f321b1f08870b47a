/*
 * Keeps a docked or floating bar that lists the chosen legend lines in a three-column grid. The
 * descriptor builds the table of entries in its constructor and owns it; the bar holds plain
 * pointers into that table for the lines on display, in display order. Create hands the bar the
 * table and then the selection, and Serialize carries selection and placement to and from the
 * archive. Values reach the grid when Refresh, the Refresh button or a published update calls an
 * entry's Update, which writes into the row the entry was given. A text set through SetCellText
 * can change the width the bar wants, so columns and bar are fitted again after it.
 */
#include "workspace/core/DockLegende.h"

#include "foundation/LErrorPtr.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/DialogHook.h"
#include "workspace/core/LayoutRecords.h"
#include "workspace/core/LegendEntryFactory.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/PanelModes.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/WindowPlaces.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Taken by CreateBar when the stored rectangle has no positive width or height.
constexpr QSize kCreatedSize{200, 200};
constexpr UINT kErrorStyle = 0x800;
// The bar whose edit dialog is open; null except while OnEdit waits for the modal dialog.
CLegendeControl* g_edited = nullptr;
constexpr int kColumns = 3;
constexpr int kMargin = 5;
// The grid's width less this is shared out among the columns in these parts.
constexpr int kGridSlack = 20;
// ColumnWidths multiplies by these parts and GridContentWidth divides by them, so they must add up
// to 1 and stay above 0.
constexpr std::array<double, 3> kColumnShares{0.4, 0.4, 0.2};
// A cell keeps this much room beside its text for its margins and grid line.
constexpr int kCellPadding = 10;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 24;
// The line above the grid that says whose values it shows.
constexpr int kHeadingHeight = 18;
// A line's record of this version holds only the entry's id after the version word.
constexpr WORD kLineVersion = 2;
// The docked bar's rectangle in the record.
constexpr RECT kDockedRect{0, 0, 200, 200};

// A line's record of version 1 holds a text, three double words and two texts, and no id.
void SkipOldLineRecord(CArchive& archive) {
    // The values are read only to move the archive past them. Their order and types must match the
    // old record, or the next line's version would be read from the wrong place.
    CString text;
    DWORD value = 0;
    archive >> text >> value >> value >> value >> text >> text;
}

// A line of the user's own texts: the surface data holds them; the line has no value or unit of its
// own beyond the text, which fills the row when the line spans it.
class CUserTextEntry : public CLegendEntry {
public:
    using Text = CString (*)(const SUserData&);

    CUserTextEntry(UINT id, const wchar_t* name, bool valueRight, const CSurfaceData* data, Text text)
        : CLegendEntry(id, name, true, true, valueRight), m_data(data), m_text(text) {}

    // Fetches the texts anew on each call, so an edited text shows at the next update. Without
    // surface data the record keeps its default contents.
    void Update(CLegendeControl& legend) override {
        SUserData record;
        if (m_data != nullptr)
            m_data->GetUserData(record);
        legend.SetNameText(GetRow(), m_text(record));
    }

private:
    // Not owned; it has to outlive the entry, as each Update reads through it.
    const CSurfaceData* m_data;
    Text m_text;
};

// The blank line the edit dialog always offers.
class CNoneEntry : public CLegendEntry {
public:
    CNoneEntry() : CLegendEntry(CDescriptorDockLegende::kNoneId, L" -", false, false, true, false) {}
    // There is nothing to fetch: the row stays as Refresh built it.
    void Update(CLegendeControl&) override {}
};

} // namespace

// Stores or reads the two colours and the line ids. The ids stand in display order, which is the
// only record of the rows.
void SLegendSelection::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kVersion << DWORD(gridLineColor) << DWORD(backgroundColor) << DWORD(ids.size());
        for (UINT id : ids)
            archive << kLineVersion << DWORD(id);
        return;
    }
    WORD version = 0;
    archive >> version;
    // A record of version 1 is not read any further, and the selection keeps what it had.
    if (version == 1)
        return;
    if (version != kVersion)
        ThrowLayoutFormatError(L"Ui\\LegendeControl", 130);
    DWORD gridLine = 0, background = 0, count = 0;
    archive >> gridLine >> background >> count;
    // Everything is read into locals and taken over only at the end, so that a format error thrown
    // in the middle leaves the selection as it was.
    std::vector<UINT> read;
    for (DWORD i = 0; i < count; ++i) {
        WORD lineVersion = 0;
        archive >> lineVersion;
        if (lineVersion == 1) {
            // An old line counts towards the stored count but gives no id: of 3 stored lines with
            // one of version 1, 2 ids are left.
            SkipOldLineRecord(archive);
            continue;
        }
        if (lineVersion != kLineVersion)
            ThrowLayoutFormatError(L"Ui\\EntryObj", 99);
        DWORD id = 0;
        archive >> id;
        read.push_back(id);
    }
    gridLineColor = gridLine;
    backgroundColor = background;
    ids = std::move(read);
}

// The bar's client area: it lays the grid and the buttons out whenever its size changes.
class CLegendeControl::CContent : public QWidget {
public:
    explicit CContent(CLegendeControl& bar) : QWidget(&bar), m_bar(bar) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_bar.LayoutContent(width(), height());
    }

private:
    CLegendeControl& m_bar;
};

// Builds the content once. The widgets have Qt parents, which delete them with the bar.
CLegendeControl::CLegendeControl() {
    m_content = new CContent(*this);
    m_grid = new QTableWidget(0, kColumns, m_content);
    m_grid->setObjectName(QStringLiteral("HardwareLegendGrid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: #dcdcdc; }"));
    // The lines follow the instrument, not the image shown: after a stack a single scan's window still
    // stands beside the stack's sections.
    m_heading = new QLabel(QStringLiteral("Instrument setting"), m_content);
    m_heading->setToolTip(QStringLiteral("The instrument's current setting, for the next scan, not the shown "
                                         "image's"));
    m_heading->setObjectName(QStringLiteral("HardwareLegendHeading"));
    m_edit = new QPushButton(QStringLiteral("Edit"), m_content);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), m_content);
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    // This button only fetches the values of the displayed lines again; cells, colours and spans
    // stay, unlike in the method Refresh, which rebuilds the grid.
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        for (CLegendEntry* entry : m_displayed)
            entry->Update(*this);
    });
    // Set after the heading, grid and buttons exist, because a resize of the content calls
    // LayoutContent, which places all of them.
    setWidget(m_content);
}

// Returns false only when the bar itself could not be made. Both extents must be positive for the
// rectangle to count: 300 x 0 gives a bar of 200 x 200, not 300 x 200.
bool CLegendeControl::CreateBar(QMainWindow* frame, const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const QSize size = width > 0 && height > 0 ? QSize(width, height) : kCreatedSize;
    if (!Create(frame, kBarId, L"Hardware Legend", size.width(), size.height(), 0))
        return false;
    // The bar stays when a line cannot give its values.
    try {
        Refresh();
    } catch (...) {
        ShowMessageBox(L"Hardware legend can't get all values.", nullptr, kErrorStyle);
    }
    return true;
}

CLegendeControl* CLegendeControl::GetEdited() {
    return g_edited;
}

// Passes the colours to the dialog as decimal text and reads them back after OK. With any other
// result the colours stay and the grid is not rebuilt.
void CLegendeControl::OnEdit() {
    platform::DialogRecord record{{kGridColourItem, std::to_wstring(m_gridLineColor)},
                                  {kBackgroundColourItem, std::to_wstring(m_backgroundColor)}};
    g_edited = this;
    const int result = platform::DoModalDialog(kEditDialogId, record);
    g_edited = nullptr;
    if (result != IDOK)
        return;
    // A text that is not an unsigned number, an empty one included, keeps the present colour.
    const auto colour = [&](UINT item, COLORREF kept) {
        bool ok = false;
        const uint32_t value = QString::fromStdWString(record[item]).toUInt(&ok);
        return ok ? COLORREF(value) : kept;
    };
    m_gridLineColor = colour(kGridColourItem, m_gridLineColor);
    m_backgroundColor = colour(kBackgroundColourItem, m_backgroundColor);
    Refresh();
}

// Returns the first entry with the id, or null for an unknown id or before a table was set. The
// table keeps ownership, so the pointer holds only as long as the entry stays in it.
CLegendEntry* CLegendeControl::FindEntry(UINT id) const {
    if (m_entries == nullptr)
        return nullptr;
    for (const auto& entry : *m_entries)
        if (entry->GetId() == id)
            return entry.get();
    return nullptr;
}

// Appends the entry as the next line; false for an unknown id or a unique entry already on
// display. An entry that is not unique may be listed several times, but it is one object and so
// remembers only its last row.
bool CLegendeControl::DisplayEntry(UINT id) {
    CLegendEntry* entry = FindEntry(id);
    if (entry == nullptr ||
        (entry->IsUnique() && std::find(m_displayed.begin(), m_displayed.end(), entry) != m_displayed.end()))
        return false;
    // Rows count from 1: the first line displayed gets row 1.
    entry->SetRow(int(m_displayed.size()) + 1);
    entry->SetAvailable(false);
    m_displayed.push_back(entry);
    return true;
}

SLegendSelection CLegendeControl::GetSelection() const {
    SLegendSelection selection;
    selection.gridLineColor = m_gridLineColor;
    selection.backgroundColor = m_backgroundColor;
    for (const CLegendEntry* entry : m_displayed)
        selection.ids.push_back(entry->GetId());
    return selection;
}

// Replaces the displayed lines. The old ones are released first, or unique entries present in both
// selections would be refused as duplicates. Ids without an entry are skipped, and the lines after
// them move up.
void CLegendeControl::SetSelection(const SLegendSelection& selection) {
    for (CLegendEntry* entry : m_displayed) {
        entry->SetRow(-1);
        entry->SetAvailable(true);
    }
    m_displayed.clear();
    m_gridLineColor = selection.gridLineColor;
    m_backgroundColor = selection.backgroundColor;
    for (UINT id : selection.ids)
        DisplayEntry(id);
    Refresh();
}

// Rebuilds the whole grid from the displayed entries. An exception from an entry's Update leaves
// through here, with the later rows still without cells.
void CLegendeControl::Refresh() {
    const int rows = int(m_displayed.size());
    m_grid->setStyleSheet(
        QStringLiteral("QTableWidget { gridline-color: %1; }").arg(ToQColor(m_gridLineColor).name()));
    // Spans belong to positions in the grid, not to the entries, so old ones would otherwise stay
    // on rows that now show other lines.
    m_grid->clearSpans();
    m_grid->clearContents();
    m_grid->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const CLegendEntry& entry = *m_displayed[size_t(row)];
        for (int column = 0; column < kColumns; ++column) {
            auto* cell = new QTableWidgetItem;
            cell->setBackground(ToQColor(m_backgroundColor));
            QFont font = cell->font();
            font.setPointSize(9);
            font.setBold(column == 0);
            cell->setFont(font);
            // The grid takes ownership of the cell; clearContents deletes it at the next rebuild.
            m_grid->setItem(row, column, cell);
        }
        if (entry.IsSpanRow())
            m_grid->setSpan(row, 0, 1, kColumns);
        m_grid->item(row, 0)->setTextAlignment(entry.IsSpanRow() ? Qt::AlignCenter
                                                                 : Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->item(row, 1)->setTextAlignment(entry.IsValueRight() ? Qt::AlignRight | Qt::AlignVCenter
                                                                    : Qt::AlignCenter);
        m_grid->item(row, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (entry.IsShowName())
            m_grid->item(row, 0)->setText(QString::fromStdWString(entry.GetName().Str()));
        // Runs after the row's cells are set, because SetCellText drops a text that has no cell to
        // go to.
        m_displayed[size_t(row)]->Update(*this);
    }
    FitWidth();
}

// Takes the row as the entries count it, from 1, while the grid counts from 0: row 1 writes grid
// row 0. The -1 of an entry that is not displayed falls out here, so updating such an entry
// changes nothing.
void CLegendeControl::SetCellText(int row, int column, const CString& text) {
    if (row < 1 || row > m_grid->rowCount())
        return;
    if (QTableWidgetItem* cell = m_grid->item(row - 1, column)) {
        cell->setText(QString::fromStdWString(text.Str()));
        FitWidth();
    }
}

// Catches the hide button's notification before the base class handles the event, so that the
// notice still sees the bar as it was before the click.
bool CLegendeControl::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        const auto* message = static_cast<CWindowMessageEvent*>(event);
        const auto* header =
            message->Message() == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(message->LParam()) : nullptr;
        if (header != nullptr && header->idFrom == kHideButtonId && header->code == kHideCode && m_hideNotice)
            m_hideNotice();
    }
    // A bar that got its texts while hidden had no width of its own to measure them against yet.
    if (event->type() == QEvent::Show)
        QTimer::singleShot(0, this, [this] { FitWidth(); });
    return CLControlBar::event(event);
}

// Shares out the grid's width less the slack, cutting fractions off: 220 leaves 200 and gives 80,
// 80 and 40.
std::array<int, 3> CLegendeControl::ColumnWidths(int gridWidth) {
    const double room = gridWidth - kGridSlack;
    return {int(room * kColumnShares[0]), int(room * kColumnShares[1]), int(room * kColumnShares[2])};
}

// The reverse of ColumnWidths: the least grid width at which each text fits its column's share. A
// text 70 wide needs 80 with its padding; in the first column that asks for 80 / 0.4 + 20 = 220,
// in the third for 80 / 0.2 + 20 = 420. The largest demand wins, and a grid without texts gives
// 20.
int CLegendeControl::GridContentWidth() const {
    double room = 0;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        for (int column = 0; column < kColumns; ++column) {
            const QTableWidgetItem* cell = m_grid->item(row, column);
            // Cells can be missing, since this also runs while Refresh is still filling the rows.
            // A text that spans the row is left out, as it is not bound to the first column's
            // share.
            if (cell == nullptr || cell->text().isEmpty() || m_grid->columnSpan(row, column) > 1)
                continue;
            const int text = QFontMetrics(cell->font()).horizontalAdvance(cell->text()) + kCellPadding;
            room = std::max(room, text / kColumnShares[size_t(column)]);
        }
    return int(std::ceil(room)) + kGridSlack;
}

// The bar's width at which both the heading and the grid's texts show whole, with a margin on
// either side.
int CLegendeControl::ContentWidth() const {
    const int heading = QFontMetrics(m_heading->font()).horizontalAdvance(m_heading->text());
    return std::max(GridContentWidth(), heading) + 2 * kMargin;
}

void CLegendeControl::FitColumns() {
    // A grid narrower than its texts (docked beside a document area that lacks room) scrolls sideways to
    // them rather than shorten them.
    const auto widths = ColumnWidths(std::max(m_grid->width(), GridContentWidth()));
    for (int column = 0; column < kColumns; ++column)
        m_grid->setColumnWidth(column, widths[size_t(column)]);
}

// Fits the columns, then the bar's own width to its texts. It changes the bar's size, so it must
// not be called from LayoutContent, which runs on each resize.
void CLegendeControl::FitWidth() {
    FitColumns();
    const int texts = ContentWidth();
    // A floating bar is only ever widened; a width the user made larger stays.
    if (IsFloating()) {
        if (width() < texts)
            resize(texts, height());
        return;
    }
    // A docked bar has a width to give or take only when it is shown in one of the frame's dock
    // areas; a hidden one is fitted after its next show event.
    auto* frame = qobject_cast<QMainWindow*>(parentWidget());
    if (frame == nullptr || frame->dockWidgetArea(this) == Qt::NoDockWidgetArea || isHidden())
        return;
    // Docked the document area comes first: the bar widens only into room the area can spare and gives
    // way where the area lacks its room; the grid scrolls instead.
    const QWidget* area = frame->centralWidget();
    // Negative when the document area has less than its room. Without a central widget nothing
    // competes, and the bar may grow to its full texts.
    const int spare = area != nullptr ? area->width() - kDocumentAreaRoom : texts;
    // Narrowed, it still shows its widest column whole, so that each text is whole once scrolled to.
    const auto columns = ColumnWidths(GridContentWidth());
    // With a grid content width of 420 the widest column is 160, so the bar keeps at least 160 +
    // 20 + 10 = 190, or kNarrowest if that is more.
    const int narrowest =
        std::max(kNarrowest, *std::max_element(columns.begin(), columns.end()) + kGridSlack + 2 * kMargin);
    // For a bar 200 wide whose texts need 300, a spare of 50 gives 250 and a spare of 150 gives
    // 300. A spare of -30 gives 170, unless the narrowest width is larger. With room to spare the
    // bar never shrinks.
    const int wanted = spare < 0 ? std::max(narrowest, width() + spare)
                                 : std::max(width(), std::min(texts, width() + spare));
    if (wanted != width())
        frame->resizeDocks({this}, {wanted}, Qt::Horizontal);
}

// Places the heading on top, the buttons at the bottom right and the grid between them. Docked at
// a height of 200 the grid runs from 20 to 163 and the buttons from 167 to 191; floating it is 24
// to 168 and 172 to 196. Both leave 4 between grid and buttons.
void CLegendeControl::LayoutContent(int width, int height) {
    // Floating the heading reaches closer to the top and the grid to the bottom; docked the caption needs
    // room.
    const int headingTop = IsFloating() ? kMargin : 1;
    const int top = headingTop + kHeadingHeight + 1;
    const int gridBottom = IsFloating() ? height - 32 : height - 37;
    const int buttonBottom = IsFloating() ? height - 4 : height - 9;
    m_heading->setGeometry(kMargin, headingTop, width - 2 * kMargin, kHeadingHeight);
    // Painting is held back until the columns fit the new width, so that the grid is not drawn
    // with the old ones in between.
    m_grid->setUpdatesEnabled(false);
    m_grid->setGeometry(kMargin, top, width - 2 * kMargin, gridBottom - top);
    FitColumns();
    m_grid->setUpdatesEnabled(true);
    // Counted from the right edge: at a width of 200 Edit starts at 135 and Refresh at 70, 5
    // apart.
    m_edit->setGeometry(width - kMargin - kButtonWidth, buttonBottom - kButtonHeight, kButtonWidth,
                        kButtonHeight);
    m_refresh->setGeometry(width - 2 * kMargin - 2 * kButtonWidth, buttonBottom - kButtonHeight, kButtonWidth,
                           kButtonHeight);
}

// Keeps the surface data by pointer without owning it. It must be set before BuildEntries, which
// passes it on to the user text lines.
CDescriptorDockLegende::CDescriptorDockLegende(const CSurfaceData* surfaceData) : m_surfaceData(surfaceData) {
    m_placement.dockBarId = SDockPlacement::kDockRight;
    // Hidden until the bar is made: whether the user left it shown is kept beside its record.
    SetVisibleFlag(false);
    BuildEntries();
    // The texts are edited on the GUI thread, where the update is published.
    Subscribe(typeid(TM_UI_HWLEGINFOUpdate), kSubscribeDirect);
}

// Null until Create has made the bar. The cast relies on Create setting a CLegendeControl as the
// frame.
CLegendeControl* CDescriptorDockLegende::GetLegend() const {
    return static_cast<CLegendeControl*>(GetFrame());
}

// Makes the lines that need no instrument: the blank one and the user's texts. For any other id it
// returns null, and BuildEntries then leaves the line out of the table.
std::unique_ptr<CLegendEntry> CDescriptorDockLegende::StandInEntry(const SLegendEntrySpec& spec) const {
    using Record = const SUserData&;
    struct UserText {
        UINT id;
        CUserTextEntry::Text text;
    };
    static const UserText kUserTexts[] = {
        {36507, [](Record r) { return r.userName; }},    {36508, [](Record r) { return r.institute; }},
        {36509, [](Record r) { return r.address1; }},    {36510, [](Record r) { return r.address2; }},
        {36511, [](Record r) { return r.comments[0]; }}, {36512, [](Record r) { return r.comments[1]; }},
        {36513, [](Record r) { return r.comments[2]; }}, {36514, [](Record r) { return r.comments[3]; }},
    };
    if (spec.id == kNoneId)
        return std::make_unique<CNoneEntry>();
    for (const UserText& line : kUserTexts)
        if (line.id == spec.id)
            return std::make_unique<CUserTextEntry>(spec.id, spec.name, spec.valueRight, m_surfaceData,
                                                    line.text);
    return nullptr;
}

// Fills the table in the order of LegendTable, asking the factory first and StandInEntry where the
// factory is absent or gives nothing.
void CDescriptorDockLegende::BuildEntries() {
    const CLegendEntryFactory* factory = CLegendEntryFactory::Get();
    try {
        const SLegendInstrument instrument =
            factory != nullptr ? factory->DescribeInstrument() : SLegendInstrument{};
        for (const SLegendEntrySpec& spec : LegendTable(instrument)) {
            std::unique_ptr<CLegendEntry> entry = factory != nullptr ? factory->CreateEntry(spec) : nullptr;
            if (entry == nullptr)
                entry = StandInEntry(spec);
            if (entry != nullptr)
                m_entries.push_back(std::move(entry));
        }
    } catch (const CLErrorPtr& error) {
        for (const auto& entry : m_entries)
            entry->SetRow(-1);
        // One failing entry empties the whole table, so the legend has either all the lines it
        // could make or none.
        m_entries.clear();
        if (error.GetMessage())
            ShowMessageBox(error->GetText().Str(), nullptr, kErrorStyle);
    }
}

bool CDescriptorDockLegende::IsLegendEnabled() {
    return CPanelModeSource::IsShown(CPanelModeSource::kHardwareStatus);
}

// Does nothing when the parent is no main window or the bar already exists, so a repeated call
// makes no second bar.
void CDescriptorDockLegende::Create(QWidget* parent) {
    auto* frame = qobject_cast<QMainWindow*>(parent);
    if (frame == nullptr || GetLegend() != nullptr)
        return;
    auto* legend = new CLegendeControl;
    // The table has to come before the selection, whose ids are looked up in it.
    legend->SetEntryTable(&m_entries);
    legend->SetSelection(m_selection);
    // The notice comes before the bar hides: a shown bar that the user hides stays hidden from now on.
    legend->SetHideNotice([this] {
        const CLegendeControl* bar = GetLegend();
        // A click on a bar in sight clears the flag. If the flag is set while the bar is out of
        // sight it stays set, and if it is clear the click sets it.
        SetVisibleFlag(IsVisible() ? bar == nullptr || !bar->isVisible() : true);
    });
    if (!legend->CreateBar(frame, m_rect)) {
        // The frame is not set yet, so GetLegend still gives null and a later Create can try
        // again.
        delete legend;
        return;
    }
    legend->setObjectName(QStringLiteral("HardwareLegend"));
    SetFrame(legend);
    frame->addDockWidget(m_placement.dockBarId == SDockPlacement::kDockLeft ? Qt::LeftDockWidgetArea
                                                                            : Qt::RightDockWidgetArea,
                         legend);
    if (m_placement.floating != 0) {
        // Only the corner is restored here; the size already came from the rectangle in CreateBar.
        legend->setFloating(true);
        legend->move(m_rect.left, m_rect.top);
    }
    // Comes after docking or floating, since the width is worked out differently for the two.
    legend->FitWidth();
    if (window_places::WasLegendShown())
        SetVisibleFlag(true);
    ApplyVisibility();
}

// Once the bar exists its lines count, as they may have changed since m_selection was last set.
SLegendSelection CDescriptorDockLegende::GetSelection() const {
    const CLegendeControl* legend = GetLegend();
    return legend != nullptr ? legend->GetSelection() : m_selection;
}

// Kept here as well, so that a selection set before Create reaches the bar when it is made.
void CDescriptorDockLegende::SetSelection(const SLegendSelection& selection) {
    m_selection = selection;
    if (CLegendeControl* legend = GetLegend())
        legend->SetSelection(m_selection);
}

// Brings the members up to date with the bar; without one they keep what was read or set before.
void CDescriptorDockLegende::TakePlacementFromBar() {
    const CLegendeControl* legend = GetLegend();
    if (legend == nullptr)
        return;
    m_placement.floating = legend->IsFloating() ? 1 : 0;
    // A docked bar's own geometry is not kept; its record gets the fixed rectangle.
    m_rect = kDockedRect;
    if (legend->IsFloating()) {
        const QRect window = legend->frameGeometry();
        // Right and bottom lie one past the last pixel, so that right less left is the width: a
        // window at 100 and 300 wide gives 400, where QRect::right() would give 399.
        m_rect = {window.left(), window.top(), window.left() + window.width(),
                  window.top() + window.height()};
    }
    m_placement.dockBarId = legend->GetDockBarId();
    m_selection = legend->GetSelection();
}

// Fields are read in the order they are written. Loading does not move an existing bar: the
// placement read is used by Create, and such a bar takes over only the selection.
void CDescriptorDockLegende::Serialize(CArchive& archive, CUISupport&) {
    TakePlacementFromBar();
    if (archive.IsStoring()) {
        // Its record has no field for it: a later start shows the bar again if it is shown now.
        if (const CLegendeControl* legend = GetLegend())
            window_places::KeepLegendShown(IsVisible() && legend->isVisible());
        archive << kVersion << m_reserved << m_placement.floating;
        WriteRect(archive, m_rect);
        archive << m_placement.dockBarId;
        m_selection.Serialize(archive);
        return;
    }
    WORD version = 0;
    archive >> version;
    // Version 0 is reported and then read as a record of the current version.
    if (version == 0) {
        ShowMessageBox(L"Assert", nullptr, 0);
        version = kVersion;
    }
    if (version > kVersion)
        ThrowLayoutFormatError(L"Ui\\DescriptorDockLegende", 136);
    archive >> m_reserved >> m_placement.floating;
    m_rect = ReadRect(archive);
    archive >> m_placement.dockBarId;
    // An older record ends before the selection, so the present one stays.
    if (version < kVersion)
        return;
    m_selection.Serialize(archive);
    if (CLegendeControl* legend = GetLegend())
        legend->SetSelection(m_selection);
}

void CDescriptorDockLegende::Show() {
    ShowWindow(IsLegendEnabled() ? kShowCommand : kHideCommand);
}

// Any command but kShowCommand hides the bar. The test is isHidden rather than isVisible, because
// a bar in a main window not yet on screen is not visible although nobody hid it.
void CDescriptorDockLegende::ShowWindow(int command) {
    CLegendeControl* legend = GetLegend();
    if (legend == nullptr)
        return;
    if (command == kShowCommand && legend->isHidden())
        legend->ShowBar(false);
    else if (command != kShowCommand && !legend->isHidden())
        legend->HideBar();
}

// Updates only the lines on display; the others fetch their values when a selection brings them
// into the grid. Other messages are ignored, as is an update before the bar exists.
void CDescriptorDockLegende::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_UI_HWLEGINFOUpdate*>(message) == nullptr)
        return;
    if (CLegendeControl* legend = GetLegend())
        for (CLegendEntry* entry : legend->GetDisplayedEntries())
            entry->Update(*legend);
}
