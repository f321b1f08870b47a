#pragma once
// Sequential scanning: the channels of one image acquired in several sequences, each a stored
// instrument parameter setting, switched between lines, frames or stacks. Keeps the sequences
// consistent with the detection units, checks that a sequential scan fits the scanner's memory and
// speed, lists the sequences in the scanned image and builds the setting changes of a series.

#include "devices/logical/DetectionUnitArray.h"
#include "devices/logical/DeviceAccess.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "scanning/core/SequenceConfiguration.h"
#include "scanning/engine/ScanRecords.h"

#include <memory>
#include <vector>

class CFilterSetting;
class CInstrumentSettingsMask;
class CNDChannelAttachment;
class CNDGenericCoordinate;
class CNDImageDescription;
class CNDInterScanActions;
class CScanLowLevel;
class CScanSettingsResponder;
class CScannerSetting;
struct SSequenceInfo;

class CSequentialConfigurator : public CLSubscriber, public CLPublisher {
public:
    // Switching modes.
    static constexpr LONG kBetweenLines = 0;
    static constexpr LONG kBetweenFrames = 1;
    static constexpr LONG kBetweenStacks = 2;
    static constexpr int kSettingGroup = 26000;

    // Follows the saved instrument parameter setting files (decoupled delivery).
    explicit CSequentialConfigurator(CScanSettingsResponder& responder);
    ~CSequentialConfigurator() override;

    // The AOTFs, the low-level scan and the offered modes; "between lines" first, and current, where
    // the low-level scan can switch between lines.
    bool Initialize();
    // Forgets what the scanner start built.
    void Release();

    bool IsSequential() const { return m_bIsSequential; }
    // Each sequence scanned as a pass of its own.
    bool IsMultiPassSequential() const { return m_bIsSequential && eSequentialMode != kBetweenLines; }
    bool CanLoadSequentialSetting() const { return true; }
    bool IsLineMuxPrepared() const { return m_lineMuxPrepared; }
    const CDetectionUnitArray& GetUsedDetectionUnits() const { return m_usedDetectionUnits; }
    LONG GetSequenceCount() const { return LONG(m_sequences.size()); }
    bool HasSequences() const { return !m_sequences.empty(); }
    const CSequenceConfiguration& GetSequence(LONG index) const { return *m_sequences.at(size_t(index)); }
    // The first sequence of the name; -1 when there is none.
    LONG FindSequence(const CString& name) const;
    LONG GetSequenceNames(std::vector<CString>& names) const;
    // A sequence without a channel count adds -1.
    LONG GetTotalChannelCount() const;
    void GetChannelCounts(CNDGenericCoordinate& counts) const;
    LONG GetLutNames(std::vector<CString>& names) const;
    bool DescribeChannels(CNDChannelAttachment& image) const;
    // The modes offered in the current scan mode.
    CSequentialModeArray& GetSequentialModes(bool withLineMode);

    void SetSequential(bool on);
    void SetSequentialMode(LONG mode);
    // Errors of the file and of the detection-unit check pass on; a sequence just added is removed
    // again first, and earlier sequences of the same name stay.
    bool AddSequence(const CString& path);
    bool AddSequenceFromSettings(const SSequenceInfo& record);
    void SetSequences(const std::vector<CString>& names);
    bool RemoveSequence(const CString& name);
    bool RemoveSequenceAt(LONG index);
    // The first sequence of the name takes the instrument's current setting.
    bool UpdateSequence(const CString& name);
    bool ApplySequence(const CString& name, LONG mode);
    // Replaces the file whole; 0x20000003 with the path when it cannot be written.
    bool SaveSequentialSetting(const CString& path);
    // Keeps the current mode. An unreadable file, another version, or a count or record the file does
    // not hold throws 0x20000002 with the path and leaves no sequence.
    bool LoadSequentialSetting(const CString& path);

    bool ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask);
    bool WriteSetting(CScannerSetting& setting) const;
    // Every logical channel of every sequence must have a detection unit: "Sequential Setting is not
    // compatible !" otherwise.
    void CheckDetectionUnits();
    bool PrepareImageDescription(CNDImageDescription& description) const;
    // Before a series scan: the sequences fit the scan data source's memory.
    bool CheckMemory() const;
    // One change-setting action per sequence, before its channels.
    bool AddSequenceActions(CNDInterScanActions& actions, const CNDImageDescription& description);

    // Line-by-line switching (mode 0), where the controller switches detectors and laser intensities
    // from one line to the next. Whether the AOTF settings change between the sequences.
    bool IsAotfSwitched();
    // Applies the AOTF and beam-splitter parts of every sequence in order; the last one's stay.
    void ApplyLineModeMask();
    // One run per sequence to the low-level scan, and the shutters that any sequence needs selected;
    // true. Outside mode 0 switches line multiplexing off and answers false. A run beyond the
    // controller's channel limits raises its error, changing nothing.
    bool PrepareLineMux();
    // Selects every shutter that any sequence uses and applies them at once; true.
    bool OpenLineMuxShutters();
    // Records the detection units the sequences used as active, and each sequence's AOTF values of its
    // run, in the description; true.
    bool CompleteLineMuxDescription(CNDImageDescription& description);
    // The part of that for the image's own instrument setting: every detection unit the sequences used
    // is recorded as active there, since all of them ran at once; true.
    bool CompleteFilterSetting(CFilterSetting& filter) const;

    void OnMessage(CLSubscriptive* message) override;

    // Read directly by the facade's callers.
    LONG eSequentialMode = kBetweenFrames;

private:
    using SequenceList = std::vector<std::unique_ptr<CSequenceConfiguration>>;

    // Loads the file into a new sequence of its name; the file's errors pass on.
    std::unique_ptr<CSequenceConfiguration> BuildSequenceFromFile(const CString& path) const;
    // Appends, announces and checks; on an error the sequence goes again.
    void AppendChecked(std::unique_ptr<CSequenceConfiguration> sequence);
    bool RefreshSequence(const CString& path);
    void EnsureMode(LONG value);
    bool IsLineSwitchingPossible() const;
    void RemoveAllSequences() { m_sequences.clear(); }
    void PublishSequential();
    void PublishSequentialModeOff();

    CScanSettingsResponder& m_responder;
    bool m_bIsSequential = false;
    SequenceList m_sequences;
    CSequentialModeArray m_modes;
    CScanLowLevel* m_lowLevelScan = nullptr;
    CAotfArray m_aotfs;
    CDetectionUnitArray m_usedDetectionUnits;
    bool m_lineMuxPrepared = false;
};
