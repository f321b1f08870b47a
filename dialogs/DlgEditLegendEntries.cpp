/*
 * Fills two partnered lists from the caller's legend entries and lets the operator move lines
 * between them by button, double click or drop. SetEntries must come before the dialog opens,
 * because OnInitDialog builds the lists from the stored vectors. Each list item carries an index
 * into m_allEntries rather than a pointer, and EntryOf turns it back into the entry. The moves
 * change only the list items; accept alone writes flags and rows to the entries and rebuilds
 * m_shownEntries. UpdateButtons runs after each change and keeps the buttons in step with the
 * selection.
 */
#include "dialogs/DlgEditLegendEntries.h"

#include "controls/lists/MoveItemListBox.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/ItemPlacement.h"
#include "platform/DialogHook.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "workspace/core/DockLegende.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace {

// A framed colour field whose text is the colour as a decimal number, so that the dialog's record
// carries it.
class CColourSwatch : public QLabel {
public:
    using QLabel::QLabel;
    // Text that is no number reads as 0, which is black.
    COLORREF Colour() const { return COLORREF(text().toUInt()); }
    void SetColour(COLORREF colour) {
        // The text is the only store of the colour: RGB(128, 128, 128) is kept as "8421504" and
        // parsed again at each paint.
        setText(QString::number(colour));
        update();
    }

protected:
    // Replaces the label's own painting, so the number in the text never appears on screen. The
    // frame is drawn one pixel smaller because drawRect otherwise puts its right and bottom edges
    // outside the widget.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(Colour()));
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The cast is unchecked: the id must be that of one of the two swatches, and the constructor must
// already have placed it.
CColourSwatch& Swatch(const QWidget& dialog, UINT id) {
    return *static_cast<CColourSwatch*>(GetDlgItem(dialog, id));
}

} // namespace

using item_placement::Place;

CDlgEditLegendEntries::CDlgEditLegendEntries(QWidget* parent) : CBaseDialog(kId, parent) {
    setWindowTitle(QStringLiteral("Edit legend entries"));
    SetDialogName(L"Dialog_Edit_Legend_Entries");
    setFixedSize(470, 400);
    Place<QLabel>(*this, 2061, {15, 12, 180, 18}, QStringLiteral("Available entries :"));
    Place<QLabel>(*this, 2062, {270, 12, 180, 18}, QStringLiteral("Show these entries :"));
    m_available = Place<CLMoveItemListBox>(*this, kAvailable, {15, 32, 180, 240});
    m_shown = Place<CLMoveItemListBox>(*this, kShown, {270, 32, 185, 240});
    for (CLMoveItemListBox* list : {m_available, m_shown}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->SetPartner(list == m_available ? m_shown : m_available);
        list->SetPartnerDropAllowed(true);
        // Any change of selection in either list refreshes the buttons, also one made by the code
        // itself. UpdateButtons therefore runs in the middle of the moves below and has to cope
        // with half-finished lists.
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    }
    // This list is kept sorted by ReturnToAvailable, so dragging lines into another order within
    // it is not allowed.
    m_available->SetReorderAllowed(false);
    m_shown->setUniformItemSizes(true);
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { ShowSelected(); });
    connect(m_shown, &QListWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });
    const auto button = [this](UINT id, QRect geometry, const QString& text, auto action) {
        connect(Place<QPushButton>(*this, id, geometry, text), &QPushButton::clicked, this, action);
    };
    button(kShow, {205, 90, 55, 26}, QStringLiteral("-->"), [this] { ShowSelected(); });
    button(kRemove, {205, 122, 55, 26}, QStringLiteral("<--"), [this] { RemoveSelected(); });
    button(kUp, {205, 180, 55, 26}, QStringLiteral("Up"), [this] { MoveUp(); });
    button(kDown, {205, 212, 55, 26}, QStringLiteral("Down"), [this] { MoveDown(); });
    Place<QGroupBox>(*this, 2063, {15, 282, 215, 60}, QStringLiteral("Color of the Grid"));
    Place<CColourSwatch>(*this, kGridSwatch, {28, 304, 100, 26})->SetColour(RGB(128, 128, 128));
    button(kEditGrid, {140, 304, 80, 26}, QStringLiteral("Edit"), [this] { EditColour(kGridSwatch); });
    Place<QGroupBox>(*this, 2064, {240, 282, 215, 60}, QStringLiteral("Background color"));
    Place<CColourSwatch>(*this, kBackgroundSwatch, {253, 304, 100, 26})->SetColour(RGB(255, 255, 255));
    button(kEditBackground, {365, 304, 80, 26}, QStringLiteral("Edit"),
           [this] { EditColour(kBackgroundSwatch); });
    button(IDOK, {270, 358, 90, 28}, QStringLiteral("OK"), [this] { accept(); });
    button(IDCANCEL, {365, 358, 90, 28}, QStringLiteral("Cancel"), [this] { reject(); });
}

// Only the pointers are kept, so the entries must outlive the dialog's use of them. The index of
// an entry is its position in m_allEntries; the vector must not be changed while the lists are
// filled, or their items would point to other entries.
void CDlgEditLegendEntries::SetEntries(std::vector<CLegendEntry*> allEntries,
                                       std::vector<CLegendEntry*> shownEntries) {
    m_allEntries = std::move(allEntries);
    m_shownEntries = std::move(shownEntries);
    // A shown line the table lacks still gets its index.
    for (CLegendEntry* entry : m_shownEntries)
        if (std::find(m_allEntries.begin(), m_allEntries.end(), entry) == m_allEntries.end())
            m_allEntries.push_back(entry);
}

COLORREF CDlgEditLegendEntries::GetGridColor() const {
    return Swatch(*this, kGridSwatch).Colour();
}
COLORREF CDlgEditLegendEntries::GetBackgroundColor() const {
    return Swatch(*this, kBackgroundSwatch).Colour();
}
void CDlgEditLegendEntries::SetGridColor(COLORREF colour) {
    Swatch(*this, kGridSwatch).SetColour(colour);
}
void CDlgEditLegendEntries::SetBackgroundColor(COLORREF colour) {
    Swatch(*this, kBackgroundSwatch).SetColour(colour);
}

// Both lists are emptied first, so opening the dialog again starts from the stored vectors.
// Entries that are not unique go into the available list whatever their flag says, because accept
// marks them unavailable once they are shown.
bool CDlgEditLegendEntries::OnInitDialog() {
    CBaseDialog::OnInitDialog();
    m_available->clear();
    m_shown->clear();
    for (CLegendEntry* entry : m_allEntries)
        if (entry->IsAvailable() || !entry->IsUnique())
            ReturnToAvailable(entry);
    // Each insertion leaves its item selected, so the selection built up while filling is cleared
    // before the first line is chosen.
    m_available->clearSelection();
    if (m_available->count() > 0)
        m_available->item(0)->setSelected(true);
    for (CLegendEntry* entry : m_shownEntries)
        InsertShown(-1, entry);
    m_shown->clearSelection();
    UpdateButtons();
    // Only whole rows count: a viewport 236 pixels high gives 236 / 16 = 14. The value is taken
    // once here and handed out by GetVisibleRows.
    m_visibleRows = m_shown->viewport()->height() / kRowHeight;
    for (const auto& [id, key] : std::initializer_list<std::pair<UINT, const wchar_t*>>{
             {2061, L"__Static_Text_Available"},
             {2062, L"__Static_Text_Show"},
             {2063, L"__Static_Text_Grid_Color"},
             {2064, L"__Static_Text_Background_Color"},
             {kEditGrid, L"__Button_Text_Grid_Color"},
             {kEditBackground, L"__Button_Text_Background_Color"},
             {kUp, L"__Button_Text_Move_Up"},
             {kDown, L"__Button_Text_Move_Down"},
             {IDOK, L"__Button_Text_OK"},
             {IDCANCEL, L"__Button_Text_Cancel"}}) {
        // A text found under the key replaces the built-in caption; an empty one leaves the
        // English caption from the constructor in place.
        const CString text = GetHelpText(key);
        if (text.IsEmpty())
            continue;
        // The items are of different classes, and a group box takes its caption through setTitle
        // instead of setText, hence the casts.
        QWidget* item = GetDlgItem(*this, id);
        if (auto* box = qobject_cast<QGroupBox*>(item))
            box->setTitle(QString::fromStdWString(text.Str()));
        else if (auto* label = qobject_cast<QLabel*>(item))
            label->setText(QString::fromStdWString(text.Str()));
        else if (auto* push = qobject_cast<QPushButton*>(item))
            push->setText(QString::fromStdWString(text.Str()));
    }
    return true;
}

// Returns null for an index outside m_allEntries, which is also what an entry missing from that
// vector would get, since the search then yields its size.
CLegendEntry* CDlgEditLegendEntries::EntryOf(const CLMoveItemListBox& list, int row) const {
    const DWORD index = list.GetItemData(row);
    return index < m_allEntries.size() ? m_allEntries[index] : nullptr;
}

void CDlgEditLegendEntries::InsertShown(int row, CLegendEntry* entry) {
    const auto index =
        DWORD(std::find(m_allEntries.begin(), m_allEntries.end(), entry) - m_allEntries.begin());
    auto* item = new QListWidgetItem(QString::fromStdWString(entry->GetName().Str()));
    item->setData(Qt::UserRole, QVariant::fromValue(index));
    // The fixed height makes the division by kRowHeight in OnInitDialog match the rows really
    // drawn.
    item->setSizeHint(QSize(-1, kRowHeight));
    // A negative row or one past the end appends. The new item is left selected, so callers clear
    // the old selection first if only the new lines are to be marked.
    m_shown->insertItem(row < 0 || row > m_shown->count() ? m_shown->count() : row, item);
    item->setSelected(true);
}

void CDlgEditLegendEntries::ReturnToAvailable(CLegendEntry* entry) {
    const auto index =
        DWORD(std::find(m_allEntries.begin(), m_allEntries.end(), entry) - m_allEntries.begin());
    const QString name = QString::fromStdWString(entry->GetName().Str());
    // Finds the place by a linear search that ignores case and goes past equal names. With "Date"
    // and "Scale" in the list, "lens" lands at row 1, between them. The search relies on the list
    // being sorted already, which holds as long as items enter it only through here.
    int row = 0;
    while (row < m_available->count() &&
           QString::compare(m_available->item(row)->text(), name, Qt::CaseInsensitive) <= 0)
        ++row;
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, QVariant::fromValue(index));
    m_available->insertItem(row, item);
    item->setSelected(true);
}

// The rows come in ascending order. Callers rely on that when they walk them backwards and when
// they take front() as the topmost row.
std::vector<int> CDlgEditLegendEntries::SelectedRows(const CLMoveItemListBox& list) {
    std::vector<int> rows;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

void CDlgEditLegendEntries::ShowSelected() {
    ShowSelectedAt(-1);
}

// Serves the button and the double click with -1, and a drop with the row it fell on. The selected
// rows are copied up front because removing items alters the live selection during the loop.
void CDlgEditLegendEntries::ShowSelectedAt(int row) {
    const std::vector<int> rows = SelectedRows(*m_available);
    if (rows.empty())
        return;
    m_shown->clearSelection();
    // The insertion row stays fixed for the whole loop. With available rows 1 and 3 dropped at 2,
    // row 3 goes in at 2 first, then row 1 at 2 pushes it to 3, so they end up as 1, 3.
    const int at = row < 0 || row > m_shown->count() ? m_shown->count() : row;
    // From the last to the first, each inserted at the same place: they keep their order.
    for (auto selected = rows.rbegin(); selected != rows.rend(); ++selected) {
        CLegendEntry* entry = EntryOf(*m_available, *selected);
        InsertShown(at, entry);
        // A unique line leaves this list, while one that is not unique stays and can be shown
        // again. Going from the last row upwards keeps the remaining row numbers valid after each
        // removal. takeItem hands the item to the caller, so it must be deleted here.
        if (entry->IsUnique())
            delete m_available->takeItem(*selected);
    }
    m_available->clearSelection();
    // The selection moves to the line that took the place of the topmost one moved, or to the new
    // last line: after row 4 of 5 has gone, min(4, 3) selects row 3.
    if (const int count = m_available->count(); count > 0)
        m_available->item(std::min(rows.front(), count - 1))->setSelected(true);
    UpdateButtons();
}

void CDlgEditLegendEntries::RemoveSelected() {
    const std::vector<int> rows = SelectedRows(*m_shown);
    if (rows.empty())
        return;
    m_available->clearSelection();
    bool returned = false;
    // Backwards again, so that removing a row does not shift those still to be handled. The entry
    // is looked up before its item is deleted, because the index is stored in the item.
    for (auto selected = rows.rbegin(); selected != rows.rend(); ++selected) {
        CLegendEntry* entry = EntryOf(*m_shown, *selected);
        delete m_shown->takeItem(*selected);
        // A line that is not unique never left the available list, so its shown copy is simply
        // dropped; putting it back would list it twice.
        if (entry && entry->IsUnique()) {
            ReturnToAvailable(entry);
            returned = true;
        }
    }
    // If no line came back, nothing was selected by ReturnToAvailable, so the first line is chosen
    // to keep the Show button usable.
    if (!returned && m_available->count() > 0)
        m_available->item(0)->setSelected(true);
    m_shown->clearSelection();
    if (const int count = m_shown->count(); count > 0)
        m_shown->item(std::min(rows.front(), count - 1))->setSelected(true);
    UpdateButtons();
}

void CDlgEditLegendEntries::MoveUp() {
    // The list moves its own items. The selection may stay the same while its position changes, so
    // the buttons are refreshed explicitly: a block that has reached the top must disable Up.
    m_shown->MoveSelectionUp();
    UpdateButtons();
}

void CDlgEditLegendEntries::MoveDown() {
    m_shown->MoveSelectionDown();
    UpdateButtons();
}

void CDlgEditLegendEntries::EditColour(UINT swatch) {
    COLORREF colour = RGB(0, 0, 0);
    // The swatch changes only when the chooser is confirmed.
    if (platform::ChooseColour(colour, platform::HandleOf(this)))
        Swatch(*this, swatch).SetColour(colour);
}

void CDlgEditLegendEntries::UpdateButtons() {
    // Selecting a line below would emit itemSelectionChanged and call this method again from
    // within itself; the blocker prevents that. Only the available list needs it, since the shown
    // list's selection is not changed here.
    const QSignalBlocker blockAvailable(m_available);
    if (SelectedRows(*m_available).empty() && m_available->count() > 0)
        m_available->item(0)->setSelected(true);
    const std::vector<int> shown = SelectedRows(*m_shown);
    // Up and Down work on one unbroken block only: rows 2 and 3 can be moved together, rows 1 and
    // 3 cannot. A block at the top disables Up, one at the bottom disables Down.
    const bool block = !shown.empty() && m_shown->IsSelectionContiguous();
    GetDlgItem(*this, kShow)->setEnabled(!SelectedRows(*m_available).empty());
    GetDlgItem(*this, kRemove)->setEnabled(!shown.empty());
    GetDlgItem(*this, kUp)->setEnabled(block && !m_shown->IsFirstSelected());
    GetDlgItem(*this, kDown)->setEnabled(block && !m_shown->IsLastSelected());
    if (!shown.empty())
        m_shown->scrollToItem(m_shown->item(shown.front()));
}

bool CDlgEditLegendEntries::WindowMessage(CWindowMessageEvent& message) {
    if (message.Message() == WM_NOTIFY && message.LParam() != 0) {
        // For this notification code idFrom tells which list the lines were dragged from. Lines
        // from the available list go in at the drop row; for lines dragged back the drop position
        // is ignored, because the sorted list decides their place.
        const auto& header = *reinterpret_cast<const NMHDR*>(message.LParam());
        if (header.code == CLMoveItemListBox::kDroppedOnPartner) {
            if (header.idFrom == kAvailable)
                ShowSelectedAt(m_shown->GetDropIndex());
            else if (header.idFrom == kShown)
                RemoveSelected();
            // A drop notification ends here, whichever control sent it; everything else goes on to
            // the base class.
            return true;
        }
    }
    return CBaseDialog::WindowMessage(message);
}

void CDlgEditLegendEntries::accept() {
    // The available list must be handled before the shown one. An entry that is not unique can
    // stand in both, and the second loop then overrides the flag and the row set here, so it ends
    // up marked as shown.
    for (int row = 0; row < m_available->count(); ++row)
        if (CLegendEntry* entry = EntryOf(*m_available, row)) {
            entry->SetAvailable(true);
            entry->SetRow(-1);
        }
    m_shownEntries.clear();
    for (int row = 0; row < m_shown->count(); ++row)
        if (CLegendEntry* entry = EntryOf(*m_shown, row)) {
            entry->SetAvailable(false);
            // Rows in the legend count from 1, so list row 0 becomes row 1. An entry shown twice,
            // at list rows 1 and 4, stands twice in m_shownEntries but keeps only the later row,
            // 5.
            entry->SetRow(row + 1);
            m_shownEntries.push_back(entry);
        }
    CBaseDialog::accept();
}
