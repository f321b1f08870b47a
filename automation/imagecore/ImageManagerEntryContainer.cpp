/*
 * Hands out image manager handles by index and releases them by mode. The container holds only
 * numbers, so bindings are made and looked up in the manager.
 */
#include "automation/imagecore/ImageManagerEntryContainer.h"

#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDMultiDimImage.h"

CImageManagerEntryContainer::CImageManagerEntryContainer(const CString& name, LONG releaseMode)
    : m_releaseMode(releaseMode), m_name(name) {}

CImageManagerEntryContainer::~CImageManagerEntryContainer() {
    Clear(m_releaseMode);
}

LONG CImageManagerEntryContainer::GetHandle(LONG index) {
    CApp_ImageManager* manager = CApp_ImageManager::GetInstance();
    if (index < 0 || index > kLastIndex || !manager)
        return CApp_ImageManager::kNoHandle;
    // The names say which container registered a handle.
    const CString name = m_name + L"class CImageManagerEntryContainer";
    // Fills every gap up to the index: index 5 on an empty container registers six handles.
    while (LONG(m_handles.size()) <= index)
        m_handles.push_back(manager->RegisterImage(name));
    return m_handles[size_t(index)];
}

CNDMultiDimImage* CImageManagerEntryContainer::GetImage(LONG index) const {
    return index >= 0 && index < GetCount() ? SImageHandle(m_handles[size_t(index)]).GetImage() : nullptr;
}

void CImageManagerEntryContainer::Clear(LONG mode) {
    CApp_ImageManager* manager = CApp_ImageManager::GetInstance();
    if (manager)
        for (const LONG handle : m_handles) {
            if (mode == kReleaseDestroy) {
                // The pointer is fetched before unbinding and checked before use, since an entry
                // may hold no image.
                CNDMultiDimImage* image = manager->GetImage(handle);
                manager->SetImage(handle, nullptr);
                if (CLValidObject<0>::IsValid(image))
                    image->Destroy();
            }
            if (mode == kReleaseUnbind || mode == kReleaseDestroy)
                manager->SetImage(handle, nullptr);
            // Runs in every mode and drops the manager's data reference; in mode 0 it is the only
            // step.
            manager->RemoveImage(handle);
        }
    // Emptied even without a manager, so a later GetHandle registers new handles.
    m_handles.clear();
}
