#pragma once
// The base chain of the quantification's calculations, as far as their shared change count goes:
// readers compare it with the value they last saw to notice that a calculation must run again.

#include "foundation/LValidObject.h"

#include <cstdint>

class CApp_QuantiCalculation : public CLValidObject<0> {
public:
    virtual ~CApp_QuantiCalculation() = default;

    uint32_t GetChangeCount() const { return m_nChangeCount; }

protected:
    // The parameter setters' step: a value that differs is stored and counted as one change.
    template <class Value> void ChangeParameter(Value& parameter, Value value) {
        if (IsChange(parameter, value)) {
            parameter = value;
            ++m_nChangeCount;
        }
    }

private:
    // A floating-point value compares unequal when either is NaN, so a NaN always counts as a change.
    template <class Value> static bool IsChange(const Value& stored, const Value& value) {
        return !(stored == value);
    }

    uint32_t m_nChangeCount = 0;
};

class CApp_QuantiCalculation_Standard : public CApp_QuantiCalculation {};

// A calculation of exactly one input image.
class CApp_QuantiCalculation_OneImageStandard : public CApp_QuantiCalculation_Standard {};
