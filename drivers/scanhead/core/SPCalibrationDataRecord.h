#pragma once
// One calibration point of a spectral-detector mirror pair, as the mirror drivers keep them: the
// wavelength in nm that reaches the slit when the left and right mirrors stand at the positions (m).

#include <vector>

class CSPCalibrationDataRecord {
public:
    CSPCalibrationDataRecord() = default;
    CSPCalibrationDataRecord(double wavelength, double leftPosition, double rightPosition)
        : m_dWavelength(wavelength), m_dLeftPosition(leftPosition), m_dRightPosition(rightPosition) {}
    virtual ~CSPCalibrationDataRecord() = default;
    CSPCalibrationDataRecord(const CSPCalibrationDataRecord&) = default;
    CSPCalibrationDataRecord& operator=(const CSPCalibrationDataRecord&) = default;

    double m_dWavelength = 0.0;
    double m_dLeftPosition = 0.0;
    double m_dRightPosition = 0.0;
};

using CSPCalibrationDataRecordArray = std::vector<CSPCalibrationDataRecord>;
