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

using SROIDescription = TCApp_ResourceManager<CROI>::SResourceDescription;
using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

constexpr const wchar_t* kName = L"CApp_QuantCalcROI";
constexpr COLORREF kEntryColour = RGB(158, 158, 158);

std::unique_ptr<CApp_QuantTable_TableAccess> FindTable(const CApp_QuantTable_TableAccess& parent,
                                                       int32_t realPosition) {
    return CApp_QuantificationObsolete::AsTable(parent.FindByRealPosition(realPosition));
}

int32_t RealPositionOf(const CApp_QuantTable_TableAccess& table) {
    CString head, brief;
    int32_t position = -1;
    table.GetHead(head, brief, position);
    return position;
}

// Every sub-table whose real position is at the limit or beyond, last to first.
void DeleteTablesFrom(const CApp_QuantTable_TableAccess& parent, int32_t limit) {
    for (int i = parent.GetChildCount() - 1; i >= 0; --i) {
        std::unique_ptr<CApp_QuantTable_TableAccess> table =
            CApp_QuantificationObsolete::AsTable(parent.GetChild(i));
        if (table && RealPositionOf(*table) >= limit)
            CApp_QuantificationObsolete::DeleteTable(std::move(table));
    }
}

CString ChannelHead(int32_t channel, int32_t channels) {
    CString head(L"Result");
    if (channels != 1)
        head.Format(L"Result of Channel %d", channel + 1);
    return head;
}

} // namespace

CApp_QuantCalcROI::CApp_QuantCalcROI(std::unique_ptr<CApp_QuantificationCalc> calculation)
    : CApp_QuantificationObsolete(2), m_calculation(std::move(calculation)) {
    if (CApp_TableManager* tables = CApp_TableManager::GetInstance()) {
        m_tableId = tables->RegisterName(kName);
        tables->SetObject(m_tableId, &m_results);
    }
}

CApp_QuantCalcROI::~CApp_QuantCalcROI() {
    DeleteAllTables();
    if (CApp_TableManager* tables = CApp_TableManager::GetInstance(); tables && m_tableId != 0)
        tables->Unregister(m_tableId);
}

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
        m_hasImage = m_imageHandle > 0;
        m_secondImage = image.secondReference;
        inputChanged = true;
    }
    CLSubject position;
    if (HasChanged(changedIds, m_positionId) && subject->GetValue(m_positionId, position)) {
        m_secondPicture = position;
        inputChanged = true;
    }
    SROISetDescription roiSet;
    if (HasChanged(changedIds, m_roiSetId) && subject->GetValue(m_roiSetId, roiSet) && roiSet.id != 0)
        if (const CApp_ROISet* set = GetROISetManager().GetObject(roiSet.id))
            m_rois = set->GetSubject();
    CLSubject channels;
    if (HasChanged(changedIds, m_channelsId) && subject->GetValue(m_channelsId, channels))
        m_firstPicture = channels;
    if (inputChanged)
        MarkInputChanged();
    Refresh();
    STableDescription table;
    if (subject->GetValue(m_resultTableId, table)) {
        m_published = STableDescription{m_tableId, table.stamp + 1};
        subject->SetValue(m_resultTableId, m_published);
    }
    m_force = false;
}

bool CApp_QuantCalcROI::IsOwnRepublication(const CLSubject& subject,
                                           const std::vector<uint32_t>& changedIds) const {
    STableDescription table;
    return !m_force && !changedIds.empty() && subject.GetValue(m_resultTableId, table) &&
           table == m_published && std::all_of(changedIds.begin(), changedIds.end(), [&](uint32_t id) {
               return id == m_resultTableId;
           });
}

std::set<CString> CApp_QuantCalcROI::TakeChangedRegions() {
    std::set<CString> changed;
    std::map<CString, SROIDescription> current;
    for (int i = 0; i < m_rois.GetParamCount(); ++i) {
        const CString name = m_rois.GetNameAt(i);
        SROIDescription region;
        m_rois.GetValueByName(name, region);
        current[name] = region;
        const auto seen = m_seenRegions.find(name);
        if (seen == m_seenRegions.end() || !(seen->second == region))
            changed.insert(name);
    }
    m_seenRegions = std::move(current);
    return changed;
}

void CApp_QuantCalcROI::Prune(CApp_QuantTable_TableAccess& root, int32_t channels, int32_t regions) {
    DeleteTablesFrom(root, channels);
    for (int i = root.GetChildCount() - 1; i >= 0; --i)
        if (const std::unique_ptr<CApp_QuantTable_TableAccess> channel = AsTable(root.GetChild(i)))
            DeleteTablesFrom(*channel, regions);
}

bool CApp_QuantCalcROI::Calculate() {
    const std::unique_ptr<CApp_QuantTable_TableAccess> root = m_results.GetTableAccess();
    if (!root)
        return false;
    const std::set<CString> changed = TakeChangedRegions();
    const int32_t regions = m_rois.GetParamCount();
    const int32_t channels = m_firstPicture.GetParamCount();
    Prune(*root, channels, regions);
    for (int32_t c = 0; c < channels; ++c) {
        bool enabled = false;
        m_firstPicture.GetValueByName(m_firstPicture.GetNameAt(c), enabled);
        std::unique_ptr<CApp_QuantTable_TableAccess> channel = FindTable(*root, c);
        if (!enabled) {
            DeleteTable(std::move(channel));
            continue;
        }
        if (!channel) {
            channel = root->AddTable(c);
            channel->SetHead(ChannelHead(c, channels), CString());
        }
        for (int32_t r = 0; r < regions; ++r) {
            const CString name = m_rois.GetNameAt(r);
            std::unique_ptr<CApp_QuantTable_TableAccess> region = FindTable(*channel, r);
            uint32_t resultImage = 0;
            if (region && !changed.count(name) && region->GetCustomData(resultImage) && resultImage != 0)
                continue;
            DeleteTable(std::move(region));
            region = channel->AddTable(r);
            region->SetHead(name, CString());
            FillEntry(r, c, *region);
        }
    }
    return true;
}

bool CApp_QuantCalcROI::FillEntry(int32_t region, int32_t channel, CApp_QuantTable_TableAccess& table) {
    SROIDescription roi;
    if (!m_rois.GetValueByName(m_rois.GetNameAt(region), roi))
        return false;
    if (!CLValidObject<0>::IsValid(m_calculation.get())) {
        m_calculation.reset();
        return false;
    }
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    std::unique_ptr<CNDMultiDimImage> resultImage;
    CLSubject results(true);
    if (!images ||
        !m_calculation->Calculate(m_imageHandle, roi.id, channel, m_secondPicture, resultImage, results))
        return false;
    const LONG handle = images->RegisterImage(kName);
    images->SetImage(handle, resultImage.release());
    table.SetCustomData(uint32_t(handle));
    for (int i = 0; i < results.GetParamCount(); ++i) {
        const CString name = results.GetNameAt(i);
        CQuantity value;
        results.GetValueByName(name, value);
        table.AddEntry()->SetValues(name, value.Format(CQuantity::kModeAuto, 0, 5, 2), CString(),
                                    kEntryColour);
    }
    return true;
}

bool CApp_QuantCalcROI::AddResultsToReport(KetraVessamo::CXML_DOMNode node) const {
    return m_results.GetTableAccess() && m_results.CopyTo(node);
}

bool CApp_QuantCalcROI::AddToReport(const KetraVessamo::CXML_DOMNode& node, CApp_Report& report) {
    Refresh();
    return AddImageToReport(m_imageHandle, L"OriginalImage.jpg", L"Image and ROIS", node, L"OriginalImage",
                            report) &&
           AddResultsToReport(node);
}

CApp_QuantCalcROI_FRET_Analyse::CApp_QuantCalcROI_FRET_Analyse()
    : CApp_QuantCalcROI(std::make_unique<CApp_QuantificationCalc_FRET_ROI_Analyse>()) {}

void CApp_QuantCalcROI_FRET_Analyse::SetParamIds(uint32_t image, uint32_t donorPre, uint32_t donorPost,
                                                 uint32_t acceptorPre, uint32_t acceptorPost, uint32_t roiSet,
                                                 uint32_t channels, uint32_t position, uint32_t resultTable) {
    CApp_QuantCalcROI::SetParamIds(image, roiSet, channels, position, resultTable);
    m_imageIds = {donorPre, donorPost, acceptorPre, acceptorPost};
    AddObservedIDs({donorPre, donorPost, acceptorPre, acceptorPost});
}

void CApp_QuantCalcROI_FRET_Analyse::OnUpdate(const std::vector<uint32_t>& changedIds) {
    const CLSubject* subject = CLSubjectAccess(GetChangeManager()).GetSubject();
    LONG* const handles[] = {&m_images.donorPre, &m_images.donorPost, &m_images.acceptorPre,
                             &m_images.acceptorPost};
    bool imagesChanged = false;
    for (size_t i = 0; i < m_imageIds.size(); ++i) {
        SImageDescription image;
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

bool CApp_QuantCalcROI_FRET_Analyse::AddToReport(const KetraVessamo::CXML_DOMNode& node,
                                                 CApp_Report& report) {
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
    return addImage(m_images.donorPre, L"DonorPre.jpg", L"Donor Pre", preBleach) &&
           addImage(m_images.donorPost, L"DonorPost.jpg", L"Donor Post", postBleach) &&
           addImage(m_images.acceptorPre, L"AcceptorPre.jpg", L"Acceptor Pre", preBleach) && addEquation() &&
           addImage(m_images.acceptorPost, L"AcceptorPost.jpg", L"Acceptor Post", postBleach) &&
           addImage(GetSecondImage(), L"FRET_Eff.jpg", L"FRET Efficency", L"FRET Efficency") &&
           AddResultsToReport(node);
}
