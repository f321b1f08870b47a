/*
 * Numbers the elements of m_elementList and m_extraElements as one sequence, listed ones first, a
 * split that the count and both lookups must share.
 */
#include "Applications/core/App_QuantiCalculation.h"

CApp_QuantiCalculation::CApp_QuantiCalculation() = default;
CApp_QuantiCalculation::~CApp_QuantiCalculation() = default;

uint32_t CApp_QuantiCalculation::GetElementCount() const {
    return m_elementList.GetCount() + uint32_t(m_extraElements.size());
}

bool CApp_QuantiCalculation::GetElementDescription(uint32_t element, SElementDescription& description) const {
    const uint32_t listed = m_elementList.GetCount();
    if (element < listed) {
        // A failed lookup still returns true with an empty description: the result only says
        // whether the number is in range.
        if (!m_elementList.GetDescription(element, description))
            description = SElementDescription();
        return true;
    }
    // No wrap is possible, as element is at least listed here. With 3 listed and 2 extra, 4 is
    // extra 1 and 5 is out of range.
    if (element - listed < m_extraElements.size()) {
        description = m_extraElements[element - listed];
        return true;
    }
    return false;
}

bool CApp_QuantiCalculation::GetElementName(uint32_t element, CString& name) const {
    const uint32_t listed = m_elementList.GetCount();
    if (element < listed) {
        if (!m_elementList.GetName(element, name))
            name = CString();
        return true;
    }
    if (element - listed < m_extraElements.size()) {
        name = m_extraElements[element - listed].name;
        return true;
    }
    return false;
}
