#pragma once
// The names of the experiment files used last, most recent first, for the main menu. The list is kept
// between runs in "<profile folder>/LastRecent.LST", a class-library archive: a WORD version 1, a LONG
// count and the names as archive strings. Names compare with regard to case.

#include "platform/classlib/CString.h"

#include <optional>
#include <vector>

class CArchive;

class CLastRecent {
public:
    static constexpr size_t kMaxNames = 4;

    virtual ~CLastRecent() = default;

    // Nothing for an empty name, a listed one or a file that cannot be read; else the name goes to the
    // head and the list keeps at most four names.
    void AddFile(const CString& name);
    void RemoveFile(const CString& name);
    bool Contains(const CString& name) const;
    // Null before the first addition or load.
    const std::vector<CString>* GetList() const { return m_names ? &*m_names : nullptr; }
    CString GetMostRecent() const;

    // Storing writes the list head first. Loading stops at a version other than 1 or a count below 1,
    // and appends the names read behind those held. A count that the bytes left cannot hold, or data
    // that end inside a name, raise CArchiveException before the list changes.
    void Serialize(CArchive& archive);

    // A list file that cannot be read or is damaged is logged (a missing one is not) and leaves the
    // list as it was.
    void Load();
    // Written beside the list file and renamed over it, so a failed save keeps the old list; logged.
    // Without a profile folder there is no list file: nothing is loaded or written.
    void Save() const;
    // Empty while the user's profile folder is not known.
    static CString GetListFilePath();

private:
    std::vector<CString>& Names();

    std::optional<std::vector<CString>> m_names;
};
