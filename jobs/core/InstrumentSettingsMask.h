#pragma once
// Which groups of an instrument parameter setting one load may change. Whoever applies a setting
// passes a mask along; every device asks it whether its group is set and leaves its values alone
// otherwise. Each group also names the contexts (sequential modes, setting dialogs, bleaching) in
// which it is offered to the operator.

#include "foundation/LPublisher.h"
#include "foundation/LSubscriptive.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Published when setting a group also changed a linked group.
class TM_HW_IPSExecutionMask : public CLSubscriptive {};

class CInstrumentSettingMaskRecord {
public:
    CInstrumentSettingMaskRecord() = default;
    CInstrumentSettingMaskRecord(const CInstrumentSettingMaskRecord&) = default;
    CInstrumentSettingMaskRecord& operator=(const CInstrumentSettingMaskRecord&) = default;
    virtual ~CInstrumentSettingMaskRecord() = default;

    void Set(DWORD id, const CString& name, bool included, DWORD contexts);
    // Answers the previous state.
    bool SetIncluded(bool included);
    bool IsIncluded() const { return m_bIncluded; }
    // True when the record's context flags and the mask share a bit.
    bool HasFlags(DWORD mask) const { return (m_dwContexts & mask) != 0; }

    DWORD GetId() const { return m_dwId; }
    DWORD GetContexts() const { return m_dwContexts; }
    const CString& GetName() const { return m_name; }

private:
    DWORD m_dwId = 0;
    bool m_bIncluded = false;
    DWORD m_dwContexts = 0;
    CString m_name;
};

class CInstrumentSettingsMask : public CLPublisher {
public:
    // Context bits.
    static constexpr DWORD kSequentialMode0 = 0x1;
    static constexpr DWORD kSequentialMode1 = 0x10;
    static constexpr DWORD kSequentialMode2 = 0x100;
    static constexpr DWORD kInstrumentSetting = 0x1000;
    static constexpr DWORD kBleachSettings = 0x10000;

    // Group ids the devices ask for.
    static constexpr int kGroupAotf = 14000;
    static constexpr int kGroupPmtsOnOff = 15000;
    // Never offered: when set, a load does not switch detectors off.
    static constexpr int kGroupPmtsKeepOn = 15200;
    static constexpr int kGroupPmtsGainOffset = 15500;
    static constexpr int kGroupFilterWheel = 16000;
    static constexpr int kGroupPinhole = 18000;
    static constexpr int kGroupStandSubModes = 17000;
    static constexpr int kGroupRotator = 19000;
    static constexpr int kGroupGalvoZoom = 20000;
    static constexpr int kGroupGalvoPosition = 20001;
    static constexpr int kGroupSpeedPhase = 21000;
    static constexpr int kGroupNoAutoPhaseCalibration = 21001;
    static constexpr int kGroupSpectrophotometer = 22000;
    static constexpr int kGroupObjective = 23000;
    static constexpr int kGroupReferenceCorrection = 27000;
    static constexpr int kGroupWelvar = 29000;
    static constexpr int kGroupXYStage = 30000;
    static constexpr int kGroupLaser = 31000;

    explicit CInstrumentSettingsMask(DWORD context = 0) : m_dwContext(context) {}
    CInstrumentSettingsMask(const CInstrumentSettingsMask& other) = default;
    // Takes the other mask's context and groups in place of its own.
    CInstrumentSettingsMask& operator=(const CInstrumentSettingsMask& other) = default;
    std::unique_ptr<CInstrumentSettingsMask> Clone() const {
        return std::make_unique<CInstrumentSettingsMask>(*this);
    }

    // The device layer answers whether every scan data source of the instrument averages lines; without
    // a query "Line-Average" is offered.
    static void SetLineAverageQuery(std::function<bool()> query);

    // Adds the program's 35 groups with their initial states; a mask without it holds no group.
    void Initialize();
    // False, changing nothing, for an id the mask does not hold. "Galvo-Zoom" drives "Speed, Phase",
    // which drives "No Auto Phase Calibration"; a change of a linked group publishes
    // TM_HW_IPSExecutionMask.
    bool SetGroup(int id, bool included);
    // False for an id the mask does not hold.
    bool IsGroupSet(int id) const;
    // Every group the mask holds, without the linked groups' notice.
    void ClearAll() { SetEveryGroup(false); }
    void SetAllGroups() { SetEveryGroup(true); }
    // Every group but the hidden one that keeps detectors on.
    void SetAll();
    void RemoveAll() { m_groups.clear(); }
    // Copies of the groups offered in any of the contexts, in id order.
    std::vector<CInstrumentSettingMaskRecord> GetGroupsInContext(DWORD contexts) const;

    DWORD GetContext() const { return m_dwContext; }
    void SetContext(DWORD context) { m_dwContext = context; }
    const std::map<DWORD, CInstrumentSettingMaskRecord>& GetGroups() const { return m_groups; }

    // Read by the AOTF's settings load: dark lines of a setting are then not switched at once.
    bool GetKeepDarkLines() const { return m_bKeepDarkLines; }
    void SetKeepDarkLines(bool keep) { m_bKeepDarkLines = keep; }

private:
    void SetEveryGroup(bool included) {
        for (auto& [id, group] : m_groups)
            group.SetIncluded(included);
    }

    std::map<DWORD, CInstrumentSettingMaskRecord> m_groups;
    DWORD m_dwContext;
    bool m_bKeepDarkLines = false;
};
