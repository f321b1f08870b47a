#pragma once
// The calibration points of a motor-type sub-device, one per slot: the raw motor position and the
// physical value there. The calibration dialogs keep the points they edit in such an array, and the
// Gorvan4 drivers fill one from their flash block.

#include "platform/classlib/CObject.h"
#include "platform/wintypes.h"

#include <vector>

class CArchive;

struct CCalibrationPoint {
    LONG m_lPosition = 0;
    double m_dValue = 0.0;

    bool operator==(const CCalibrationPoint&) const = default;
};

// Indices below 0 or not below the size throw CInvalidArgException. Archived as the compact element
// count, then per point the int32 position, four zero bytes and the double (16 bytes).
class CCalibrationPointArray : public CObject {
    DECLARE_SERIAL(CCalibrationPointArray)
public:
    LONG GetSize() const { return LONG(m_points.size()); }
    // growBy is how many points a growing array reserves room for at once; negative keeps the default.
    void SetSize(LONG size, LONG growBy = -1);
    CCalibrationPoint& operator[](LONG index);
    const CCalibrationPoint& operator[](LONG index) const;
    // Grows the array with zero points when index is beyond its end.
    void SetAtGrow(LONG index, const CCalibrationPoint& point);
    LONG Add(const CCalibrationPoint& point);
    // count copies of point at index; the points from index on move up, a gap before it is zero-filled.
    void InsertAt(LONG index, const CCalibrationPoint& point, LONG count = 1);

    void Serialize(CArchive& archive) override;

private:
    void CheckIndex(LONG index) const;
    void Resize(size_t size);

    std::vector<CCalibrationPoint> m_points;
    size_t m_growBy = 0; // 0: the vector's own growth
};
