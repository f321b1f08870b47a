/*
 * Element-wise arithmetic whose loops run to this vector's size, so the other operand needs at
 * least as many elements.
 */
#include "numerics/core/FixedVector.h"

#include <cmath>

CFixedVector CFixedVector::operator-(const CFixedVector& other) const {
    CFixedVector difference(*this);
    for (size_t i = 0; i < m_values.size(); ++i)
        difference.m_values[i] -= other.m_values[i];
    return difference;
}

void CFixedVector::AddScaled(const CFixedVector& other, double factor) {
    for (size_t i = 0; i < m_values.size(); ++i)
        m_values[i] += factor * other.m_values[i];
}

double CFixedVector::Dot(const CFixedVector& other) const {
    double sum = 0;
    for (size_t i = 0; i < m_values.size(); ++i)
        sum += m_values[i] * other.m_values[i];
    return sum;
}

double CFixedVector::Norm() const {
    return std::sqrt(Dot(*this));
}

// The norm is taken once, before any element changes; a zero vector stays as it is instead of
// turning into NaNs.
void CFixedVector::Normalize() {
    const double norm = Norm();
    if (norm != 0)
        for (double& value : m_values)
            value /= norm;
}
