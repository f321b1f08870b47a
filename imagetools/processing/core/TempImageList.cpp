/*
 * Finds a pair of zeroed planes by key with a linear search and appends a new pair when no entry
 * matches.
 */
#include "imagetools/processing/core/TempImageList.h"

#include "foundation/LMessageManager.h"

CTempImages::CTempImages(uint64_t count, uintptr_t key) : m_key(key) {
    m_first.reset(static_cast<uint64_t*>(std::calloc(count, sizeof(uint64_t))));
    m_second.reset(static_cast<uint64_t*>(std::calloc(count, sizeof(uint64_t))));
    // A count of 0 is let through, since calloc may return null for it.
    if (count > 0 && (!m_first || !m_second))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Can't create temporary images.",
                                                                          L"ShearWarp_Shearing_Average", 54));
}

CTempImages* CTempImageList::FindOrCreate(uintptr_t key) {
    if (key == 0)
        return nullptr;
    for (const std::unique_ptr<CTempImages>& entry : m_entries)
        if (entry && entry->GetKey() == key)
            return entry.get();
    return Create(key);
}

CTempImages* CTempImageList::Create(uintptr_t key) {
    // Entries are held by pointer, so pairs handed out earlier stay in place as the list grows.
    m_entries.push_back(std::make_unique<CTempImages>(m_planeSize, key));
    return m_entries.back().get();
}
