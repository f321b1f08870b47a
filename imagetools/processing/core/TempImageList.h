#pragma once
// Pairs of accumulator planes under a key, handed out on first request and kept for later ones: the
// per-pixel counters of the shear-warp evaluators, keyed by the address of the intermediate image they
// accumulate for. The planes hold 64-bit elements so that sums of wide samples along long rays do not
// overflow; their memory is taken only where it is written, so that an evaluator of a band of lines
// pays for that band.

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>

class CTempImages {
public:
    // Both planes of the count, zero-filled; "Can't create temporary images." when they cannot be had.
    CTempImages(uint64_t count, uintptr_t key);
    CTempImages(const CTempImages&) = delete;
    CTempImages& operator=(const CTempImages&) = delete;
    virtual ~CTempImages() = default;

    uintptr_t GetKey() const { return m_key; }
    uint64_t* GetFirstPlane() const { return m_first.get(); }
    uint64_t* GetSecondPlane() const { return m_second.get(); }

private:
    struct SFree {
        void operator()(uint64_t* plane) const { std::free(plane); }
    };
    uintptr_t m_key;
    std::unique_ptr<uint64_t[], SFree> m_first;
    std::unique_ptr<uint64_t[], SFree> m_second;
};

class CTempImageList {
public:
    explicit CTempImageList(uint64_t planeSize) : m_planeSize(planeSize) {}
    virtual ~CTempImageList() = default;

    // The pair of the key, made on first request; null for key 0.
    CTempImages* FindOrCreate(uintptr_t key);
    CTempImages* Create(uintptr_t key);
    size_t GetCount() const { return m_entries.size(); }

private:
    uint64_t m_planeSize;
    std::deque<std::unique_ptr<CTempImages>> m_entries;
};
