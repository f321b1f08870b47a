/*
 * Holds the descriptive data of one cube, derives its display name and stores it in an archive.
 * The name depends on the cube name alone, so the constructor builds it once and OnLinkChanged
 * rebuilds it on request. Saving and loading walk the same table of fields, which keeps both
 * directions in step.
 */
#include "drivers/stand/DrvFilterCube.h"

#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CDrvFilterCube, CPhysicalDevice, 1)

namespace {

constexpr DWORD kArchiveVersion = 0;
// Must stay equal to the initial value of m_strVarnokName, or a new cube would not count as empty.
constexpr const wchar_t* kEmptyPosition = L"--";

} // namespace

CDrvFilterCube::CDrvFilterCube() {
    OnLinkChanged();
}

void CDrvFilterCube::SetGroupName(LONG group) {
    // The groups run without gaps from 1 to 5, so two comparisons are enough: 0 and 6 leave the
    // old group in place.
    if (group >= kNoCube && group <= kAllAdvanced)
        m_nGroupName = group;
}

void CDrvFilterCube::OnLinkChanged() {
    SetName(m_strVarnokName == kEmptyPosition ? CString(L"Empty FilterCube")
                                              : m_strVarnokName + L" FilterCube");
}

void CDrvFilterCube::Serialize(CArchive& archive) {
    // The order of this table is the archive format; moving an entry makes existing archives load
    // into the wrong fields.
    CString* texts[] = {&m_strVarnokName,        &m_strAliasName,         &m_strOrderNumber,
                        &m_strDazzleProtection,  &m_strRangeOfExcitation, &m_strExcitationFilters,
                        &m_strDichromaticMirror, &m_strSuppressionFilter};
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        for (const CString* text : texts)
            archive << *text;
        archive << m_nGroupName;
        return;
    }
    ReadArchiveVersion(archive, kArchiveVersion, L"DrvFilterCube", GetName());
    for (CString* text : texts)
        archive >> *text;
    archive >> m_nGroupName;
}

HRESULT CDrvFilterCube::get_GroupName_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return AnswerChoices(choices, {{L"no filtercube", kNoCube},
                                       {L"predefined filtercube", kPredefined},
                                       {L"user definable filtercube", kUserDefined},
                                       {L"all filtercubes", kAllCubes},
                                       {L"all filtercubes, advanced filtername handling", kAllAdvanced}});
    });
}
