#pragma once
// The controller of a stand reached through the hardware-model core: it opens the model in the data
// folder's "prativ" folder, keeps the stand's unit tree that the model builds for the stand's
// configuration, knows the stand's scan mode and detector sub-modes, and follows the stand's mode
// events. The stand's module drivers find their units in its tree.

#include "automation/core/PrativDriverInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvMicroscopeStandDevice.h"
#include "drivers/stand/PrativFamilyLock.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CDrvPrativDevice;

class CDrvPrativController : public IDrvMicroscopeStandDevice,
                             public CDeviceDispatch<CPhysicalDevice, IDrvPrativController>,
                             public solvik::EventSink {
    DECLARE_SERIAL(CDrvPrativController)
public:
    // The configuration that the model builds while no port is set.
    static constexpr const char* kSimulationConfiguration = "Simulation";
    static constexpr LONG kTypeCount = 5;

    CDrvPrativController();
    // Closes the model: the event source must not keep the sink of a deleted controller.
    ~CDrvPrativController() override;

    void OnLinkChanged() override;
    // Opens the model and the stand's unit tree; a stand without a contrast method "CS" fails.
    void Initialize() override;
    // De-initialises the modules that use the tree first, then closes the subscription, the tree and
    // the model.
    void DeInitialize() override;
    CString GetDescription() const override;
    // Version 0: Type, PortName, ImageSizeFactor, Inverse, IsTurretMover.
    void Serialize(CArchive& archive) override;

    // The root of the stand's unit tree; null while closed or when the configuration gave none.
    solvik::Unit* GetStandUnit() const { return m_pRootUnit; }
    // The first unit of the tree, depth first, whose type is the id; null when none is.
    solvik::Unit* FindUnitByType(int32_t typeId) const;
    // Counts every opening and closing of the model, so that a module can tell whether the units it
    // found still exist.
    uint64_t GetTreeGeneration() const { return m_treeGeneration; }
    // The initialised modules, which the controller de-initialises before it closes the tree.
    void AddModule(CDrvPrativDevice* module);
    void RemoveModule(CDrvPrativDevice* module);

    // The Type as the names, the description and the stand code use it: -1 outside the type names.
    LONG GetKnownType() const { return m_nType >= 0 && m_nType < kTypeCount ? m_nType : -1; }
    // The text the model is asked for: the simulation's, or "<type name>-<port text>".
    CString GetDiscoveryText() const;
    LONG GetScanModeId() const { return m_nScanModeId; }
    void SetMode(int32_t mode);
    // -1 without the stand's mode control.
    int32_t GetMode() const;

    // IDrvMicroscopeStandDevice.
    bool GetStandModeFlag() override { return m_bInverse; }
    // The stand is never manual.
    bool CanTurnTurret() override { return false; }
    // 200 + Type; -1 for an unknown type.
    LONG GetStandType() override;
    double GetMagnificationFactor() override { return m_dImageSizeFactor; }
    CMicLensSdkDB* GetLensDatabase() override { return nullptr; }
    void FillObjectives(CObjectiveArray*) override {}
    bool HasAutofocus() override { return false; }
    void StartAutofocus(LONG) override {}
    bool IsTurretMover() override { return m_bIsTurretMover; }
    bool HasStandError() override { return false; }
    void SetStopOnStandError(bool) override {}
    void SetComponentsOffline(bool) override {}
    // Switches to the scan mode once it is known.
    void PrepareForScan() override;
    // The controller switches the scan mode itself.
    bool HasContrastSubModes() override { return true; }
    void RefreshState() override;
    bool IsInScanState() override;
    bool GetContrastSubModes(CMicCS_SubModesArray* modes, bool transmitted) override;

    // solvik::EventSink: a change into the scan mode re-applies the logical stand's sub-modes.
    void OnEvent(solvik::EventSender* sender, solvik::EventRecord* record) override;
    void OnEventLost(int32_t) override {}

    // IDrvPrativController.
    HRESULT get_Type(LONG* type) override;
    HRESULT put_Type(LONG type) override;
    HRESULT get_Type_Choices(VARIANT* choices) override;
    HRESULT get_VersionInfo(BSTR* version) override;
    HRESULT get_PortName(LONG* port) override;
    HRESULT put_PortName(LONG port) override;
    HRESULT get_Inverse(LONG* inverse) override;
    HRESULT put_Inverse(LONG inverse) override;
    HRESULT get_Inverse_Choices(VARIANT* choices) override;
    HRESULT get_PortName_Choices(VARIANT* choices) override;
    HRESULT get_ImageSizeFactor(double* factor) override;
    HRESULT put_ImageSizeFactor(double factor) override;
    HRESULT get_IsTurretMover(LONG* mover) override;
    HRESULT put_IsTurretMover(LONG mover) override;
    HRESULT get_IsTurretMover_Choices(VARIANT* choices) override;

private:
    void OpenModel();
    void CloseModel();
    void LogUnitTree(solvik::Unit& unit) const;
    void FindScanMode();
    void SubscribeEvents();
    void FillSubModes();
    void SetPortName(LONG port);
    void DeInitializeModules();
    [[noreturn]] void ThrowInitError(const solvik::Exception& error, int line) const;

    bool m_bInverse = false;
    bool m_bIsTurretMover = false;
    LONG m_nType = -1;
    CString m_strPort = L"---";
    CString m_strVersion;
    CString m_strStandName;
    LONG m_nPortName = 0;
    double m_dImageSizeFactor = 1.0;
    LONG m_nScanModeId = -1;
    std::atomic<LONG> m_nLastModeId = -1;
    solvik::ModelInterface<solvik::ModeControl>* m_pMicroscope = nullptr;
    solvik::ModelInterface<solvik::StandState>* m_pStand = nullptr;
    solvik::EventSource* m_pEventSource = nullptr;
    solvik::Unit* m_pRootUnit = nullptr;
    CMicCS_SubModesArray m_TLDSubModes;
    CMicCS_SubModesArray m_RLDSubModes;
    PrativEventGate m_events;
    uint64_t m_treeGeneration = 0;
    std::vector<CDrvPrativDevice*> m_modules;
};
