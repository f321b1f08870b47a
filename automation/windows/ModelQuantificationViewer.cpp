#include "automation/windows/ModelQuantificationViewer.h"

#include "workspace/core/MessageBox.h"

IMPLEMENT_DYNAMIC(CModelQuantificationViewer, CModel)

// The view has no chart of its own yet, so there is never a result to write.
void CModelQuantificationViewer::ExportData(const CString& /*path*/) {
    constexpr UINT kInformationStyle = 0x841;
    ShowMessageBox(L"No Data to export", L"Export", kInformationStyle);
}
