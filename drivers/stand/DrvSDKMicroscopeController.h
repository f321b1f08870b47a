#pragma once
// The controller of a stand reached through the stand library: it prepares the chosen stand
// configuration in the data folder's "mic" folder (which components exist, which port the stand
// uses), opens the stand, heals an open that failed for a missing optional component by switching the
// component off, and hands the component drivers their handles. It keeps the stand's error state: a
// time-out is pending until a later stand call succeeds.

#include "automation/core/StandSDKDriverInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvMicroscopeStandDevice.h"
#include "devices/logical/MicLensSdkDB.h"
#include "drivers/stand/DrvSDKAutofocus.h"
#include "drivers/stand/DrvSDKDevice.h"
#include "drivers/stand/core/StandPortNumber.h"
#include "libs/standutil/Zundel.h"

#include <array>
#include <filesystem>
#include <set>
#include <vector>

// Gives the lens database the stand library's calls.
void InstallLensStandCalls();

class CDrvSDKMicroscopeController : public IDrvMicroscopeStandDevice,
                                    public IDrvStandPortNumber,
                                    public CDeviceDispatch<CPhysicalDevice, IDrvSDKMicroscopeController> {
    DECLARE_SERIAL(CDrvSDKMicroscopeController)
public:
    static constexpr LONG kConfigurationCount = 17;
    static constexpr LONG kNoConfiguration = -1;

    CDrvSDKMicroscopeController();
    ~CDrvSDKMicroscopeController() override;

    // The configuration's name followed by " Controller", "Tovaro Unknown Controller!" without one.
    void OnLinkChanged() override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(54); }
    // "Tovaro " and the configuration's model ("Tovaro Kolmi2 (SDK)"), "Tovaro ??? (SDK)" without one.
    CString GetDescription() const override;
    // Version 8: index, port, image-size factor, inverse, objective level, turret mover.
    void Serialize(CArchive& archive) override;

    // The component's handle from the open stand; false without a port, an open stand or a handle.
    bool GetComponentHandle(SDKComponentKind kind, void*& handle);
    bool GetStandEventHandle(void*& handle);
    // Whether the stand finishes a movement inside the move call: not an old "TovaroJastrovel" firmware.
    bool IsStandFirmwareSufficient();
    // Refused while initialised and for numbers below 1.
    bool SetPortNumber(LONG port) override;
    bool SetStandAckMode(LONG mode);
    void* GetStandHandle() const { return m_hStand; }
    LONG GetConfigIndex() const { return m_nConfigIndex; }
    // The stand configuration file in the data folder.
    std::filesystem::path ConfigurationFile() const;

    // The stand error state the component drivers report into (CDrvSDKDevice::CheckStandError): a
    // time-out throws 0x20002005 after its message is published, other errors are recorded.
    double GetFixedFactor() const { return 1.0; }
    int32_t ReportStandError();
    void PublishExecutionError();
    int32_t ClearStandError();
    LONG GetLastStandError() const { return m_nLastStandError; }

    // IDrvMicroscopeStandDevice.
    bool GetStandModeFlag() override { return m_bInverse; }
    bool CanTurnTurret() override { return false; }
    // 100 + the configuration index, -1 without one.
    LONG GetStandType() override;
    double GetMagnificationFactor() override { return m_dImageSizeFactor; }
    // The lens database shares the open stand.
    CMicLensSdkDB* GetLensDatabase() override { return &m_lensDatabase; }
    void FillObjectives(CObjectiveArray* objectives) override { UpdateObjectiveData(objectives); }
    // The stand library's extended autofocus, offered with an autofocus driver below the controller.
    bool HasAutofocus() override { return m_bAutofocusExtended; }
    void StartAutofocus(LONG samples) override { RunAutofocus(samples); }
    bool IsTurretMover() override { return m_bTurretMover; }
    bool HasStandError() override { return m_bStandErrorPending; }
    void SetStopOnStandError(bool stop) override;
    void SetComponentsOffline(bool offline) override;
    void PrepareForScan() override {}
    bool HasContrastSubModes() override { return false; }
    void RefreshState() override {}
    bool IsInScanState() override { return false; }
    bool GetContrastSubModes(CMicCS_SubModesArray*, bool) override { return false; }

    // One search with the autofocus driver's settings (samples 0: its number of samples), the autofocus
    // opened on first use; polling pauses meanwhile. A search that finds no focus raises its error.
    bool RunAutofocus(LONG samples);
    // Completes the objectives' lens data, optics and 488 nm resolutions, until the controller's level
    // reached 3.
    void UpdateObjectiveData(CObjectiveArray* objectives);

    // IDrvSDKMicroscopeController.
    HRESULT get_ConfigFileName(LONG* index) override;
    HRESULT put_ConfigFileName(LONG index) override;
    HRESULT get_ConfigFileName_Choices(VARIANT* choices) override;
    HRESULT get_PortName(LONG* port) override;
    HRESULT put_PortName(LONG port) override;
    HRESULT get_PortName_Choices(VARIANT* choices) override;
    HRESULT get_Inverse(LONG* inverse) override;
    HRESULT put_Inverse(LONG inverse) override;
    HRESULT get_Inverse_Choices(VARIANT* choices) override;
    HRESULT get_ImageSizeFactor(double* factor) override;
    HRESULT put_ImageSizeFactor(double factor) override;
    HRESULT get_IsTurretMover(LONG* mover) override;
    HRESULT put_IsTurretMover(LONG mover) override;
    HRESULT get_IsTurretMover_Choices(VARIANT* choices) override;

private:
    using Words = std::vector<CString>;

    const CString& ConfigName() const;
    void SetPort(LONG port);
    // The controller's children in the tree, in order.
    std::vector<CDevice*> Children() const;
    void SyncConfiguredComponents();
    void WritePortsIntoConfiguration();
    bool SetComponentConfigured(const wchar_t* name, bool disable);
    Words ReadConfigEntry(const wchar_t* section, const wchar_t* key) const;
    bool WriteConfigEntry(const wchar_t* section, const wchar_t* key, const Words& words) const;
    void OpenStand();
    // Switches off the component whose missing hardware failed the open; false when nothing new
    // could be switched off.
    bool HealOpenError();
    void ReportOpenError();
    void DetectTurretMover();
    // Initialises the autofocus driver among the children and copies its settings.
    void SyncAutofocusDriver(CDevice* child);
    bool OpenAutofocus(bool accelerated);

    bool m_bInverse = false;
    bool m_bTurretMover = false;
    void* m_hStand = nullptr;
    int32_t m_nStandError = 0;
    LONG m_nConfigIndex = kNoConfiguration;
    CString m_strPortName = L"---";
    LONG m_nPortNumber = 0;
    double m_dImageSizeFactor = 1.0;
    bool m_bConfigReadOnly = false;
    LONG m_nObjectiveDataLevel = 0;
    bool m_bStandErrorPending = false;
    CString m_strLastStandError;
    LONG m_nLastStandError = 0;
    LONG m_nPublishedErrors = 0;
    LONG m_nAckMode = 1;
    // The error of the last failed open, and the components healed since the first one.
    StandErrorRecord m_openError{};
    std::set<int32_t> m_healed;
    AutofocusSettings m_autofocusSettings;
    bool m_bAutofocusDriver = false;
    bool m_bAutofocusExtended = false;
    bool m_bAutofocusOpen = false;
    CMicLensSdkDB m_lensDatabase;
};
