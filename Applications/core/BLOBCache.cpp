/*
 * Keeps the shared list of objects and each cache's own list of slot and key pairs in step through
 * the objects' reference counts. A caller asks Bind first; when it returns true, the caller
 * computes the object and hands it to Insert. References are given back through ReleaseBLOB, which
 * also follows the chain of base keys. Both lists are searched linearly.
 */
#include "Applications/core/BLOBCache.h"

#include <algorithm>

namespace {

// Made on first use and kept to the end of the process.
std::list<CBLOBCache::CBLOB>& SharedBLOBs() {
    static std::list<CBLOBCache::CBLOB> blobs;
    return blobs;
}

} // namespace

CBLOBCache::CBLOBCache() : m_blobs(&SharedBLOBs()) {}

CBLOBCache::~CBLOBCache() {
    // ReleaseBLOB changes only the shared list, so this loop over the local references stays
    // valid.
    for (const LOCALREFERENCE& reference : m_references)
        ReleaseBLOB(reference.key);
    m_references.clear();
}

size_t CBLOBCache::GetBLOBCount() {
    return SharedBLOBs().size();
}

uint32_t CBLOBCache::GetKey(int32_t slot) const {
    const auto found =
        std::find_if(m_references.begin(), m_references.end(),
                     [slot](const LOCALREFERENCE& reference) { return reference.slot == slot; });
    return found == m_references.end() ? 0 : found->key;
}

CCachedObject* CBLOBCache::FindObject(uint32_t key) const {
    const auto found =
        std::find_if(m_blobs->begin(), m_blobs->end(), [key](const CBLOB& blob) { return blob.key == key; });
    return found == m_blobs->end() ? nullptr : found->object;
}

CCachedObject* CBLOBCache::ReleaseBLOB(uint32_t key) {
    const auto found =
        std::find_if(m_blobs->begin(), m_blobs->end(), [key](const CBLOB& blob) { return blob.key == key; });
    if (found == m_blobs->end())
        return nullptr;
    CCachedObject* object = found->object;
    // With a count of 2 the BLOB stays listed and drops to 1; the next release takes the path
    // below.
    if (object->GetRefCount() > 1) {
        object->Release();
        return object;
    }
    // The last reference: the object destroys itself and leaves the list, and the BLOB it is built on
    // loses the reference it held for it.
    const uint32_t base = object->GetBaseKey();
    // Unlisting comes before the release, so the list never holds a pointer to a destroyed object.
    m_blobs->erase(found);
    object->Release();
    if (base != 0)
        ReleaseBLOB(base);
    return object;
}

uint32_t CBLOBCache::RemoveReference(int32_t slot) {
    const auto found =
        std::find_if(m_references.begin(), m_references.end(),
                     [slot](const LOCALREFERENCE& reference) { return reference.slot == slot; });
    if (found == m_references.end())
        return 0;
    const uint32_t key = found->key;
    m_references.erase(found);
    return key;
}

// Drops the slot's old record without releasing its object; Bind has released that one beforehand.
void CBLOBCache::SetReference(int32_t slot, uint32_t key) {
    RemoveReference(slot);
    m_references.push_back({slot, key});
    if (CCachedObject* object = FindObject(key); object && object->IsValidObject())
        object->AddRef();
}

bool CBLOBCache::Bind(int32_t slot, uint32_t key) {
    const uint32_t old = GetKey(slot);
    if (old == key && GetObject(slot))
        return false;
    // The old BLOB goes before the new key is looked up, so a base that dies with it is reported
    // as needing computation.
    if (ReleaseBLOB(old))
        RemoveReference(slot);
    if (!FindObject(key))
        return true;
    SetReference(slot, key);
    return false;
}

// Without a listed base the base key is cleared, or a later release would give back a reference
// never taken. The BLOB must be listed before SetReference, which finds the object there to count
// it.
void CBLOBCache::Insert(int32_t slot, uint32_t key, CCachedObject* object) {
    if (CCachedObject* base = object->GetBaseKey() != 0 ? FindObject(object->GetBaseKey()) : nullptr)
        base->AddRef();
    else
        object->SetBaseKey(0);
    m_blobs->push_back({key, object});
    SetReference(slot, key);
}

uint32_t CBLOBCache::GetFrequencyScale() const {
    // The cast of a null object is null, so an empty slot and one holding another type both give
    // 0.
    auto* scale = dynamic_cast<CCachedIntegralType<unsigned int>*>(GetObject(kFrequencyScale));
    return scale && scale->GetValue() ? *scale->GetValue() : 0;
}

CNDIAPackedHistogram* CBLOBCache::HistogramOf(int32_t slot) const {
    auto* cached = dynamic_cast<CCachedPackedHistogram*>(GetObject(slot));
    return cached ? cached->GetHistogram() : nullptr;
}

CNDAImage* CBLOBCache::ImageOf(int32_t slot) const {
    auto* cached = dynamic_cast<CCachedNDImage*>(GetObject(slot));
    return cached ? cached->GetImage() : nullptr;
}
