// Line-by-line sequential switching: the sequences become line-multiplexing runs of the scan data
// source, with every shutter a sequence needs, and the image learns the detector and AOTF values
// that were really used.

#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/SequenceDeviceOperations.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/lowlevel/WelvarConfigurator.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <fmt/xchar.h>

namespace {

const wchar_t* const kSource = L"SequentialConfigurator";
constexpr size_t kMaxSequences = 4;
constexpr LONG kMaxChannels = 8;
constexpr LONG kSlowestSpeed = 1;

[[noreturn]] void ThrowGeneric(const CString& text, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, line));
}

// The order in which the shutters of the sequences are selected.
constexpr CScanLowLevel::ELaserGroup kShutterOrder[] = {CScanLowLevel::kVisible, CScanLowLevel::kUV,
                                                        CScanLowLevel::kMP, CScanLowLevel::kChaserUV,
                                                        CScanLowLevel::kChaserVisible};

// Every entry carries the AOTF's present intensities for all its lines.
void UsePresentIntensities(CLineMuxAotfArray& entries, const CAotfArray& aotfs) {
    for (size_t i = 0; i < entries.size() && i < aotfs.size(); ++i) {
        CAotf* aotf = aotfs[i];
        entries[i].SetAotf(aotf);
        for (LONG line = 0; line < aotf->GetLaserLineCount(); ++line)
            entries[i].SetLine(size_t(line), line, aotf->GetLaserLineIntensity(line, 0));
    }
}

} // namespace

// Depends only on the mask of the current switching mode, not on whether sequential scanning is
// on, so PrepareLineMux can ask before it checks the mode.
bool CSequentialConfigurator::IsAotfSwitched() {
    return m_responder.GetSequentialMask(eSequentialMode).IsGroupSet(CInstrumentSettingsMask::kGroupAotf);
}

void CSequentialConfigurator::ApplyLineModeMask() {
    if (!m_bIsSequential || eSequentialMode != kBetweenLines)
        return;
    // Starting from a cleared mask and copying two groups keeps every other group of the line mask
    // out of Apply. A group that is off in the line mask stays off here too.
    const CInstrumentSettingsMask& lineMask = m_responder.GetSequentialMask(kBetweenLines);
    CInstrumentSettingsMask mask;
    mask.Initialize();
    mask.ClearAll();
    for (const int group : {CInstrumentSettingsMask::kGroupAotf, CInstrumentSettingsMask::kGroupWelvar})
        mask.SetGroup(group, lineMask.IsGroupSet(group));
    for (const auto& sequence : m_sequences)
        sequence->Apply(mask);
}

bool CSequentialConfigurator::PrepareLineMux() {
    const bool aotfSwitched = IsAotfSwitched();
    // Runs before anything reads the AOTFs, so the present intensities used further down are those
    // left after the last sequence was applied. Does nothing outside mode 0.
    ApplyLineModeMask();
    if (!m_bIsSequential || eSequentialMode != kBetweenLines) {
        // Dropping the runs clears what an earlier line-by-line scan set up, so a change to frames
        // or stacks does not keep multiplexing.
        m_lowLevelScan->SetLineMux(nullptr);
        m_lineMuxPrepared = false;
        return false;
    }
    LONG width = 0;
    LONG height = 0;
    m_responder.GetScanFormat(width, height);
    const LONG bits = m_responder.GetBitDepth();
    const LONG direction = m_responder.GetScanDirection();
    CDevicePtr<CScanCtrlUnit> ctrl;
    const LONG speed = m_lowLevelScan->GetScanCtrlUnit(ctrl) && ctrl != nullptr ? ctrl->GetSpeed() : 0;
    // The sum over all sequences is held against the limit at speed 1, a single sequence against
    // the limit at the present speed. A controller limit of 12 is cut to 8, one of 6 stays 6; the
    // advice to reduce format or speed appears only below 8.
    const LONG totalLimit = std::min(
        m_lowLevelScan->GetLineMuxChannelLimit(width, height, kSlowestSpeed, bits, direction), kMaxChannels);
    const LONG sequenceLimit = m_lowLevelScan->GetLineMuxChannelLimit(width, height, speed, bits, direction);

    LONG total = 0;
    // A sequence without a channel count reports -1, which must not lower the sum: counts of 3, -1
    // and 2 give 5, not 4.
    for (const auto& sequence : m_sequences)
        total += std::max<LONG>(sequence->GetChannelCount(), 0);
    if (total > totalLimit)
        ThrowGeneric(
            totalLimit == kMaxChannels
                ? CString(L"Sequential Line by Line is only possible with max. 8 channels!")
                : CString(fmt::format(L"Sequential Line by Line is only possible with max. {} channels "
                                      L"for this setting!\nReduce channel count, format, speed, bit "
                                      L"depth and/or scandirection.",
                                      totalLimit)),
            __LINE__);
    if (m_sequences.size() > kMaxSequences)
        ThrowGeneric(L"Sequential Line by Line is only possible with max. 4 sequences", __LINE__);

    CAotfArray aotfs;
    GetAotfs(aotfs);
    // The runs are collected locally and reach the low-level scan only after each sequence has
    // passed its check, so an error in a later sequence does not leave half a setup behind.
    CLineMuxRunArray runs;
    for (const auto& sequence : m_sequences) {
        CLineMuxRun run;
        const LONG channels = sequence->GetChannelCount();
        if (channels > sequenceLimit)
            ThrowGeneric(
                CString(fmt::format(
                    L"Sequential Line by Line is only possible with max {} channels for each sequence!\n",
                    sequenceLimit)),
                __LINE__);
        std::vector<LONG> physical;
        sequence->GetPhysicalChannels(physical);
        for (LONG j = 0; j < channels && size_t(j) < physical.size(); ++j)
            run.SetChannel(size_t(j), physical[size_t(j)]);
        CLineMuxAotfArray entries;
        BuildLineMuxAotfs(*sequence, entries);
        // When the AOTF group is not switched, ApplyLineModeMask has not applied it either, so the
        // run gets the intensities the AOTFs have now instead of the stored ones of its sequence.
        if (!aotfSwitched)
            UsePresentIntensities(entries, aotfs);
        CWelvarConfigurator::GetInstance()->AppendLineMuxRecord(entries);
        run.SetAotfs(entries);
        runs.push_back(run);
    }
    // Shutters first: a shutter the instrument lacks then leaves line multiplexing as it was.
    OpenLineMuxShutters();
    m_lowLevelScan->SetLineMux(&runs);
    m_lineMuxPrepared = true;
    return true;
}

bool CSequentialConfigurator::OpenLineMuxShutters() {
    // Lines of all sequences alternate within one scan, so the shutters are the union over the
    // sequences: if one needs the visible group and another the UV group, both are selected.
    // Groups that no sequence uses are left as they are, not deselected.
    bool used[CSequenceConfiguration::kShutterGroups] = {};
    for (const auto& sequence : m_sequences) {
        bool own[CSequenceConfiguration::kShutterGroups] = {};
        sequence->GetShutterUse(own);
        for (int group = 0; group < CSequenceConfiguration::kShutterGroups; ++group)
            used[group] = used[group] || own[group];
    }
    for (const CScanLowLevel::ELaserGroup group : kShutterOrder)
        if (used[group])
            m_lowLevelScan->SetUseShutter(group, true, false);
    m_lowLevelScan->ApplyShutters();
    return true;
}

bool CSequentialConfigurator::CompleteFilterSetting(CFilterSetting& filter) const {
    if (!m_bIsSequential || eSequentialMode != kBetweenLines)
        return true;
    // The check before recording keeps a unit that the setting already lists as active from being
    // recorded twice. Null entries are skipped.
    for (const CDetectionUnit* unit : m_usedDetectionUnits.GetUnits())
        if (unit && !unit->IsRecordedActive(filter))
            unit->RecordAsActive(filter);
    return true;
}

bool CSequentialConfigurator::CompleteLineMuxDescription(CNDImageDescription& description) {
    if (!m_bIsSequential || eSequentialMode != kBetweenLines)
        return true;
    if (CFilterSetting* filter = description.GetFilterSetting())
        CompleteFilterSetting(*filter);
    // Runs and sequence records are matched by index, so with differing counts no AOTF value is
    // written; the detection units above are recorded even then.
    if (description.GetSequenceInfoCount() != GetSequenceCount())
        return true;
    CAotfArray aotfs;
    GetAotfs(aotfs);
    for (int32_t i = 0; i < description.GetSequenceInfoCount(); ++i) {
        // A local record: the replaced values go back into the description through
        // SetSequenceInfo.
        SSequenceInfo info;
        description.GetSequenceInfo(i, info);
        // Run i went to the AOTFs' value set i.
        for (CAotf* aotf : aotfs)
            aotf->ReplaceFilterSetting(&info.filterSetting, 0, i);
        description.SetSequenceInfo(i, info);
    }
    return true;
}
