#pragma once
// A counted array of doubles whose element access hands out a spare element for an index outside it.

#include <cstdint>
#include <vector>

class CLDoubleArray {
public:
    // A count below 1 gives one element.
    explicit CLDoubleArray(int32_t count = 1) { Resize(count < 1 ? 1 : count); }

    // Another count discards the contents; the same count keeps them.
    void Resize(int32_t count) {
        if (count != GetCount())
            m_values.assign(size_t(count < 0 ? 0 : count), 0.0);
    }
    void Release() { m_values = {}; }
    double& ElementAt(int32_t index) { return Contains(index) ? m_values[size_t(index)] : m_spare; }
    double ElementAt(int32_t index) const { return Contains(index) ? m_values[size_t(index)] : m_spare; }
    int32_t GetCount() const { return int32_t(m_values.size()); }
    double* GetData() { return m_values.data(); }
    const double* GetData() const { return m_values.data(); }

private:
    bool Contains(int32_t index) const { return index >= 0 && index < GetCount(); }

    std::vector<double> m_values;
    double m_spare = 0;
};
