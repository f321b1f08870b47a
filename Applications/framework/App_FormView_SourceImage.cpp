/*
 * Binds an image selector to the form's own parameters and turns a button press into a request
 * flag for the parent. Connect links those parameters to the parent's, UpdateControls creates the
 * bound controls, and UpdateControlStates sets the caption and lets the edit permission enable or
 * disable the whole group.
 */
#include "Applications/framework/App_FormView_SourceImage.h"

#include "Applications/framework/App_FormTemplates.h"
#include "foundation/LSubject.h"

namespace T = AppFormTemplates;

CApp_FormView_SourceImage::CApp_FormView_SourceImage(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(T::kSourceImage, helpTipMap) {
    SIZE size{0, 0};
    T::Build(T::kSourceImage, *ItemWindow(), size);
    resize(size.cx, size.cy);
    CLSubject& own = GetOwnSubject();
    m_ids.source = own.AddParamTyped(L"Source", CString());
    m_ids.list = own.AddParamTyped(L"List", 0);
    m_ids.useSelectedImage = own.AddParamTyped(L"UseSelectedImage", false);
    m_ids.editAllowed = own.AddParamTyped(L"EditAllowed", true);
    own.SetLocked(true);
}

void CApp_FormView_SourceImage::Connect(uint32_t sourceId, uint32_t listId, uint32_t useSelectedId,
                                        uint32_t editAllowedId) {
    ConnectSubjectID(sourceId, m_ids.source);
    // A parent id of 0 leaves the own parameter at its initial value, so without a permission
    // parameter editing stays allowed.
    const std::pair<uint32_t, uint32_t> optional[] = {
        {listId, m_ids.list}, {useSelectedId, m_ids.useSelectedImage}, {editAllowedId, m_ids.editAllowed}};
    for (const auto& [parent, own] : optional)
        if (parent != 0)
            ConnectSubjectID(parent, own);
}

void CApp_FormView_SourceImage::UpdateControls() {
    CApp_FormView::UpdateControls();
    m_group = Exchanger().CreateElementGroup(-1);
    // The list finds its parameters by name, so these two strings must match the names added in
    // the constructor.
    GetAutoElementList()->AddImageNameList(L"Source", L"List", T::kSourceCombo, T::kSourceGroup, m_group,
                                           true);
    // The help key is read here, so it must be set before this call. The caption is read at each
    // UpdateControlStates and can change later.
    SetControlValue(T::kSourceGroup, m_helpKey);
    Exchanger().AddToElementGroup(m_group, T::kSourceGroup);
    Exchanger().AddButton(T::kUseSelected, m_group);
}

void CApp_FormView_SourceImage::UpdateControlStates() {
    T::SetItemText(*ItemWindow(), T::kSourceGroup, m_caption);
    bool editAllowed = true;
    GetOwnSubject().GetValue(m_ids.editAllowed, editAllowed);
    Exchanger().SetElementGroupActive(m_group, editAllowed);
    Exchanger().EnableElementGroups();
}

void CApp_FormView_SourceImage::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id != int32_t(T::kUseSelected))
        return;
    // The form only ever raises this flag and never sets it back to false.
    GetOwnSubject().SetValue(m_ids.useSelectedImage, true);
    GetOwnChangeManager().Update();
}
