/*
 * Keeps a table of result elements under numeric ids and recomputes an element when something it
 * depends on has changed. An update pass first fits the table to the calculation's channel and
 * region counts, then notes writes into the input samples, then lets each element decide for
 * itself whether to compute. That decision rests on stamps: every source carries a counter, and an
 * element remembers the values its last result was made from. Math tools read the stamps of other
 * elements through the owning quantification, so a recomputed input carries on to them. Lookups,
 * settings and the text export work on the same table.
 */
#include "Applications/core/QuantificationManager.h"

#include "Applications/core/App_QuantTextExport.h"
#include "Applications/core/App_QuantiCalculation.h"
#include "Applications/core/App_QuantiMathTool.h"

#include <typeinfo>
#include <utility>

using CElementInfo = CApp_Quantification::CElementInfo;

// While this base constructor runs, typeid(*this) yields CElementInfo and not the derived class,
// so the image list of every element gets the same name.
CElementInfo::CElementInfo(CApp_Quantification& owner)
    : m_owner(owner), m_images(CString(typeid(*this).name()), SImageHandleList::kReleaseDestroy) {}

CElementInfo::~CElementInfo() = default;

// A wrap from 4294967295 goes to 1, not 0. GetElementStamp answers 0 for a missing element, so a
// live element must not carry that value.
void CElementInfo::AdvanceStamp() {
    if (++m_stamp == 0)
        m_stamp = 1;
    // The owner's stamp moves along, so that watching the quantification alone is enough to notice
    // a change in one of its elements.
    m_owner.AdvanceStamp();
}

CApp_Quantification::CElementInfo_MainCalc::CElementInfo_MainCalc(CApp_Quantification& owner,
                                                                  uint32_t channel, uint32_t roi)
    : CElementInfo(owner), m_roi(roi), m_channel(channel) {}

// SyncElements drops an element by this answer. The region index is checked against the
// calculation's element count, the channel index against its channel count.
bool CApp_Quantification::CElementInfo_MainCalc::IsValid() const {
    const CApp_QuantiCalculation* calculation = m_owner.GetCalculation();
    return calculation && m_roi < calculation->GetElementCount() &&
           m_channel < calculation->GetChannelCount();
}

void CApp_Quantification::CElementInfo_MainCalc::GetIndices(uint32_t& channel, uint32_t& roi) const {
    channel = m_channel;
    roi = m_roi;
}

// The text belongs to the calculation, so the caller's text is discarded. Update compares the
// whole settings, text included; a text taken over from outside would count as a change and cause
// a needless computation.
void CApp_Quantification::CElementInfo_MainCalc::SetSettings(const SQuantCalcSettings& settings) {
    const CString name = m_settings.text;
    m_settings = settings;
    m_settings.text = name;
}

// Validity is tested first, then the enabled count, then the stamps. False means that the
// calculation, the region or the channel is gone; the earlier result then stays as it was.
bool CApp_Quantification::CElementInfo_MainCalc::Update() {
    CApp_QuantiCalculation* calculation = m_owner.GetCalculation();
    SElementDescription entry;
    if (!calculation || !calculation->GetElementDescription(m_roi, entry) ||
        m_channel >= calculation->GetChannelCount())
        return false;
    if (m_enabledCount == 0)
        return true;
    // Three independent sources can outdate a result: the calculation itself, the description of
    // this region, and samples written into the inputs. One difference is enough.
    const bool sourcesChanged = calculation->GetChangeCount() != m_calculationStamp ||
                                entry.stamp != m_roiStamp ||
                                m_owner.GetInputWriteStamp() != m_inputWriteStamp;
    const bool settingsChanged = !(m_settings == m_lastSettings);
    // A fresh element computes in full once, whatever its stamps happen to be; only a change of the
    // element's own settings, with nothing else changed, is evaluated in place.
    const bool changed = !m_computed || sourcesChanged || settingsChanged;
    // Example: marker1 moves from 10 to 12 while all stamps match, and the element is evaluated in
    // place. If the region's stamp has risen as well, the same move leads to a full computation.
    const bool inPlace = m_computed && settingsChanged && !sourcesChanged;
    // Taken before the early return, so the colour is refreshed even when nothing is computed.
    m_colour = entry.colour;
    if (!changed) {
        m_updated = false;
        return true;
    }
    // The count the result answers to: a calculation that raises it while it computes (a catch-up in
    // slices) is called again at the next update.
    const uint32_t calculationStamp = calculation->GetChangeCount();
    calculation->Calculate(m_roi, m_channel, m_images, m_lut, m_results, m_settings, inPlace);
    // Advanced after the result is in place; math tools compare this stamp to find out that their
    // input is new.
    AdvanceStamp();
    m_computed = true;
    m_calculationStamp = calculationStamp;
    m_roiStamp = entry.stamp;
    m_inputWriteStamp = m_owner.GetInputWriteStamp();
    // Copied after the computation, so whatever the calculation wrote into the settings does not
    // look like a change at the next update.
    m_lastSettings = m_settings;
    m_updated = true;
    return true;
}

CApp_Quantification::CElementInfo_MathTool::CElementInfo_MathTool(CApp_Quantification& owner,
                                                                  std::unique_ptr<CApp_QuantiMathTool> tool)
    : CElementInfo(owner), m_tool(std::move(tool)) {}

CApp_Quantification::CElementInfo_MathTool::~CElementInfo_MathTool() = default;

// Compares the current stamps of the tool's inputs with those recorded at its last run. An element
// without a valid tool has nothing to do and still reports success.
bool CApp_Quantification::CElementInfo_MathTool::Update() {
    if (!CApp_QuantiMathTool::IsValid(m_tool.get()))
        return true;
    const std::vector<uint32_t> inputs = m_tool->GetInputIds();
    // Comparing the sizes catches an input that was dropped from the tool's list; the loop below
    // looks just at the ids that are still listed.
    bool changed = inputs.size() != m_inputStamps.size();
    bool complete = true;
    std::map<uint32_t, uint32_t> stamps;
    for (const uint32_t id : inputs) {
        // A missing input gives stamp 0, which no live element has, so its going and its coming
        // back both show as a difference.
        const uint32_t stamp = m_owner.GetElementStamp(id);
        complete = complete && m_owner.HasElement(id);
        const auto seen = m_inputStamps.find(id);
        if (seen == m_inputStamps.end() || seen->second != stamp)
            changed = true;
        stamps[id] = stamp;
    }
    // An input that went away changes the result once, not on every update while it stays away.
    changed = changed || complete != m_inputsComplete;
    m_inputsComplete = complete;
    if (!changed) {
        m_updated = false;
        return true;
    }
    // The tool runs only with all inputs present. Otherwise the images of its earlier result are
    // released.
    if (complete)
        m_tool->Compute(m_owner, m_images, m_lut, m_results);
    else
        m_images.Clear(SImageHandleList::kReleaseDestroy);
    // Also needed when the images were just cleared: a tool that uses this element as its input
    // has to notice that too.
    AdvanceStamp();
    m_inputStamps = std::move(stamps);
    m_updated = true;
    return true;
}

CApp_Quantification::CApp_Quantification() = default;

// The elements refer back to this object and are computed by the calculation, so they go first,
// whatever order the members are declared in.
CApp_Quantification::~CApp_Quantification() {
    m_elements.clear();
    m_calculation.reset();
}

// An invalid description leaves the quantification without a calculation. The elements are not
// touched here; the next SyncElements fits them to the new counts, but returns at once when there
// is no calculation.
void CApp_Quantification::SetCalculation(const CApp_QuantiCalculationDescription& description) {
    std::unique_ptr<CApp_QuantiCalculation> created =
        CApp_QuantiCalculationDescription::IsValid(&description) ? description.Create() : nullptr;
    m_calculation = std::move(created);
    AdvanceStamp();
}

CApp_QuantiCalculation* CApp_Quantification::GetCalculation() const {
    return CApp_QuantiCalculation::IsValid(m_calculation.get()) ? m_calculation.get() : nullptr;
}

int CApp_Quantification::GetChannelCount() const {
    const CApp_QuantiCalculation* calculation = GetCalculation();
    return calculation ? int(calculation->GetChannelCount()) : 0;
}

int CApp_Quantification::GetROICount() const {
    const CApp_QuantiCalculation* calculation = GetCalculation();
    return calculation ? int(calculation->GetElementCount()) : 0;
}

CString CApp_Quantification::GetROIName(uint32_t roi) const {
    const CApp_QuantiCalculation* calculation = GetCalculation();
    SElementDescription description;
    return calculation && calculation->GetElementDescription(roi, description) ? description.name : CString();
}

uint32_t CApp_Quantification::FindElementInfo(int channel, int roi) const {
    for (const auto& [id, element] : m_elements) {
        // A math tool answers 0 and 0 for its indices and would otherwise be taken for the element
        // of channel 0 and region 0.
        if (dynamic_cast<const CElementInfo_MainCalc*>(element.get()) == nullptr)
            continue;
        uint32_t c = 0, r = 0;
        element->GetIndices(c, r);
        // Compared in 64 bits, so that an argument of -1 cannot match the unsigned index
        // 4294967295.
        if (int64_t(c) == channel && int64_t(r) == roi)
            return id;
    }
    // Ids are counted up before use and start at 1, so 0 is free to mean none.
    return 0;
}

const CElementInfo* CApp_Quantification::GetElementInfo(uint32_t id) const {
    const auto found = m_elements.find(id);
    return found == m_elements.end() ? nullptr : found->second.get();
}

uint32_t CApp_Quantification::GetElementStamp(uint32_t id) const {
    const CElementInfo* element = GetElementInfo(id);
    return element ? element->GetStamp() : 0;
}

bool CApp_Quantification::GetElementData(uint32_t id, CLSubject& results, COLORREF& colour,
                                         bool& updated) const {
    const CElementInfo* element = GetElementInfo(id);
    if (!element)
        return false;
    results = element->GetResults();
    colour = element->GetColour();
    updated = element->IsUpdated();
    return true;
}

bool CApp_Quantification::GetElementResult(uint32_t id, std::vector<LONG>& handles, CNDLUTDescription& lut,
                                           COLORREF& colour) const {
    const CElementInfo* element = GetElementInfo(id);
    if (!element)
        return false;
    handles = element->GetResultImages().GetHandles();
    lut = element->GetLUT();
    colour = element->GetColour();
    return true;
}

// False also covers an element without images. In that case the table and the colour have already
// been written, while the handle is unchanged.
bool CApp_Quantification::GetFirstResultImage(uint32_t id, LONG& handle, CNDLUTDescription& lut,
                                              COLORREF& colour) const {
    std::vector<LONG> handles;
    if (!GetElementResult(id, handles, lut, colour) || handles.empty())
        return false;
    handle = handles.front();
    return true;
}

bool CApp_Quantification::GetElementIndices(uint32_t id, uint32_t& channel, uint32_t& roi) const {
    const CElementInfo* element = GetElementInfo(id);
    if (!element)
        return false;
    element->GetIndices(channel, roi);
    return true;
}

bool CApp_Quantification::GetElementName(int channel, int roi, CString& name) const {
    const CElementInfo* element = GetElementInfo(FindElementInfo(channel, roi));
    if (!element)
        return false;
    element->GetName(name);
    // Only a two-point measurement names its element; any other is known by its region, as its curve is.
    if (name.IsEmpty())
        name = GetROIName(uint32_t(roi));
    return true;
}

bool CApp_Quantification::GetElementSettings(uint32_t channel, uint32_t roi,
                                             SQuantCalcSettings& settings) const {
    const CElementInfo* element = GetElementInfo(FindElementInfo(int(channel), int(roi)));
    if (!element)
        return false;
    element->GetSettings(settings);
    return true;
}

// Just stores the settings; the next UpdateAll compares them with the last ones and computes if
// they differ.
bool CApp_Quantification::SetElementSettings(const SQuantCalcSettings& settings) {
    const auto found = m_elements.find(FindElementInfo(int(settings.channel), int(settings.roi)));
    if (found == m_elements.end())
        return false;
    found->second->SetSettings(settings);
    return true;
}

std::vector<uint32_t> CApp_Quantification::GetMathToolIds() const {
    std::vector<uint32_t> ids;
    for (const auto& [id, element] : m_elements)
        if (dynamic_cast<const CElementInfo_MathTool*>(element.get()))
            ids.push_back(id);
    return ids;
}

// An element is added even when the description is invalid. It then holds no tool and its updates
// do nothing, but the returned id exists and can be removed.
uint32_t CApp_Quantification::AddMathTool(const CApp_QuantiMathToolDescription& description) {
    std::unique_ptr<CApp_QuantiMathTool> tool =
        CApp_QuantiMathToolDescription::IsValid(&description) ? description.Create(*this) : nullptr;
    const uint32_t id = NextElementId();
    m_elements[id] = std::make_unique<CElementInfo_MathTool>(*this, std::move(tool));
    AdvanceStamp();
    return id;
}

// The stored counts stay as they are, so the next sync does not bring a removed channel and region
// element back: it inserts only indices beyond those counts.
bool CApp_Quantification::RemoveElement(uint32_t id) {
    if (!m_elements.erase(id))
        return false;
    AdvanceStamp();
    return true;
}

// The order matters: new elements must exist and the write stamp must be current before an element
// compares its stamps. Within the pass, an element sees fresh results of lower ids, and those of
// higher ids at the next pass.
void CApp_Quantification::UpdateAll() {
    SyncElements();
    NoteInputWrites();
    for (auto& [id, element] : m_elements)
        element->Update();
}

void CApp_Quantification::NoteInputWrites() {
    // Asked once for all elements: each stamp is a request to the store.
    const CApp_QuantiCalculation* calculation = GetCalculation();
    std::vector<uint32_t> stamps =
        calculation ? calculation->GetInputSampleStamps() : std::vector<uint32_t>();
    // The whole list is compared. Going from 4, 7 to 4, 8 raises the write stamp by one, and so
    // does a change of several entries at once.
    if (stamps == m_inputSampleStamps)
        return;
    m_inputSampleStamps = std::move(stamps);
    if (++m_inputWriteStamp == 0)
        m_inputWriteStamp = 1;
}

void CApp_Quantification::SyncElements() {
    const CApp_QuantiCalculation* calculation = GetCalculation();
    if (!calculation)
        return;
    const uint32_t channels = calculation->GetChannelCount();
    const uint32_t rois = calculation->GetElementCount();
    // New channels are paired with the old regions here, and new regions with all channels below,
    // so no pair is inserted twice. Growing from 2 channels and 3 regions to 3 and 4 adds 3
    // elements here and 3 below, 12 in all.
    for (uint32_t c = m_channelCount; c < channels; ++c) {
        for (uint32_t r = 0; r < m_roiCount; ++r)
            InsertMainElement(c, r);
        AdvanceStamp();
    }
    for (uint32_t r = m_roiCount; r < rois; ++r) {
        for (uint32_t c = 0; c < channels; ++c)
            InsertMainElement(c, r);
        AdvanceStamp();
    }
    // Smaller counts are stored too; a later growth then passes through the loops above again and
    // recreates the elements.
    m_channelCount = channels;
    m_roiCount = rois;
    // Removes what lies beyond the counts after shrinking. Math tools report themselves valid and
    // stay, even if their inputs go.
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        if (it->second->IsValid()) {
            ++it;
            continue;
        }
        it = m_elements.erase(it);
        AdvanceStamp();
    }
}

void CApp_Quantification::InsertMainElement(uint32_t channel, uint32_t roi) {
    const uint32_t id = ReserveElementId(channel, roi);
    m_elements[id] = std::make_unique<CElementInfo_MainCalc>(*this, channel, roi);
}

// A pair that had an id gets it back, so that math tools naming their inputs by id find them
// again. If channel 2 with region 0 had id 7, it has id 7 again after the counts shrank and grew.
uint32_t CApp_Quantification::ReserveElementId(uint32_t channel, uint32_t roi) {
    const std::pair key{channel, roi};
    const auto reserved = m_keys.find(key);
    if (reserved != m_keys.end()) {
        const auto held = m_elements.find(reserved->second);
        if (held == m_elements.end())
            return reserved->second;
        // An element of the same kind still holding the id is replaced. If something else holds
        // it, the pair gets a new id.
        if (dynamic_cast<CElementInfo_MainCalc*>(held->second.get())) {
            m_elements.erase(held);
            return reserved->second;
        }
    }
    const uint32_t id = NextElementId();
    m_keys[key] = id;
    return id;
}

bool CApp_Quantification::Export(const std::filesystem::path& file, bool useSelection) const {
    std::vector<uint32_t> channels, rois;
    if (useSelection) {
        for (const SQuantSelection& row : m_channelSelection)
            if (row.selected)
                channels.push_back(uint32_t(row.index));
        for (const SQuantSelection& row : m_roiSelection)
            if (row.selected)
                rois.push_back(uint32_t(row.index));
    }
    // One empty list discards both: with channel 1 selected but no region, all channels and all
    // regions are written.
    if (!useSelection || channels.empty() || rois.empty()) {
        channels.clear();
        rois.clear();
        for (int c = 0; c < GetChannelCount(); ++c)
            channels.push_back(uint32_t(c));
        for (int r = 0; r < GetROICount(); ++r)
            rois.push_back(uint32_t(r));
    }
    // The math tools go along in either case, since the selection covers just channels and
    // regions.
    return CApp_QuantTextExport(*this).Export(file, rois, channels, GetMathToolIds());
}

bool CreateQuantificationManager() {
    return CApp_QuantificationManager::CreateInstance() != nullptr;
}

CApp_QuantificationManager* GetQuantificationManager() {
    return CApp_QuantificationManager::GetInstance();
}

void DestroyQuantificationManager() {
    CApp_QuantificationManager::ReleaseInstance();
}
