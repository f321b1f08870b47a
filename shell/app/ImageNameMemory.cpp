/*
 * Passes a file name between processes through a named mapping; Open must succeed before Write
 * stores the name or Read copies it out.
 */
#include "shell/app/ImageNameMemory.h"

#include <cstring>

namespace {

constexpr const wchar_t* kMappingName = L"__QUORVEL_NEWIMG_SHERMEM_NAME__";

} // namespace

bool CImageNameMemory::Open() {
    if (m_mapping)
        return true;
    m_mapping = platform::FileMapping::CreateOrOpen(kMappingName, kSizeBytes);
    if (m_mapping)
        m_view = m_mapping->MapView(0, kSizeBytes);
    // Without a view the mapping goes too, so the early return above implies a view and a later
    // Open tries again.
    if (!m_view)
        m_mapping.reset();
    return bool(m_view);
}

void CImageNameMemory::Clear() {
    if (m_view)
        std::memset(m_view.Data(), 0, 2);
}

bool CImageNameMemory::Write(const CString& name) {
    Clear();
    const std::u16string units = name.ToUtf16();
    // 999 units and the NUL take 1000 * 2 = 2000 bytes, exactly the mapping.
    if (!m_view || units.size() > kMaxUnits)
        return false;
    std::memcpy(m_view.Data(), units.c_str(), (units.size() + 1) * sizeof(char16_t));
    return true;
}

bool CImageNameMemory::Read(CString& name) const {
    if (!m_view)
        return false;
    std::u16string units(kMaxUnits + 1, u'\0');
    std::memcpy(units.data(), m_view.Data(), units.size() * sizeof(char16_t));
    const size_t end = units.find(u'\0');
    if (end == std::u16string::npos)
        return false;
    units.resize(end);
    name = CString::FromUtf16(units);
    return true;
}
