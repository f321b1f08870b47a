/*
 * Keeps the calibration points in a vector whose size changes all go through Resize, which applies
 * the growth step. The index operators check their index and never grow the array, while
 * SetAtGrow, Add and InsertAt extend it as needed. Serialize stores and loads the same record
 * layout, so its two branches must change together.
 */
#include "drivers/scanhead/core/CalibrationPointArray.h"

#include "platform/classlib/Archive.h"
#include "platform/classlib/InvalidArgException.h"

IMPLEMENT_SERIAL(CCalibrationPointArray, CObject, 1)

void CCalibrationPointArray::SetSize(LONG size, LONG growBy) {
    if (size < 0)
        throw CInvalidArgException("negative calibration point count");
    // Stored before the resize so that the new step already applies to it.
    if (growBy >= 0)
        m_growBy = size_t(growBy);
    Resize(size_t(size));
}

void CCalibrationPointArray::CheckIndex(LONG index) const {
    if (index < 0 || index >= GetSize())
        throw CInvalidArgException("calibration point index outside the array");
}

CCalibrationPoint& CCalibrationPointArray::operator[](LONG index) {
    CheckIndex(index);
    return m_points[size_t(index)];
}

const CCalibrationPoint& CCalibrationPointArray::operator[](LONG index) const {
    CheckIndex(index);
    return m_points[size_t(index)];
}

void CCalibrationPointArray::SetAtGrow(LONG index, const CCalibrationPoint& point) {
    if (index < 0)
        throw CInvalidArgException("negative calibration point index");
    if (index >= GetSize())
        Resize(size_t(index) + 1);
    m_points[size_t(index)] = point;
}

LONG CCalibrationPointArray::Add(const CCalibrationPoint& point) {
    const LONG index = GetSize();
    SetAtGrow(index, point);
    return index;
}

void CCalibrationPointArray::InsertAt(LONG index, const CCalibrationPoint& point, LONG count) {
    if (index < 0 || count < 1)
        throw CInvalidArgException("calibration point insertion outside the array");
    if (index >= GetSize()) {
        Resize(size_t(index) + size_t(count));
        std::fill_n(m_points.begin() + index, count, point);
        return;
    }
    Resize(m_points.size() + size_t(count));
    // Moves from the back because the ranges may overlap: inserting 2 points at index 1 of A, B, C
    // grows the array to 5 and puts B and C at 3 and 4, leaving 1 and 2 to fill.
    std::move_backward(m_points.begin() + index, m_points.end() - count, m_points.end());
    std::fill_n(m_points.begin() + index, count, point);
}

void CCalibrationPointArray::Resize(size_t size) {
    // With a step of 10 and a capacity of 5 used up, adding one point reserves 16, so the next ten
    // fit without another reallocation.
    if (m_growBy > 0 && size > m_points.capacity())
        m_points.reserve(size + m_growBy);
    m_points.resize(size);
}

void CCalibrationPointArray::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive.WriteCount(DWORD(m_points.size()));
        for (const CCalibrationPoint& point : m_points)
            archive << point.m_lPosition << LONG(0) << point.m_dValue;
        return;
    }
    const DWORD count = archive.ReadCount();
    Resize(count);
    for (CCalibrationPoint& point : m_points) {
        LONG reserved = 0;
        archive >> point.m_lPosition >> reserved >> point.m_dValue;
    }
}
