#pragma once
// A spectral-detector mirror pair of the simulated instrument: moves succeed at once, positions become
// steps by truncation and the calibration table holds three fixed points. It needs no board link.

#include "automation/core/MotionSimulatorInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvMirrorDevice.h"

class CDrvMirrorDeviceSimulator : public CDeviceDispatch<CPhysicalDevice, IDrvMirrorDeviceSimulator>,
                                  public IDrvMirrorDevice {
    DECLARE_SERIAL(CDrvMirrorDeviceSimulator)
public:
    static constexpr LONG kStateBase = 96;
    static constexpr LONG kUnset = -1;

    CDrvMirrorDeviceSimulator();

    LONG GetDeviceNumber() const { return m_deviceNumber; }

    // IDrvMirrorDevice.
    bool MoveMirrorPair(LONG, LONG, bool) override { return true; }
    CSPCalibrationDataRecordArray& GetCalibrationData() override { return m_calibration; }
    // Truncated toward zero, without clamping.
    LONG PositionToSteps(double position) override { return LONG(position); }
    bool MeasureMirrorPairSync(std::vector<CString>&) override { return false; }
    // The outputs keep their values.
    void GetStepRange(LONG&, LONG&) override {}
    bool HomeMirrors() override { return true; }
    // The three simulated records again.
    void ReadCalibrationData() override;
    void WriteCalibrationData() override {}
    // The table keeps its records.
    void ClearCalibrationData() override {}
    void AddCalibrationRecord(LONG, double, LONG, LONG) override {}
    // The device number + 1; -1 while it is unset.
    LONG GetMirrorPairNumber() override;
    void CommitToController() override {}
    LONG GetChannelNumber() override { return m_logicalChannel; }
    bool WaitUntilReady(LONG timeout) override;
    bool UsesSecondOpticalLayout() override { return false; }

    // "SP Mirror %ld (Sim)" with the mirror number.
    void OnLinkChanged() override;
    // Also on an initialised device, 0x20002008 while no logical channel is set.
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Also 0x20002009 while the device number is unset.
    void CheckInitialized(bool noCheck) const override;
    // "SP Mirror %d" with the logical channel, or "SP Mirror ?".
    CString GetDescription() const override;
    // Version 2; versions 0 and 1 are read.
    void Serialize(CArchive& archive) override;

    // IDrvMirrorDeviceSimulator.
    HRESULT get_DeviceNumber(LONG* value) override;
    HRESULT put_DeviceNumber(LONG value) override;
    HRESULT get_Position(LONG* value) override;
    HRESULT get_LogicalChannel(LONG* value) override;
    HRESULT put_LogicalChannel(LONG value) override;
    HRESULT get_LogicalChannel_Choices(VARIANT* choices) override;

private:
    LONG m_deviceNumber = kUnset;
    LONG m_logicalChannel = 0;
    CSPCalibrationDataRecordArray m_calibration;
};
