#include "jobs/LastRecent.h"

#include <algorithm>

void CLastRecent::AddPath(const CString& path) {
    std::erase_if(m_paths, [&](const CString& entry) { return entry.CompareNoCase(path) == 0; });
    m_paths.insert(m_paths.begin(), path);
}
