#pragma once
// A list of image names that the operator builds for an application: "Add" appends the application's
// current image, "Delete" removes the selected entry. The list is the application's parameter; the form
// shows it and edits it through its own connected parameters.

#include "Applications/framework/App_FormView.h"

#include <vector>

class CApp_FormView_NameList : public CApp_FormView {
public:
    explicit CApp_FormView_NameList(CApp_HelpTipMap* helpTipMap);

    void Connect(uint32_t nameListId, uint32_t currentImageId, uint32_t enabledId);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

    // The part of a full name after its last backslash or slash; the whole name without one.
    static CString ShownName(const CString& fullName);

private:
    std::vector<CString> ReadNames();
    void WriteNames(const std::vector<CString>& names);
    void FillList();
    void AddCurrentImage();
    void DeleteSelected();

    uint32_t m_nameListId;
    uint32_t m_currentImageId;
    uint32_t m_enabledId;
    int m_group = -1;
};
