/*
 * Carries changed application parameters into the quantification object and announces the
 * refreshed table through a stamped description. An update copies the changed values into members,
 * marks the input as changed for a new image or position, calls Refresh and then writes the
 * description back. That write touches an observed parameter, so the last description written is
 * remembered to recognise its echo. The FRET class hands its image handles to the calculation
 * first and then runs the same update.
 */
#include "Applications/quantification/App_QuantCalcROI.h"

#include "Applications/core/ImageDescription.h"
#include "automation/core/AppEnvironment.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_ROISet.h"
#include "automation/reports/App_Report.h"
#include "foundation/Quantity.h"
#include "imagemodel/NDMultiDimImage.h"

#include <algorithm>
#include <filesystem>

namespace {

using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

} // namespace

CApp_QuantCalcROI::CApp_QuantCalcROI(std::unique_ptr<CApp_QuantificationCalc> calculation)
    : CApp_QuantificationObsolete(std::move(calculation)) {}

void CApp_QuantCalcROI::SetParamIds(uint32_t image, uint32_t roiSet, uint32_t channels, uint32_t position,
                                    uint32_t resultTable) {
    m_imageId = image;
    m_roiSetId = roiSet;
    m_channelsId = channels;
    m_positionId = position;
    m_resultTableId = resultTable;
    AddObservedIDs({image, roiSet, channels, position, resultTable});
}

bool CApp_QuantCalcROI::HasChanged(const std::vector<uint32_t>& changedIds, uint32_t id) const {
    return m_force || std::find(changedIds.begin(), changedIds.end(), id) != changedIds.end();
}

void CApp_QuantCalcROI::OnUpdate(const std::vector<uint32_t>& changedIds) {
    const CLSubjectFullAccess access = GetFullAccess();
    CLSubject* subject = access.GetSubject();
    if (!subject || IsOwnRepublication(*subject, changedIds))
        return;
    bool inputChanged = false;
    SImageDescription image;
    if (HasChanged(changedIds, m_imageId) && subject->GetValue(m_imageId, image)) {
        m_imageHandle = image.firstReference;
        // Automatic updating follows the image: handle 5 turns it on, handle 0 turns it off.
        m_autoUpdate = m_imageHandle > 0;
        m_secondImage = image.secondReference;
        inputChanged = true;
    }
    CLSubject position;
    if (HasChanged(changedIds, m_positionId) && subject->GetValue(m_positionId, position)) {
        m_position = position;
        inputChanged = true;
    }
    // An id of 0, or one the manager does not find, leaves the previous regions in place. Regions
    // and channels do not mark the input as changed; they only alter what Refresh works on.
    SROISetDescription roiSet;
    if (HasChanged(changedIds, m_roiSetId) && subject->GetValue(m_roiSetId, roiSet) && roiSet.id != 0)
        if (const CApp_ROISet* set = GetROISetManager().GetObject(roiSet.id))
            m_elements = set->GetSubject();
    CLSubject channels;
    if (HasChanged(changedIds, m_channelsId) && subject->GetValue(m_channelsId, channels))
        m_channels = channels;
    if (inputChanged)
        MarkInputChanged();
    Refresh();
    STableDescription table;
    // The stamp counts on from the stored description, so 7 becomes 8 and the value differs even
    // when the table id is the same. m_published is set before SetValue, so a comparison made
    // after the write finds the two equal.
    if (subject->GetValue(m_resultTableId, table)) {
        m_published = STableDescription{m_tableId, table.stamp + 1};
        subject->SetValue(m_resultTableId, m_published);
    }
    // Cleared only here, so an update that left early for want of a subject does not use up the
    // forced first reading.
    m_force = false;
}

bool CApp_QuantCalcROI::IsOwnRepublication(const CLSubject& subject,
                                           const std::vector<uint32_t>& changedIds) const {
    // The empty list is ruled out separately because all_of is true for an empty range. With
    // stored and published stamp both 8, the changed ids {result table} give true, while {image,
    // result table} give false because there is input to read.
    STableDescription table;
    return !m_force && !changedIds.empty() && subject.GetValue(m_resultTableId, table) &&
           table == m_published && std::all_of(changedIds.begin(), changedIds.end(), [&](uint32_t id) {
               return id == m_resultTableId;
           });
}

CApp_QuantCalcROI_FRET_Analyse::CApp_QuantCalcROI_FRET_Analyse()
    : CApp_QuantCalcROI(std::make_unique<CApp_QuantificationCalc_FRET_ROI_Analyse>()) {}

void CApp_QuantCalcROI_FRET_Analyse::SetParamIds(uint32_t image, uint32_t donorPre, uint32_t donorPost,
                                                 uint32_t acceptorPre, uint32_t acceptorPost, uint32_t roiSet,
                                                 uint32_t channels, uint32_t position, uint32_t resultTable) {
    CApp_QuantCalcROI::SetParamIds(image, roiSet, channels, position, resultTable);
    // The order must match the handles array in OnUpdate, which pairs the entries by index.
    m_imageIds = {donorPre, donorPost, acceptorPre, acceptorPost};
    AddObservedIDs({donorPre, donorPost, acceptorPre, acceptorPost});
}

// The base update comes last because it clears m_force, which HasChanged still needs here, and
// because its Refresh must already find the new images in the calculation.
void CApp_QuantCalcROI_FRET_Analyse::OnUpdate(const std::vector<uint32_t>& changedIds) {
    const CLSubject* subject = CLSubjectAccess(GetChangeManager()).GetSubject();
    LONG* const handles[] = {&m_images.donorPre, &m_images.donorPost, &m_images.acceptorPre,
                             &m_images.acceptorPost};
    bool imagesChanged = false;
    for (size_t i = 0; i < m_imageIds.size(); ++i) {
        SImageDescription image;
        // A description that arrives again with the same handle does not count as a change.
        if (subject && HasChanged(changedIds, m_imageIds[i]) && subject->GetValue(m_imageIds[i], image) &&
            *handles[i] != image.firstReference) {
            *handles[i] = image.firstReference;
            imagesChanged = true;
        }
    }
    if (auto* fret = dynamic_cast<CApp_QuantificationCalc_FRET_ROI_Analyse*>(GetCalculation()))
        fret->SetImages(m_images);
    // The efficiencies of every region depend on these images.
    if (imagesChanged)
        MarkInputChanged();
    CApp_QuantCalcROI::OnUpdate(changedIds);
}

bool CApp_QuantCalcROI_FRET_Analyse::WriteReport(CApp_Report& report,
                                                 const KetraVessamo::CXML_DOMNode& node) {
    // Brings the table up to date before anything is written; without table access nothing is
    // added to the report.
    Refresh();
    if (!m_results.GetTableAccess())
        return false;
    const auto addImage = [&](LONG handle, const wchar_t* fileName, const wchar_t* caption,
                              const wchar_t* section) {
        return AddImageToReport(handle, fileName, caption, node, section, report);
    };
    const auto addEquation = [&] {
        const CString source = CAppEnvironment::GetInstance().GetXMLPath() + L"Images/FRET_Eff.jpg";
        CString copy;
        if (!report.GetTempFileName(copy))
            return false;
        std::error_code error;
        // With an error code the copy reports failure by its result instead of throwing. The
        // remove then clears away a partial copy, and its own outcome is ignored.
        if (!std::filesystem::copy_file(source.ToUtf8(), copy.ToUtf8(),
                                        std::filesystem::copy_options::overwrite_existing, error)) {
            std::filesystem::remove(copy.ToUtf8(), error);
            return false;
        }
        return report.AddImageLink(node, CApp_Report::kInfoPictures, CString(), copy, L"FRET_Eff_Equ.jpg",
                                   L"FRET Effincency Equation");
    };
    const wchar_t* const preBleach = L"Donor and Acceptor - Pre Bleach";
    const wchar_t* const postBleach = L"Donor and Acceptor - Post Bleach";
    // The chain stops at the first failure, and parts added before it are not taken back here.
    return addImage(m_images.donorPre, L"DonorPre.jpg", L"Donor Pre", preBleach) &&
           addImage(m_images.donorPost, L"DonorPost.jpg", L"Donor Post", postBleach) &&
           addImage(m_images.acceptorPre, L"AcceptorPre.jpg", L"Acceptor Pre", preBleach) && addEquation() &&
           addImage(m_images.acceptorPost, L"AcceptorPost.jpg", L"Acceptor Post", postBleach) &&
           addImage(GetSecondImage(), L"FRET_Eff.jpg", L"FRET Efficency", L"FRET Efficency") &&
           WriteTable(node);
}
