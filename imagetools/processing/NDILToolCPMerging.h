#pragma once
// The merge of two images into one: the operator that combines their samples where they overlap, the
// table of which source channel each result channel shows, the copy of time stamps, and the lists that
// step the result's positions over both sources.

#include "imagetools/arithmetic/core/AritmeticOperator.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/MergeDimList.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/processing/MergingDimSteps.h"

#include <cstdint>
#include <memory>
#include <vector>

class CNDTimeInfo;

// The run that joins the two sources comes with the merge itself; these are the parts it is built on.
class CNDILToolCPMerging : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPMerging";

    // Result channel (counted from 1) to the source (1 or 2) and its channel (from 1).
    class CMergeChannelInfo {
    public:
        struct SEntry {
            int32_t source = 0;
            int32_t channel = 0;
        };
        virtual ~CMergeChannelInfo() { Clear(); }
        void Clear();
        // Count result channels, none showing a source yet.
        void Allocate(int32_t count);
        // Result channels max(first, 1) to min(last, count) show the source's channels from 1 on.
        void Fill(int32_t first, int32_t last, int32_t source);
        // False outside the result channels.
        bool GetSource(int32_t resultChannel, SEntry& entry) const;
        int32_t GetCount() const { return int32_t(m_entries.size()); }

    private:
        std::vector<SEntry> m_entries;
    };

    // The operator of the two source depths (up to 16 bits each) for the output depth and the overlap
    // operation; false, the operator unchanged, above 16 bits, and false without an operator.
    bool CreateArithmeticOperator();
    CAritmeticOperator* GetOperator() const { return m_operator.get(); }
    // Copies of the source's stamps, in order, appended to the destination. False, after the stamps
    // before, when the source has stamps but no time axis or lacks the stamp of an index.
    static bool AppendTimeStamps(CNDTimeInfo& destination, const CNDTimeInfo& source);

    uint32_t m_firstBits = 8;
    uint32_t m_secondBits = 8;
    uint32_t m_outputBits = 8;
    EITCalculationOperationTyp m_operation = eITCMaximum;
    CITMergeDimList m_dimensions;
    CMergeChannelInfo m_channels;
    CMergingDimStepInfoList m_firstSteps;
    CMergingDimStepInfoList m_secondSteps;
    CMergingDimStepInfoList m_resultSteps;

private:
    std::unique_ptr<CAritmeticOperator> m_operator;
};
