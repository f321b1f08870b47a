#pragma once
// A named list of image-manager handles that one owner keeps for its result images: positions are
// registered on first use, and clearing releases the handles and, in the owning mode, the images.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

class CNDMultiDimImage;

struct SImageHandleList {
    // The list deletes the images bound to its handles when cleared.
    static constexpr int kOwnsImages = 2;
    static constexpr size_t kMaxPosition = 2000;

    SImageHandleList(const CString& name, int ownership) : m_name(name), m_ownership(ownership) {}
    SImageHandleList(const SImageHandleList&) = delete;
    SImageHandleList& operator=(const SImageHandleList&) = delete;
    // Clears the list in its own mode.
    ~SImageHandleList() { Clear(m_ownership); }

    // The handle at the position, positions up to it registered under the list's name first; 0 past
    // kMaxPosition or without an image manager.
    LONG GetHandle(size_t position);
    size_t GetCount() const { return m_handles.size(); }
    // The image bound at the position; null when none is.
    CNDMultiDimImage* GetImage(size_t position) const;
    // Unbinds and removes every handle, deleting the bound images in mode kOwnsImages.
    void Clear(int mode);

private:
    CString m_name;
    int m_ownership;
    std::vector<LONG> m_handles;
};
