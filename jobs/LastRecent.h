#pragma once
// The application's list of recently used files, newest first, each path once.

#include "platform/classlib/CString.h"

#include <vector>

class CLastRecent {
public:
    // Puts the path at the head; an entry equal to it without regard to case moves there.
    void AddPath(const CString& path);
    const std::vector<CString>& GetPaths() const { return m_paths; }

private:
    std::vector<CString> m_paths;
};
