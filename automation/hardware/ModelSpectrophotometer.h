#pragma once
// The automation object "Spectrophotometer": the spectral band of each channel and the stain assigned
// to it. Each channel's band is a unit of the scan control unit's spectrophotometer. The units are looked
// up afresh for every call, so a reloaded or changed tree is always the one seen. In virtual mode the
// bands are those of the current virtual settings record.

#include "automation/core/InstrumentInterfaces.h"
#include "automation/core/Model.h"
#include "automation/hardware/VirtualMode.h"

#include <vector>

class CSpectrophotometer;
class CSpectrophotometerUnit;
class CStain;

class CModelSpectrophotometer : public CModelWith<Spectrophotometer> {
    DECLARE_DYNAMIC(CModelSpectrophotometer)
public:
    explicit CModelSpectrophotometer(CVirtualScannerSettingsStore* store) : m_virtualMode(store) {}

    void SetVirtualMode(bool on, LONG context) { m_virtualMode.SetVirtualMode(on, context); }

    // 0x20005209 without a unit for the channel.
    void SetStainName(LONG channel, const CString& name);
    CString GetStainName(LONG channel) const;
    // The stain set and TM_App_StainsChanged published.
    void ChangeStain(LONG channel, const CString& name);
    // 0.0 without a unit for the channel.
    double GetWaveLengthMarginMin(LONG channel) const;
    // The channels of the units, ordered by unit number.
    void GetUnitChannels(std::vector<LONG>& channels) const;
    void GetStains(std::vector<CStain*>& stains) const;
    bool HasDevice() const { return Device() != nullptr; }
    bool HasSpectrophotometer() const { return HasDevice(); }
    // The ends of the spectrophotometer's excitation spectrum (nm); 400 and 800 without one.
    double GetSpectrumBegin() const;
    double GetSpectrumEnd() const;
    // A new stain in the stains folder (0x2000200C without a folder); null when the folder made none.
    CStain* CreateStain();
    // Takes the stain out of the tree and destroys it.
    void DeleteStain(CStain* stain);
    // The ends of the spectrophotometer's detection spectrum (nm); 400 and 800 without one.
    double GetWorldMin() const;
    double GetWorldMax() const;

    // Spectrophotometer. Without any unit nothing happens and S_OK is answered; a channel without a unit
    // answers S_FALSE. In virtual mode only the record is used (nothing without one).
    HRESULT SetRange(EChannel channel, double left, double right) override;
    HRESULT GetRange(EChannel channel, double* left, double* right) override;
    // Publishes TM_App_StainsChanged.
    HRESULT SetStain(EChannel channel, BSTR stainName) override;

private:
    // The spectrophotometer's units ordered by unit number; empty without one.
    static std::vector<CSpectrophotometerUnit*> Units();
    static CSpectrophotometer* Device();
    // S_OK without any unit, S_FALSE for a channel without one, else the body's work on the unit.
    template <class Body> HRESULT WithUnit(EChannel channel, Body&& body);

    CVirtualMode m_virtualMode;
};
