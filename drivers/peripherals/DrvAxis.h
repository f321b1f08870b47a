#pragma once
// The configuration node of one motor axis below a stage controller: it talks to no hardware, keeps
// the axis's settings for the controller that initialises from it, and saves them with the tree.

#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvStageDevices.h"

class CDrvAxis : public CPhysicalDevice {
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
    // The channel and the type change only here (and through the archive).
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

private:
    SAxisSettings m_settings;
    bool m_reverseJoystick = false;
    bool m_initialized = false;
};
