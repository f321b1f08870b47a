#pragma once
// Recording test drivers for the logical devices: a detector with the photomultiplier simulator's
// ranges (100 to 1000 V and offset 100 to 1000 over device values 0 to 255), a photo diode, a panel
// box with a display, and a driver that offers no capability at all. Each records what it was sent,
// in order.

#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvDetectionDevice.h"
#include "devices/logical/DrvPanelBoxDevice.h"
#include "devices/logical/DrvPanelBoxDisplayDevice.h"
#include "devices/logical/DrvPhotoDiode.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "devices/logical/PreampArray.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Initialize and DeInitialize of the drivers; a failing one throws 0x20002009 from them.
class CTestDriverBase : public CPhysicalDevice {
public:
    void Initialize() override;
    void DeInitialize() override;

    std::vector<std::string> m_calls;
    bool m_failInitialize = false;
    bool m_failDeInitialize = false;
    // When set, every driver's Initialize and DeInitialize also lands here as "<name> Initialize", so
    // that a test sees the order across drivers.
    static inline std::vector<std::string>* s_lifecycle = nullptr;
};

class CTestDetectorDriver : public CTestDriverBase, public IDrvDetectionDevice {
    DECLARE_SERIAL(CTestDetectorDriver)
public:
    CTestDetectorDriver();
    // Version 0, the physical device, the logical channel.
    void Serialize(CArchive& archive) override;

    void Activate() override;
    void Deactivate() override;
    bool IsActive() override { return m_active; }
    LONG GetChannelMask() override;
    double GetHighVoltageMin() override { return m_hvMin; }
    double GetHighVoltageMax() override { return m_hvMax; }
    double GetHighVoltageResolution() override;
    CString GetHighVoltageUnit() override { return L"V"; }
    LONG GetHighVoltageDevMin() override { return m_hvDevMin; }
    LONG GetHighVoltageDevMax() override { return m_hvDevMax; }
    LONG GetHighVoltageDevRange() override { return m_hvDevMax - m_hvDevMin; }
    void SetHighVoltage(LONG dev) override;
    LONG GetHighVoltage() override { return m_highVoltage; }
    bool IsHighVoltageInRange(double phys) override;
    bool IsHighVoltageDevInRange(LONG dev) override;
    double GetVideoOffsetMin() override { return m_offsetMin; }
    double GetVideoOffsetMax() override { return m_offsetMax; }
    double GetVideoOffsetResolution() override;
    CString GetVideoOffsetUnit() override { return CString(); }
    LONG GetVideoOffsetDevMin() override { return m_offsetDevMin; }
    LONG GetVideoOffsetDevMax() override { return m_offsetDevMax; }
    LONG GetVideoOffsetDevRange() override { return m_offsetDevMax - m_offsetDevMin; }
    void SetVideoOffset(LONG dev) override;
    LONG GetVideoOffset() override { return m_offset; }
    bool IsVideoOffsetInRange(double phys) override;
    bool IsVideoOffsetDevInRange(LONG dev) override;
    LONG GetLogicalChannel() override { return m_channel; }
    LONG GetDetectorNumber() override { return 2; }
    CString GetSecondName() override { return m_secondName; }
    bool IsNonDescanned() override { return m_channel == 1000 || m_channel == 1001; }
    void SetPreampMode(LONG mode) override;
    LONG GetPreampMode() override { return m_preampMode; }
    void GetPreampModes(CPreampArray& modes) override;
    bool CanAutoCalibrate() override { return true; }
    bool IsCalibrated() override { return false; }
    bool Calibrate() override;
    bool SupportsExtDyn() override { return true; }
    void SetExtDynActive(bool on) override;
    bool IsExtDynActive() override { return m_extDynActive; }
    void SetExtDynOffset(LONG value) override;
    LONG GetExtDynOffset() override { return m_extDynOffset; }
    void SetExtDynGain(LONG value) override;
    LONG GetExtDynGain() override { return m_extDynGain; }
    CPanelBoxSelectivityArray* GetSelectivityArray(LONG knob) override;

    LONG m_channel = 1;
    CString m_secondName = L"PMT";
    double m_hvMin = 100.0, m_hvMax = 1000.0, m_offsetMin = 100.0, m_offsetMax = 1000.0;
    LONG m_hvDevMin = 0, m_hvDevMax = 255, m_offsetDevMin = 0, m_offsetDevMax = 255;
    bool m_active = false;
    LONG m_highVoltage = 0, m_offset = 0;
    LONG m_preampMode = 1;
    bool m_calibrationSucceeds = true;
    bool m_extDynActive = false;
    LONG m_extDynOffset = 0, m_extDynGain = 0;
    CPanelBoxSelectivityArray m_highVoltageSteps, m_offsetSteps;
};

class CTestPhotoDiodeDriver : public CTestDriverBase, public IDrvPhotoDiode {
    DECLARE_SERIAL(CTestPhotoDiodeDriver)
public:
    LONG GetMinRaw() override { return 0; }
    LONG GetMaxRaw() override { return 255; }
    LONG ReadRaw() override { return 51; }
    void Update() override { m_calls.push_back("Update"); }
    double ToValue(LONG raw) override { return raw * 100.0 / 255; }
};

class CTestPlainDriver : public CTestDriverBase {
    DECLARE_SERIAL(CTestPlainDriver)
};

// A panel box whose knob reads block until cancelled, so that its knob thread stays quiet.
class CTestPanelBoxDriver : public CTestDriverBase, public IDrvPanelBoxDevice {
    DECLARE_SERIAL(CTestPanelBoxDriver)
public:
    void Initialize() override;
    void ReadKnobCounts(CPanelBoxEventArray& counts) override;
    void CancelRead() override;
    LONG GetKnobCount() override { return 8; }
    LONG GetStepsPerTurn() override { return 100; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cancelled;
    bool m_released = false;
};

// The same with a display of levels 0 to 100; the texts are kept by field and line.
class CTestPanelBoxDisplayDriver : public CTestPanelBoxDriver, public IDrvPanelBoxDisplayDevice {
    DECLARE_SERIAL(CTestPanelBoxDisplayDriver)
public:
    LONG GetLevel1Max() override { return Answer("GetLevel1Max", 100); }
    LONG GetLevel2Max() override { return Answer("GetLevel2Max", 100); }
    LONG GetLevel1Min() override { return Answer("GetLevel1Min", 0); }
    LONG GetLevel2Min() override { return Answer("GetLevel2Min", 0); }
    LONG GetLevel1() override { return Answer("GetLevel1", m_levels[1]); }
    LONG GetLevel2() override { return Answer("GetLevel2", m_levels[2]); }
    LONG SetLevel1(LONG level) override { return Answer("SetLevel1", m_levels[1] = level); }
    LONG SetLevel2(LONG level) override { return Answer("SetLevel2", m_levels[2] = level); }
    // Answers the number of texts written so far.
    LONG WriteText(LONG field, LONG line, const CString& text) override;

    std::map<std::pair<LONG, LONG>, std::string> m_lines;
    int m_writes = 0;
    std::map<LONG, LONG> m_levels;

private:
    LONG Answer(const char* call, LONG value) {
        m_calls.push_back(call);
        return value;
    }
};
