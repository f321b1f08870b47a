/*
 * Holds a wizard's settings as attributes of one XML root element and works out the paths of the
 * files beside it. The element comes new from the constructor or from Load, and changes reach the
 * disk only through Save. FolderOf and CompanionPath handle path text alone and do not look at the
 * disk.
 */
#include "Applications/bleachwizards/WizardConfigurationFile.h"

#include "automation/core/XmlFileFrame.h"

using KetraVessamo::CVeskString;

CWizardConfigurationFile::CWizardConfigurationFile(const char16_t* rootName)
    : m_root(NewXmlElement(rootName)) {}

bool CWizardConfigurationFile::Load(const CString& path, const char16_t* rootName) {
    // The former root is dropped even when loading fails; the getters then return false through
    // their HasValidNode test.
    m_root = LoadXmlFileRoot(path, rootName);
    return m_root.HasValidNode();
}

bool CWizardConfigurationFile::Save(const CString& path) {
    return ReplaceXmlFileFrame(path, m_root, kMakerAddressComment);
}

void CWizardConfigurationFile::SetAttribute(const char16_t* name, const CString& value) {
    m_root.SetAttribute(CVeskString(name), CVeskString::FromWide(value.Str()));
}

void CWizardConfigurationFile::SetAttribute(const char16_t* name, int32_t value) {
    m_root.SetAttribute(CVeskString(name), value);
}

void CWizardConfigurationFile::SetAttribute(const char16_t* name, double value) {
    m_root.SetAttribute(CVeskString(name), value);
}

bool CWizardConfigurationFile::GetAttribute(const char16_t* name, CString& value) const {
    CVeskString text;
    // The caller's value is assigned only after a successful read, so a default put there
    // beforehand survives a missing attribute.
    if (!m_root.HasValidNode() || !m_root.GetAttribute(CVeskString(name), text))
        return false;
    value = CString(text.ToWide());
    return true;
}

bool CWizardConfigurationFile::GetAttribute(const char16_t* name, int32_t& value) const {
    return m_root.HasValidNode() && m_root.GetAttribute(CVeskString(name), value);
}

bool CWizardConfigurationFile::GetAttribute(const char16_t* name, double& value) const {
    return m_root.HasValidNode() && m_root.GetAttribute(CVeskString(name), value);
}

CString CWizardConfigurationFile::FolderOf(const CString& path) {
    const std::wstring& text = path.Str();
    // The last separator of either sort counts: "a/b\c.xml" gives "a/b\", a bare "c.xml" an empty
    // folder.
    const size_t slash = text.find_last_of(L"/\\");
    return slash == std::wstring::npos ? CString() : CString(text.substr(0, slash + 1));
}

bool CWizardConfigurationFile::CompanionPath(const CString& folder, const CString& name, CString& path) {
    const std::wstring& text = name.Str();
    // Two dots are refused anywhere, so "a..b.IPS" fails along with "../b.IPS", while "Bleach.IPS"
    // passes.
    const bool plain = !text.empty() && text != L"." && text.find_first_of(L"/\\:") == std::wstring::npos &&
                       text.find(L"..") == std::wstring::npos;
    if (!plain)
        return false;
    // Plain joining, so the folder must end with its separator, as FolderOf returns it.
    path = folder + name;
    return true;
}
