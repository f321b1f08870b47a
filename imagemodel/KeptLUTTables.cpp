/*
 * Holds at most one catalogue reference per place and exchanges it only when something that shapes
 * the table has changed. Take, Trim and the destructor all return tables through GiveBack, which
 * also empties the place, so no reference is released twice.
 */
#include "imagemodel/KeptLUTTables.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDMultiDimImage.h"

CNDLookUpTable* CKeptLUTTables::Take(size_t place, const CNDLUTDescription& description,
                                     const CNDMultiDimImage& image) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    if (!catalogue)
        return nullptr;
    if (m_places.size() <= place)
        m_places.resize(place + 1);
    SPlace& kept = m_places[place];
    const uint32_t checkValue = description.GetCheckValue();
    const int32_t bits = image.GetBitsPerSample();
    // Comparing the catalogue pointers is not enough: the same catalogue drops its images when the
    // store's client disconnects, and only the expired token shows that the kept table has gone.
    if (kept.table && !kept.catalogueLife.expired() && kept.catalogue == catalogue &&
        kept.bitsPerSample == bits && kept.checkValue == checkValue && kept.description.IsEqual(description))
        return kept.table;
    // Given back first: a table nobody else holds is then made anew for the changed description
    // instead of found again under its unchanged name.
    GiveBack(kept);
    CNDLookUpTable* table = catalogue->AddLUTReferenceForImage(description, &image);
    if (table)
        kept = SPlace{description, checkValue, bits, table, catalogue, catalogue->GetLifeToken()};
    return table;
}

const CNDLUTDescription* CKeptLUTTables::GetDescription(size_t place) const {
    return place < m_places.size() && m_places[place].table ? &m_places[place].description : nullptr;
}

void CKeptLUTTables::Trim(size_t count) {
    for (size_t i = count; i < m_places.size(); ++i)
        GiveBack(m_places[i]);
    if (count < m_places.size())
        m_places.resize(count);
}

void CKeptLUTTables::GiveBack(SPlace& place) {
    if (place.table && !place.catalogueLife.expired())
        place.catalogue->ReleaseLUTReference(place.table);
    place = SPlace();
}
