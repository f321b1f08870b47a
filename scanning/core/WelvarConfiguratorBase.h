#pragma once
// What the set-up of the beam-splitter (Welvar) configurator fills: the beam-splitter AOTF, its
// crystals, the copied scan-settings value and the ready flag. The configurator derives from it and
// gives the two steps of the set-up that need its own records: the pool of free crystal channels and
// the crystal-line array. The set-up itself walks the devices, so it lives with them
// (AttachWelvarDevices).

#include "foundation/LSubscriber.h"
#include "platform/wintypes.h"

#include <vector>

class CAotf;
class CAOTFCrystal;

class CWelvarConfiguratorBase : public CLSubscriber {
public:
    CAotf* GetWelvar() const { return m_pWelvar; }
    void SetWelvar(CAotf* welvar) { m_pWelvar = welvar; }
    const std::vector<CAOTFCrystal*>& GetCrystals() const { return m_crystals; }
    void SetCrystals(std::vector<CAOTFCrystal*> crystals) { m_crystals = std::move(crystals); }
    DWORD GetScanSettingsValue() const { return m_dwScanSettingsValue; }
    void SetScanSettingsValue(DWORD value) { m_dwScanSettingsValue = value; }
    // False until the set-up found a beam splitter and finished.
    bool IsReady() const { return m_bReady; }
    void SetReady(bool ready) { m_bReady = ready; }

    // Fills the pool with the channel indices of the first crystal.
    virtual void PrepareChannelPool() = 0;
    virtual void BuildCrystalLines() = 0;

private:
    // Not owned: devices of the hardware tree.
    CAotf* m_pWelvar = nullptr;
    std::vector<CAOTFCrystal*> m_crystals;
    DWORD m_dwScanSettingsValue = 0;
    bool m_bReady = false;
};
