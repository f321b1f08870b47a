/*
 * Edits three masks of the scanner through one check list, with three radio buttons choosing which
 * mask is shown. A radio click rebuilds the list from its mask; a changed check mark selects its
 * row, and the selected row is sent as a command. The page does not write to a mask itself. When a
 * mask message arrives, the marks are read again with the list's signals blocked, so that an
 * update from the mask does not go out again as a command.
 */
#include "proppages/PropFilterSettings.h"

#include "automation/ModelApplication.h"
#include "commands/cmd/SettingsMaskCommands.h"
#include "commands/core/CommandLogic.h"
#include "dialogs/DialogWindow.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace {

// The position in this array is the index used throughout: the button texts, MaskOf and the choice
// of command in ApplyCheckToMask follow the same order.
constexpr UINT kRadioIds[] = {CPropFilterSettings::kApplyId, CPropFilterSettings::kDoubleClickId,
                              CPropFilterSettings::kTimeLapseId};

QRadioButton* Radio(const QWidget& page, int index) {
    return qobject_cast<QRadioButton*>(GetDlgItem(page, kRadioIds[index]));
}

} // namespace

CPropFilterSettings::CPropFilterSettings() {
    setWindowTitle(QStringLiteral("Instr. Parameter Settings"));
    Subscribe(typeid(TM_HW_IPSExecutionMask), kSubscribeDecoupled);
    auto* layout = new QGridLayout(this);
    m_list = new QListWidget(this);
    SetDlgCtrlID(*m_list, kListId);
    m_list->setSortingEnabled(true);
    m_list->setMinimumWidth(220);
    layout->addWidget(m_list, 0, 0, 5, 1);
    auto* title = new QLabel(QStringLiteral("Choose Settings:"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(title, 0, 1);
    const char* texts[] = {"IPS-Apply", "IPS-DoubleClick", "IPS-TimeLapse"};
    for (int index = 0; index < 3; ++index) {
        auto* radio = new QRadioButton(QString::fromUtf8(texts[index]), this);
        // With auto exclusion off, the click handler keeps the choice single. Clicking the button
        // already checked would uncheck it, and the loop checks it again, so one stays chosen.
        radio->setAutoExclusive(false);
        SetDlgCtrlID(*radio, kRadioIds[index]);
        layout->addWidget(radio, index + 1, 1);
        connect(radio, &QRadioButton::clicked, this, [this, index] {
            for (int other = 0; other < 3; ++other)
                Radio(*this, other)->setChecked(other == index);
            FillSettingsList(index);
        });
    }
    layout->setRowStretch(4, 1);
    // Checked in code, which does not emit clicked, so the first fill is made explicitly at the
    // end of the constructor.
    Radio(*this, 0)->setChecked(true);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { ApplyCheckToMask(); });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { OnCheckChanged(item); });
    FillSettingsList(0);
}

CPropFilterSettings::~CPropFilterSettings() {
    Unsubscribe(typeid(TM_HW_IPSExecutionMask));
}

// The result points into the scanner; callers fetch it for each use and do not keep it.
CInstrumentSettingsMask* CPropFilterSettings::MaskOf(int index) {
    const CModelApplication* app = CModelApplication::GetInstance();
    CModelScanner* scanner = app != nullptr ? app->GetScanner() : nullptr;
    if (scanner == nullptr)
        return nullptr;
    switch (index) {
    case 0:
        return &scanner->GetApplySetting();
    case 1:
        return &scanner->GetCurrentSetting();
    case 2:
        return &scanner->GetTimeLapseSetting();
    default:
        return nullptr;
    }
}

int CPropFilterSettings::ShownMask() const {
    for (int index = 0; index < 3; ++index)
        if (Radio(*this, index)->isChecked())
            return index;
    return -1;
}

// Without a mask the rows stay as they were, since the return comes before the clearing.
void CPropFilterSettings::FillSettingsList(int index) {
    const CInstrumentSettingsMask* mask = MaskOf(index);
    if (mask == nullptr)
        return;
    // Clearing and filling would otherwise emit selection and item changes, and those are
    // connected to sending commands.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const CInstrumentSettingMaskRecord& record : mask->GetGroupsInContext(kOfferedFlag)) {
        auto* item = new QListWidgetItem(QString::fromStdWString(record.GetName().Str()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The group id travels with the row because sorting moves rows away from the order of the
        // records; ApplyCheckToMask reads it back as the same type.
        item->setData(Qt::UserRole, QVariant::fromValue(uint32_t(record.GetId())));
        item->setCheckState(record.IsIncluded() ? Qt::Checked : Qt::Unchecked);
        m_list->addItem(item);
    }
}

// Changes marks in place, found by name, so the rows, the selection and the scroll position
// survive. Groups that have no row yet get none here; FillSettingsList adds them.
void CPropFilterSettings::RefreshChecks(int index) {
    const CInstrumentSettingsMask* mask = MaskOf(index);
    if (mask == nullptr)
        return;
    const QSignalBlocker quiet(m_list);
    for (const CInstrumentSettingMaskRecord& record : mask->GetGroupsInContext(kOfferedFlag))
        for (QListWidgetItem* item :
             m_list->findItems(QString::fromStdWString(record.GetName().Str()), Qt::MatchExactly))
            item->setCheckState(record.IsIncluded() ? Qt::Checked : Qt::Unchecked);
}

// Selecting the row already leads to ApplyCheckToMask through the selection signal, so the direct
// call is kept for a row that is current and selected, where no such signal comes. Doing both
// would send the command twice.
void CPropFilterSettings::OnCheckChanged(QListWidgetItem* item) {
    // A check mark counts as a choice of its row: the row is selected, and the selected row applied.
    if (m_list->currentItem() != item || !item->isSelected())
        m_list->setCurrentItem(item);
    else
        ApplyCheckToMask();
}

// Sends the mark of the selected row for the shown mask. It also runs when a row is merely
// selected, and then sends the mark as it stands.
void CPropFilterSettings::ApplyCheckToMask() {
    const int index = ShownMask();
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (index < 0 || selected.isEmpty())
        return;
    const QListWidgetItem* item = selected.front();
    const DWORD group = item->data(Qt::UserRole).value<uint32_t>();
    const BYTE enable = item->checkState() == Qt::Checked ? 1 : 0;
    CCommand* command = nullptr;
    if (index == 0)
        command = new CCmdSetInstrumentSettingsMaskApply(group, enable);
    else if (index == 1)
        command = new CCmdSetInstrumentSettingsMaskIPS(group, enable);
    else
        command = new CCmdSetInstrumentSettingsMaskTimeLapse(group, enable);
    CCommandLogic* logic = GetCommandLogic();
    // ExecuteAndRelease takes care of the command's release; without command logic nobody else
    // would, so it is released here.
    if (logic == nullptr) {
        ReleaseCommand(command);
        return;
    }
    CDialogWindow::Guarded([logic, command] { logic->ExecuteAndRelease(command); });
}

void CPropFilterSettings::OnCommand(UINT id) {
    if (id != kClearAllId && id != kSetAllId)
        return;
    // Without the block each row would pass through OnCheckChanged and send its own command.
    const QSignalBlocker quiet(m_list);
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(id == kSetAllId ? Qt::Checked : Qt::Unchecked);
}

void CPropFilterSettings::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_HW_IPSExecutionMask*>(message) == nullptr)
        return;
    // Just the shown mask is read again; the others are read afresh when their radio button is
    // clicked.
    if (const int index = ShownMask(); index >= 0)
        RefreshChecks(index);
}
