#pragma once
// The about box: the product's name and its version, run through the dialog hook by its id.

#include "platform/DialogHook.h"
#include "platform/classlib/CString.h"

class CDlgAbout {
public:
    static constexpr UINT kId = 100;
    // Record items: the product label and the version text.
    static constexpr UINT kItemProduct = 1137, kItemVersion = 1331;

    explicit CDlgAbout(CString versionText) : m_versionText(std::move(versionText)) {}
    int DoModal();

private:
    CString m_versionText;
};
