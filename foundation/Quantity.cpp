/*
 * Does the arithmetic of quantities on the plain doubles and carries the units along. Sums and
 * differences need equal units and throw otherwise, while products and quotients build a new unit.
 * As values hold no prefix, 2 m plus 3 mm is simply 2 + 0.003.
 */
#include "foundation/Quantity.h"

#include "foundation/LMessageManager.h"

#include <cmath>

namespace {

// Unit checks report the source and line the error log has always shown for them.
void CheckSameUnit(const CUnit& a, const CUnit& b, int32_t line) {
    if (!(a == b))
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)", L"UnitDef", line));
}

} // namespace

void CQuantity::Set(double value, const CUnit& unit) {
    m_value = value;
    m_unit = unit;
}

bool CQuantity::operator==(const CQuantity& other) const {
    return m_unit == other.m_unit && m_value == other.m_value;
}

CQuantity CQuantity::operator+(const CQuantity& other) const {
    CheckSameUnit(m_unit, other.m_unit, __LINE__);
    return CQuantity(m_value + other.m_value, m_unit);
}

CQuantity CQuantity::operator-(const CQuantity& other) const {
    CheckSameUnit(m_unit, other.m_unit, __LINE__);
    return CQuantity(m_value - other.m_value, m_unit);
}

CQuantity CQuantity::operator*(const CQuantity& other) const {
    // A copy, because MultiplyBy changes the unit it is called on; this operand must stay as it
    // is.
    CUnit unit = m_unit;
    unit.MultiplyBy(other.m_unit);
    return CQuantity(m_value * other.m_value, unit);
}

CQuantity CQuantity::operator/(const CQuantity& other) const {
    CUnit unit = m_unit;
    unit.DivideBy(other.m_unit);
    // A divisor of 0 raises no error here; the double division yields an infinity or NaN.
    return CQuantity(m_value / other.m_value, unit);
}

CQuantity CQuantity::Abs() const {
    return CQuantity(std::fabs(m_value), m_unit);
}
