#pragma once
// The instrument as one model: it owns the sub-models (settings, signal, microscope with its stage and
// camera, spectrophotometer, laser, panel box) and offers the plain operations that commands, panels and
// dialogs call: the presence queries with their caches, detection-unit counts, scan-field rotation, the
// y line selection and the virtual-mode switch that it passes on to its sub-models.

#include "automation/core/Model.h"
#include "automation/hardware/VirtualMode.h"

#include <mutex>
#include <vector>

class CModelLaser;
class CModelMicroscope;
class CModelPanelbox;
class CModelSettings;
class CModelSignal;
class CModelSpectrophotometer;
class CRotator;

class CModelHardware : public CModel {
    DECLARE_DYNAMIC(CModelHardware)
public:
    // The store is the root's and not owned.
    explicit CModelHardware(CVirtualScannerSettingsStore* store);

    // Empties the presence caches and the device lookups, then brings up the sub-models.
    void Initialize() override;
    void DeInitialize() override;

    CModelSignal* GetSignal() const { return m_pSignal; }
    CModelSettings* GetSettings() const { return m_pSettings; }
    CModelMicroscope* GetMicroscope() const { return m_pMicroscope; }
    CModelSpectrophotometer* GetSpectrophotometer() const { return m_pSpectrophotometer; }
    CModelLaser* GetLaser() const { return m_pLaser; }
    CModelPanelbox* GetPanelbox() const { return m_pPanelbox; }

    // Answered from the caches, which hold until the next Initialize.
    bool IsFilterWheelAvailable(LONG kind);
    bool HasRotator();
    bool HasWelvar();

    // Counts the active units by family and answers the sum; 0 with the counts untouched when a lookup
    // fails.
    LONG CountDetectionUnitsByKind(LONG& confocal, LONG& transmission, LONG& nonDescanned) const;
    // The channel of the n-th active unit, counted from 1; 0 without one.
    LONG GetActiveDetectionUnitChannel(LONG n) const;

    // Without a rotator each throws a generic error naming what it needed.
    LONG GetRotationDevMin() const;
    LONG GetRotationDevMax() const;
    void SetRotationAngleDev(LONG position);
    double GetRotationAngle() const;
    CString GetRotationAngleUnit() const;
    double RotationDevToAngle(LONG position) const;
    LONG RotationAngleToDev(double angle) const;

    // Switching on makes it active at once; switching off only clears both flags.
    void EnableYLineSelection(bool on);
    bool IsYLineSelectionEnabled() const { return m_bYLineSelectionEnabled; }
    void SetYLineSelectionActive(bool on);
    bool IsYLineSelectionActive() const { return m_bYLineSelectionActive; }

    // Tells the sub-models only when the mode changes; without a store it stays off.
    void SetVirtualMode(bool on, LONG context);
    bool IsVirtualMode() const { return m_virtualMode.IsVirtual(); }

    // The phase in device units; without a scan control unit 0, and nothing is set. In virtual mode the
    // current virtual settings record's phase (0 and nothing set without a record).
    LONG GetPhaseDev() const;
    void SetPhaseDev(LONG phase, bool publish);
    // Nothing when the scan control unit has no Y phase.
    void SetPhaseYDev(LONG phase, bool publish);
    LONG GetPhaseYDev() const;
    bool IsPhaseYSupported() const;
    // Read again from the device.
    LONG GetPhaseDevMin() const;
    LONG GetPhaseDevMax() const;
    LONG GetPhaseStepCount() const;
    double PhaseToUnits(LONG phase) const;
    double PhaseYToUnits(LONG phase) const;
    // Without a scan control unit "?".
    CString GetPhaseUnit() const;
    // A display value outside the physical range raises the scan control unit's range error; a value
    // whose device value lies beyond the device range as read again is set to the nearer end. Published.
    void SetPhaseInUnits(double value);
    // Converted with the Y range and not clamped.
    void SetPhaseYInUnits(double value);

private:
    enum class Presence { absent, present, unknown };
    // The cached answer, asking the tree the first time; callers on several threads share the guard.
    bool CachedPresence(Presence& cache, bool (*ask)());
    CRotator& Rotator(const wchar_t* need) const;

    // Children: released by the model base.
    CModelSettings* m_pSettings;
    CModelSignal* m_pSignal;
    CModelMicroscope* m_pMicroscope;
    CModelSpectrophotometer* m_pSpectrophotometer;
    CModelLaser* m_pLaser;
    CModelPanelbox* m_pPanelbox;

    bool m_bYLineSelectionActive = false;
    bool m_bYLineSelectionEnabled = false;
    CVirtualMode m_virtualMode;

    struct FilterWheelPresence {
        LONG kind;
        bool available;
    };
    std::mutex m_cacheGuard;
    Presence m_welvar = Presence::unknown;
    Presence m_rotator = Presence::unknown;
    std::vector<FilterWheelPresence> m_filterWheels;
};
