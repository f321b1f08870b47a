/*
 * Edits a vector of entries through a check list that holds one row per entry. DoModal makes the
 * controls on its first run, refills the list on every run and then waits in RunDialog. A toggled
 * row comes back as a window message through event(), and the handlers write straight into the
 * entries, so a run that does not end with IDOK puts back the copy taken before it. Rows and
 * entries are matched by their text.
 */
#include "Applications/quantification/gui/App_QuantTableSettingsDlg.h"

#include "Applications/framework/App_FormTemplates.h"
#include "controls/lists/ColorCheckListBox.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "foundation/gui/WindowMessage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using AppFormTemplates::Add;

CApp_QuantTableSettingsDlg::CApp_QuantTableSettingsDlg(QWidget* parent) : QDialog(parent) {}

void CApp_QuantTableSettingsDlg::BuildItems() {
    // The list is made last and doubles as the mark that all controls exist, so a second DoModal
    // reuses them.
    if (m_list)
        return;
    setWindowTitle(QStringLiteral("Table Settings"));
    setModal(true);
    const RECT size = AppFormTemplates::FromDialogUnits(0, 0, 186, 222);
    setFixedSize(size.right, size.bottom);
    Add<QGroupBox>(*this, 0, 7, 7, 172, 184)->setTitle(QStringLiteral("Select Table Entries"));
    Add<QLabel>(*this, kPlaceholderId, 14, 19, 158, 148);
    auto* checkAll = Add<QPushButton>(*this, kCheckAllId, 14, 171, 50, 14, L"Check all");
    auto* uncheckAll = Add<QPushButton>(*this, kUncheckAllId, 122, 171, 50, 14, L"Uncheck all");
    auto* ok = Add<QPushButton>(*this, IDOK, 7, 201, 50, 14, L"OK");
    auto* cancel = Add<QPushButton>(*this, IDCANCEL, 129, 201, 50, 14, L"Cancel");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { done(IDOK); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    QObject::connect(checkAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    QObject::connect(uncheckAll, &QPushButton::clicked, this, [this] { CheckAll(false); });
    m_list = new CLColorCheckListBox(true, this);
    // event() recognises the list's notifications by this id.
    SetDlgCtrlID(*m_list, kListId);
}

// Needs BuildItems first. The hidden placeholder lends its geometry, in pixels, to the list, which
// has no place of its own until then.
void CApp_QuantTableSettingsDlg::OnInitDialog() {
    QWidget* placeholder = GetDlgItem(*this, kPlaceholderId);
    placeholder->hide();
    m_list->setGeometry(placeholder->geometry());
    m_list->show();
    FillList();
}

int CApp_QuantTableSettingsDlg::DoModal() {
    BuildItems();
    OnInitDialog();
    // Taken before the dialog runs, because the handlers change m_entries at once and not on OK.
    const std::vector<SQuantSelection> shown = m_entries;
    const int result = RunDialog(*this, kTemplateId);
    if (result != IDOK)
        m_entries = shown;
    return result;
}

void CApp_QuantTableSettingsDlg::FillList() {
    m_list->clear();
    // Starts true so that entries ahead of the first header show their own flag. Below an
    // unselected header a selected member is shown unchecked; only the row is affected here, not
    // the entry.
    bool headerSelected = true;
    for (const SQuantSelection& entry : m_entries) {
        const int row = m_list->AddString(entry.name.GetString());
        if (entry.groupHeader) {
            headerSelected = entry.selected;
            m_list->SetItemColor(row, kHeaderColour);
            m_list->ShowItemCheck(row, true);
        }
        m_list->SetCheck(row, entry.selected && headerSelected);
    }
}

void CApp_QuantTableSettingsDlg::CheckAll(bool checked) {
    for (SQuantSelection& entry : m_entries)
        entry.selected = checked;
    for (int row = 0; row < m_list->count(); ++row)
        m_list->SetCheck(row, checked);
}

int CApp_QuantTableSettingsDlg::FindRow(const CString& name) const {
    const QString text = QString::fromStdWString(name.GetString());
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->text() == text)
            return row;
    return -1;
}

void CApp_QuantTableSettingsDlg::OnCheckChange() {
    const QListWidgetItem* current = m_list->currentItem();
    if (!current)
        return;
    const CString text(current->text().toStdWString().c_str());
    for (SQuantSelection& entry : m_entries) {
        const int row = FindRow(entry.name);
        // A toggled header decides for its members, so their rows are overwritten by
        // SynchronizeGroups instead of being read. For a toggled member the loop runs through and
        // reads every row back.
        if (entry.name == text && entry.groupHeader) {
            entry.selected = m_list->GetCheck(row);
            SynchronizeGroups();
            return;
        }
        entry.selected = m_list->GetCheck(row);
    }
}

void CApp_QuantTableSettingsDlg::SynchronizeGroups() {
    bool headerSelected = false;
    for (SQuantSelection& entry : m_entries) {
        if (entry.groupHeader) {
            headerSelected = entry.selected;
            continue;
        }
        entry.selected = headerSelected;
        m_list->SetCheck(FindRow(entry.name), headerSelected);
    }
}

bool CApp_QuantTableSettingsDlg::event(QEvent* event) {
    // The cast below is valid only for this event type; every other event must reach QDialog.
    if (event->type() != CWindowMessageEvent::EventType())
        return QDialog::event(event);
    const auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_COMMAND) {
        const UINT id = LOWORD(DWORD(message.WParam()));
        const UINT code = HIWORD(DWORD(message.WParam()));
        if (id == kListId && code == CLColorCheckListBox::kCheckChange)
            OnCheckChange();
    }
    return true;
}
