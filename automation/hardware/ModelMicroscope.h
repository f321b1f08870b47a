#pragma once
// The automation object of the microscope stand ("Microscope" and "PFN") and the program's facade over
// the current stand and its objective turret. It owns the stage model, finds the stand when the
// hardware comes up, keeps the error that stopped that, and brings the hardware back up with its
// settings after the stand was switched or reconfigured.

#include "automation/core/MicroscopeFace.h"
#include "automation/core/Model.h"
#include "automation/hardware/MicroscopeInterfaces.h"
#include "devices/logical/DrvMicroscopeStandDevice.h"
#include "foundation/LErrorPtr.h"
#include "platform/wintypes.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class CMicLensSdkDB;
class CMicroscopeStand;
class CModelCamera;
class CModelScanner;
class CModelStage;
class CObjective;
class CTurret;
class CVirtualScannerSettingsStore;
struct SMicSwitchConfig;

class CModelMicroscope : public CModel,
                         public CLComAutomationHelper<Microscope>,
                         public CLComAutomationHelper<PFN>,
                         public CMicroscopeFace {
    DECLARE_DYNAMIC(CModelMicroscope)
public:
    // Where the stand configuration program is installed: the registry's folder.
    static constexpr const wchar_t* kInstallKey = L"SOFTWARE\\Varnok Digital Microscopy";
    static constexpr const wchar_t* kInstallValue = L"KetraFrameworkInstallDir";

    explicit CModelMicroscope(CVirtualScannerSettingsStore* store);

    CModelStage* GetStageModel() const { return m_pStage; }
    CModelCamera* GetCamera() const { return m_pCamera; }
    // CMicroscopeFace.
    CStageFace* GetStage() const override;
    CMicroscopeStand* GetCurrentStand() const { return m_pStand; }
    // Whether the stand's stage was left uninitialised at start by the operator's choice.
    bool IsStageDeclined() const;
    // Initialises that stage and gives it to the stage model; errors are thrown as CLErrorPtr.
    void InitializeDeclinedStage();
    // The stand device's name; empty without a stand.
    CString GetStandName() const;
    // The stand's z drive's present position in metres; 0 without a drive.
    double GetZWidePosition() const;
    // Copies the last error out; clear empties it.
    void GetLastError(CLErrorPtr& error, bool clear);
    void SetStandMessageWindow(HWND window);
    void SetVirtualMode(bool on, LONG context);
    // The scanner model whose running scan holds the objective; null: none.
    void SetScanner(CModelScanner* scanner) { m_pScanner = scanner; }

    // Never throws: what stops it becomes the last error.
    void Initialize() override;
    void DeInitialize() override;
    bool IsInitialized() const override;

    // Turret operations: 0x20002103 ("ModelMicroscope") without a current stand or turret.
    LONG GetTurretSlot() const;
    LONG GetSlotCount() const;
    CObjective* GetCurrentObjective() const override;
    // The objective of every slot in order, null for empty slots.
    void GetObjectives(std::vector<CObjective*>& objectives) const;
    // The selector CTurret::kSecondListIdentity addresses the turret's second list.
    void SetObjectiveAtSlot(LONG slot, CObjective* objective, LONG selector);
    void SelectObjectiveSlot(LONG slot, bool turn);
    void RefreshTurretSlot();
    // Every objective device of the tree, in the turret or not; no turret needed.
    static void GetAllObjectives(std::vector<CObjective*>& objectives);
    // Removes the objective with everything below it from the tree and destroys it.
    static void DeleteObjectiveDevice(CObjective* objective);

    // A turret turned by hand, or one not initialised; false without a stand or turret.
    bool IsTurretManual() const;
    // Whether the change may go ahead without asking: true when either objective is missing or the
    // turret is turned by hand; otherwise the immersions must agree, and the message says why not.
    bool CheckObjectiveChange(const CObjective* current, const CObjective* next, CString& message) const;
    // A stand without motorised functions; false without a stand.
    bool IsManualStand() const;
    // The stand's driver reports an inverted stand; false without a stand.
    bool IsInvertedStand() const;
    // The objective stays while a scan runs.
    bool CanSelectObjective() const;
    // The operator's choice of the objective in that slot (from 0). When the change may go ahead the
    // turret turns, and the operator is told to turn a turret turned by hand; otherwise the operator is
    // asked with the warning whether it is to turn. False when the operator declined; 0x20005203 for a
    // slot outside the turret.
    bool ChooseObjectiveSlot(LONG slot);

    // Tube exit, scan mode and parfocality: each answers false or does nothing without a stand.
    bool HasTubeExitSwitch() const;
    bool IsTubeExitAtScanPort() const;
    // 1 scan port, 2 visual, 3 camera, 4 MP scan port, 5 user defined.
    bool SwitchTubeExitTo(LONG exit);
    // None of the program's stand drivers asks to be put into scan mode.
    bool NeedsScanMode() const { return false; }
    // The current stand's contrast sub-modes, kept per detector kind (transmitted light or not); none,
    // 0 and nothing done without a stand.
    bool HasContrastSubModes() const;
    // The stand's layout flag: a stand with contrast sub-modes gives every detector row room for their
    // list.
    bool HasStandLayoutFlag() const { return HasContrastSubModes(); }
    CMicCS_SubModesArray GetContrastSubModes(bool transmitted) const;
    LONG GetContrastSubMode(bool transmitted) const;
    void SetContrastSubMode(bool transmitted, LONG subMode);
    // Warns when a manual tube optic is not in its scan position.
    void SetScanMode();
    bool CanSetParfocality() const;
    // The parfocal focus position of the objective in that slot.
    void SetParfocality(LONG slot, LONG focus);
    // The present focus position as the parfocality of the objective in that slot.
    void SetParfocalityOnCurrentPos(LONG slot);

    // Objective table: a stand whose turret holds objectives filled from its own data keeps the
    // objectives' data itself. The stand driver's lens database fills an objective by its order number
    // (false without one or for an unknown number).
    bool StandKeepsObjectiveData() const;
    CMicLensSdkDB* GetObjectiveData() const;
    bool FindObjectiveData(CObjective& objective) const;
    // A new objective in the tree's objective folder; 0x2000200C ("Hardware") without that folder.
    static CObjective* CreateObjective();
    // Into the assignment list of the turret in use; null empties the slot (from 0).
    void SetSlotObjective(LONG slot, CObjective* objective);

    // Per-slot focus data; slots count from 1. The dip-in operations need a turret (0x20002103), the
    // others answer false or do nothing without a stand, z drive or turret.
    bool HasDipIn() const;
    LONG GetDipIn(LONG slot) const;
    bool SetDipIn(LONG slot, LONG value);
    bool HasFocusLowering() const;
    void SetFocusLowering(LONG slot, LONG value);
    // The z drive's software thresholds in control units; one that is not set reads with all bits set.
    bool HasFocusThresholds() const;
    bool CanSetZThresholds() const;
    bool GetFocusThresholds(LONG& upper, LONG& lower) const;
    // -1 removes the threshold; the other one stays.
    void SetUpperThreshold(LONG value);
    void SetLowerThreshold(LONG value);
    // 0 without a z drive.
    LONG GetZDrivePosition() const;
    // The type code of the stand that carries the z drive; -1 without a stand or z drive.
    LONG GetZDriveType() const;
    // The length of a distance in the drive's unit, in control units; 0 beyond the travel or without a
    // z drive.
    LONG ZDistanceToControl(double distance) const;
    // The stand driver's type code; -1 without a stand.
    LONG GetStandType() const;

    // The stand's switches (CMicroscopeStand::EComponent) and the configurations of its modes.
    bool HasStandComponent(LONG kind) const;
    // -1 without a stand or component.
    LONG GetComponentPosition(LONG kind) const;
    // False when the stand refused or there is none.
    bool SwitchStandComponent(LONG kind, LONG value);
    bool GetComponentPositionRange(LONG kind, LONG& first, LONG& last) const;
    bool GetComponentPositionName(LONG kind, LONG position, CString& name) const;
    bool GetSwitchConfig(LONG mode, SMicSwitchConfig& config) const;
    bool SetSwitchConfig(LONG mode, const SMicSwitchConfig& config);
    // The mode the stand is in (CMicroscopeStand::kUnknown without a stand) and whether it offers one.
    LONG GetTubeExit() const;
    bool IsTubeExitAvailable(LONG mode) const;

    // The tree's stand, looked up anew, and the names of every stand of the tree.
    CString GetMicroscopeStandName() const;
    std::vector<CString> GetMicroscopeStandNames() const;
    // Switches to the stand of that name and brings it up; the error that stopped it is thrown (and
    // taken from the last error).
    void InitializeStand(const CString& name);

    // Switches to the first stand of that exact name; nothing for a name that matches none.
    void SelectMicroscopeStand(const CString& name);
    // Starts the stand configuration program for the operator and brings the hardware back up.
    void ConfigureMicroscopeStand();

    HRESULT QueryInterface(REFIID iid, void** result) override { return IdentityQueryInterface(iid, result); }
    ULONG AddRef() override { return IdentityAddRef(); }
    ULONG Release() override { return IdentityRelease(); }
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

    // Microscope
    HRESULT get_Stage(Stage** stage) override;
    HRESULT GetActiveSlot(LONG* slot) override;
    HRESULT SetActiveSlot(LONG slot, BOOL turn) override;
    HRESULT get_SlotCount(LONG* count) override;
    HRESULT StartFastAF(LONG numberOfSamples) override;
    HRESULT SwitchTubeExit(EMicroscopeTubeExitType exit) override;
    // PFN
    HRESULT SetEnv(BSTR inCommand, BSTR* outCommand) override;

private:
    [[noreturn]] static void ThrowConfigError(int32_t line);
    CMicroscopeStand& Stand() const;
    CTurret& Turret() const;
    // 0x20005203 for a slot (from 0) outside the turret.
    void CheckSlot(LONG slot) const;
    void BringUpStand();
    // Runs the change with the hardware down and brings it back up with the settings it had.
    void RestartHardware(const std::function<void()>& change);
    // Where the configuration program was looked for (none without an installation) and 0 or the errno
    // of the last attempt to start it.
    struct SConfigurationStart {
        std::optional<std::filesystem::path> folder;
        int error = 0;
        bool Started() const { return folder && error == 0; }
    };
    SConfigurationStart StartConfigurationProgram();

    CMicroscopeStand* m_pStand = nullptr;
    CLErrorPtr m_lastError;
    CModelStage* m_pStage = nullptr;
    CModelCamera* m_pCamera = nullptr;
    HWND m_messageWindow{};
    CModelScanner* m_pScanner = nullptr;
    bool m_bVirtualMode = false;
    CVirtualScannerSettingsStore* const m_pStore;
};
