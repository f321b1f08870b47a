/*
 * Shows a list of names held by a subject parameter and changes it on two button presses. A press
 * reads the whole list from the form's own subject, alters that copy, writes it back and refills
 * the box, so the subject holds the data and the box is just a view. Connect ties the own
 * parameters to the parent's, and UpdateControls must run before the element group can be used.
 */
#include "Applications/framework/App_FormView_NameList.h"

#include "Applications/framework/App_FormTemplates.h"
#include "foundation/LSubject.h"
#include "foundation/gui/ControlId.h"

#include <QListWidget>

namespace T = AppFormTemplates;

CApp_FormView_NameList::CApp_FormView_NameList(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(T::kNameList, helpTipMap) {
    SIZE size{0, 0};
    T::Build(T::kNameList, *ItemWindow(), size);
    resize(size.cx, size.cy);
    CLSubject& own = GetOwnSubject();
    m_nameListId = own.AddParamTyped(L"NameList", std::vector<CString>());
    m_currentImageId = own.AddParamTyped(L"CurrentImage", CString());
    m_enabledId = own.AddParamTyped(L"IsEnabled", true);
}

void CApp_FormView_NameList::Connect(uint32_t nameListId, uint32_t currentImageId, uint32_t enabledId) {
    ConnectSubjectID(nameListId, m_nameListId);
    ConnectSubjectID(currentImageId, m_currentImageId);
    ConnectSubjectID(enabledId, m_enabledId);
}

// Cuts after the last separator of either kind: "run\Topo" gives "Topo", and a name ending in a
// slash gives an empty string.
CString CApp_FormView_NameList::ShownName(const CString& fullName) {
    const std::wstring name(fullName.GetString());
    // Image paths of this system join the experiment's file and the image with a slash.
    const size_t slash = name.find_last_of(L"\\/");
    return slash == std::wstring::npos ? fullName : CString(name.substr(slash + 1));
}

void CApp_FormView_NameList::UpdateControls() {
    CApp_FormView::UpdateControls();
    // The group has to exist before the buttons join it; UpdateControlStates later enables or
    // disables both through this one handle.
    m_group = Exchanger().CreateElementGroup(-1);
    Exchanger().AddButton(T::kNameListAdd, m_group);
    Exchanger().AddButton(T::kNameListDelete, m_group);
    FillList();
}

void CApp_FormView_NameList::UpdateControlStates() {
    bool enabled = true;
    GetOwnSubject().GetValue(m_enabledId, enabled);
    Exchanger().SetElementGroupActive(m_group, enabled);
    Exchanger().EnableElementGroups();
}

void CApp_FormView_NameList::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(T::kNameListAdd))
        AddCurrentImage();
    else if (id == int32_t(T::kNameListDelete))
        DeleteSelected();
    UpdateControlStates();
}

std::vector<CString> CApp_FormView_NameList::ReadNames() {
    std::vector<CString> names;
    GetOwnSubject().GetValue(m_nameListId, names);
    return names;
}

// The order matters: FillList reads the names back from the subject, so the new list must be
// stored first.
void CApp_FormView_NameList::WriteNames(const std::vector<CString>& names) {
    GetOwnSubject().SetValue(m_nameListId, names);
    GetOwnChangeManager().Update();
    FillList();
}

void CApp_FormView_NameList::FillList() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(*ItemWindow(), T::kNameListBox));
    if (!list)
        return;
    list->clear();
    const std::vector<CString> names = ReadNames();
    for (size_t i = 0; i < names.size(); ++i) {
        auto* entry = new QListWidgetItem(QString::fromStdWString(ShownName(names[i]).GetString()), list);
        // Shown names can coincide, as "a\Topo" and "b\Topo" both read "Topo", so each entry
        // carries its index in the full list. DeleteSelected relies on it, and every refill
        // numbers the entries anew.
        entry->setData(Qt::UserRole, int(i));
    }
}

void CApp_FormView_NameList::AddCurrentImage() {
    CString current;
    GetOwnSubject().GetValue(m_currentImageId, current);
    // An empty image name is not added, while a name already in the list is appended a second
    // time.
    if (current.IsEmpty())
        return;
    std::vector<CString> names = ReadNames();
    names.push_back(current);
    WriteNames(names);
}

void CApp_FormView_NameList::DeleteSelected() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(*ItemWindow(), T::kNameListBox));
    const QList<QListWidgetItem*> selected = list ? list->selectedItems() : QList<QListWidgetItem*>();
    if (selected.isEmpty())
        return;
    // Just the first selected entry is deleted. The index dates from the last fill, so it is
    // checked against the list as it is now: index 2 with two names left changes nothing.
    const int index = selected.front()->data(Qt::UserRole).toInt();
    std::vector<CString> names = ReadNames();
    if (index < 0 || index >= int(names.size()))
        return;
    names.erase(names.begin() + index);
    WriteNames(names);
}
