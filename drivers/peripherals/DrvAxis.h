#pragma once
// The configuration node of one motor axis below a stage controller: it talks to no hardware, keeps
// the axis's settings for the controller that initialises from it, and saves them with the tree.

#include "automation/core/StageDriverInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvStageDevices.h"

class CDrvAxis : public CDeviceDispatch<CPhysicalDevice, IDrvAxis> {
    DECLARE_SERIAL(CDrvAxis)
public:
    static constexpr LONG kStateBase = 123;
    static constexpr LONG kAxisCount = 11;

    CDrvAxis();

    // The controllers' table index of an axis type: 1-8 give 0-7, X 8, Y 9, Z 10; any other type
    // raises the critical 0x20002283 naming the device.
    static LONG GetAxisIndex(const CDevice& device, LONG type);
    static bool IsAxisType(LONG type);
    // "Axis-1" to "Axis-8", "Axis-X", "Axis-Y", "Axis-Z", or "Axis-???".
    static CString GetAxisName(LONG type);

    void GetAxisSettings(SAxisSettings& settings) const;
    // Takes every field but the channel; the step size only when above 0.
    void SetAxisSettings(const SAxisSettings& settings);
    // The channel and the type change only here, through their automation properties and the archive.
    void SetChannel(LONG channel) { m_settings.Channel = channel; }
    void SetType(LONG type);

    // The type's name followed by the channel in brackets.
    void OnLinkChanged() override;
    bool IsInitialized() const override { return m_initialized; }
    void Initialize() override { m_initialized = true; }
    void DeInitialize() override { m_initialized = false; }
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Axis"; }
    // Version 2 without the driver base's part; versions 0 and 1 are read.
    void Serialize(CArchive& archive) override;

    // IDrvAxis.
    HRESULT get_Active(LONG* value) override;
    HRESULT put_Active(LONG value) override;
    HRESULT get_Active_Choices(VARIANT* value) override;
    HRESULT get_Type(LONG* value) override;
    HRESULT put_Type(LONG value) override;
    HRESULT get_Type_Choices(VARIANT* value) override;
    HRESULT get_PosDevMin(LONG* value) override;
    HRESULT put_PosDevMin(LONG value) override;
    HRESULT get_PosDevMax(LONG* value) override;
    HRESULT put_PosDevMax(LONG value) override;
    HRESULT get_SpeedMin(double* value) override;
    HRESULT put_SpeedMin(double value) override;
    HRESULT get_SpeedMin_Unit(BSTR* value) override;
    HRESULT get_SpeedMax(double* value) override;
    HRESULT put_SpeedMax(double value) override;
    HRESULT get_SpeedMax_Unit(BSTR* value) override;
    HRESULT get_ThreadPitch(double* value) override;
    HRESULT put_ThreadPitch(double value) override;
    HRESULT get_ThreadPitch_Unit(BSTR* value) override;
    HRESULT get_PositionAccuracy(double* value) override;
    HRESULT put_PositionAccuracy(double value) override;
    HRESULT get_PositionAccuracy_Unit(BSTR* value) override;
    HRESULT get_StepSize(double* value) override;
    HRESULT get_StepSize_Unit(BSTR* value) override;
    HRESULT get_Channel(LONG* value) override;
    HRESULT put_Channel(LONG value) override;
    HRESULT get_Channel_Choices(VARIANT* value) override;
    HRESULT get_ReverseJoystick(LONG* value) override;
    HRESULT put_ReverseJoystick(LONG value) override;
    HRESULT get_ReverseJoystick_Choices(VARIANT* value) override;
    HRESULT get_MaxMotorCurrent(double* value) override;
    HRESULT put_MaxMotorCurrent(double value) override;
    HRESULT get_MaxMotorCurrent_Unit(BSTR* value) override;

private:
    SAxisSettings m_settings;
    bool m_reverseJoystick = false;
    bool m_initialized = false;
};
