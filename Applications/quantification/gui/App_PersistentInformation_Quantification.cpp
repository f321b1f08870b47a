/*
 * Copies the parameters of a quantification window into a subject of its own and back, matching
 * them by name. Transfer serves both directions, while the ROIs travel separately as clones. Save
 * moves the parameters first, because the ROI set can be found only through the description that
 * arrives with them.
 */
#include "Applications/quantification/gui/App_PersistentInformation_Quantification.h"

#include "Applications/quantification/gui/App_Application_Quantification.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/LSubjectConnector.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"

namespace {

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

// Handles of the window's own working objects: a new window makes its own, an old one names objects
// that went with its window.
constexpr const wchar_t* kRunTimeNames[] = {L"QuantificationDescription", L"ViewerTempImageDescription",
                                            L"ROI_ROISetDesc", L"GraphsAndStatitic", L"SourceImage"};

// Looks the set up by its id at each call instead of keeping a pointer, and gives null when the
// set is no longer valid.
CROIContainer* ContainerOf(const SROISetDescription& description) {
    CApp_ROISet* set = GetROISetManager().GetObject(description.id);
    return CApp_ROISet::IsValid(set) ? &set->GetROIContainer() : nullptr;
}

} // namespace

CApp_PersistentInformation_Quantification::CApp_PersistentInformation_Quantification(const CString& name)
    : CApp_PersistentInformation(name), CLSubjectOwner(true) {
    CApp_Application_Quantification::AddQuantificationParams(GetOwnSubject(), m_ids, true);
}

CApp_PersistentInformation_Quantification::~CApp_PersistentInformation_Quantification() = default;

void CApp_PersistentInformation_Quantification::Transfer(CLSubject& application, bool restoring) {
    CLSubjectConnector connector(&GetOwnSubject(), &application);
    if (restoring) {
        // The stored description still names the closed window's set. The new window's one is
        // fetched first, so that the clones land in the new container.
        CLSubjectConnector roiSet(&GetOwnSubject(), &application);
        roiSet.ConnectNames(L"ROI_ROISetDesc", L"ROI_ROISetDesc");
        roiSet.Synchronize(false);
        SROISetDescription description;
        GetOwnSubject().GetValue(m_ids.ROI_ROISetDesc, description);
        // Clones are handed over and m_rois keeps its own, so a later window can be restored from
        // the same save.
        if (CROIContainer* container = ContainerOf(description))
            for (const std::unique_ptr<CROI>& roi : m_rois)
                container->AddROI(roi->Clone().release());
    }
    connector.ConnectByName();
    // Matching by name also connected these handles; left in place, they would overwrite the new
    // window's. When saving they stay connected, since Save needs the ROI set's description.
    if (restoring)
        for (const wchar_t* name : kRunTimeNames)
            connector.DisconnectName(name, CLIDConnector::ESide::Own);
    connector.Synchronize(restoring);
}

void CApp_PersistentInformation_Quantification::Save(CLSubject& application) {
    m_hasData = true;
    Transfer(application, false);
    // Each save replaces the ROIs of the one before.
    m_rois.clear();
    SROISetDescription description;
    GetOwnSubject().GetValue(m_ids.ROI_ROISetDesc, description);
    if (CROIContainer* container = ContainerOf(description))
        for (CROI* roi : *container->GetROIs())
            if (roi)
                m_rois.push_back(roi->Clone());
}

void CApp_PersistentInformation_Quantification::Restore(CLSubject& application) {
    if (m_hasData)
        Transfer(application, true);
}
