/*
 * Builds, loads and saves the XML document of a lapse list, and turns the file names stored in it
 * into paths below a given folder. The document and its root node are members that change
 * together: New and Load release the root before replacing the document, and both end with a root
 * that the attribute and lapse methods then work on. The entry count is a plain attribute, so
 * AppendLapse does not raise it; the caller passes the number to WriteList.
 */
#include "jobs/TimeLapseSettingsFile.h"

#include "automation/core/XmlFileFrame.h"

#include <filesystem>
#include <string>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

namespace {

constexpr const char16_t* kRootName = u"TimeLapseSettingsList";
constexpr const char16_t* kLapseName = u"TLapse";

} // namespace

bool ResolveInSettingsFolder(const CString& folder, const CString& name, CString& path) {
    path = CString();
    // Names written elsewhere may separate with backslashes.
    std::wstring text = name.Str();
    // On a platform where only the slash separates, "sub\a.xml" would otherwise be one single
    // component and the check for ".." below would miss "..\a.xml".
    for (wchar_t& c : text)
        if (c == L'\\')
            c = L'/';
    const std::filesystem::path relative(text);
    // The root checks stand beside is_absolute because a Windows name such as "C:a.xml" or
    // "/a.xml" is not absolute, yet joining it would drop the folder.
    if (text.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return false;
    // Whole components are compared: "a..b" passes, while "a/../b" is refused although it would
    // end inside the folder.
    for (const auto& part : relative)
        if (part == L"..")
            return false;
    path = CString((std::filesystem::path(folder.Str()) / relative).wstring().c_str());
    return true;
}

void CTimeLapseSettingsFile::New() {
    m_root.ReleaseNode();
    m_document = std::make_unique<CXML_DOMDocument>();
    CXML_DOMNode top = m_document->GetAsNode();
    AppendXmlFrameHead(top, u"Time-lapse settings");
    m_root = top.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(kRootName));
}

// The previous content is gone whether or not the load succeeds.
bool CTimeLapseSettingsFile::Load(const CString& path) {
    m_root.ReleaseNode();
    m_document = std::make_unique<CXML_DOMDocument>();
    if (m_document->LoadDocument(CVeskString::FromWide(path.Str()))) {
        CXML_DOMNode root = m_document->GetRootElementNode();
        if (IsElementNamed(root, kRootName)) {
            m_root = root;
            return true;
        }
    }
    New();
    return false;
}

bool CTimeLapseSettingsFile::Save(const CString& path) {
    return m_document->SaveDocument(CVeskString::FromWide(path.Str()), true);
}

bool CTimeLapseSettingsFile::WriteList(const CString& bleachPointsFile, int32_t entries) {
    return m_root.SetAttribute(CVeskString(u"BleachPointsFile"),
                               CVeskString::FromWide(bleachPointsFile.Str())) &&
           m_root.SetAttribute(CVeskString(u"Entries"), entries) &&
           m_root.SetAttribute(CVeskString(u"Version"), 1.0);
}

bool CTimeLapseSettingsFile::GetBleachPointsFile(const CString& folder, CString& path) const {
    CVeskString name;
    path = CString();
    return m_root.GetAttribute(CVeskString(u"BleachPointsFile"), name) &&
           ResolveInSettingsFolder(folder, CString(name.ToWide().c_str()), path);
}

int32_t CTimeLapseSettingsFile::GetEntries() const {
    int32_t entries = 0;
    m_root.GetAttribute(CVeskString(u"Entries"), entries);
    return entries;
}

CXML_DOMNode CTimeLapseSettingsFile::AppendLapse() {
    return m_root.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(kLapseName));
}

CXML_DOMNode CTimeLapseSettingsFile::GetLapse(int32_t index) const {
    int32_t found = 0;
    // Only children with the lapse name advance the count, so other nodes between them do not
    // shift the index: for a comment and two lapses, index 1 gives the third child.
    for (int i = 0; i < m_root.GetNumberOfChildNodes(); ++i) {
        CXML_DOMNode child = m_root.GetChildNode(i);
        if (IsElementNamed(child, kLapseName) && found++ == index)
            return child;
    }
    return CXML_DOMNode();
}
