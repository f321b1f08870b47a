#pragma once
// The stand's motorised objective turret reached through the stand library, and the lamp's memory of a
// brightness per objective. The stand keeps a small record of objective data per hole (magnification
// class, immersion/dry mode, step code, phase ring, prism, parfocal offset, focus limits, lamp setting);
// the driver translates the program's objective into these codes and writes them, verifying each by
// reading it back when the whole record is saved in the stand.

#include "automation/core/StandTurretDriverInterfaces.h"
#include "devices/logical/DrvTurretDevice.h"
#include "drivers/stand/DrvSDKDevice.h"

#include <cstdint>
#include <vector>

// One hole's objective as the turret knows it; 16 bytes in the archive, as the class library's array
// of such records stores them.
struct SDK_ObjectiveDescription {
    double magnification;
    int32_t orderNumber;
    int32_t padding;
};
static_assert(sizeof(SDK_ObjectiveDescription) == 16, "the archive holds 16 bytes per record");

class CObjectiveDescriptionSDK {
public:
    void Add(const SDK_ObjectiveDescription& description) { m_records.push_back(description); }
    const std::vector<SDK_ObjectiveDescription>& Records() const { return m_records; }
    // The element count, then each record's bytes.
    void Serialize(CArchive& archive);

private:
    std::vector<SDK_ObjectiveDescription> m_records;
};

class CDrvSDKTurret : public IDrvTurretDevice, public CSDKDeviceDispatch<CDrvSDKDevice, IDrvSDKTurret> {
    DECLARE_SERIAL(CDrvSDKTurret)
public:
    CDrvSDKTurret();
    ~CDrvSDKTurret() override;

    // IDrvTurretDevice. Holes of SetPosition, GetPosition and SetHoleObjective count from 0, those of
    // the per-hole data from 1.
    LONG GetHoleCount() override { return m_nSlotCount; }
    // Range-checked (0x20009001); a failed immersion/dry switch is reported and the turn still made.
    void SetPosition(LONG index) override;
    // -2 while the stand is not reached.
    LONG GetPosition() override;
    bool IsManual() override { return m_bManualControlMode; }
    LONG GetTurretId() override;
    void SetHoleObjective(LONG index, CObjective* objective) override;
    LONG GetParfocality(LONG hole) override;
    void SetParfocality(LONG value, LONG hole) override;
    LONG GetFocusLowering(LONG hole) override;
    void SetFocusLowering(LONG value, LONG hole) override;
    // The turret offers no home position; whether the stand keeps per-hole settings is IsSettingsStand.
    bool HasHomePosition() override { return false; }
    // The per-hole lamp settings in the stand: off zeroes them there and remembers them here.
    void SetLampManagement(bool on) override;
    bool GetLampManagement() override { return m_bLampMemory; }
    bool HasLampManagement() override { return m_bLampControlReady; }
    bool SetLampAdjustOnMove(bool on) override;
    bool HasDipIn() override { return m_bDipInStand; }
    // Distances 0, 5, 10, 15 (tenths of a millimetre); any other distance writes 0.
    bool SetDipIn(LONG hole, LONG distance) override;
    LONG GetDipIn(LONG hole) override;

    // The driver's own operations.
    double GetMagnification(LONG hole);
    // The stand keeps per-hole settings: lamp setting, focus low limit, dip-in distance.
    bool IsSettingsStand() const { return m_bSettingsStand; }
    void SetSaveLensDataInMicroscope(bool save) { m_bSaveLensDataInMicroscope = save; }
    bool GetSaveLensDataInMicroscope() const { return m_bSaveLensDataInMicroscope; }
    // Turret operating mode 2 after a turn; false, and off, on a stand without dip-in.
    bool SetDipInAfterRotation(bool on);
    bool GetDipInAfterRotation() const { return m_bEnableDipInAfterRotation; }
    // The whole record of the hole; true when every read-back matched.
    bool WriteObjectiveToStand(LONG hole, CObjective* objective);
    const CObjectiveDescriptionSDK& GetObjectiveDescriptions() const { return m_ObjectiveDescriptions; }

    void Initialize() override;
    void DeInitialize() override;
    // 0x20002009 without the turret's handle, whatever noCheck says.
    void CheckInitialized(bool noCheck) const override;
    CString GetDescription() const override { return CDrvSDKDevice::GetDescription() + L" Turret"; }
    CString GetDeviceType() const override { return m_strDeviceType; }
    LONG GetState() const override { return GetStateIndex(57); }
    // Version 7: the base, the slot count and four flags.
    void Serialize(CArchive& archive) override;

    // IDrvSDKTurret.
    HRESULT get_SlotCount(LONG* count) override { return GetAutomationValue(count, m_nSlotCount); }
    HRESULT get_ControlMode(LONG* mode) override;
    HRESULT get_ControlMode_Choices(VARIANT* choices) override;
    HRESULT get_LampControlExisting(LONG* existing) override;
    HRESULT get_LampControlExisting_Choices(VARIANT* choices) override;
    HRESULT get_SaveLensDataInMicroscope(LONG* save) override;
    HRESULT put_SaveLensDataInMicroscope(LONG save) override;
    HRESULT get_SaveLensDataInMicroscope_Choices(VARIANT* choices) override;
    HRESULT get_DisableManualControl(LONG* disable) override;
    HRESULT put_DisableManualControl(LONG disable) override;
    HRESULT get_DisableManualControl_Choices(VARIANT* choices) override;
    HRESULT get_EnableDipInAfterRotation(LONG* enable) override;
    HRESULT put_EnableDipInAfterRotation(LONG enable) override;
    HRESULT get_EnableDipInAfterRotation_Choices(VARIANT* choices) override;

private:
    // The hole's stand value of the key through the turret hardware; the stand error number, 0 when it
    // was read. The value stays as it was when the stand wrote none; the call's result goes to result.
    int32_t ReadHole(LONG hole, const char* key, int32_t& value, int32_t* result = nullptr);
    int32_t WriteHole(LONG hole, const char* key, int32_t value);
    // Writes the value and reads it back; true when the stand kept it.
    bool WriteChecked(LONG hole, const char* key, int32_t value);
    // The per-hole focus value of the key; -1 outside the holes or without stand access.
    LONG GetHoleValue(LONG hole, const char* key);
    void SetHoleValue(LONG value, LONG hole, const char* key);
    bool HasAccess() const { return HasStandAccess(); }
    bool IsDipInName() const;
    void ApplyDefaultsOfOldArchives(DWORD version);
    void ReadObjectiveDescriptions();
    void ReadLampSettings();

    LONG m_nSlotCount = 7;
    CObjectiveDescriptionSDK m_ObjectiveDescriptions;
    CString m_strDeviceType = L"Turret";
    bool m_bManualControlMode = false;
    void* m_hTurret = nullptr;
    void* m_hLamp = nullptr;
    bool m_bSaveLensDataInMicroscope = false;
    bool m_bDipInStand = false;
    bool m_bSettingsStand = false;
    bool m_bDisableManualControl = false;
    bool m_bEnableDipInAfterRotation = true;
    bool m_bLampMemory = true;
    uint64_t m_LampCalibration = 0;
    LONG m_nFirstHole = 1;
    LONG m_nLastHole = 7;
    bool m_bLampSettingsPerHole = false;
    std::vector<int32_t> m_LampSettings;
    bool m_bLampControlReady = false;
    bool m_bLampToMinimumAfterMove = false;
    LONG m_nStandType = -1;
};
