#pragma once
// Keeps a quantification table of an application up to date: whenever the quantification or the
// channel selection changes, the table (one table per selected channel, one per element below it) is
// changed where they differ, and a new description of it is published for the table layouters.

#include "foundation/LSubjectValidator.h"

#include <memory>

class CApp_QuantTable;

class CApp_SubValidator_TabelCreate : public CLSubjectValidator {
public:
    CApp_SubValidator_TabelCreate();
    ~CApp_SubValidator_TabelCreate() override;

    // The channel selection may be 0: every channel is shown.
    void SetParameterIds(uint32_t quantificationId, uint32_t tableDescriptionId, uint32_t channelsId);

    const CApp_QuantTable& GetTable() const { return *m_table; }
    int32_t GetTableResourceId() const { return m_tableResourceId; }

protected:
    void Check() override;

private:
    uint32_t m_quantificationId = 0;
    uint32_t m_tableDescriptionId = 0;
    uint32_t m_channelsId = 0;
    uint32_t m_seenQuantificationCount = 0;
    uint32_t m_seenChannelsCount = 0;
    uint32_t m_version = 0;
    int m_channelCount = 0;
    int m_elementCount = 0;
    std::unique_ptr<CApp_QuantTable> m_table;
    int32_t m_tableResourceId = 0;
};
