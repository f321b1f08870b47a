#pragma once
// The application status bar's record of the values at one position: the channel values under the
// mouse and the positional values (coordinates) of that point.

#include "foundation/Quantity.h"

#include <cstdint>
#include <vector>

class CApp_StatusBarWnd {
public:
    struct SPositionalValue {
        // The degree-of-freedom kind of the value.
        uint32_t m_degreeOfFreedom = 0;
        double m_value = 0.0;
        CQuantity m_quantity;
        bool m_valid = false;

        // The valid flag takes no part: a write that only changes it is no change of the parameter.
        friend bool operator==(const SPositionalValue& a, const SPositionalValue& b) {
            return a.m_value == b.m_value && a.m_degreeOfFreedom == b.m_degreeOfFreedom &&
                   a.m_quantity == b.m_quantity;
        }
    };

    struct SPositionalData {
        std::vector<SPositionalValue> m_channelValues;
        std::vector<SPositionalValue> m_positionalValues;

        friend bool operator==(const SPositionalData&, const SPositionalData&) = default;
    };
};
