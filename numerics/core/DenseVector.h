#pragma once
// A vector of doubles that is either a view over someone else's buffer (writes go there) or owns its
// values. Copies and results of arithmetic own theirs.

#include "foundation/LMatrix.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CDenseVector {
public:
    CDenseVector(int32_t count, double* buffer) : m_count(count), m_data(buffer) {}
    CDenseVector(const CDenseVector& other)
        : m_count(other.m_count), m_owned(other.m_data, other.m_data + other.m_count),
          m_data(m_owned.data()) {}
    CDenseVector& operator=(const CDenseVector&) = delete;

    int32_t GetCount() const { return m_count; }
    double operator[](int32_t i) const { return m_data[i]; }
    // Copies this vector's count values from source, without resizing.
    void CopyValues(const CDenseVector& source) { std::copy_n(source.m_data, m_count, m_data); }
    // Element-wise over this vector's count.
    CDenseVector operator+(const CDenseVector& other) const {
        CDenseVector sum(*this);
        for (int32_t i = 0; i < m_count; ++i)
            sum.m_data[i] += other.m_data[i];
        return sum;
    }
    CDenseVector operator*(double factor) const {
        CDenseVector product(*this);
        for (int32_t i = 0; i < m_count; ++i)
            product.m_data[i] *= factor;
        return product;
    }
    // this := matrix x vector for a square matrix of this vector's count.
    void SetProduct(const CLMatrix<double>& matrix, const CDenseVector& vector) {
        matrix.MultiplyVector(vector.m_data, m_data);
    }

private:
    int32_t m_count;
    std::vector<double> m_owned;
    double* m_data;
};
