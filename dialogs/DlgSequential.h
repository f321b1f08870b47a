#pragma once
// The sequential-setting dialog, run through the dialog hook by its id: in load mode the operator picks
// a stored sequential setting, in save mode names one; it hands back the group and the name.

#include "platform/DialogHook.h"
#include "platform/classlib/CString.h"

class CDlgSequential {
public:
    static constexpr UINT kId = 652;
    // The modes: the panel's Load and Save buttons.
    static constexpr UINT kLoadMode = 35249, kSaveMode = 35250;
    // Record items: the mode shown, the chosen group and name.
    static constexpr UINT kItemMode = 1, kItemGroup = 2, kItemName = 3;

    explicit CDlgSequential(UINT mode) : m_mode(mode) {}
    int DoModal(HWND parent = {});
    const CString& GetGroup() const { return m_group; }
    const CString& GetName() const { return m_name; }

private:
    UINT m_mode;
    CString m_group;
    CString m_name;
};
