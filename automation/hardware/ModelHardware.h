#pragma once
// The instrument as one model: it owns the sub-models (settings, signal, microscope with its stage and
// camera, spectrophotometer, laser, panel box, pinhole, beam splitter, one model per AOTF) and offers the
// plain operations that commands, panels and dialogs call: the presence queries with their caches,
// detection-unit counts, scan-field rotation, the y line selection and the virtual-mode switch that it passes
// on to its sub-models. While it lives it is the hardware face of the layers below.

#include "automation/core/AotfModelFace.h"
#include "automation/core/HardwareFace.h"
#include "automation/core/Model.h"
#include "automation/hardware/HardwareInterface.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelPanelbox.h"
#include "automation/hardware/ModelSignal.h"
#include "automation/hardware/VirtualMode.h"

#include <mutex>
#include <vector>

class CModelAotf;
class CModelLaser;
class CModelPinhole;
class CModelWelvar;
class CModelSettings;
class CModelSpectrophotometer;
class CRotator;

class CModelHardware : public CModelWith<Hardware>, public CModelHardwareFace, public CAotfModelsFace {
    DECLARE_DYNAMIC(CModelHardware)
public:
    // The store is the root's and not owned.
    explicit CModelHardware(CVirtualScannerSettingsStore* store);
    ~CModelHardware() override;

    // Empties the presence caches and the device lookups, then brings up the sub-models. The AOTF models
    // follow the tree's AOTFs as listed now: missing models are made, those of vanished AOTFs dropped.
    void Initialize() override;
    void DeInitialize() override;
    // The program's hardware holds a device and every one is initialised.
    bool IsInitialized() const override;
    // Brings the program's hardware tree up to the tree file (filters, objectives, stains and the logical
    // layer), logging under "Log/HWTUpdate"; errors pass to the caller. Meant for a hardware that is not
    // initialised.
    void UpdateHardwareTreeFromFile(const CString& path);
    // Forgets the devices looked up by class and number; the presence caches hold until Initialize.
    void ResetDeviceLookups();

    CModelSignal* GetSignal() const override { return m_pSignal; }
    CModelSettings* GetSettings() const { return m_pSettings; }
    CModelMicroscope* GetMicroscope() const override { return m_pMicroscope; }
    CModelSpectrophotometer* GetSpectrophotometer() const { return m_pSpectrophotometer; }
    CModelLaser* GetLaser() const { return m_pLaser; }
    CModelPanelbox* GetPanelbox() const override { return m_pPanelbox; }
    CPinholeFace* GetPinhole() const override;
    CModelPinhole* GetPinholeModel() const { return m_pPinhole; }
    CModelWelvar* GetWelvar() const { return m_pWelvar; }
    // In the order of the tree's AOTFs, the beam splitter left out.
    const std::vector<CModelAotf*>& GetAotfModels() const { return m_aotfModels; }
    void GetAotfTypes(std::vector<LONG>& types) override;
    CAotfModelFace* FindAotfModel(LONG type) override;

    // Answered from the caches, which hold until the next Initialize.
    bool IsFilterWheelAvailable(LONG kind);
    bool HasRotator();
    bool HasWelvar();
    // False without a scan control unit.
    bool IsSafetyInterlockActive() const;
    // A rotator, unless the UV shutter is open while the scan engine flags its scan properties.
    bool IsScanFieldRotationAvailable();
    // Looked up in the hardware tree at every call.
    LONG GetSystemType() const override;
    bool HasFCSDevice() const override;
    bool HasSpectrumAnalyzer() const override;
    // The scan actuator of axis 3 exists and is initialised.
    bool IsZGalvoAvailable() const;
    // An initialised stand with an initialised z drive.
    bool IsZDriveAvailable() const;

    // Counts the active units by family and answers the sum; 0 with the counts untouched when a lookup
    // fails.
    LONG CountDetectionUnitsByKind(LONG& confocal, LONG& transmission, LONG& nonDescanned) const;
    // The channel of the n-th active unit, counted from 1; 0 without one.
    LONG GetActiveDetectionUnitChannel(LONG n) const;

    // Without a rotator each throws a generic error naming what it needed.
    LONG GetRotationDevMin() const;
    LONG GetRotationDevMax() const;
    void SetRotationAngleDev(LONG position) override;
    double GetRotationAngle() const;
    CString GetRotationAngleUnit() const;
    double RotationDevToAngle(LONG position) const;
    LONG RotationAngleToDev(double angle) const;

    // The scan control unit's trigger inputs and outputs ("none", -1, first) and the watching of its
    // inputs; without the unit there are none and nothing is switched.
    LONG GetTriggerInputCount() const;
    void GetTriggerInputs(std::vector<LONG>& inputs) const;
    void GetTriggerOutputs(std::vector<LONG>& outputs) const;
    // Which inputs start a lapse.
    void SetTriggerInputUsed(LONG input, bool used);
    bool IsTriggerInputUsed(LONG input) const;
    void SetTriggersActive(bool active, LONG period);
    bool AreTriggersActive() const;

    // The microscope model keeps it for the stand's camera.
    void SetStandMessageWindow(HWND window) { m_pMicroscope->SetStandMessageWindow(window); }

    // Switching on makes it active at once; switching off only clears both flags.
    void EnableYLineSelection(bool on) override;
    bool IsYLineSelectionEnabled() const override { return m_bYLineSelectionEnabled; }
    void SetYLineSelectionActive(bool on);
    bool IsYLineSelectionActive() const { return m_bYLineSelectionActive; }
    // Offered while it applies to the scan field: the root's clearing withdraws it.
    bool IsYLineSelectionOffered() const override { return m_bYLineSelectionActive; }

    // Tells the sub-models only when the mode changes, the AOTF models first; without a store it stays
    // off.
    void SetVirtualMode(bool on, LONG context);
    bool IsVirtualMode() const { return m_virtualMode.IsVirtual(); }
    // The face's switch: the capture flag is the context.
    void SetVirtualMode(bool on, bool capture) override { SetVirtualMode(on, LONG(capture)); }

    // The phase in device units; without a scan control unit 0, and nothing is set. In virtual mode the
    // current virtual settings record's phase (0 and nothing set without a record).
    LONG GetPhaseDev() const override;
    void SetPhaseDev(LONG phase, bool publish) override;
    // Nothing when the scan control unit has no Y phase.
    void SetPhaseYDev(LONG phase, bool publish) override;
    LONG GetPhaseYDev() const;
    bool IsPhaseYSupported() const;
    // Read again from the device.
    LONG GetPhaseDevMin() const override;
    LONG GetPhaseDevMax() const override;
    LONG GetPhaseStepCount() const override;
    double PhaseToUnits(LONG phase) const override;
    double PhaseYToUnits(LONG phase) const;
    // The laser-diode power in device units: -1 without a laser diode, 0 without a scan control unit.
    LONG GetLaserDiodePower() const;
    // The device power in display units; 0 without a scan control unit.
    double LaserDiodePowerToUnits(LONG power) const;
    // "%" with a scan control unit, "?" without.
    void GetLaserDiodePowerUnit(CString& unit) const;
    // The display values of the device range's ends.
    double GetPhaseMinInUnits() const { return PhaseToUnits(GetPhaseDevMin()); }
    double GetPhaseMaxInUnits() const { return PhaseToUnits(GetPhaseDevMax()); }
    // Display units to device steps; 0 without a scan control unit.
    LONG UnitsToPhase(double value) const;
    // Without a scan control unit "?".
    CString GetPhaseUnit() const override;
    // A display value outside the physical range raises the scan control unit's range error; a value
    // whose device value lies beyond the device range as read again is set to the nearer end. Published.
    void SetPhaseInUnits(double value);
    // Converted with the Y range and not clamped.
    void SetPhaseYInUnits(double value);

    // Hardware. The sub-model getters answer E_FAIL and null without their model; a filter wheel or Y
    // phase the instrument lacks gives S_FALSE.
    HRESULT SetPhase(double value) override;
    // The pinhole in micrometres or device units; S_FALSE without a pinhole.
    HRESULT SetPinholeMicrons(double value) override;
    HRESULT GetPinholeMicrons(double* value) override;
    HRESULT SetPinholeDev(LONG value) override;
    HRESULT GetPinholeDev(LONG* value) override;
    // Airy units of the current objective; S_FALSE unless the pinhole is initialised.
    HRESULT SetPinholeAiryDisc(double airyDisc) override;
    // Physical values; a channel without a detection unit converts to and from 0.
    HRESULT SetDetectorGain(EChannel channel, double value) override;
    HRESULT ActivateDetectionUnit(EChannel channel) override;
    HRESULT DeactivateDetectionUnit(EChannel channel) override;
    HRESULT GetDetectorGain(EChannel channel, double* value) override;
    HRESULT SetDetectorOffset(EChannel channel, double value) override;
    HRESULT GetDetectorOffset(EChannel channel, double* value) override;
    HRESULT SetDetUnitPreampMode(EChannel channel, LONG preampMode) override;
    HRESULT GetDetUnitPreampMode(EChannel channel, LONG* preampMode) override;
    HRESULT AutoCalibrateDetectionUnit(EChannel channel) override;
    HRESULT SetRefCorrection(EChannel channel, BOOL on) override;
    HRESULT GetRefCorrection(EChannel channel, BOOL* on) override;
    HRESULT get_Microscope(Microscope** microscope) override;
    HRESULT get_Spectrophotometer(Spectrophotometer** spectrophotometer) override;
    HRESULT get_Laser(Laser** laser) override;
    HRESULT get_Panelbox(Panelbox** panelbox) override;
    HRESULT GetPhase(double* value) override;
    // S_FALSE while the scan-field rotation is not available.
    HRESULT SetScanFieldRotation(double angle) override;
    HRESULT get_ScanFieldRotationMin(double* angle) override;
    HRESULT get_ScanFieldRotationMax(double* angle) override;
    // The z scan actuator in metres; S_FALSE without an initialised one.
    HRESULT get_ZPosZGalvo(double* position) override;
    HRESULT put_ZPosZGalvo(double position) override;
    // The stand's z drive in micrometres; S_FALSE without an initialised one.
    HRESULT get_ZPosZDrive(double* position) override;
    HRESULT put_ZPosZDrive(double position) override;
    // Only VARIANT_TRUE opens; S_FALSE without the shutter.
    HRESULT get_VisibleShutter(BOOL* open) override;
    HRESULT put_VisibleShutter(BOOL open) override;
    HRESULT get_UVShutter(BOOL* open) override;
    HRESULT put_UVShutter(BOOL open) override;
    HRESULT get_MPShutter(BOOL* open) override;
    HRESULT put_MPShutter(BOOL open) override;
    // Percent, lines from 1; S_FALSE without an AOTF model of the qualifier (never the beam splitter).
    HRESULT SetLaserLineIntensity(LONG qualifier, LONG laserLine, double intensity) override;
    HRESULT GetLaserLineIntensity(LONG qualifier, LONG laserLine, double* intensity) override;
    HRESULT SetLUT(EChannel channel, BSTR lutName) override;
    HRESULT GetFilterSpectrum(LONG filterWheel, double* degrees) override;
    HRESULT SetFilterSpectrum(LONG filterWheel, double degrees) override;
    HRESULT GetFilterSpectrumMin(LONG filterWheel, double* degrees) override;
    HRESULT GetFilterSpectrumMax(LONG filterWheel, double* degrees) override;
    // The visible AOTF's blanking; nothing without one.
    HRESULT EnableXBlanking(BOOL on) override;
    HRESULT SetFilter(LONG filterWheel, LONG filterIndex) override;
    HRESULT SetFilterName(LONG filterWheel, BSTR filterName) override;
    HRESULT GetFilter(LONG filterWheel, LONG* filterIndex) override;
    HRESULT GetFilterName(LONG filterWheel, BSTR* filterName) override;
    HRESULT get_Welvar(Welvar** welvar) override;
    HRESULT get_SystemType(ESystemType* systemType) override;
    HRESULT get_PFN(PFN** pfn) override;
    HRESULT SetPhaseY(double value) override;
    // Nothing without a scan control unit.
    HRESULT EnableBeamParking() override;
    // Only VARIANT_TRUE resumes the device poller; every other value pauses it.
    HRESULT EnableDevicePolling(BOOL enable) override;
    HRESULT GetPhaseY(double* value) override;

private:
    // S_FALSE without a wheel of the kind; else the body's answer, errors reported.
    template <class Body> HRESULT WithFilterWheel(LONG kind, Body&& body);
    // S_FALSE unless the available test holds; else the body's answer, errors reported.
    template <class Available, class Body> HRESULT WhenAvailable(Available&& available, Body&& body);
    enum class Presence { absent, present, unknown };
    // The cached answer, asking the tree the first time; callers on several threads share the guard.
    bool CachedPresence(Presence& cache, bool (*ask)());
    CRotator& Rotator(const wchar_t* need) const;
    // Binds a model to each AOTF of the tree in order, making and dropping models to match.
    void MatchAotfModels();
    CModelAotf* MakeAotfModel();
    // While initialised the commands ask the pinhole model whether it takes Airy units.
    void RemoveAiryDiscHook();
    // An out value of the body when available, S_FALSE otherwise; E_POINTER without the out pointer.
    template <class T, class Available, class Body>
    HRESULT Answer(T* out, Available&& available, Body&& body);
    template <class Has, class Reader> HRESULT GetShutter(BOOL* open, Has has, Reader get);
    template <class Has, class Writer> HRESULT PutShutter(BOOL open, Has has, Writer set);

    // Children: released by the model base.
    CModelSettings* m_pSettings;
    CModelSignal* m_pSignal;
    CModelMicroscope* m_pMicroscope;
    CModelSpectrophotometer* m_pSpectrophotometer;
    CModelLaser* m_pLaser;
    CModelPanelbox* m_pPanelbox;
    CModelPinhole* m_pPinhole;
    CModelWelvar* m_pWelvar;
    std::vector<CModelAotf*> m_aotfModels;
    std::vector<LONG> m_usedTriggerInputs;
    CVirtualScannerSettingsStore* m_pStore;

    bool m_bYLineSelectionActive = false;
    bool m_bYLineSelectionEnabled = false;
    bool m_airyDiscHookInstalled = false;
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
