/*
 * Copies, compares and re-bases the physical range of a single dimension.
 */
#include "imagemodel/NDDimensionSingle.h"

#include <cmath>

void CNDDimensionSingle::Assign(const CNDDimensionSingle& other) {
    m_size = other.m_size;
    m_degreeOfFreedom = other.m_degreeOfFreedom;
    m_range = other.m_range;
    m_reserved = other.m_reserved;
    m_stride = other.m_stride;
}

// If the sum raises, the range is left with the new origin and the old maximum.
void CNDDimensionSingle::SetOriginAndLength(const CQuantity& origin, const CQuantity& length) {
    m_range = CQuantityRange(origin, m_range.GetMaximum());
    m_range = CQuantityRange(origin, origin + length);
}

CQuantityRange CNDDimensionSingle::GetRelativeRange() const {
    if (m_degreeOfFreedom.GetKind() == NDKind::Lambda)
        return m_range;
    const CQuantity minimum = m_range.GetMinimum();
    const CQuantity maximum = m_range.GetMaximum();
    // On a tie the maximum is the reference: -5 to 5 becomes -10 to 0, while 10 to 30 becomes 0 to
    // 20 and -30 to -10 becomes -20 to 0.
    const CQuantity reference =
        std::fabs(maximum.GetValue()) <= std::fabs(minimum.GetValue()) ? maximum : minimum;
    return CQuantityRange(minimum - reference, maximum - reference);
}

bool CNDDimensionSingle::operator==(const CNDDimensionSingle& other) const {
    return m_size == other.m_size && m_degreeOfFreedom == other.m_degreeOfFreedom &&
           m_reserved == other.m_reserved && m_stride == other.m_stride && m_range == other.m_range;
}
