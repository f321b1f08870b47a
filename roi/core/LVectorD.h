#pragma once
// A short vector of doubles in which shape geometry is passed: sizes, centres, angles and points. It
// owns its components or borrows a caller's buffer, which it then never frees.

#include <cstdint>
#include <memory>

class CLVectorD {
public:
    // count components, not initialised.
    explicit CLVectorD(int32_t count);
    // Borrows count doubles at buffer.
    CLVectorD(double* buffer, int32_t count) : m_count(count), m_borrowed(true), m_data(buffer) {}
    CLVectorD(const CLVectorD& other);
    // Copies as many components as this vector has, at most as many as the other has.
    CLVectorD& operator=(const CLVectorD& other);
    ~CLVectorD() = default;
    // count owned components, not initialised.
    void SetCount(int32_t count);

    int32_t GetCount() const { return m_count; }
    bool IsBorrowed() const { return m_borrowed; }
    double* GetData() { return m_data; }
    const double* GetData() const { return m_data; }
    double& operator[](int32_t index) { return m_data[index]; }
    double operator[](int32_t index) const { return m_data[index]; }
    // Components 0, 1 and 2; the vector must have them.
    double& x() { return m_data[0]; }
    double& y() { return m_data[1]; }
    double& z() { return m_data[2]; }
    double x() const { return m_data[0]; }
    double y() const { return m_data[1]; }
    double z() const { return m_data[2]; }

    // Copy count values in from, or out to, an array.
    void SetFrom(const double* values);
    void CopyTo(double* values) const;
    void SetZero() { Fill(0.0); }
    void Fill(double value);
    // Element by element with an array of count values.
    void Add(const double* values);
    void Subtract(const CLVectorD& other);
    void MultiplyBy(const double* values);
    // Every component nearer to 0 than minimum becomes +minimum when above 0, else -minimum.
    void ClampMagnitude(double minimum);
    // Of the first two components.
    double Length() const;
    void Normalize();

private:
    int32_t m_count;
    bool m_borrowed;
    std::unique_ptr<double[]> m_owned;
    double* m_data;
};
