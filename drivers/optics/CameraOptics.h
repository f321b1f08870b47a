#pragma once
// The camera adapter and sensor format every camera driver keeps and stores in its record, and the
// choice indices of the two automation properties that all camera drivers share.

#include "platform/wintypes.h"

class CArchive;
class CPropertyChoices;

class CCameraOptics {
public:
    // The index of the adapter magnification among 1.0x, 0.63x, 0.5x; -1 for another one.
    LONG GetMountIndex() const;
    // Other indices change nothing.
    void SetMountIndex(LONG index);
    static void GetMountChoices(CPropertyChoices& choices);
    // 1 for the 1/2 sensor format, 0 otherwise (the 2/3 format).
    LONG GetSensorIndex() const;
    void SetSensorIndex(LONG index);
    static void GetSensorChoices(CPropertyChoices& choices);

    double GetMagnification() const { return m_magnification; }
    // In metres.
    void GetSensorSize(double& width, double& height) const;

    // The four doubles of every camera record.
    void Serialize(CArchive& archive);

private:
    double m_magnification = 0.63;
    double m_sensorFormat = 2.0 / 3.0;
    double m_sensorWidth = 0.0087;
    double m_sensorHeight = 0.0068;
};
