#pragma once
// The 2000 bytes shared by every start of the program that carry one file name from a later start to
// the running instance: UTF-16, at most 999 units and a NUL.

#include "platform/classlib/CString.h"
#include "platform/ipc/FileMapping.h"

#include <memory>

class CImageNameMemory {
public:
    static constexpr size_t kSizeBytes = 2000;
    static constexpr size_t kMaxUnits = kSizeBytes / 2 - 1;

    CImageNameMemory() = default;
    virtual ~CImageNameMemory() = default;
    CImageNameMemory(const CImageNameMemory&) = delete;
    CImageNameMemory& operator=(const CImageNameMemory&) = delete;

    // Makes or opens the mapping and maps it whole; true when a view exists.
    bool Open();
    // False, with the memory holding an empty name, when the name needs more than 999 units or nothing
    // is mapped; a failed write never leaves an earlier name to be handed over.
    bool Write(const CString& name);
    // False when nothing is mapped or the bytes hold no NUL within their 1000 units.
    bool Read(CString& name) const;

private:
    void Clear();

    std::unique_ptr<platform::FileMapping> m_mapping;
    platform::MappedView m_view;
};
