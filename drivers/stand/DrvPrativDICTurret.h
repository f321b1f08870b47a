#pragma once
// The DIC prism turret of a stand reached through the hardware-model core. Positions are 0-based towards
// the program and 1-based towards the model; a motorised turret runs to its first and last position and
// back when it is initialised, a coded one (turned by hand) does not move.

#include "devices/logical/DrvStandComponentDevices.h"
#include "drivers/stand/DrvPrativDevice.h"
#include "drivers/stand/DrvSDKDevice.h"
#include "drivers/stand/PrativPositionModule.h"

class CDrvPrativDICTurret : public IDrvDICTurretDevice,
                            public CSDKDeviceDispatch<CDrvPrativDevice, IDrvPrativDICTurret> {
    DECLARE_SERIAL(CDrvPrativDICTurret)
public:
    CDrvPrativDICTurret();

    // IDrvDICTurretDevice.
    // The control-mode byte: 1 for a coded turret.
    bool IsManual() override { return m_bManualControl; }
    // -2 without the model's positioner.
    LONG GetPosition() override;
    // The position reached; -2 without positioner or for a position outside 0 to the slot count - 1,
    // which is not sent.
    LONG SetPosition(LONG position) override;
    LONG GetPositionCount() override { return m_module.GetSlotCount(); }
    LONG GetPositionType(LONG) override { return -1; }
    // Of the 1-based position: "Pos 2: 0.0x unknown", or "pos 0 don´t exist" outside 1 to the slot count.
    CString GetPositionName(LONG position) override;
    // The status-flag byte, set from construction.
    bool IsSimulated() override { return m_statusFlag != 0; }
    // The position of the first record of that exact name; -1 when none.
    LONG GetPositionFromName(const CString& name) override;
    // The driver's own slots after the interface's.
    virtual double GetMagnification(LONG) { return 0.0; }
    virtual LONG QueryStatusFlag(LONG* flag);
    virtual LONG SetStatusValue(LONG value);
    virtual LONG QueryStatusValue(LONG* value);

    void Initialize() override;
    // Forgets the model's interfaces, then the module base's de-initialisation, its errors dropped.
    void DeInitialize() override;
    // 0x20002009 naming the device without the turret's unit, whatever noCheck says.
    void CheckInitialized(bool noCheck) const override;
    CString GetDescription() const override { return CDrvPrativDevice::GetDescription() + L" DIC Turret"; }
    CString GetDeviceType() const override { return m_typeText; }
    LONG GetState() const override { return GetStateIndex(147); }
    // Version 1: the base part, the manual flag and the scan position; version 0 lacks the scan position.
    void Serialize(CArchive& archive) override;

    const std::vector<LENSSTRUCT>& GetPositionTable() const { return m_module.Positions(); }

    // IDrvPrativDICTurret.
    HRESULT get_ControlMode(LONG* value) override;
    HRESULT get_ControlMode_Choices(VARIANT* choices) override;
    HRESULT get_SlotCount(LONG* value) override;
    HRESULT put_SlotCount(LONG value) override;

private:
    CLErrorPtr NotInitializedError(int line) const;

    bool m_bManualControl = true;
    PrativPositionModule m_module{0x1303};
    BYTE m_statusFlag = 1;
    LONG m_statusValue = 0;
    LONG m_scanPosition = 0;
    CString m_typeText;
};
