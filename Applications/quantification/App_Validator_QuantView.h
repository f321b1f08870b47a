#pragma once
// The validators of the graph and table views: they keep the channel, ROI and table-entry selection
// lists in step with the quantification, and build what the charts draw and the statistics table shows.

#include "Applications/core/QuantSettings.h"
#include "foundation/LSubjectValidator.h"

#include <memory>
#include <vector>

class CApp_Quantification;
class CApp_QuantTable;

// One row per name, in order, each with its position as index; a row keeps the selected flag of the
// previous list's last row of the same name, and a new name comes selected.
std::vector<SQuantSelection> RebuildSelection(const std::vector<SQuantSelection>& previous,
                                              const std::vector<CString>& names);

class CApp_Validator_QuantView_Graph : public CLSubjectValidator {
public:
    void SetParamIds(uint32_t quantification, uint32_t roiSelection, uint32_t channelSelection,
                     uint32_t charts, uint32_t sortState);

protected:
    void Check() override;

private:
    uint32_t m_quantificationId = 0;
    uint32_t m_roiSelectionId = 0;
    uint32_t m_channelSelectionId = 0;
    uint32_t m_chartsId = 0;
    uint32_t m_sortStateId = 0;
};

class CApp_Validator_QuantView_Table : public CLSubjectValidator {
public:
    CApp_Validator_QuantView_Table();
    ~CApp_Validator_QuantView_Table() override;

    void SetParamIds(uint32_t quantification, uint32_t roiSelection, uint32_t channelSelection,
                     uint32_t table, uint32_t entries);
    const CApp_QuantTable& GetTable() const { return *m_table; }

protected:
    void Check() override;

private:
    std::vector<SQuantSelection> RebuildEntries(const CApp_Quantification& quantification,
                                                const std::vector<SQuantSelection>& channels,
                                                const std::vector<SQuantSelection>& previous) const;
    void BuildTable(const CApp_Quantification& quantification, const std::vector<SQuantSelection>& channels,
                    const std::vector<SQuantSelection>& rois, const std::vector<SQuantSelection>& entries,
                    bool entriesKept);

    uint32_t m_quantificationId = 0;
    uint32_t m_roiSelectionId = 0;
    uint32_t m_channelSelectionId = 0;
    uint32_t m_tableId = 0;
    uint32_t m_entriesId = 0;
    std::vector<uint32_t> m_seenCounts;
    uint32_t m_buildCount = 0;
    int m_channelCount = 0;
    int m_roiCount = 0;
    int32_t m_tableResourceId = 0;
    std::unique_ptr<CApp_QuantTable> m_table;
};
