/*
 * Keeps a table of results with one sub-table per enabled channel and, inside it, one per element,
 * and writes that table and its curves into reports. Refresh drives the work: Update compares the
 * elements with those seen last time, prunes tables that no longer fit, and has FillEntry run the
 * calculation where a result is missing or outdated. A filled element table carries the handle of
 * its result image as custom data, so tables must be removed through DeleteTable, which frees the
 * image as well.
 */
#include "Applications/quantification/App_QuantificationObsolete.h"

#include "Applications/core/ROIManager.h"
#include "Applications/core/ReportPicture.h"
#include "Applications/quantification/App_DrawGraph.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_Report.h"
#include "foundation/Quantity.h"
#include "imagemodel/NDMultiDimImage.h"
#include "roi/core/ROI.h"

namespace {

using SROIDescription = TCApp_ResourceManager<CROI>::SResourceDescription;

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
    // Counting down keeps the remaining indices right while children are removed. With limit 2,
    // real positions 0 to 3 lose 3 and 2.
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

// The name the table and the result images are registered under.
constexpr const wchar_t* kName = L"CApp_QuantificationObsolete";

} // namespace

// An invalid description leaves the calculation null, which is why FillEntry tests it before each
// run.
CApp_QuantificationObsolete::CApp_QuantificationObsolete(
    const CApp_QuantificationCalcDescription& description)
    : CApp_QuantificationObsolete(
          CApp_QuantificationCalcDescription::IsValid(&description) ? description.Create() : nullptr) {}

CApp_QuantificationObsolete::CApp_QuantificationObsolete(std::unique_ptr<CApp_QuantificationCalc> calculation)
    : m_calculation(std::move(calculation)) {
    if (CApp_TableManager* tables = CApp_TableManager::GetInstance()) {
        m_tableId = tables->RegisterName(kName);
        // The table manager gets the address of a member, so this object must stay where it is
        // until the destructor unregisters it.
        tables->SetObject(m_tableId, &m_results);
    }
}

CApp_QuantificationObsolete::~CApp_QuantificationObsolete() {
    // The tables go first, since their custom data is the only record here of the result images to
    // free.
    DeleteAllTables();
    if (CApp_TableManager* tables = CApp_TableManager::GetInstance(); tables && m_tableId != 0)
        tables->Unregister(m_tableId);
}

void CApp_QuantificationObsolete::Rebuild() {
    DeleteAllTables();
    if (m_autoUpdate)
        Update();
}

void CApp_QuantificationObsolete::DeleteAllTables() {
    if (std::unique_ptr<CApp_QuantTable_TableAccess> root = m_results.GetTableAccess()) {
        for (int i = root->GetChildCount() - 1; i >= 0; --i)
            DeleteTable(AsTable(root->GetChild(i)));
    }
}

void CApp_QuantificationObsolete::Refresh() {
    // A pending rebuild skips the incremental Update, as its work would be thrown away at once. If
    // Update fails for want of root access, Rebuild makes a second attempt, but only with
    // automatic update on.
    if (m_rebuildPending || !Update())
        Rebuild();
    m_rebuildPending = false;
}

CString CApp_QuantificationObsolete::GetElementName(CString& name, int32_t element) const {
    name = element >= 0 && element < m_elements.GetParamCount() ? m_elements.GetNameAt(element) : CString();
    return name;
}

int32_t CApp_QuantificationObsolete::UpdateElementCount() {
    m_elementCount = m_elements.GetParamCount();
    return m_elementCount;
}

// Compares each region description with the one stored under the same name at the last call, then
// replaces the stored set, so a change is reported only once. With A and B stored, altering B and
// adding C yields B and C; a removed name is not reported.
std::set<CString> CApp_QuantificationObsolete::TakeChangedElements() {
    std::set<CString> changed;
    std::map<CString, SROIDescription> current;
    for (int i = 0; i < m_elements.GetParamCount(); ++i) {
        const CString name = m_elements.GetNameAt(i);
        SROIDescription region;
        m_elements.GetValueByName(name, region);
        current[name] = region;
        const auto seen = m_seenElements.find(name);
        if (seen == m_seenElements.end() || !(seen->second == region))
            changed.insert(name);
    }
    m_seenElements = std::move(current);
    return changed;
}

// The element count is refreshed first because it is the limit for the second pass and for the
// loop in Update. Going from 5 elements to 3 deletes positions 3 and 4 in every channel.
void CApp_QuantificationObsolete::Prune(CApp_QuantTable_TableAccess& root, int32_t channels) {
    UpdateElementCount();
    DeleteTablesFrom(root, channels);
    for (int i = root.GetChildCount() - 1; i >= 0; --i)
        if (const std::unique_ptr<CApp_QuantTable_TableAccess> channel = AsTable(root.GetChild(i)))
            DeleteTablesFrom(*channel, m_elementCount);
}

bool CApp_QuantificationObsolete::Update() {
    const std::set<CString> changed = TakeChangedElements();
    const std::unique_ptr<CApp_QuantTable_TableAccess> root = m_results.GetTableAccess();
    if (!root)
        return false;
    const int32_t channels = m_channels.GetParamCount();
    Prune(*root, channels);
    for (int32_t c = 0; c < channels; ++c) {
        bool enabled = false;
        m_channels.GetValueByName(m_channels.GetNameAt(c), enabled);
        // Looked up by real position, not child index, because a disabled channel has no table and
        // shifts the children after it.
        std::unique_ptr<CApp_QuantTable_TableAccess> channel = FindTable(*root, c);
        if (!enabled) {
            DeleteTable(std::move(channel));
            continue;
        }
        ++m_enabledChannelTally;
        if (!channel) {
            channel = root->AddTable(c);
            channel->SetHead(ChannelHead(c, channels), CString());
        }
        for (int32_t e = 0; e < m_elementCount; ++e) {
            CString name;
            GetElementName(name, e);
            std::unique_ptr<CApp_QuantTable_TableAccess> element = FindTable(*channel, e);
            uint32_t resultImage = 0;
            // An element table is kept only if its name is not among the changes and it carries an
            // image handle. A table whose calculation failed has no handle, so it is tried again
            // at the next update; an element without a name never counts as changed.
            if (element && !(!name.IsEmpty() && changed.count(name)) && element->GetCustomData(resultImage) &&
                resultImage != 0)
                continue;
            DeleteTable(std::move(element));
            element = channel->AddTable(e);
            element->SetHead(name, CString());
            FillEntry(e, c, *element);
        }
    }
    return true;
}

bool CApp_QuantificationObsolete::FillEntry(int32_t element, int32_t channel,
                                            CApp_QuantTable_TableAccess& entry) {
    CString name;
    SROIDescription roi;
    if (!m_elements.GetValueByName(GetElementName(name, element), roi))
        return false;
    if (!CLValidObject<0>::IsValid(m_calculation.get())) {
        m_calculation.reset();
        return false;
    }
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    std::unique_ptr<CNDMultiDimImage> resultImage;
    CLSubject results(true);
    if (!images ||
        !m_calculation->Calculate(m_imageHandle, roi.id, channel, m_position, resultImage, results))
        return false;
    // The name is registered only after the calculation succeeded, so a failure leaves no handle
    // behind. The handle is stored even when the calculation gave no image, as with the FRET one,
    // and a handle other than 0 marks the entry as done for Update.
    const LONG handle = images->RegisterImage(kName);
    images->SetImage(handle, resultImage.release());
    entry.SetCustomData(uint32_t(handle));
    for (int i = 0; i < results.GetParamCount(); ++i) {
        const CString quantity = results.GetNameAt(i);
        CQuantity value;
        results.GetValueByName(quantity, value);
        entry.AddEntry()->SetValues(quantity, value.Format(CQuantity::kModeAuto, 0, 5, 2), CString(),
                                    kEntryColour);
    }
    return true;
}

bool CApp_QuantificationObsolete::WriteTable(KetraVessamo::CXML_DOMNode node) const {
    return m_results.GetTableAccess() && m_results.CopyTo(node);
}

bool CApp_QuantificationObsolete::WriteChannelCharts(CApp_Report& report,
                                                     const KetraVessamo::CXML_DOMNode& node) {
    const std::unique_ptr<CApp_QuantTable_TableAccess> root = m_results.GetTableAccess();
    if (!root)
        return false;
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const std::unique_ptr<CApp_QuantTable_TableAccess> channel = AsTable(root->GetChild(i));
        if (!channel)
            continue;
        // Real positions give the numbers in the file names: with channel 0 disabled, the first
        // child is channel 1 and its chart is named Channel_2_Graphs.jpg.
        const int32_t c = RealPositionOf(*channel);
        CApp_DrawGraph chart;
        for (int j = 0; j < channel->GetChildCount(); ++j) {
            const std::unique_ptr<CApp_QuantTable_TableAccess> element = AsTable(channel->GetChild(j));
            uint32_t image = 0;
            if (!element || !element->GetCustomData(image) || image == 0)
                continue;
            const int32_t e = RealPositionOf(*element);
            CString name;
            SROIDescription roi;
            // The curve of a region that can no longer be found is still drawn, in black.
            const CROI* region = m_elements.GetValueByName(GetElementName(name, e), roi)
                                     ? GetROIManager().GetObject(roi.id)
                                     : nullptr;
            chart.AddImageCurve(e, LONG(image), region ? region->GetColour() : RGB(0, 0, 0),
                                {uint32_t(c), uint32_t(e)});
        }
        CApp_BitmapDraw bitmap;
        QImage* surface =
            bitmap.Create(CApp_DrawGraph::kSnapshotSize[0], CApp_DrawGraph::kSnapshotSize[1], 0);
        if (!surface)
            return false;
        {
            CDC dc(*surface);
            chart.Draw(dc, RECT{0, 0, CApp_DrawGraph::kSnapshotSize[0], CApp_DrawGraph::kSnapshotSize[1]},
                       false);
        }
        CString file, brief, temporary;
        file.Format(L"Channel_%d_Graphs.jpg", int(c + 1));
        brief.Format(L"ROIs of Channel_%d", int(c + 1));
        // The first chart that fails ends the method, so charts of earlier channels may already be
        // in the report when it returns false.
        if (!report.GetTempFileName(temporary) || !bitmap.SaveAsJPEG(temporary) ||
            !report.AddImageLink(node, CApp_Report::kImages, file, temporary, file, brief))
            return false;
    }
    return true;
}

bool CApp_QuantificationObsolete::WriteReport(CApp_Report& report, const KetraVessamo::CXML_DOMNode& node) {
    // Results are brought up to date before anything is written. The three parts then follow in
    // order, and the first failure skips the rest.
    Refresh();
    return AddImageToReport(m_imageHandle, L"OriginalImage.jpg", L"Image and ROIS", node, L"OriginalImage",
                            report) &&
           WriteChannelCharts(report, node) && WriteTable(node);
}

bool CApp_QuantificationObsolete::AddImageToReport(LONG imageHandle, const CString& fileName,
                                                   const CString& brief,
                                                   const KetraVessamo::CXML_DOMNode& parent,
                                                   const CString& category, CApp_Report& report) {
    return CApp_ReportEntry(&report, parent)
        .AddDrawnImage(imageHandle, m_channels, m_position, m_elements, category, brief, fileName);
}

void CApp_QuantificationObsolete::DeleteResultImage(LONG imageHandle) {
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    if (!images)
        return;
    // The image is destroyed first, then its slot is cleared so that the manager keeps no pointer
    // to it, and last the handle is removed.
    if (CNDMultiDimImage* image = images->GetImage(imageHandle))
        image->Destroy();
    images->SetImage(imageHandle, nullptr);
    images->RemoveImage(imageHandle);
}

// Frees the table's own image, then those of its sub-tables, and takes the table out of the tree
// last, while its children can still be reached. A null table is accepted and reported as false,
// so callers pass lookups straight in.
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
    // The cast gives null for a null pointer as well as for an entry that is no table, and such an
    // entry is freed with access. On success access must let go before the new owner takes over,
    // or the object would be deleted twice.
    auto* table = dynamic_cast<CApp_QuantTable_TableAccess*>(access.get());
    if (!table)
        return nullptr;
    access.release();
    return std::unique_ptr<CApp_QuantTable_TableAccess>(table);
}
