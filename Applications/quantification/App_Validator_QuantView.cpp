/*
 * Keeps the channel and ROI selection lists matching a quantification and derives from them the
 * chart tree and the nested statistics table. Both validators work in Check: they look the
 * quantification up by the id in its description, rebuild the two lists from the previous ones,
 * then build their output from the selected rows. A row's index, not its place among the selected
 * rows, addresses the element in the quantification and the position in the table. The graph is
 * made anew on each check that finds a quantification, while the table compares parameter change
 * counts first.
 */
#include "Applications/quantification/App_Validator_QuantView.h"

#include "Applications/core/QuantificationManager.h"
#include "automation/reports/App_QuantTable.h"
#include "foundation/LSubject.h"

namespace {

using SQuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
using SSelectionList = std::vector<SQuantSelection>;

// Null without a manager, without a readable description or with the id 0; both Check methods then
// return and leave their earlier output in the subject.
CApp_Quantification* FindQuantification(const CLSubject& subject, uint32_t id) {
    SQuantificationDescription description;
    CApp_QuantificationManager* manager = GetQuantificationManager();
    return manager && subject.GetValue(id, description) && description.id != 0
               ? manager->GetObject(description.id)
               : nullptr;
}

// Reads the previous channel and ROI lists and writes the rebuilt ones; both are empty while nothing is
// measured, so that no region is offered without a curve of its own.
std::pair<SSelectionList, SSelectionList> UpdateSelections(CLSubject& subject, uint32_t channelsId,
                                                           uint32_t roisId,
                                                           const CApp_Quantification& quantification) {
    // Left empty, these names make RebuildSelection return empty lists, and writing those drops
    // the old selected flags: once elements are measured again, the rows count as new names and
    // come selected.
    std::vector<CString> channelNames, roiNames;
    if (quantification.HasMeasuredElements()) {
        for (int c = 0; c < quantification.GetChannelCount(); ++c) {
            CString name;
            name.Format(L"Channel %d", c + 1);
            channelNames.push_back(name);
        }
        for (int r = 0; r < quantification.GetROICount(); ++r)
            roiNames.push_back(quantification.GetROIName(uint32_t(r)));
    }
    SSelectionList channels, rois;
    subject.GetValue(channelsId, channels);
    subject.GetValue(roisId, rois);
    channels = RebuildSelection(channels, channelNames);
    rois = RebuildSelection(rois, roiNames);
    subject.SetValue(channelsId, channels);
    subject.SetValue(roisId, rois);
    return {channels, rois};
}

// Goes through the whole list without stopping, so that with duplicate names the last row wins.
// The pointer refers into the list passed in and is valid only while that list is unchanged.
const SQuantSelection* FindRow(const SSelectionList& list, const CString& name) {
    const SQuantSelection* found = nullptr;
    for (const SQuantSelection& row : list)
        if (row.name == name)
            found = &row;
    return found;
}

} // namespace

// A worked case: with previous holding A switched off and C, and names A and B, the result is A
// off with index 0 and B on with index 1. C is gone and its flag is not remembered. A row that
// moves keeps its flag but gets a new index.
SSelectionList RebuildSelection(const SSelectionList& previous, const std::vector<CString>& names) {
    SSelectionList rows;
    for (size_t i = 0; i < names.size(); ++i) {
        const SQuantSelection* before = FindRow(previous, names[i]);
        rows.push_back({names[i], before ? before->selected : true, int32_t(i), false});
    }
    return rows;
}

void CApp_Validator_QuantView_Graph::SetParamIds(uint32_t quantification, uint32_t roiSelection,
                                                 uint32_t channelSelection, uint32_t charts,
                                                 uint32_t sortState) {
    m_quantificationId = quantification;
    m_roiSelectionId = roiSelection;
    m_channelSelectionId = channelSelection;
    m_chartsId = charts;
    m_sortStateId = sortState;
    CountChange();
}

void CApp_Validator_QuantView_Graph::Check() {
    CLSubject& subject = *GetSubject();
    CApp_Quantification* quantification = FindQuantification(subject, m_quantificationId);
    if (!quantification)
        return;
    const auto [channels, rois] =
        UpdateSelections(subject, m_channelSelectionId, m_roiSelectionId, *quantification);
    quantification->SetChannelSelection(channels);
    quantification->SetROISelection(rois);
    int32_t sortState = 0;
    subject.GetValue(m_sortStateId, sortState);
    // Channels outside and ROIs inside, or the other way round.
    const SSelectionList& outer = sortState == 0 ? channels : rois;
    const SSelectionList& inner = sortState == 0 ? rois : channels;
    CLSubject charts(true);
    for (const SQuantSelection& row : outer) {
        if (!row.selected)
            continue;
        CLSubject nested(true);
        int number = 0;
        for (const SQuantSelection& member : inner) {
            if (!member.selected)
                continue;
            // FindElementInfo takes the channel first whatever the nesting. With sort state 1, ROI
            // index 2 outside and channel index 0 inside, the call is FindElementInfo(0, 2).
            const int channel = sortState == 0 ? row.index : member.index;
            const int roi = sortState == 0 ? member.index : row.index;
            CString name;
            // Counts selected rows only, so the names have no gaps: members 0 and 2 selected give
            // SubName_1 and SubName_2.
            name.Format(L"SubName_%d", ++number);
            nested.AddParamTyped<uint32_t>(name, quantification->FindElementInfo(channel, roi));
        }
        charts.AddParamTyped<CLSubject>(row.name, nested);
    }
    // A calculation over elements no longer measured has nothing to draw.
    const std::vector<uint32_t> tools =
        quantification->HasMeasuredElements() ? quantification->GetMathToolIds() : std::vector<uint32_t>{};
    int number = 0;
    for (const uint32_t tool : tools) {
        CLSubject nested(true);
        nested.AddParamTyped<uint32_t>(L"Dummy", tool);
        CString name = L"Calculation";
        if (++number > 1)
            name.Format(L"Calculation_%d", number);
        charts.AddParamTyped<CLSubject>(name, nested);
    }
    subject.SetValue(m_chartsId, charts);
}

CApp_Validator_QuantView_Table::CApp_Validator_QuantView_Table()
    : m_table(std::make_unique<CApp_QuantTable>(2)) {
    if (CApp_TableManager* tables = CApp_TableManager::GetInstance()) {
        m_tableResourceId = tables->RegisterName(L"CApp_Validator_QuantView_Table");
        tables->SetObject(m_tableResourceId, m_table.get());
    }
}

// The body runs before the members are destroyed, so the manager's entry goes while m_table still
// exists.
CApp_Validator_QuantView_Table::~CApp_Validator_QuantView_Table() {
    if (CApp_TableManager* tables = CApp_TableManager::GetInstance(); tables && m_tableResourceId != 0)
        tables->Unregister(m_tableResourceId);
}

void CApp_Validator_QuantView_Table::SetParamIds(uint32_t quantification, uint32_t roiSelection,
                                                 uint32_t channelSelection, uint32_t table,
                                                 uint32_t entries) {
    m_quantificationId = quantification;
    m_roiSelectionId = roiSelection;
    m_channelSelectionId = channelSelection;
    m_tableId = table;
    m_entriesId = entries;
    // Check compares against four counts, so an empty list never matches and the next check cannot
    // return early on it.
    m_seenCounts.clear();
    CountChange();
}

void CApp_Validator_QuantView_Table::Check() {
    CLSubject& subject = *GetSubject();
    const auto counts = [&] {
        std::vector<uint32_t> seen;
        for (const uint32_t id : {m_quantificationId, m_roiSelectionId, m_channelSelectionId, m_entriesId})
            seen.push_back(subject.GetParamChangeCount(id));
        return seen;
    };
    if (counts() == m_seenCounts)
        return;
    CApp_Quantification* quantification = FindQuantification(subject, m_quantificationId);
    if (!quantification)
        return;
    const auto [channels, rois] =
        UpdateSelections(subject, m_channelSelectionId, m_roiSelectionId, *quantification);
    SSelectionList previous;
    subject.GetValue(m_entriesId, previous);
    const SSelectionList entries = RebuildEntries(*quantification, channels, previous);
    subject.SetValue(m_entriesId, entries);
    BuildTable(*quantification, channels, rois, entries, entries == previous);
    ++m_buildCount;
    // Updated only after BuildTable, which needs the counts of the previous build to find leftover
    // positions.
    m_channelCount = quantification->GetChannelCount();
    m_roiCount = quantification->GetROICount();
    subject.SetValue(m_tableId, STableDescription{m_tableResourceId, m_buildCount});
    // Taken after the writes, because this method itself sets both selections and the entries;
    // with counts from the start, the next check could take these writes for a change.
    m_seenCounts = counts();
}

// The entries are modelled on the one result with the most parameters among the selected channels,
// over all ROIs whether selected or not. Names found only in a smaller result get no row.
SSelectionList CApp_Validator_QuantView_Table::RebuildEntries(const CApp_Quantification& quantification,
                                                              const SSelectionList& channels,
                                                              const SSelectionList& previous) const {
    CLSubject richest(true);
    for (const SQuantSelection& channel : channels) {
        if (!channel.selected)
            continue;
        for (int r = 0; r < quantification.GetROICount(); ++r) {
            CLSubject results(true);
            COLORREF colour = 0;
            bool updated = false;
            // Equal counts replace the earlier result: with 5, 7 and 7 parameters the third is
            // taken.
            if (quantification.GetElementData(quantification.FindElementInfo(channel.index, r), results,
                                              colour, updated) &&
                results.GetParamCount() >= richest.GetParamCount())
                richest = results;
        }
    }
    SSelectionList entries;
    // A bool parameter is a group header: its value is the default for itself and the rows after
    // it, up to the next header. A header with false, Mean, a header with true, Area gives Mean
    // off and Area on, unless the previous list has flags for them.
    bool groupDefault = true;
    for (int i = 0; i < richest.GetParamCount(); ++i) {
        const CLParam* param = richest.GetParam(i);
        const bool header = param->IsOfType(typeid(bool));
        if (header)
            param->GetValue(groupDefault);
        const SQuantSelection* before = FindRow(previous, param->GetName());
        entries.push_back({param->GetName(), before ? before->selected : groupDefault, 0, header});
    }
    return entries;
}

// Brings the existing table in step instead of starting anew: root holds a table per selected
// channel, each of these a table per selected ROI, at positions equal to the row index. Rows
// switched off are removed.
void CApp_Validator_QuantView_Table::BuildTable(const CApp_Quantification& quantification,
                                                const SSelectionList& channels, const SSelectionList& rois,
                                                const SSelectionList& entries, bool entriesKept) {
    const std::unique_ptr<CApp_QuantTable_TableAccess> root = m_table->GetTableAccess();
    if (!root)
        return;
    const auto remove = [](const CApp_QuantTable_TableAccess& table, int position) {
        if (auto child = table.FindByRealPosition(position))
            CApp_QuantTable_Access::RemoveAndDelete(std::move(child));
    };
    for (const SQuantSelection& channel : channels) {
        if (!channel.selected) {
            remove(*root, channel.index);
            continue;
        }
        std::unique_ptr<CApp_QuantTable_TableAccess> channelTable(
            dynamic_cast<CApp_QuantTable_TableAccess*>(root->FindByRealPosition(channel.index).release()));
        // The head is set just once, as it follows from the position: index 0 is always Channel 1.
        if (!channelTable) {
            channelTable = root->AddTable(channel.index);
            channelTable->SetHead(channel.name, L"");
        }
        for (const SQuantSelection& roi : rois) {
            if (!roi.selected) {
                remove(*channelTable, roi.index);
                continue;
            }
            const uint32_t element = quantification.FindElementInfo(channel.index, roi.index);
            const uint32_t stamp = quantification.GetElementStamp(element);
            uint32_t built = 0;
            const auto existing = channelTable->FindByRealPosition(roi.index);
            if (existing && entriesKept && existing->GetCustomData(built) && built == stamp)
                continue;
            remove(*channelTable, roi.index);
            std::unique_ptr<CApp_QuantTable_TableAccess> roiTable = channelTable->AddTable(roi.index);
            roiTable->SetHead(roi.name, L"");
            roiTable->SetCustomData(stamp);
            CLSubject results(true);
            COLORREF colour = 0;
            bool updated = false;
            quantification.GetElementData(element, results, colour, updated);
            // Rows follow the order of this element's own results; the entry list acts only as a
            // filter. Headers, rows switched off, names it lacks and values not readable as text
            // are left out.
            for (int i = 0; i < results.GetParamCount(); ++i) {
                const CLParam* param = results.GetParam(i);
                const SQuantSelection* row = FindRow(entries, param->GetName());
                CString value;
                if (!row || !row->selected || row->groupHeader || !param->GetValue(value))
                    continue;
                roiTable->AddEntry()->SetValues(param->GetName(), value, L"", colour);
            }
        }
        // m_roiCount is still that of the previous build: with 3 ROIs then and 1 now, positions 1
        // and 2 are removed. Channels switched off need no such step, as their whole table is
        // removed.
        for (int r = int(rois.size()); r < m_roiCount; ++r)
            remove(*channelTable, r);
    }
    for (int c = int(channels.size()); c < m_channelCount; ++c)
        remove(*root, c);
}
