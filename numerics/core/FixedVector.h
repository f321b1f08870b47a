#pragma once
// A vector of doubles of a size fixed at creation, the column arithmetic of Gram-Schmidt.

#include <cstddef>
#include <cstdint>
#include <vector>

class CFixedVector {
public:
    explicit CFixedVector(int32_t size) : m_values(size_t(size), 0.0) {}

    int32_t GetSize() const { return int32_t(m_values.size()); }
    double& operator[](int32_t i) { return m_values[size_t(i)]; }
    double operator[](int32_t i) const { return m_values[size_t(i)]; }

    CFixedVector operator-(const CFixedVector& other) const;
    double Dot(const CFixedVector& other) const;
    // this += factor x other, without a temporary.
    void AddScaled(const CFixedVector& other, double factor);
    double Norm() const;
    // Divides by the norm unless the norm is 0.
    void Normalize();

private:
    std::vector<double> m_values;
};
