/*
 * Keeps an object's own name apart from its number, so a default name is built on demand from the
 * current number, and stores both behind a version mark.
 */
#include "foundation/NamedObject.h"

namespace {

constexpr LONG kVersion = 1;

} // namespace

CString CNamedObject::GetDefaultName() const {
    CString number;
    number.Format(L" %d", m_number);
    return GetDefaultBaseName() + number;
}

void CNamedObject::SetName(const CString& name) {
    // With number 3, "unknown 3" empties the name; after SetNumber(4) the object then shows
    // "Unknown 4".
    if (name.CompareNoCase(GetDefaultName()) == 0)
        m_name.Empty();
    else
        m_name = name;
}

bool CNamedObject::CopyTo(CNamedObject& other) const {
    other.m_name = m_name;
    other.m_number = m_number;
    return true;
}

void CNamedObject::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kVersion << m_name << m_number;
        return;
    }
    LONG version;
    archive >> version;
    // Checked before the members are read, so a refused version leaves name and number as they
    // were.
    if (version != kVersion)
        throw CArchiveException(CArchiveException::badSchema,
                                "CNamedObject version " + std::to_string(version));
    archive >> m_name >> m_number;
}
