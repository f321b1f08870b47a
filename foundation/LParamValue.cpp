/*
 * Counts a change in the value's own record and its owner's chain, and instantiates TCLParamValue
 * for the types the header declares extern, so that including files need not generate them.
 */
#include "foundation/LParamValue.h"

#include "foundation/LSubject.h"

void CLParamValue::CountChange() {
    CLSubject::IncrementChangeCount(&m_record);
}

template class TCLParamValue<bool>;
template class TCLParamValue<double>;
template class TCLParamValue<int>;
template class TCLParamValue<uint32_t>;
template class TCLParamValue<CString>;
template class TCLParamValue<CSize>;
template class TCLParamValue<std::vector<int>>;
template class TCLParamValue<std::vector<CString>>;
template class TCLParamValue<std::vector<uint32_t>>;
template class TCLParamValue<std::map<uint32_t, uint32_t>>;
