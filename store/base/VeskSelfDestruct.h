#pragma once
// Base of the reference-counted store objects that delete themselves when their last reference goes.

#include "store/base/VessamoExport.h"

#include <atomic>
#include <cstdint>

namespace KetraVessamo {

class VESSAMO_BASE_API CVeskSelfDestruct {
public:
    // The creator holds the first reference.
    CVeskSelfDestruct();
    CVeskSelfDestruct(const CVeskSelfDestruct&) = delete;
    CVeskSelfDestruct& operator=(const CVeskSelfDestruct&) = delete;

    void AddRef();
    // Deletes the object when the last reference goes; a count already at 0 is left alone.
    void Release();

    // Objects alive in the process, for leak checks.
    static std::atomic<uint32_t> m_NumberOfInstaces;

protected:
    virtual ~CVeskSelfDestruct();

private:
    std::atomic<int> m_refCount{1};
};

} // namespace KetraVessamo
