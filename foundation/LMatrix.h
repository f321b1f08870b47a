#pragma once
// The program's dense matrix: a sized buffer with copy semantics, stored by columns (the element in
// row r and column c is entry r + c * rows). A matrix may borrow a buffer that belongs to someone
// else; it then never frees or reallocates it, and refuses sizes the buffer cannot hold.

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

template <typename T> class CLMatrix {
public:
    CLMatrix() = default;
    // Borrows capacity elements at buffer and makes it a rows x columns matrix of zeros (empty when the
    // buffer is too small).
    CLMatrix(T* buffer, int32_t capacity, int32_t rows, int32_t columns)
        : m_borrowed(true), m_buffer(buffer), m_capacity(buffer ? capacity : 0) {
        Create(rows, columns);
    }
    CLMatrix(const CLMatrix& other) {
        Create(other.m_rows, other.m_columns);
        CopyElements(other);
    }
    CLMatrix& operator=(const CLMatrix& other) {
        if (this != &other) {
            if (m_rows != other.m_rows || m_columns != other.m_columns)
                Create(other.m_rows, other.m_columns);
            CopyElements(other);
        }
        return *this;
    }
    virtual ~CLMatrix() = default;

    // A rows x columns matrix of zeros; 0 columns make it square. False, with an empty matrix, for
    // negative sizes, sizes beyond 32-bit counts, a borrowed buffer too small, or no memory.
    bool Create(int32_t rows, int32_t columns = 0) {
        if (columns == 0)
            columns = rows;
        const int64_t count = int64_t(rows) * columns;
        m_rows = m_columns = m_count = 0;
        if (rows < 0 || columns < 0 || count > INT32_MAX || (m_borrowed && count > m_capacity))
            return false;
        if (!m_borrowed) {
            try {
                m_owned.assign(size_t(count), T{});
            } catch (const std::bad_alloc&) {
                m_owned.clear();
                return false;
            }
            m_buffer = m_owned.data();
        }
        m_rows = rows;
        m_columns = columns;
        m_count = int32_t(count);
        SetZero();
        return true;
    }
    void SetZero() { std::fill(m_buffer, m_buffer + m_count, T{}); }
    // Zeros with ones on the main diagonal, as far as the shorter side reaches.
    void SetIdentity() {
        SetZero();
        for (int32_t i = 0; i < std::min(m_rows, m_columns); ++i)
            (*this)(i, i) = T{1};
    }
    // The product this x right as a new matrix; empty when the inner sizes differ.
    CLMatrix operator*(const CLMatrix& right) const {
        CLMatrix product;
        if (m_columns != right.m_rows || !product.Create(m_rows, right.m_columns))
            return product;
        for (int32_t c = 0; c < right.m_columns; ++c)
            for (int32_t k = 0; k < m_columns; ++k) {
                const T factor = right(k, c);
                for (int32_t r = 0; r < m_rows; ++r)
                    product(r, c) += (*this)(r, k) * factor;
            }
        return product;
    }

    // result := this x right, built in a temporary so that result may be either operand.
    void Multiply(CLMatrix& result, const CLMatrix& right) const { result = *this * right; }
    // result := this x vector for a square matrix; both buffers hold columns elements and may be the same.
    void MultiplyVector(const T* vector, T* result) const {
        std::vector<T> product(size_t(m_rows), T{});
        for (int32_t c = 0; c < m_columns; ++c)
            for (int32_t r = 0; r < m_rows; ++r)
                product[size_t(r)] += (*this)(r, c) * vector[c];
        std::copy(product.begin(), product.end(), result);
    }
    // Swaps rows and columns in place.
    void Transpose() {
        const CLMatrix copy(*this);
        if (m_rows != m_columns)
            Create(copy.m_columns, copy.m_rows);
        for (int32_t c = 0; c < copy.m_columns; ++c)
            for (int32_t r = 0; r < copy.m_rows; ++r)
                (*this)(c, r) = copy(r, c);
    }
    // Same shape and exactly the same elements.
    bool IsEqual(const CLMatrix& other) const {
        return m_rows == other.m_rows && m_columns == other.m_columns &&
               std::equal(m_buffer, m_buffer + m_count, other.m_buffer);
    }

    // Row and column must lie inside the matrix.
    T& operator()(int32_t row, int32_t column) { return m_buffer[row + column * m_rows]; }
    const T& operator()(int32_t row, int32_t column) const { return m_buffer[row + column * m_rows]; }

    int32_t GetRows() const { return m_rows; }
    int32_t GetColumns() const { return m_columns; }
    int32_t GetCount() const { return m_count; }
    T* GetBuffer() { return m_count > 0 ? m_buffer : nullptr; }
    const T* GetBuffer() const { return m_count > 0 ? m_buffer : nullptr; }
    bool IsBorrowed() const { return m_borrowed; }

private:
    void CopyElements(const CLMatrix& other) {
        std::copy(other.m_buffer, other.m_buffer + std::min(m_count, other.m_count), m_buffer);
    }

    bool m_borrowed = false;
    std::vector<T> m_owned;
    T* m_buffer = nullptr;
    int32_t m_capacity = 0;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    int32_t m_count = 0;
};
