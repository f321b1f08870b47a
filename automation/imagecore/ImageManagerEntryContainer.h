#pragma once
// A named, growable list of image handles that an application owns, and how they are let go when the
// list is cleared or goes: unbound and removed (mode 1), their images destroyed as well (mode 2), or
// only removed (any other mode).

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

class CNDMultiDimImage;

class CImageManagerEntryContainer {
public:
    static constexpr LONG kReleaseUnbind = 1;
    static constexpr LONG kReleaseDestroy = 2;
    static constexpr LONG kLastIndex = 2000;

    CImageManagerEntryContainer(const CString& name, LONG releaseMode);
    CImageManagerEntryContainer(const CImageManagerEntryContainer&) = delete;
    CImageManagerEntryContainer& operator=(const CImageManagerEntryContainer&) = delete;
    // Clears with the container's own release mode.
    ~CImageManagerEntryContainer();

    // Registers handles until the index exists; an index outside 0 to 2000 answers 0 and registers
    // nothing, as does a missing manager.
    LONG GetHandle(LONG index);
    LONG GetCount() const { return LONG(m_handles.size()); }
    const std::vector<LONG>& GetHandles() const { return m_handles; }
    // The image bound at the index; null when none is.
    CNDMultiDimImage* GetImage(LONG index) const;
    void Clear(LONG mode);

private:
    LONG m_releaseMode;
    CString m_name;
    std::vector<LONG> m_handles;
};

// The name the quantification's result lists go by.
using SImageHandleList = CImageManagerEntryContainer;
