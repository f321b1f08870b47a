#pragma once
// The logical device of one band of the spectral detector: a pair of motorised slit mirrors behind a
// 60-degree prism that lets the light from a left to a right wavelength reach one detector channel.
// It turns wavelengths into mirror positions with a model of the prism, corrects the model by the
// mirror driver's calibration points (a Newton polynomial through their offsets), moves the pair and
// announces each new band with TM_HW_SpectrophotometerChanged. It also keeps the stain shown for its
// channel and a list of laser lines with an active flag and a value.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvMirrorDevice.h"
#include "drivers/transport/core/MotorState.h"
#include "foundation/LSubscriptive.h"

#include <vector>

class CQuantityRange;

// A unit moved to a new band.
class TM_HW_SpectrophotometerChanged : public CLSubscriptive {};

// A calibration offset of one mirror: the measured position minus the model's, in metres.
class CSPCalculatedCalibrationPoint {
public:
    CSPCalculatedCalibrationPoint() = default;
    CSPCalculatedCalibrationPoint(double wavelength, double offset)
        : m_dWavelength(wavelength), m_dOffset(offset) {}
    virtual ~CSPCalculatedCalibrationPoint() = default;
    CSPCalculatedCalibrationPoint(const CSPCalculatedCalibrationPoint&) = default;
    CSPCalculatedCalibrationPoint& operator=(const CSPCalculatedCalibrationPoint&) = default;

    double m_dWavelength = 0.0;
    double m_dOffset = 0.0;
};

using CSPCalculatedCalibrationPointArray = std::vector<CSPCalculatedCalibrationPoint>;

// "nm", the unit automation shows with the wavelengths of the spectral detector.
HRESULT GetNanometreUnit(BSTR* unit);

class CSpectrophotometerUnit : public CLogicalDeviceDispatch<CLogicalDevice, ISpectrophotometerUnit>,
                               public CMotorState {
    DECLARE_SERIAL(CSpectrophotometerUnit)
public:
    static constexpr LONG kStateBase = 96;
    enum EMirror { kLeftMirror = 0, kRightMirror = 1 };
    // The coefficients of one Newton polynomial.
    using CNewtonPolynomParameterArray = std::vector<double>;

    void GetRange(double& left, double& right) const {
        left = m_dLeftWavelength;
        right = m_dRightWavelength;
    }
    // Moves the pair to the band (0x20002009 before initialisation); the right mirror never stands left
    // of the left one in the first layout. Publishes only a band that differs from the stored one. A
    // band the mirrors cannot reach (no finite position) raises an error and moves nothing.
    void SetRange(double left, double right);
    double GetWaveLengthMarginMin() const { return m_dWaveLengthMarginMin; }

    // The driver's; 0 and -1 without one.
    virtual LONG GetChannel() const;
    LONG GetMirrorPairNumber() const;
    // "Channel 1" to "Channel 8", else "unknown".
    static CString ChannelText(LONG channel);

    const CString& GetStain() const { return m_stain; }
    CString GetStainName() const { return m_stain; }
    void SetStain(const CString& stain) { m_stain = stain; }

    // The laser lines the calibration uses, by wavelength in nm, looked up from the last entry to the
    // first; a line set active or inactive that the unit does not hold is appended with voltage 0.
    void SetLaserLineActive(WORD line, bool active);
    bool IsLaserLineActive(WORD line) const;
    // The detector voltage the calibration uses with the line; 0 lets it find one itself.
    WORD GetLaserLineVoltage(WORD line) const;
    // A line the unit does not hold is not added.
    void SetLaserLineVoltage(WORD line, WORD volts);
    const std::vector<WORD>& GetLines() const { return m_lines; }

    // The model of the prism: its (negated) deviation in radians, and the mirror position in metres.
    double GetPrismDeviation(double wavelength) const;
    double GetModelPosition(double wavelength) const;
    // The model corrected by the calibration of the side's mirror.
    double GetCalibratedPosition(double wavelength, double modelPosition, EMirror side) const;
    LONG WavelengthToSteps(double wavelength, EMirror side) const;
    const CSPCalculatedCalibrationPointArray& GetLeftPoints() const { return m_leftPoints; }
    const CSPCalculatedCalibrationPointArray& GetRightPoints() const { return m_rightPoints; }

    static CNewtonPolynomParameterArray
    ComputeNewtonCoefficients(const CSPCalculatedCalibrationPointArray& points);
    static double EvaluateNewtonPolynomial(const CSPCalculatedCalibrationPointArray& points,
                                           const CNewtonPolynomParameterArray& coefficients, double x);

    // Rebuilds the calibration points from the driver's records and lets the driver write them. Records
    // with one wavelength twice, or that are no finite numbers, are refused: the points stay, the
    // error is recorded and false answered.
    bool UpdateCalibration();

    // After the initialisation check (0x20002009), the driver's wait.
    bool WaitForMirrors(LONG timeout);
    // Waits for the mirrors; true.
    bool IsMotorReady(int timeout) override;

    // Forwarded to the driver, for the multi-band calibration; false, 0 or nothing without one.
    bool MeasureMirrorPairSync(std::vector<CString>& log);
    bool MoveMirrorPair(LONG leftSteps, LONG rightSteps, bool wait);
    void GetStepRange(LONG& min, LONG& max);
    CSPCalibrationDataRecordArray* GetCalibrationData();
    bool HomeMirrors();
    void ClearCalibrationData();
    void AddCalibrationRecord(LONG index, double wavelength, LONG leftSteps, LONG rightSteps);
    // The driver reads the calibration records from the controller, rebuilds the points from them and
    // sends them to the controller, or has the controller keep them in its flash. Without a driver, and
    // for records that cannot be used, each raises the program's error.
    void LoadCalibrationFromController();
    void SaveCalibrationPoints();
    void BurnCalibrationToFlash();

    // The band a setting records for this unit, in metres; false unless both ends are there. A second
    // record of one end before the pair is complete raises 0x20002101.
    virtual bool GetWavelengthRangeFromSetting(const CFilterSetting& setting, CQuantityRange& range) const;

    // Non-zero while the driver link still has to be matched to the mirror drivers present.
    LONG GetRelinkMarker() const { return m_nRelinkMarker; }
    void SetRelinkMarker(LONG marker) { m_nRelinkMarker = marker; }

    bool IsInitialized() const override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // The left and right wavelength and the stain.
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // The band and the stain, under group 22000.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 4; versions 0 to 3 are read.
    void Serialize(CArchive& archive) override;

    // ISpectrophotometerUnit.
    HRESULT get_WaveLengthMarginMin(double* value) override;
    HRESULT put_WaveLengthMarginMin(double value) override;
    HRESULT get_WaveLengthMarginMin_Unit(BSTR* unit) override;
    HRESULT get_Channel(BSTR* channel) override;

private:
    IDrvMirrorDevice* Mirror() const { return GetDriverCapability<IDrvMirrorDevice>(); }
    bool UsesSecondLayout() const;
    // Index of the line, from the last entry; -1 when absent.
    long FindLine(WORD line) const;
    bool UpdateCalculatedCalibrationPoints();

    double m_dWaveLengthMarginMin = 5.0;
    CSPCalculatedCalibrationPointArray m_leftPoints;
    CSPCalculatedCalibrationPointArray m_rightPoints;
    double m_dMirrorSum = 0.0;
    double m_dLeftWavelength = 0.0;
    double m_dRightWavelength = 0.0;
    CString m_stain;
    std::vector<WORD> m_lines;
    std::vector<BYTE> m_lineActive;
    std::vector<WORD> m_lineValues;
    LONG m_nRelinkMarker = -1;
};
