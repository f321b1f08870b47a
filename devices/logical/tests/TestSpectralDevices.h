#pragma once
// Test drivers of the spectral detector, the scan-field rotator and the reference correction, and
// a recorder of their bus messages.

#include "devices/logical/DrvMirrorDevice.h"
#include "devices/logical/DrvReferenceDevice.h"
#include "devices/logical/tests/TestDetectors.h"
#include "devices/logical/tests/TestLightPath.h"
#include "foundation/LSubscriber.h"

#include <string>
#include <utility>
#include <vector>

// One mirror pair of 0.1 µm steps between -100000 and 100000; records its moves.
class CTestMirrorDriver : public CTestDriverBase, public IDrvMirrorDevice {
    DECLARE_SERIAL(CTestMirrorDriver)
public:
    static constexpr double kStepSize = 1e-7;

    bool MoveMirrorPair(LONG leftSteps, LONG rightSteps, bool wait) override;
    CSPCalibrationDataRecordArray& GetCalibrationData() override { return m_records; }
    // The nearest step, clamped.
    LONG PositionToSteps(double position) override;
    bool MeasureMirrorPairSync(std::vector<CString>& log) override;
    void GetStepRange(LONG& min, LONG& max) override;
    bool HomeMirrors() override { return true; }
    void ReadCalibrationData() override { m_calls.push_back("ReadCalibrationData"); }
    void WriteCalibrationData() override { m_calls.push_back("WriteCalibrationData"); }
    void ClearCalibrationData() override { m_records.clear(); }
    void AddCalibrationRecord(LONG index, double wavelength, LONG leftSteps, LONG rightSteps) override;
    LONG GetMirrorPairNumber() override { return m_pair; }
    void CommitToController() override { m_calls.push_back("CommitToController"); }
    LONG GetChannelNumber() override { return m_channel; }
    bool WaitUntilReady(LONG timeout) override;
    bool UsesSecondOpticalLayout() override { return m_secondLayout; }

    LONG m_channel = 1;
    LONG m_pair = -1;
    bool m_secondLayout = false;
    CSPCalibrationDataRecordArray m_records;
    std::vector<std::pair<LONG, LONG>> m_moves;
};

class CTestReferenceDriver : public CTestDriverBase, public IDrvReferenceDevice {
    DECLARE_SERIAL(CTestReferenceDriver)
public:
    void EnableReferenceCorrection() override;
    void DisableReferenceCorrection() override;
    bool IsReferenceCorrectionEnabled() override { return m_enabled; }
    bool IsReferenceCorrectionSupported() override { return true; }
    LONG GetReferenceChannel() override { return m_channel; }

    LONG m_channel = 1100;
    bool m_enabled = false;
};

// A rotating axis: steps m_devMin to m_devMax over m_angleMin to m_angleMax degrees.
class CTestRotatorDriver : public CTestLinearDriver {
    DECLARE_SERIAL(CTestRotatorDriver)
public:
    CTestRotatorDriver();
    LONG GetDevMin() override { return m_devMin; }
    double GetPhysicalMin() override { return m_angleMin; }
    double GetPhysicalMax() override { return m_angleMax; }
    CString GetUnit() override { return L"°"; }

    LONG m_devMin = 0;
    double m_angleMin = -180.0, m_angleMax = 180.0;
};

// "Spectrophotometer", "Rotator", "Reference on" and "Reference off", in order.
class SpectralMessages : public CLSubscriber {
public:
    SpectralMessages();
    ~SpectralMessages() override;
    void OnMessage(CLSubscriptive* message) override;

    std::vector<std::string> received;
};
