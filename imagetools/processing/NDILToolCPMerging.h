#pragma once
// The merge of two images into one, pair by pair of the source collection (1, 2, 1, 2, ...): along every
// degree of freedom the target spans the union of both sources' ranges (or what the merge list chose),
// the channels lie side by side or over each other, and where both sources cover an element their
// values, mapped to their amplitude ranges, are combined by the overlap operation and scaled from the
// joint range to the target's 8, 12 or 16 bits.

#include "imagetools/arithmetic/core/AritmeticOperator.h"
#include "imagetools/framework/core/DOFOrderList.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/MergeDimList.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <memory>
#include <vector>

class CIToolCtrl_Progress;
class CMergeDimStepList;
class CNDTimeInfo;

class CNDILToolCPMerging : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPMerging)

public:
    static constexpr const char* kClassName = "CNDILToolCPMerging";

    struct SParameters {
        // Not owned; completed from each pair's images.
        CITMergeDimList* dimensions = nullptr;
        double amplitudeMin1 = 0.0;
        double amplitudeMin2 = 0.0;
        double amplitudeMax1 = 0.0;
        double amplitudeMax2 = 0.0;
        EITCalculationOperationTyp overlap = eITCMaximum;
        EITBitConverterOptionTyp resolution = eITC__8_Bit;
    };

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

    // Copies the parameters with each source's amplitude minimum and maximum in order.
    void SetParameters(const SParameters& parameters);
    const SParameters& GetParameters() const { return m_parameters; }
    bool CheckParameters() override { return GetSource() && GetSource()->GetCount() > 0; }
    // True with nothing to do or after an abort between pairs. False for an odd number of sources, an
    // invalid pair, a resolution of 24 or 32 bits (no target depth) or a target that cannot be made;
    // the targets of earlier pairs stay. A pair of more than 16 bits gets its target unfilled.
    bool Run(int32_t targetMode = kTargetCollection) override;
    // The target of the current pair; null when the merge list cannot be completed or has no channel
    // entry, or a listed dimension cannot be described.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;
    // The target depth of a resolution option: 8, 12 or 16; 0 for the others.
    static uint32_t GetTargetBits(EITBitConverterOptionTyp resolution);

    // The operator of the two source depths (up to 16 bits each) for the output depth and the overlap
    // operation; null above 16 bits or without one.
    static std::unique_ptr<CAritmeticOperator> CreateArithmeticOperator(uint32_t firstBits,
                                                                        uint32_t secondBits,
                                                                        uint32_t outputBits,
                                                                        EITCalculationOperationTyp operation);
    // Copies of the source's stamps, in order, appended to the destination. False, after the stamps
    // before, when the source has stamps but no time axis or lacks the stamp of an index.
    static bool AppendTimeStamps(CNDTimeInfo& destination, const CNDTimeInfo& source);

private:
    // How the target of the current pair is laid out: its kinds in order, those identical in both
    // sources and the target (walked in blocks) and the others (stepped element by element).
    struct SPlan {
        CDoF_OrderList_WithChannel order;
        CDOF_IDList blockKinds;
        CDOF_IDList steppedKinds;
        CMergeChannelInfo channels;
    };

    std::unique_ptr<CNDImageDescription> PlanTarget(SPlan& plan) const;
    bool BuildDimensionOrder(CDOF_OrderList& order) const;
    bool ComputeTargetDimension(uint32_t kind, SPlan& plan, CNDDimensionSingle& output, bool& skip) const;
    bool AddTimeInfo(CNDImageDescription& description) const;
    bool AddChannelLUTs(CNDImageDescription& description, const CMergeChannelInfo& channels) const;
    bool PrepareSteps(const SPlan& plan, const CNDMultiDimImage& target, CMergeDimStepList& steps) const;
    void MergePair(const SPlan& plan, const CNDMultiDimImage& target, CIToolCtrl_Progress* progress);

    SParameters m_parameters;
    const CNDMultiDimImage* m_first = nullptr;
    const CNDMultiDimImage* m_second = nullptr;
    uint32_t m_firstBits = 0;
    uint32_t m_secondBits = 0;
    uint32_t m_targetBits = 0;
};
