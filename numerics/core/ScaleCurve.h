#pragma once
// A table of values laid evenly over a position range and joined by straight lines: lets a slider cover
// a value range logarithmically or along any monotonic table, and turns a value back into a position.

#include <cstdint>
#include <deque>

class CScaleCurve {
public:
    void SetRange(double start, double end) {
        m_start = start;
        m_end = end;
    }
    void GetRange(double& start, double& end) const {
        start = m_start;
        end = m_end;
    }
    // The smallest and largest value added since the table was last empty.
    void GetValueRange(double& minimum, double& maximum) const {
        minimum = m_minimum;
        maximum = m_maximum;
    }
    void AddPoint(double value);
    // 1, then five values at sevenths of the decades between the bounds, then the maximum (a leading 0
    // with zero). False, with an empty table, for bounds not above 0 or a maximum not above the minimum.
    bool CreateLogarithmic(double minimum, double maximum, bool withZero);

    // A position range and at least two values.
    bool IsValid() const { return m_start != m_end && m_values.size() >= 2; }
    bool IsStrictlyMonotonic() const;
    int32_t GetCount() const { return int32_t(m_values.size()); }
    // Throws std::out_of_range for an index outside the table.
    double GetPoint(int32_t index) const;

    // 0 for an invalid curve; positions outside the range count as its ends.
    double ValueAtPosition(double position) const;
    // 0 for an invalid curve or a value no segment holds; values outside the table's range count as its
    // extremes.
    double PositionOfValue(double value) const;

private:
    double Step() const { return (m_end - m_start) / double(m_values.size() - 1); }

    std::deque<double> m_values;
    double m_start = 0;
    double m_end = 0;
    double m_minimum = 0;
    double m_maximum = 0;
};
