#pragma once
// The logical device of the motorised microscope stand as a whole. Its components are its direct
// children (z-drive, objective turret, tube, tube optic, fluorescence module, stage, camera, joystick,
// DIC and condenser turrets), found anew at every Initialize; it initialises them in a fixed order,
// asks the operator before the stage moves, refreshes the focus position after every objective turn,
// and switches the light path between its stand modes and contrast sub-modes.

#include "automation/core/StandDeviceInterfaces.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvMicroscopeStandDevice.h"
#include "devices/logical/ZWideUpdate.h"

#include <vector>

class CCondenserTurret;
class CDICTurret;
class CDigitalCamera;
class CFluorescenceModule;
class CJoystick;
class CObjective;
class CTube;
class CTubeOptic;
class CTurret;
class CXYZStage;
class CZDriveActuator;

// How one stand mode sets the light path.
struct SMicSwitchConfig {
    // The exit of the tube's first prism; 0 or less leaves the tube alone.
    LONG nTube = 0;
    LONG nTubeOptic = 0;
    // The filter cube; 0 keeps or restores the one remembered from before Scan mode.
    LONG nCube = 0;
    bool bShutterOpen = false;
    bool bLampManagement = false;

    bool operator==(const SMicSwitchConfig&) const = default;
};

class CMicroscopeStand : public CLogicalDeviceDispatch<CLogicalDevice, IMicroscopeStand> {
    DECLARE_SERIAL(CMicroscopeStand)
public:
    static constexpr LONG kStateBase = 54;
    enum EMode : LONG { kScan = 1, kVisual = 2, kCamera = 3, kScanMP = 4, kUser = 5, kUnknown = 100 };
    static constexpr LONG kModeCount = 5;
    // The component kinds of the component operations.
    enum EComponent : LONG {
        kTube = 3,
        kTubeOptic = 4,
        kFilterCube = 5,
        kLampManagement = 6,
        kFluorescenceShutter = 7
    };
    // Sub-modes whose prisms or phase ring must fit the objective, and the one for both light paths.
    static constexpr LONG kSubModeDIC = 110;
    static constexpr LONG kSubModeDICPol = 115;
    static constexpr LONG kSubModePhase = 120;
    static constexpr LONG kSubModeBoth = 1000;

    CMicroscopeStand();
    ~CMicroscopeStand() override;

    // The stage while the operator has not refused its initialisation.
    CXYZStage* GetStage() const;
    // Whether the stand has a stage that the operator chose not to initialise at start.
    bool IsStageDeclined() const { return m_pStage != nullptr && !m_bStageInUse; }
    // Initialises a declined stage, as the start does after the operator's yes.
    void InitializeDeclinedStage();
    // While kept, an initialisation takes the stage as the operator left it, in use or declined, without
    // asking again: the same stand brought up again after a change of its configuration.
    void KeepStageAnswer(bool keep) { m_bKeepStageAnswer = keep; }
    bool GetStandModeFlag(bool checked) const;
    bool IsTurretMover(bool checked) const;
    bool IsInverseZForTopography(bool checked) const;
    bool CanTurnTurret() const;
    LONG GetStandType() const;
    double GetMagnificationFactor() const;
    CMicLensSdkDB* GetLensDatabase() const;
    bool HasAutofocus() const;
    void StartAutofocus(LONG samples);
    // Kept for the next Initialize; an initialised stand hands it to its camera at once and starts it.
    void SetCameraHostWindow(HWND window);
    HWND GetCameraHostWindow() const { return m_cameraHostWindow; }

    bool HasComponent(LONG kind) const;
    // -1 for an absent component or another kind.
    LONG GetComponentState(LONG kind) const;
    // True when the component reads back what was set.
    bool SetComponentState(LONG kind, LONG value);
    bool GetComponentPositionRange(LONG kind, LONG& first, LONG& last) const;
    bool GetComponentPositionName(LONG kind, LONG index, CString& name) const;
    bool IsComponentSimulated(LONG kind) const;
    bool IsTubeAtPositionOne() const;
    bool HasTurretHomePosition() const;
    bool IsZWideMode() const;
    bool IsUpperThresholdSet() const;
    void StoreParfocalPosition(LONG hole, LONG z);
    void StoreFocusLowPosition(LONG hole, LONG z);
    void SetParfocalityFromCurrentZ(LONG hole);
    void SetFocusLoweringFromCurrentZ(LONG hole);
    bool GetFocusThresholds(LONG& lower, LONG& upper) const;
    void SetLowerThreshold(LONG value);
    void SetUpperThreshold(LONG value);
    // 1 lowered (or back), 2 the lower limit is out of reach, 0 not possible.
    LONG MoveFocusLowering(bool lower);
    // The objective in the working position of the stand's turret; null without one.
    CObjective* GetCurrentObjective() const;
    // Warns when a manual tube optic is not in its scan position.
    void CheckTubeOpticForScan();
    // Any thread: the focus position is read half a second later.
    void WakeZWideUpdate();
    // For tests: the clock of the focus refresh's delay; set before Initialize.
    void SetZWideClock(std::shared_ptr<CPollClock> clock) { m_zWideUpdate.SetClock(std::move(clock)); }

    CZDriveActuator* GetZDrive() const { return m_pZDrive; }
    CTurret* GetTurret() const { return m_pTurret; }
    CTube* GetTube() const { return m_pTube; }
    CTubeOptic* GetTubeOptic() const { return m_pTubeOptic; }
    CFluorescenceModule* GetFluorescenceModule() const { return m_pFluorescence; }
    CDigitalCamera* GetCamera() const { return m_pCamera; }
    CJoystick* GetJoystick() const { return m_pJoystick; }
    CDICTurret* GetDICTurret() const { return m_pDICTurret; }
    CCondenserTurret* GetCondenserTurret() const { return m_pCondenser; }

    // Stand modes.
    static CString GetModeName(LONG mode);
    // Modes 1 to 5; any other gives {-1, -1, -1, false, false} and false. A table shorter than the mode
    // throws std::invalid_argument.
    bool GetSwitchConfig(LONG mode, SMicSwitchConfig& config) const;
    bool SetSwitchConfig(LONG mode, const SMicSwitchConfig& config);
    const std::vector<SMicSwitchConfig>& GetModeTable() const { return m_modeTable; }
    bool AreModesSwitchable() const { return m_bModesSwitchable; }
    bool IsModeAvailable(LONG mode) const;
    // True when every component arrived where the mode puts it; a stand error stops at once (false).
    bool SetMode(LONG mode);
    // The mode the components' positions match; kUnknown for none or a stand error.
    LONG GetCurrentMode() const;
    // Contrast sub-modes: whether the stand's driver offers them, and those of transmitted (else
    // reflected) light, none without a driver.
    bool HasContrastSubModes() const;
    CMicCS_SubModesArray GetContrastSubModes(bool transmitted) const;
    void SetContrastMode(LONG subMode, bool transmitted, bool force);
    void ReapplyContrastModes();
    void RefreshContrastModes();
    LONG GetContrastMode(bool transmitted) const {
        return transmitted ? m_nTransmittedMode : m_nReflectedMode;
    }

    bool IsInitialized() const override;
    // Finds the components, initialises them in order and starts the focus refresh. A failure
    // (0x20002008 without a driver) reports itself, sets the error flag, de-initialises and is thrown
    // on.
    void Initialize() override;
    // Stops the focus refresh (and waits for it) before any component is de-initialised.
    void DeInitialize() override;
    void OnDeviceRemoved(CDevice* device) override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 1: five mode records, then the logical device. Version 0 gets the fixed default table.
    void Serialize(CArchive& archive) override;

    // The table of an archive of version 0.
    static std::vector<SMicSwitchConfig> FixedModeTable();

private:
    IDrvMicroscopeStandDevice* StandDriver() const {
        return GetDriverCapability<IDrvMicroscopeStandDevice>();
    }
    bool HasStandError() const;
    // Writes both thresholds back with one replaced; both 0 when the drive answers none.
    void ReplaceThreshold(LONG value, bool lower);
    // Through the message-box hook.
    static int ShowBox(const CString& text, UINT style);
    void FindComponents();
    void ClearComponents();
    void InitializeComponents();
    void InitializeStage();
    // Moves the objectives out of the stage's way, warning where that needs the operator's hands, and
    // initialises the stage.
    void InitializeStageDevice();
    void DetectSwitchableComponents();
    void BuildModeTable();
    // The mode table's index of the mode; std::invalid_argument beyond the table.
    size_t ModeIndex(LONG mode) const;
    struct SModeMatch {
        LONG index = -1;
        bool accepted = false;
    };
    // The first record matching under the mask; a match on an unavailable Camera or Scan MP mode is kept
    // (not accepted) while the walk goes on and a later match replaces it.
    SModeMatch MatchMode(const SMicSwitchConfig& current, LONG mask, bool cameraAvailable,
                         bool mpAvailable) const;
    bool MoveFluorescence(LONG mode, const SMicSwitchConfig& config);
    void ApplySubMode(LONG subMode, bool transmitted);
    // The position of a turret for a prism or ring of the objective; the fixed one, after an
    // information box, when the turret has none of that name.
    template <class Turret>
    LONG FittingPosition(const Turret& turret, const CString& name, const wchar_t* text, LONG fixed) const;

    CZDriveActuator* m_pZDrive = nullptr;
    CTurret* m_pTurret = nullptr;
    CTube* m_pTube = nullptr;
    CTubeOptic* m_pTubeOptic = nullptr;
    CFluorescenceModule* m_pFluorescence = nullptr;
    CXYZStage* m_pStage = nullptr;
    CDigitalCamera* m_pCamera = nullptr;
    CJoystick* m_pJoystick = nullptr;
    CDICTurret* m_pDICTurret = nullptr;
    CCondenserTurret* m_pCondenser = nullptr;
    bool m_bStageInUse = true;
    bool m_bKeepStageAnswer = false;
    bool m_bHasShutter1 = false;
    bool m_bModesSwitchable = false;
    bool m_bUseTube = false;
    bool m_bUseTubeOptic = false;
    bool m_bUseFluorescence = false;
    LONG m_nRememberedCube = 1;
    bool m_bModeTableLoaded = false;
    HWND m_cameraHostWindow{};
    std::vector<SMicSwitchConfig> m_modeTable;
    LONG m_nTransmittedMode = 0;
    LONG m_nReflectedMode = 0;
    CZWideUpdate m_zWideUpdate;
};
