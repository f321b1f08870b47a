#pragma once
// Keeps the beam splitter in step with the visible AOTF: a visible line switched on activates its
// crystal line, switched off to 0 deactivates it. Owns the crystal-line configurations and the pool of
// free channels, selects the crystal and writes its state into instrument parameter settings. The
// facade CWelvarInterface is how models, settings and the ROI scan reach it.

#include "foundation/LPublisher.h"
#include "platform/classlib/CString.h"
#include "scanning/core/LineMux.h"
#include "scanning/core/WelvarConfiguratorBase.h"
#include "scanning/core/WelvarFace.h"
#include "scanning/lowlevel/CrystalLines.h"
#include "scanning/lowlevel/WelvarCrystals.h"

#include <vector>

class CInstrumentSettingsMask;
class CScannerSetting;
class CSequentialInterface;
class TM_HW_Aotf;
class TM_SCN_SequentialModeOff;

class CWelvarConfigurator : public CWelvarConfiguratorBase, public CLPublisher, public CWelvarFace {
public:
    static CWelvarConfigurator* GetInstance();

    CWelvarConfigurator() : m_lines(m_pool) {}

    // Binds the beam splitter; without one the configurator stays uninitialised and answers defaults.
    void Initialize();
    void DeInitialize();
    bool IsInitialized() const override { return IsReady(); }

    // Ascending; always true.
    bool GetActiveLines(std::vector<LONG>& lines) const;
    LONG GetConfigCount() const { return LONG(m_lines.GetCount()); }
    // Left unchanged without a beam splitter.
    void GetIntensityUnit(CString& unit) const;
    // 0x20005210 for a line without configuration.
    bool SetIntensity(LONG line, LONG intensity) override { return m_lines.SetIntensity(line, intensity); }
    LONG GetIntensity(LONG line) const override { return m_lines.GetIntensity(line); }
    bool SetLowIntensity(LONG line, LONG intensity) override { return m_lines.SetLowIntensity(line, intensity); }
    LONG GetLowIntensity(LONG line) const override { return m_lines.GetLowIntensity(line); }
    // 0 and 4095 without a beam splitter.
    LONG GetIntensityDevMin() const;
    LONG GetIntensityDevMax() const;
    // About 41.5 % of the device range, in single mode.
    // What a line newly given a channel starts with: a fixed share of the device range.
    LONG GetDefaultIntensity() const;
    bool SetDefaultIntensity(LONG line);
    double DevToPhysicalIntensity(LONG dev) const;
    LONG PhysicalToDevIntensity(double physical) const;
    // 0x20005220 when no channel is free for double mode; the line stays single.
    bool SetDoubleMode(LONG line, bool on) { return m_lines.SetDoubleMode(line, on); }
    bool IsDoubleMode(LONG line) const override { return m_lines.IsDoubleMode(line); }
    bool HasFreeChannels() const { return !m_pool.IsEmpty(); }
    // 0x20005221 without a beam splitter; publishes the selection also when nothing changed.
    void SetSecondCrystal(bool second, bool flag);
    bool GetSecondCrystal() const { return m_secondCrystal; }
    // While fixed (ROI scanning) the configurations keep their lines and main channels.
    void FixAssignments(bool fixed) { m_lines.SetFixed(fixed); }
    void SettleAssignments(bool on) { m_lines.SettleFixed(on); }

    bool GetAllLines(std::vector<LONG>& lines) const { return CCrystalLineArray::GetAllLines(lines); }
    bool GetChannels(LONG line, LONG& main, LONG& supplementary) const {
        return m_lines.GetChannels(line, main, supplementary);
    }
    // False, nothing written or read, while uninitialised; reading also needs the "Welvar" group.
    bool WriteSetting(CScannerSetting& setting) const;
    bool ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask);
    // The beam splitter's entry with every used channel; nothing while uninitialised.
    void AppendLineMuxRecord(CLineMuxAotfArray& records) const;

    const CCrystalLineArray& GetLines() const { return m_lines; }
    const CCrystalChannelPool& GetPool() const { return m_pool; }

    void OnMessage(CLSubscriptive* message) override;
    void PrepareChannelPool() override { m_pool.Initialize(); }
    void BuildCrystalLines() override { m_lines.Initialize(); }

private:
    void OnSequentialModeOff(const TM_SCN_SequentialModeOff& message);
    void OnAotfChanged(const TM_HW_Aotf& message);
    // In line-by-line sequential scanning the largest over the sequences' value sets.
    LONG GetEffectiveIntensity(const CAotf& visible, LONG laserLine, LONG valueSet) const;
    // The scan settings' sequential facade; null while there are no scan settings.
    static const CSequentialInterface* Sequential();

    CCrystalChannelPool m_pool;
    CCrystalLineArray m_lines;
    bool m_secondCrystal = true;
};

// Forwards to the configurator singleton, which its construction creates.
class CWelvarInterface {
public:
    static CWelvarInterface* GetInstance();

    void Initialize() { C().Initialize(); }
    void DeInitialize() { C().DeInitialize(); }
    bool IsInitialized() const { return C().IsInitialized(); }
    bool GetActiveLines(std::vector<LONG>& lines) const { return C().GetActiveLines(lines); }
    LONG GetConfigCount() const { return C().GetConfigCount(); }
    void GetIntensityUnit(CString& unit) const { C().GetIntensityUnit(unit); }
    bool SetIntensity(LONG line, LONG intensity) { return C().SetIntensity(line, intensity); }
    LONG GetIntensity(LONG line) const { return C().GetIntensity(line); }
    bool SetLowIntensity(LONG line, LONG intensity) { return C().SetLowIntensity(line, intensity); }
    LONG GetLowIntensity(LONG line) const { return C().GetLowIntensity(line); }
    LONG GetIntensityDevMin() const { return C().GetIntensityDevMin(); }
    LONG GetIntensityDevMax() const { return C().GetIntensityDevMax(); }
    LONG GetDefaultIntensity() const { return C().GetDefaultIntensity(); }
    bool SetDefaultIntensity(LONG line) { return C().SetDefaultIntensity(line); }
    double DevToPhysicalIntensity(LONG dev) const { return C().DevToPhysicalIntensity(dev); }
    LONG PhysicalToDevIntensity(double physical) const { return C().PhysicalToDevIntensity(physical); }
    bool SetDoubleMode(LONG line, bool on) { return C().SetDoubleMode(line, on); }
    bool IsDoubleMode(LONG line) const { return C().IsDoubleMode(line); }
    bool HasFreeChannels() const { return C().HasFreeChannels(); }
    void SetSecondCrystal(bool second, bool flag) { C().SetSecondCrystal(second, flag); }
    bool GetSecondCrystal() const { return C().GetSecondCrystal(); }
    void FixAssignments(bool fixed) { C().FixAssignments(fixed); }
    void SettleAssignments(bool on) { C().SettleAssignments(on); }

private:
    CWelvarInterface() { CWelvarConfigurator::GetInstance(); }
    static CWelvarConfigurator& C() { return *CWelvarConfigurator::GetInstance(); }
};
