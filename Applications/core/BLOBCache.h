#pragma once
// A store of computed objects under 32-bit keys, the checksums of everything they were computed from.
// A cache refers to at most one key per slot (a small number naming the kind of object); every cache
// shares one process-wide list of BLOBs, so caches that need the same object with the same inputs share
// one instance. An object lives while a slot of any cache refers to it. GUI thread only: the shared list
// has no lock.

#include "Applications/core/CachedObject.h"

#include <cstdint>
#include <list>

class CNDIAPackedHistogram;
class CNDAImage;

class CBLOBCache {
public:
    enum ESlot : int32_t {
        kPackedHistogram = 0,
        kRangeSubset = 1,
        kSecondRangeSubset = 2,
        kShapeSubset = 3,
        kFrequencyScale = 4,
        kColourTable = 5,
        kMaskImage = 6,
        kChannelHistograms = 7,
    };

    struct CBLOB {
        uint32_t key;
        // Not counted as a reference.
        CCachedObject* object;
    };
    struct LOCALREFERENCE {
        int32_t slot;
        uint32_t key;
    };

    CBLOBCache();
    CBLOBCache(const CBLOBCache&) = delete;
    CBLOBCache& operator=(const CBLOBCache&) = delete;
    // Releases the BLOB of every slot.
    virtual ~CBLOBCache();

    // 0 for a slot without a reference.
    uint32_t GetKey(int32_t slot) const;
    // Null for a key no BLOB has.
    CCachedObject* FindObject(uint32_t key) const;
    CCachedObject* GetObject(int32_t slot) const { return FindObject(GetKey(slot)); }
    // The BLOB loses one reference and leaves the list with its last; the object, only to be tested
    // for null (null when there was no such BLOB).
    CCachedObject* ReleaseBLOB(uint32_t key);
    // Forgets the slot's reference without releasing; its key, 0 for none.
    uint32_t RemoveReference(int32_t slot);
    // The slot refers to the key, adding a reference to its object when there is a valid one.
    void SetReference(int32_t slot, uint32_t key);
    // Points the slot at the key: true when the caller must compute the object, false when the slot
    // holds it already or now shares another cache's.
    bool Bind(int32_t slot, uint32_t key);
    // A new BLOB of the key; the slot refers to it with a reference of its own, and the BLOB the object
    // is built on keeps one reference for it while it lives.
    void Insert(int32_t slot, uint32_t key, CCachedObject* object);

    // What the slots hold; none (0 for the scale) when a slot holds nothing. They never compute.
    CNDIAPackedHistogram* GetPackedHistogram() const { return HistogramOf(kPackedHistogram); }
    CNDIAPackedHistogram* GetRangeSubset() const { return HistogramOf(kRangeSubset); }
    CNDIAPackedHistogram* GetSecondRangeSubset() const { return HistogramOf(kSecondRangeSubset); }
    uint32_t GetFrequencyScale() const;
    CNDAImage* GetColourTable() const { return ImageOf(kColourTable); }
    CNDAImage* GetMaskImage() const { return ImageOf(kMaskImage); }
    CNDAImage* GetChannelHistograms() const { return ImageOf(kChannelHistograms); }

    // The process-wide list's size, for tests and diagnostics.
    static size_t GetBLOBCount();

private:
    CNDIAPackedHistogram* HistogramOf(int32_t slot) const;
    CNDAImage* ImageOf(int32_t slot) const;

    std::list<LOCALREFERENCE> m_references;
    std::list<CBLOB>* m_blobs;
};
