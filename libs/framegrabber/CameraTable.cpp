#include "libs/framegrabber/CameraTable.h"

#include <algorithm>
#include <cctype>

namespace pellix {

CameraTable::CameraTable(size_t capacity) : m_records(std::max(capacity, kMinimumCapacity)) {}

CameraRecord* CameraTable::Find(std::string_view name) {
    const auto sameName = [&](const CameraRecord& record) {
        return std::equal(record.name.begin(), record.name.end(), name.begin(), name.end(),
                          [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    };
    const auto end = m_records.begin() + ptrdiff_t(m_count);
    const auto found = std::find_if(m_records.begin(), end, sameName);
    return found == end ? nullptr : &*found;
}

CameraRecord& CameraTable::Append(CameraRecord record) {
    if (m_count == m_records.size())
        m_records.resize(m_records.size() + kGrowth);
    m_records[m_count] = std::move(record);
    return m_records[m_count++];
}

CameraRecord* CameraTable::NextUnused() {
    return m_count < m_records.size() ? &m_records[m_count] : nullptr;
}

void CameraTable::MakeCurrent(const CameraRecord& record) {
    m_current = size_t(&record - m_records.data());
}

CameraRecord* CameraTable::Current() {
    return m_current ? &m_records[*m_current] : nullptr;
}

} // namespace pellix
