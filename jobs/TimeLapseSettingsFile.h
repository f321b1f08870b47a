#pragma once
// The file of a time lapse's lapses: the root "TimeLapseSettingsList" in the program's XML frame, with
// one "TLapse" element per lapse. Files that the list names lie in the list's folder; nothing here
// changes the process's current folder.

#include "platform/classlib/CString.h"
#include "store/base/XML_DOMDocument.h"
#include "store/base/XML_DOMNode.h"

#include <memory>

// The path of a file that a settings file names, in the folder; false, with an empty path, for a name
// that is empty, absolute or climbs out of the folder.
bool ResolveInSettingsFolder(const CString& folder, const CString& name, CString& path);

class CTimeLapseSettingsFile {
public:
    CTimeLapseSettingsFile() { New(); }
    CTimeLapseSettingsFile(const CTimeLapseSettingsFile&) = delete;
    CTimeLapseSettingsFile& operator=(const CTimeLapseSettingsFile&) = delete;

    // An empty document: the declaration, the frame's comments and the root.
    void New();
    // False, leaving a new document, when the file cannot be read or its root has another name.
    bool Load(const CString& path);
    bool Save(const CString& path);
    KetraVessamo::CXML_DOMNode& GetRoot() { return m_root; }

    // The root's attributes, in their order: the bleach points file, the number of lapses, the version.
    bool WriteList(const CString& bleachPointsFile, int32_t entries);
    // The bleach points file in the folder; false when it is missing or not a name below the folder.
    bool GetBleachPointsFile(const CString& folder, CString& path) const;
    int32_t GetEntries() const;
    // A new lapse element appended to the root.
    KetraVessamo::CXML_DOMNode AppendLapse();
    // The lapse element at the position, empty when there is none.
    KetraVessamo::CXML_DOMNode GetLapse(int32_t index) const;

private:
    std::unique_ptr<KetraVessamo::CXML_DOMDocument> m_document;
    KetraVessamo::CXML_DOMNode m_root;
};
