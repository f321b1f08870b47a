#include "imagetools/processing/core/TempImageList.h"

#include "foundation/LMessageManager.h"

#include <new>

CTempImages::CTempImages(uint64_t count, uintptr_t key) : m_key(key) {
    m_first.reset(new (std::nothrow) uint64_t[count]());
    m_second.reset(new (std::nothrow) uint64_t[count]());
    if (!m_first || !m_second)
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
    m_entries.push_back(std::make_unique<CTempImages>(m_planeSize, key));
    return m_entries.back().get();
}
