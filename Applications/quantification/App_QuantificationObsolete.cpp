#include "Applications/quantification/App_QuantificationObsolete.h"

#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_Report.h"
#include "imagemodel/NDMultiDimImage.h"

CApp_QuantificationObsolete::CApp_QuantificationObsolete(int32_t tableDepth) : m_results(tableDepth) {}

void CApp_QuantificationObsolete::Reset() {
    DeleteAllTables();
    if (m_hasImage)
        Calculate();
}

void CApp_QuantificationObsolete::DeleteAllTables() {
    if (std::unique_ptr<CApp_QuantTable_TableAccess> root = m_results.GetTableAccess()) {
        for (int i = root->GetChildCount() - 1; i >= 0; --i)
            DeleteTable(AsTable(root->GetChild(i)));
    }
}

void CApp_QuantificationObsolete::Refresh() {
    if (m_recalculationPending || !Calculate())
        Reset();
    m_recalculationPending = false;
}

bool CApp_QuantificationObsolete::AddImageToReport(LONG imageHandle, const CString& fileName,
                                                   const CString& brief,
                                                   const KetraVessamo::CXML_DOMNode& parent,
                                                   const CString& category, CApp_Report& report) {
    return CApp_ReportEntry(&report, parent)
        .AddDrawnImage(imageHandle, m_firstPicture, m_secondPicture, m_rois, category, brief, fileName);
}

void CApp_QuantificationObsolete::DeleteResultImage(LONG imageHandle) {
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    if (!images)
        return;
    if (CNDMultiDimImage* image = images->GetImage(imageHandle))
        image->Destroy();
    images->SetImage(imageHandle, nullptr);
    images->RemoveImage(imageHandle);
}

bool CApp_QuantificationObsolete::DeleteTable(std::unique_ptr<CApp_QuantTable_TableAccess> table) {
    if (!table)
        return false;
    uint32_t image = 0;
    if (table->GetCustomData(image) && image != 0)
        DeleteResultImage(LONG(image));
    if (table->GetLevel() != 0) {
        for (int i = table->GetChildCount() - 1; i >= 0; --i)
            DeleteTable(AsTable(table->GetChild(i)));
    }
    CApp_QuantTable_Access::RemoveAndDelete(std::move(table));
    return true;
}

std::unique_ptr<CApp_QuantTable_TableAccess>
CApp_QuantificationObsolete::AsTable(std::unique_ptr<CApp_QuantTable_Access> access) {
    auto* table = dynamic_cast<CApp_QuantTable_TableAccess*>(access.get());
    if (!table)
        return nullptr;
    access.release();
    return std::unique_ptr<CApp_QuantTable_TableAccess>(table);
}
