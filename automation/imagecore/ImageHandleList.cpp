/*
 * Keeps handles drawn from the image manager in a vector indexed by position; images are never
 * stored here, so each lookup asks the manager.
 */
#include "automation/imagecore/ImageHandleList.h"

#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDMultiDimImage.h"

LONG SImageHandleList::GetHandle(size_t position) {
    CApp_ImageManager* manager = CApp_ImageManager::GetInstance();
    if (position > kMaxPosition || !manager)
        return CApp_ImageManager::kNoHandle;
    // GetHandle(3) on an empty list registers four handles, for positions 0 to 3.
    while (m_handles.size() <= position)
        m_handles.push_back(manager->RegisterImage(m_name));
    return m_handles[position];
}

CNDMultiDimImage* SImageHandleList::GetImage(size_t position) const {
    return position < m_handles.size() ? SImageHandle(m_handles[position]).GetImage() : nullptr;
}

void SImageHandleList::Clear(int mode) {
    CApp_ImageManager* manager = CApp_ImageManager::GetInstance();
    for (const LONG handle : m_handles) {
        if (!manager)
            break;
        // Fetched before the unbinding, after which the manager could no longer name the image to
        // destroy.
        CNDMultiDimImage* image = manager->GetImage(handle);
        manager->SetImage(handle, nullptr);
        if (mode == kOwnsImages && image)
            image->Destroy();
        manager->RemoveImage(handle);
    }
    m_handles.clear();
}
