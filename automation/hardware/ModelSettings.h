#pragma once
// The instrument settings that clients, commands and panels change by name: the setting in force and the
// stored setting files, the filter wheels of the scan head (filters by slot or name and the spectrum
// drive of rotating wheels), the shutters, the AOTF line values and the channels' LUTs. In virtual mode
// the filter operations change only the current virtual settings record; queries about the wheels
// themselves still ask the devices. Settings, shutters and LUTs go through the scanner model, which
// follows its own virtual mode.

#include "automation/core/Model.h"
#include "automation/hardware/VirtualMode.h"
#include "foundation/LSubscriber.h"
#include "render3d/core/LutIdentifier.h"

#include <vector>

class CAotfModelsFace;
class CFilterWheel;
class CInstrumentSettingsMask;
class CModelScanner;

class CModelSettings : public CModel, public CLSubscriber {
    DECLARE_DYNAMIC(CModelSettings)
public:
    // Subscribes to the name of the setting in force, delivered on the GUI thread.
    explicit CModelSettings(CVirtualScannerSettingsStore* store);
    ~CModelSettings() override;

    void OnMessage(CLSubscriptive* message) override;
    // The scanner model, not owned. Without it a setting is neither applied nor stored, the shutters are
    // closed and absent, and no channel has a LUT.
    void SetScanner(CModelScanner* scanner) { m_pScanner = scanner; }

    // The setting in force: the full path of the setting file last loaded.
    CString GetSettingName() const { return m_csSettingName; }
    void SetSettingName(const CString& path) { m_csSettingName = path; }
    // Makes the file the setting in force and applies the mask's groups of it; false when it could not be
    // applied.
    bool LoadSetting(const CString& path, const CInstrumentSettingsMask& mask);
    // Stores the current scan settings in the file.
    bool SaveSetting(const CString& path) const;
    bool DeleteSettingFile(const CString& path);
    // Never replaces an existing file.
    bool RenameSettingFile(const CString& oldPath, const CString& newPath);

    // Without a store the mode stays real.
    void SetVirtualMode(bool on, LONG context) { m_virtualMode.SetVirtualMode(on, context); }
    bool IsVirtualMode() const { return m_virtualMode.IsVirtual(); }

    // The AOTF models that laser-line intensities go to, not owned; without them, or without a model of
    // the qualifier, an intensity goes nowhere.
    void SetAotfModels(CAotfModelsFace* aotfs) { m_pAotfModels = aotfs; }
    bool HasAotfModel(LONG qualifier) const;
    // Device units, lines from 0; the value set is handed on to the AOTF.
    void SetLaserLineIntensity(LONG qualifier, LONG line, LONG intensity, LONG valueSet);
    void SetLowLaserLineIntensity(LONG qualifier, LONG line, LONG intensity);

    // The wheels below the scan control unit and their kinds.
    void RebuildFilterWheels();
    void GetFilterWheelKinds(std::vector<LONG>& kinds) const { kinds = m_FilterWheelKinds; }
    bool HasFilterWheel(LONG kind) const;

    // Slots count from 0. Without a wheel of the kind: 0x20005206; a slot or name the wheel refuses:
    // 0x20005207; a wheel that does not come to rest: 0x20002005 naming it.
    void WaitForFilterWheel(LONG kind);
    void SetFilter(LONG kind, LONG slot);
    void SetFilterName(LONG kind, const CString& name);
    LONG GetFilter(LONG kind) const;
    CString GetFilterName(LONG kind) const;
    // One entry per slot: the filter's name, or "Empty (slot n)" with n from 1; empty without a wheel.
    void GetFilterNames(LONG kind, std::vector<CString>& names) const;

    // Degrees and positions of the spectrum drive; a value outside its limits raises 0x2000520B.
    double GetFilterSpectrum(LONG kind) const;
    void SetFilterSpectrum(LONG kind, double degrees);
    double GetFilterSpectrumMin(LONG kind) const;
    double GetFilterSpectrumMax(LONG kind) const;
    LONG GetFilterSpectrumPosition(LONG kind) const;
    void SetFilterSpectrumPosition(LONG kind, LONG position);
    LONG GetFilterSpectrumPositionMin(LONG kind) const;
    LONG GetFilterSpectrumPositionMax(LONG kind) const;
    double SpectrumPositionToDegrees(LONG kind, LONG position) const;
    LONG DegreesToSpectrumPosition(LONG kind, double degrees) const;
    CString GetFilterSpectrumText(LONG kind) const;
    CString GetFilterWheelText(LONG kind) const;
    // The wheel's device name; 0x20005206 without a wheel of the kind.
    CString GetFilterWheelName(LONG kind) const;
    bool IsForcedMovePending(LONG kind) const;

    void SetVisibleShutter(bool open);
    void SetUVShutter(bool open);
    void SetMPShutter(bool open);
    void SetChaserVisibleShutter(bool open);
    void SetChaserUVShutter(bool open);
    bool GetVisibleShutter() const;
    bool GetUVShutter() const;
    bool GetMPShutter() const;
    bool GetChaserVisibleShutter() const;
    bool GetChaserUVShutter() const;
    bool HasVisibleShutter() const;
    bool HasUVShutter() const;
    bool HasMPShutter() const;

    CLutIdentifierArray GetChannelLuts() const;
    // A name ending in ",Inverted" names the inverted table. A channel without a LUT entry: 0x20005208.
    void SetChannelLut(LONG channel, const CString& lutName);

private:
    // The answer of the scanner model, or the neutral value without one.
    template <class T, class Body> T OnScanner(T neutral, Body&& body) const;
    void SwitchShutter(void (CModelScanner::*set)(bool), bool open);
    bool AskShutter(bool (CModelScanner::*ask)() const) const;
    // The wheel of the kind; 0x20005206 without one.
    static CFilterWheel& Wheel(LONG kind);
    [[noreturn]] static void Throw(DWORD code, int line);

    CString m_csSettingName;
    CVirtualMode m_virtualMode;
    std::vector<CFilterWheel*> m_FilterWheels;
    std::vector<LONG> m_FilterWheelKinds;
    CAotfModelsFace* m_pAotfModels = nullptr;
    CModelScanner* m_pScanner = nullptr;
};
