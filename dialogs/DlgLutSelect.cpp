#include "dialogs/DlgLutSelect.h"

#include "imagemodel/DBLookUpTables.h"

int CDlgLutSelect::DoModal(HWND parent) {
    platform::DialogRecord record{{kItemLUT, m_chosen.GetFullName().Str()}};
    const int result = platform::DoModalDialog(kId, record, parent);
    if (result != IDOK)
        return result;
    // Only a LUT of the catalogue can be chosen.
    const CNDLUTDescription chosen = CDBLookUpTables::GetInstance()->FindByName(CString(record[kItemLUT]));
    if (chosen.GetName().IsEmpty())
        return IDCANCEL;
    m_chosen = chosen;
    return IDOK;
}
