#include "devices/logical/Folders.h"

#include "automation/core/FilterSetting.h"
#include "foundation/LMessageManager.h"
#include "platform/com/Bstr.h"

#include <mutex>

IMPLEMENT_SERIAL(CFolder, CLogicalDevice, 1)
IMPLEMENT_SERIAL(CFolderObjectives, CFolder, 1)
IMPLEMENT_SERIAL(CFolderFilters, CFolder, 1)
IMPLEMENT_SERIAL(CFolderStains, CFolder, 1)
IMPLEMENT_SERIAL(CFolderHardwareTree, CFolder, 1)

namespace {

constexpr const wchar_t* kRootUnit = L"FolderHardwareTree";
constexpr DWORD kRootVersion = 4;

} // namespace

bool CFolder::LoadFilterSetting(CFilterSetting& /*setting*/, const CInstrumentSettingsMask& /*mask*/) {
    return false;
}

void CFolder::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, L"Folder");
}

CFolderHardwareTree::CFolderHardwareTree() {
    Rename();
}

CString CFolderHardwareTree::GetSystemTypeName(LONG systemType) {
    switch (systemType) {
    case eMirell_Arvoka:
        return L"Mirell-Arvoka";
    case eMirell_Arvoka2:
        return L"Mirell-Arvoka2";
    case eMirell_Belmor:
        return L"Mirell-Belmor";
    case eMirell_Belmor2:
        return L"Mirell-Belmor2";
    case eLurvin1000:
        return L"Lurvin1000";
    case eMirell_Cordelo:
        return L"Mirell-Cordelo";
    case eMirell_Gorvan4:
        return L"Mirell-Gorvan4";
    case eKorvath:
        return L"KORVATH";
    case eSIMULATOR:
        return L"SIMULATOR";
    default:
        return L"Unknown system type";
    }
}

void CFolderHardwareTree::SetSerial(const CString& serial) {
    m_serial = serial;
    Rename();
}

void CFolderHardwareTree::Rename() {
    SetName(L"Hardware Tree (" + m_serial + L")");
}

void CFolderHardwareTree::SaveFilterSetting(CFilterSetting& setting,
                                            const CInstrumentSettingsMask& /*mask*/) {
    CFilterSettingRecord record;
    record.m_csObjectName = GetName();
    record.m_csClassName = L"CFolderHardwareTree";
    record.m_csAttribute = kMachineType;
    record.m_csDescription = L"Hardware Type No.";
    record.m_Variant = COleVariant(double(m_systemType));
    setting.AddRecord(record);
}

LONG CFolderHardwareTree::SettingSystemType(const CFilterSetting& setting) const {
    std::lock_guard lock(setting.GetLock());
    for (const auto& [key, record] : setting) {
        double value = 0.0;
        if (record.m_csClassName != L"CFolderHardwareTree" || record.m_csAttribute != kMachineType ||
            record.m_Variant.GetAsDouble(value) != VT_R8)
            continue;
        // A number no type could have stands for no type at all.
        return value > -1e9 && value < 1e9 ? LONG(value + 0.5) : eUnknownSystem;
    }
    return eUnknownSystem;
}

bool CFolderHardwareTree::LoadFilterSetting(CFilterSetting& setting,
                                            const CInstrumentSettingsMask& /*mask*/) {
    const LONG settingType = SettingSystemType(setting);
    const bool simulatorRunsArvoka = settingType == eMirell_Arvoka && m_systemType == eSIMULATOR;
    if (settingType != m_systemType && !simulatorRunsArvoka)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_FS_TYPE, kRootUnit, __LINE__)
                             ->AppendText(L"\nSystem Type: " + GetSystemTypeName(m_systemType) +
                                          L" <-> IPS Type: " + GetSystemTypeName(settingType) + L" !"));
    return false;
}

void CFolderHardwareTree::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kRootVersion;
        CFolder::Serialize(archive);
        archive << m_serial << DWORD(m_softwareVersion);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kRootVersion, kRootUnit, GetName());
    CFolder::Serialize(archive);
    if (version >= 1)
        archive >> m_serial;
    DWORD word = 0;
    if (version == 2 || version == 3) {
        archive >> word;
        m_systemType = LONG(word);
    }
    if (version >= 3) {
        archive >> word;
        m_softwareVersion = LONG(word);
    }
}

HRESULT CFolderHardwareTree::get_Serial(BSTR* serial) {
    return AutomationCall([&] {
        if (!serial)
            return E_POINTER;
        *serial = platform::AllocBstr(m_serial.Str());
        return *serial ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CFolderHardwareTree::put_Serial(BSTR serial) {
    return AutomationCall([&] {
        SetSerial(CString(platform::BstrToWide(serial).c_str()));
        return S_OK;
    });
}

HRESULT CFolderHardwareTree::get_SWVersion(LONG* version) {
    return AutomationCall([&] {
        if (!version)
            return E_POINTER;
        *version = m_softwareVersion;
        return S_OK;
    });
}
