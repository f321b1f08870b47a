/*
 * Implements a vector whose element access goes through m_data, which points either into m_owned
 * or at a caller's buffer. Assignment and subtraction stop at the shorter of the two vectors.
 */
#include "roi/core/LVectorD.h"

#include <algorithm>
#include <cmath>

CLVectorD::CLVectorD(int32_t count) : m_count(0), m_borrowed(false), m_data(nullptr) {
    SetCount(count);
}

// A copy owns its components even when the other vector borrows, so it can outlive that buffer.
CLVectorD::CLVectorD(const CLVectorD& other) : CLVectorD(other.m_count) {
    std::copy_n(other.m_data, m_count, m_data);
}

CLVectorD& CLVectorD::operator=(const CLVectorD& other) {
    // The count stays and a borrowed buffer is written through: assigning (1, 2, 3) to a vector of
    // two gives (1, 2).
    if (this != &other)
        std::copy_n(other.m_data, std::min(m_count, other.m_count), m_data);
    return *this;
}

void CLVectorD::SetCount(int32_t count) {
    m_count = std::max(count, 0);
    m_owned.reset(new double[size_t(m_count)]);
    m_data = m_owned.get();
    m_borrowed = false;
}

void CLVectorD::SetFrom(const double* values) {
    std::copy_n(values, m_count, m_data);
}

void CLVectorD::CopyTo(double* values) const {
    std::copy_n(m_data, m_count, values);
}

void CLVectorD::Fill(double value) {
    std::fill_n(m_data, m_count, value);
}

void CLVectorD::Add(const double* values) {
    for (int32_t i = 0; i < m_count; ++i)
        m_data[i] += values[i];
}

void CLVectorD::Subtract(const CLVectorD& other) {
    for (int32_t i = 0; i < std::min(m_count, other.m_count); ++i)
        m_data[i] -= other.m_data[i];
}

void CLVectorD::MultiplyBy(const double* values) {
    for (int32_t i = 0; i < m_count; ++i)
        m_data[i] *= values[i];
}

void CLVectorD::ClampMagnitude(double minimum) {
    for (int32_t i = 0; i < m_count; ++i)
        if (std::fabs(m_data[i]) < minimum)
            m_data[i] = m_data[i] > 0 ? minimum : -minimum;
}

double CLVectorD::Length() const {
    // Reads components 0 and 1 without looking at the count, so the vector needs at least two.
    return std::sqrt(m_data[0] * m_data[0] + m_data[1] * m_data[1]);
}

void CLVectorD::Normalize() {
    const double length = Length();
    // A zero vector stays as it is; dividing by its length would give NaN.
    if (length != 0) {
        m_data[0] /= length;
        m_data[1] /= length;
    }
}
