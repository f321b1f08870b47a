#include "dialogs/DlgAbout.h"

int CDlgAbout::DoModal() {
    platform::DialogRecord record{
        {kItemProduct, L"Quorvel Lite"},
        {kItemVersion, L"Version: " + m_versionText.Str()},
    };
    return platform::DoModalDialog(kId, record);
}
