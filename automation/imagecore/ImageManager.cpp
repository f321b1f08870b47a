/*
 * Maps numeric handles to images through one shared manager. Registering stores only a name;
 * binding creates a separate entry with the image pointer and a reference to its data, and removal
 * drops both. The removal message clears the pointers alone. Data references are let go outside
 * the lock, which several methods arrange by the order of their locals.
 */
#include "automation/imagecore/ImageManager.h"

#include "automation/core/MirellExperiment.h"
#include "imagemodel/NDMultiDimImage.h"

#include <memory>
#include <vector>

namespace {

std::unique_ptr<CApp_ImageManager>& Instance() {
    static std::unique_ptr<CApp_ImageManager> manager;
    return manager;
}

} // namespace

LONG CImageHandleCounter::Next() {
    ++m_last;
    // After 0xFFFFFFFF the count wraps to 0, which means no image, so 1 follows. From 0x80000000
    // on, handles are negative as LONG.
    if (m_last == 0)
        m_last = 1;
    return LONG(m_last);
}

CApp_ImageManager* CApp_ImageManager::GetInstance() {
    return Instance().get();
}

bool CApp_ImageManager::CreateInstance() {
    // A second call keeps the existing manager and its handles.
    if (!Instance())
        Instance() = std::make_unique<CApp_ImageManager>();
    return true;
}

void CApp_ImageManager::DestroyInstance() {
    Instance().reset();
}

CApp_ImageManager::CApp_ImageManager() {
    Subscribe(typeid(TM_DOCUMENT_Image_WILL_BE_REMOVED), kSubscribeDecoupled);
}

CApp_ImageManager::~CApp_ImageManager() {
    Unsubscribe(typeid(TM_DOCUMENT_Image_WILL_BE_REMOVED));
    // Declared before the lock, so destroyed after it: the references go once the mutex is free.
    std::map<LONG, SEntry> released;
    std::lock_guard lock(m_lock);
    released.swap(m_entries);
    m_names.clear();
}

LONG CApp_ImageManager::RegisterImage(const CString& name) {
    std::lock_guard lock(m_lock);
    const LONG handle = m_counter.Next();
    m_names[handle] = name;
    return handle;
}

bool CApp_ImageManager::IsRegistered(LONG handle) const {
    std::lock_guard lock(m_lock);
    return m_names.contains(handle);
}

void CApp_ImageManager::SetImage(LONG handle, CNDMultiDimImage* image, LONG, LONG) {
    if (handle == kNoHandle)
        return;
    if (!CLValidObject<0>::IsValid(image))
        image = nullptr;
    VeskHeld<KetraVessamo::CVeskImage> data(image ? image->GetDataObject() : nullptr);
    std::lock_guard lock(m_lock);
    SEntry& entry = m_entries[handle];
    entry.image = image;
    // The earlier reference goes with the swapped-out holder, after the lock.
    entry.data.swap(data);
}

CNDMultiDimImage* CApp_ImageManager::GetImage(LONG handle) const {
    std::lock_guard lock(m_lock);
    const auto found = m_entries.find(handle);
    return found == m_entries.end() ? nullptr : found->second.image;
}

void CApp_ImageManager::RemoveImage(LONG handle) {
    // Outlives the lock for the same reason as in the destructor. An unknown handle leaves it
    // empty.
    SEntry removed;
    std::lock_guard lock(m_lock);
    if (const auto found = m_entries.find(handle); found != m_entries.end()) {
        removed = std::move(found->second);
        m_entries.erase(found);
    }
    m_names.erase(handle);
}

void CApp_ImageManager::OnMessage(CLSubscriptive* message) {
    const auto* removal = dynamic_cast<TM_DOCUMENT_Image_WILL_BE_REMOVED*>(message);
    if (!removal || !removal->GetImage())
        return;
    std::lock_guard lock(m_lock);
    // The loop runs to the end because several handles may name one image. The cast compares both
    // pointers as the same base type.
    for (auto& [handle, entry] : m_entries)
        if (entry.image && static_cast<CNDAImage*>(entry.image) == removal->GetImage())
            entry.image = nullptr;
}

void CApp_ImageManager::SetLastHandle(DWORD last) {
    std::lock_guard lock(m_lock);
    m_counter = CImageHandleCounter(last);
}

CNDMultiDimImage* SImageHandle::GetImage() const {
    const CApp_ImageManager* manager = CApp_ImageManager::GetInstance();
    return manager ? manager->GetImage(m_handle) : nullptr;
}
