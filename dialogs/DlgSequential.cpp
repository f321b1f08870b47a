#include "dialogs/DlgSequential.h"

#include <string>

int CDlgSequential::DoModal(HWND parent) {
    platform::DialogRecord record{{kItemMode, std::to_wstring(m_mode)}, {kItemGroup, L""}, {kItemName, L""}};
    const int result = platform::DoModalDialog(kId, record, parent);
    if (result == IDOK) {
        m_group = CString(record[kItemGroup]);
        m_name = CString(record[kItemName]);
    }
    return result;
}
