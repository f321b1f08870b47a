/*
 * Shows the actions of an experiment's action table as rows and writes edits back to it. A change
 * of the own subject or a new connection leads to Refresh, which reads the two parameters, looks
 * the table up by its id, copies its actions into m_actions and has Fill rebuild the rows. A row
 * number is thus also the index into m_actions and into the table, and renaming and deleting rely
 * on this. An edit changes the list, then the table, and is announced through the description
 * parameter. Visibility follows the show parameter: hiding only writes the flag, and Refresh
 * applies it.
 */
#include "Applications/framework/EventListDialogDlg.h"

#include "controls/PressBtnCtrl.h"
#include "controls/lists/ListControl.h"
#include "foundation/gui/ControlId.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// The format must suit the type of the value, as snprintf does not check it. The text is cut at 63
// characters. With "%5.2f", 3.14159 becomes " 3.14", padded to five characters.
std::wstring Formatted(const char* format, auto value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return CString(text).GetString();
}

std::wstring Text(const KetraVessamo::CVeskString& name) {
    return CString::FromUtf16(name.View()).GetString();
}

} // namespace

CEventListDialogDlg::CEventListDialogDlg(QWidget* parent)
    : CApp_Dialog(kTemplateId),
      m_descriptionId(GetOwnSubject().AddParamTyped(L"ExperimentActionDescription", SDescription{})),
      m_showId(GetOwnSubject().AddParamTyped(L"ShowDialog", true)) {
    // Setting a parent makes a widget a child inside it unless window flags are passed along;
    // Qt::Dialog keeps this one a window of its own above the parent.
    setParent(parent, windowFlags() | Qt::Dialog);
    setWindowTitle(QStringLiteral("Event Monitor"));
    resize(360, 300);
    const QImage icon = LoadBitmapResource(WORD(kIconId));
    if (!icon.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    // Only marks the place of the list, which OnInitDialog creates with this label's geometry.
    auto* placeholder = new QLabel(this);
    SetDlgCtrlID(*placeholder, kPlaceholderId);
    placeholder->setGeometry(10, 10, 340, 230);
    auto* remove = new QPushButton(QStringLiteral("&Delete Selection"), this);
    SetDlgCtrlID(*remove, kDeleteId);
    remove->setGeometry(10, 255, 130, 28);
    QObject::connect(remove, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetDlgCtrlID(*ok, kOkId);
    ok->setGeometry(270, 255, 80, 28);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { Hide(); });
}

CEventListDialogDlg::~CEventListDialogDlg() = default;

// An id of 0 leaves that parameter unconnected, so the dialog keeps its own value for it: an empty
// description, or shown.
void CEventListDialogDlg::Connect(uint32_t parentDescriptionId, uint32_t parentShowId) {
    if (parentDescriptionId != 0)
        ConnectSubjectID(parentDescriptionId, m_descriptionId);
    if (parentShowId != 0)
        ConnectSubjectID(parentShowId, m_showId);
}

bool CEventListDialogDlg::OnInitDialog() {
    const bool result = CApp_Dialog::OnInitDialog();
    // The list is made once; a further call only fills it again. Actions that Refresh copied
    // before the list existed appear through the Fill below.
    if (!m_list) {
        QWidget* placeholder = GetDlgItem(*this, kPlaceholderId);
        m_list = new CLListControl(this);
        SetDlgCtrlID(*m_list, kListId);
        m_list->setGeometry(placeholder ? placeholder->geometry() : QRect(10, 10, 340, 230));
        m_list->AddColumns({L"Name", L"Time", L"Type"});
        m_list->SetEditOptions(CLListControl::kEditCells);
        // Lets eventFilter see the list's key presses before the list does.
        m_list->installEventFilter(this);
        m_list->show();
    }
    Fill();
    return result;
}

void CEventListDialogDlg::OnOwnSubjectChanged() {
    CApp_Dialog::OnOwnSubjectChanged();
    Refresh();
}

void CEventListDialogDlg::OnConnected() {
    CApp_Dialog::OnConnected();
    // Has to come before Refresh, which reads the values from the own subject.
    SynchronizeConnectors({});
    Refresh();
}

void CEventListDialogDlg::Refresh() {
    GetOwnSubject().GetValue(m_descriptionId, m_description);
    CApp_ExperimentActionManager* manager = CApp_ExperimentActionManager::GetInstance();
    // Id 0 stands for no table, and without a manager there is none either; both give null.
    m_table = m_description.id != 0 && manager ? manager->GetObject(m_description.id) : nullptr;
    bool shown = true;
    GetOwnSubject().GetValue(m_showId, shown);
    setVisible(shown);
    if (m_table) {
        // The table appends to the vector, so the old copy is dropped first; otherwise each
        // refresh would add the actions again.
        m_actions.clear();
        m_table->AppendAllTo(m_actions);
        if (m_list)
            Fill();
    }
}

void CEventListDialogDlg::Fill() {
    if (!m_list)
        return;
    m_list->setRowCount(0);
    const QImage strip = LoadBitmapResource(WORD(kImageListId));
    // Every row gets the same picture, the first 16 by 16 pixels of the strip; without the bitmap
    // the icon stays empty.
    const QIcon image = strip.isNull() ? QIcon() : QIcon(QPixmap::fromImage(strip.copy(0, 0, 16, 16)));
    for (const CApp_ExperimentAction& action : m_actions) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        m_list->SetItemText(row, 0, Text(action.m_name));
        m_list->SetItemText(row, 1, Formatted("%5.2f", action.m_time));
        m_list->SetItemText(row, 2, Formatted("%d", action.m_type));
        if (QTableWidgetItem* item = m_list->item(row, 0))
            item->setIcon(image);
    }
}

void CEventListDialogDlg::Hide() {
    // The window is not hidden here. Refresh does that when it reads the flag, so a connected
    // parameter and the window agree.
    CLSubjectOwner::GetFullAccess()->SetValue(m_showId, false);
}

void CEventListDialogDlg::closeEvent(QCloseEvent* event) {
    // An accepted close event would let Qt hide the window itself, past the show parameter.
    event->ignore();
    Hide();
}

void CEventListDialogDlg::AnnounceTableChange() {
    ++m_description.stamp;
    CLSubjectOwner::GetFullAccess()->SetValue(m_descriptionId, m_description);
}

// A null text is what a cancelled label edit delivers, and it changes nothing. A row beyond the
// copied actions changes only the text in the list.
void CEventListDialogDlg::Rename(int32_t row, const wchar_t* text) {
    if (!m_list || row < 0 || !text)
        return;
    m_list->SetItemText(row, 0, text);
    if (row >= int32_t(m_actions.size()) || !CApp_ExperimentActionTable::IsValid(m_table))
        return;
    // The whole action is read and put back with just the name exchanged, so its time, type and
    // other data survive.
    CApp_ExperimentAction action;
    m_table->Get(action, row);
    action.m_name = KetraVessamo::CVeskString(CString(text).ToUtf16());
    m_table->Replace(action, row);
    AnnounceTableChange();
}

void CEventListDialogDlg::DeleteSelected() {
    if (!m_list)
        return;
    // The set orders the row numbers and drops duplicates, which the removal below needs.
    std::set<int32_t> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.insert(index.row());
    if (rows.empty())
        return;
    // From the last row to the first, because a removal shifts the rows behind it. With rows 1 and
    // 3 selected, 3 goes first and 1 still names the right action; the other way round, the old
    // row 3 would have become 2.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        m_list->removeRow(*row);
        if (CApp_ExperimentActionTable::IsValid(m_table)) {
            m_table->RemoveAt(*row);
            AnnounceTableChange();
        }
    }
}

bool CEventListDialogDlg::WindowMessage(CWindowMessageEvent& message) {
    if (message.Message() == WM_NOTIFY) {
        const NMHDR& header = *ParamPointer<NMHDR>(message.LParam());
        // The code is tested before the parameter is read as the larger NMLVDISPINFOW, which
        // begins with the same header.
        if (header.code == LVN_ENDLABELEDITW && m_list && header.hwndFrom == m_list.data()) {
            // Only the name column names the event.
            const auto& info = *ParamPointer<NMLVDISPINFOW>(message.LParam());
            if (info.item.iSubItem == 0)
                Rename(info.item.iItem, info.item.pszText);
            // In the Win32 convention 0 tells the list not to take over the edited text; Rename
            // has already set it.
            message.SetResult(0);
            return true;
        }
    }
    return CApp_Dialog::WindowMessage(message);
}

bool CEventListDialogDlg::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested before the cast, since only a key event may be read as QKeyEvent.
    // Returning true keeps the key from the list.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        return true;
    }
    return CApp_Dialog::eventFilter(watched, event);
}
