#include "render3d/spectrum/SpectrumGraph.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <cstring>

namespace {

constexpr UINT kPointSize = 16;

template <class T> T ReadLittleEndian(const BYTE* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace

void CSpectrumGraph::Serialize(CArchive& archive, const CString& owner) {
    if (archive.IsStoring()) {
        archive.WriteCount(DWORD(m_points.size()));
        for (const CSpectrumBasePoint& point : m_points)
            archive << point.position << DWORD(0) << point.value;
        return;
    }
    // Point by point: a count that the data does not hold ends at the end of the data, never in an
    // allocation of the count's size.
    const DWORD count = archive.ReadCount();
    std::vector<CSpectrumBasePoint> points;
    for (DWORD i = 0; i < count; ++i) {
        BYTE record[kPointSize];
        if (archive.Read(record, kPointSize) != kPointSize)
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, L"SpectrumGraph", __LINE__)
                                 ->AppendText(owner));
        points.push_back({ReadLittleEndian<LONG>(record), ReadLittleEndian<double>(record + 8)});
    }
    m_points = std::move(points);
}
