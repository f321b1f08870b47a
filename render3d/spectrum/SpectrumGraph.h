#pragma once
// A sampled spectrum: points of wavelength (nm) and value, in the archive form that the stains of the
// hardware tree keep them in.

#include "platform/classlib/Archive.h"
#include "platform/wintypes.h"

#include <vector>

struct CSpectrumBasePoint {
    LONG position = 0;
    double value = 0.0;

    bool operator==(const CSpectrumBasePoint&) const = default;
};

class CSpectrumGraph {
public:
    LONG GetSize() const { return LONG(m_points.size()); }
    void Add(const CSpectrumBasePoint& point) { m_points.push_back(point); }
    void RemoveAll() { m_points.clear(); }
    const CSpectrumBasePoint& operator[](LONG index) const { return m_points.at(size_t(index)); }
    CSpectrumBasePoint& operator[](LONG index) { return m_points.at(size_t(index)); }
    const std::vector<CSpectrumBasePoint>& GetPoints() const { return m_points; }

    bool operator==(const CSpectrumGraph&) const = default;

    // The element count in the archive's count form, then each point as 16 bytes: position, 4 bytes of
    // padding (zero when written, ignored when read), value. A count beyond the data raises 0x2000200A
    // with the owner's text appended and leaves the spectrum as it was.
    void Serialize(CArchive& archive, const CString& owner);

private:
    std::vector<CSpectrumBasePoint> m_points;
};
