/*
 * Looks up a record by exact dynamic type and name in a linear search, and creates and stores one
 * when no valid match exists.
 */
#include "Applications/core/App_PersistentInformation.h"

CApp_PersistentInformation*
CApp_PersistentInformationVector::Find(const CApp_PersistentInformationDecription& description) {
    for (const auto& record : m_records)
        if (CApp_PersistentInformation::IsValidChecked(record.get()) &&
            typeid(*record) == description.GetType() && record->GetName() == description.GetName())
            return record.get();
    m_records.push_back(description.Create());
    return m_records.back().get();
}
