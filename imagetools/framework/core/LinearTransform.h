#pragma once
// The physical range a target dimension is to get along one degree of freedom: the quantities of its
// first and its last sample.

#include "foundation/Quantity.h"
#include "imagemodel/NDDegreeOfFreedom.h"

#include <map>

class CLinearTransform {
public:
    CLinearTransform() = default;
    CLinearTransform(const CQuantity& minimum, const CQuantity& maximum)
        : m_minimum(minimum), m_maximum(maximum) {}

    const CQuantity& GetMinimum() const { return m_minimum; }
    const CQuantity& GetMaximum() const { return m_maximum; }

    bool operator==(const CLinearTransform& other) const {
        return m_minimum == other.m_minimum && m_maximum == other.m_maximum;
    }

private:
    CQuantity m_minimum;
    CQuantity m_maximum;
};

using CLinearTransformMap = std::map<CNDDegreeOfFreedom, CLinearTransform>;
