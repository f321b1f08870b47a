#include "store/client/VeskStringVector.h"

namespace KetraVessamo {

bool CVeskStringVector::GetColumn(int index, CVeskString& value) const {
    if (index < 0 || index >= GetNumberOfColumns())
        return false;
    value = m_Columns[size_t(index)];
    return true;
}

bool CVeskStringVector::SetColumn(int index, const CVeskString& value) {
    if (index < 0 || index >= GetNumberOfColumns())
        return false;
    m_Columns[size_t(index)] = value;
    return true;
}

void CVeskStringVector::Reset(int count) {
    m_Columns.assign(size_t(count > 0 ? count : 0), CVeskString());
}

} // namespace KetraVessamo
