#pragma once
// The controller of the Tovaro stand, either manual or controlled over a serial line with a numeric
// protocol: five-digit command codes, each repeated at the start of the stand's reply. It owns the
// line: the z-drive and turret drivers send their commands through Exchange. The configured model
// decides the stand type code, which decides what the modules may drive. It keeps the contrast
// sub-modes of a manual stand and brings the tree's objectives up to date from the lens database once.

#include "automation/core/TovaroDriverInterfaces.h"
#include "devices/logical/DrvMicroscopeStandDevice.h"
#include "devices/logical/MicLensSdkDB.h"
#include "drivers/transport/DrvV24Device.h"
#include "drivers/transport/TimedCommandLock.h"

#include <memory>

class CDrvTovaroMicroscopeController
    : public CV24DeviceDispatch<CDrvV24Device, IDrvTovaroMicroscopeController>,
      public IDrvMicroscopeStandDevice {
    DECLARE_SERIAL(CDrvTovaroMicroscopeController)
public:
    static constexpr LONG kNoType = -1;
    static constexpr LONG kStateBase = 54;
    // The objective update state once the records were brought up to date.
    static constexpr LONG kObjectivesUpdated = 3;

    CDrvTovaroMicroscopeController();
    ~CDrvTovaroMicroscopeController() override;

    // The description followed by " Controller".
    void OnLinkChanged() override;
    // A manual stand's own flag; a serial stand also needs its port.
    bool IsInitialized() const override;
    void CheckInitialized(bool noCheck) const override;
    // A manual stand fills its sub-modes; a serial one needs its port and a stand that answers the
    // empty command with "50999" (0x20002270 otherwise). Both pass IsTurretMover on, also when up.
    void Initialize() override;
    void DeInitialize() override;
    // The model's name: "Tovaro Manual", ..., "Tovaro ???" for a type it does not know.
    CString GetDescription() const override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Version 7: the serial device, code, Inverse, Type, ImageSizeFactor, objective update state and
    // IsTurretMover; older versions hold the first of these.
    void Serialize(CArchive& archive) override;

    // One command and its reply, split into the five-character code and the value, under the command
    // lock. A reply of five characters or fewer gives an empty code and value.
    void Exchange(const CString& command, CString& code, CString& value);
    // 0x20002271 with command and code unless the code repeats the command's first five characters.
    static void CheckReplyCode(const CString& command, const CString& code);
    void SetLockTimeout(std::chrono::milliseconds timeout) { m_lock.SetTimeout(timeout); }

    LONG GetType() const { return m_nType; }
    // Also sets the stand type code and Inverse (set for code 4) and renames the device.
    void SetType(LONG type);
    LONG GetStandTypeCode() const { return m_nStandTypeCode; }
    bool IsManualStand() const;
    void SetInverse(bool inverse) { m_bInverse = inverse; }
    void SetImageSizeFactor(double factor) { m_dImageSizeFactor = factor; }
    // A change is passed on to the first z-drive below the controller.
    void SetTurretMover(bool mover);
    LONG GetObjectiveUpdateState() const { return m_nObjectiveUpdateState; }
    // The stand's version texts, each followed by a blank; "Manual" for a manual model, "???" while
    // down or for a model without version queries. Asks the stand each time.
    CString GetVersionInfo();
    // The lens data the objectives are brought up to date from; none until one is opened.
    void SetLensDatabase(std::unique_ptr<CMicLensSdkDB> database) { m_lensDatabase = std::move(database); }

    // IDrvMicroscopeStandDevice; nothing here talks to the stand.
    bool GetStandModeFlag() override { return m_bInverse; }
    bool CanTurnTurret() override { return IsManualStand(); }
    LONG GetStandType() override { return m_nStandTypeCode; }
    double GetMagnificationFactor() override { return m_dImageSizeFactor; }
    CMicLensSdkDB* GetLensDatabase() override { return m_lensDatabase.get(); }
    // Once per tree (the update state is kept in the archive): texts from the lens data, cover glass,
    // resolutions at 488 nm; each record's level says what it has already.
    void FillObjectives(CObjectiveArray* objectives) override;
    bool HasAutofocus() override { return false; }
    void StartAutofocus(LONG) override {}
    bool IsTurretMover() override { return m_bTurretMover; }
    bool HasStandError() override { return false; }
    void SetStopOnStandError(bool) override {}
    void SetComponentsOffline(bool) override {}
    void PrepareForScan() override {}
    bool HasContrastSubModes() override { return false; }
    void RefreshState() override {}
    bool IsInScanState() override { return false; }
    // The sub-modes of a manual stand's table; true, with an empty list on a serial stand.
    bool GetContrastSubModes(CMicCS_SubModesArray* modes, bool transmitted) override;
    double GetStandFactor() const { return 1.0; }

    // IDrvTovaroMicroscopeController; no range checks.
    HRESULT get_Type(LONG* type) override { return GetAutomationValue(type, m_nType); }
    HRESULT put_Type(LONG type) override;
    HRESULT get_Type_Choices(VARIANT* choices) override;
    HRESULT get_VersionInfo(BSTR* version) override;
    HRESULT get_Inverse(LONG* inverse) override {
        return GetAutomationValue(inverse, LONG(m_bInverse ? 1 : 0));
    }
    HRESULT put_Inverse(LONG inverse) override;
    HRESULT get_Inverse_Choices(VARIANT* choices) override;
    HRESULT get_ImageSizeFactor(double* factor) override {
        return GetAutomationValue(factor, m_dImageSizeFactor);
    }
    HRESULT put_ImageSizeFactor(double factor) override {
        return PutAutomationValue(m_dImageSizeFactor, factor);
    }
    HRESULT get_IsTurretMover(LONG* mover) override {
        return GetAutomationValue(mover, LONG(m_bTurretMover ? 1 : 0));
    }
    HRESULT put_IsTurretMover(LONG mover) override;
    HRESULT get_IsTurretMover_Choices(VARIANT* choices) override;

private:
    void CheckAlive();
    void FillSubModes();
    void PassTurretMoverOn();
    // For archives that did not store it: the models whose focus drive moves the turret.
    void DeriveTurretMover();
    CString QueryValue(const CString& command);

    LONG m_nType = kNoType;
    LONG m_nStandTypeCode = 0;
    bool m_bInverse = false;
    bool m_bTurretMover = false;
    double m_dImageSizeFactor = 1.0;
    LONG m_nObjectiveUpdateState = 0;
    CTimedCommandLock m_lock;
    std::unique_ptr<CMicLensSdkDB> m_lensDatabase;
    CMicCS_SubModesArray m_transmittedModes;
    CMicCS_SubModesArray m_reflectedModes;
};
