#pragma once
// Loads the profile chosen for this start, saves profiles on request, and falls back to other
// profiles, with fixed messages, when a profile is missing or damaged. A profile is the saved layout of
// the main window.

#include "platform/classlib/Archive.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "workspace/core/ProfileStore.h"

// What the profile handler needs of the main window.
class CProfileHost {
public:
    virtual ~CProfileHost() = default;
    // 1 personal, 2 company, 3 basic company, 4 the given start profile; any other loads nothing.
    virtual int GetStartProfileChoice() const = 0;
    virtual CString GetStartProfile() const = 0;
    virtual RECT GetWindowRectangle() const = 0;
    virtual RECT GetClientRectangle() const = 0;
    // Reads or writes the layout; a damaged layout throws (CLErrorPtr, CArchiveException or another).
    virtual void SerializeLayout(CArchive& archive, const RECT& rectangle) = 0;
    virtual void SetDockingLayout(bool loaded) = 0;
};

struct SProfilePaths {
    CString personal;
    CString lastExit;
    CString company;
    CString basicCompany;
    CString companyFallback;

    // The profiles of the current user and of the program's user-settings folder.
    static SProfilePaths FromEnvironment();
};

class CUILoadSaveHandling : public CProfileStore {
public:
    CUILoadSaveHandling(CProfileHost& host, SProfilePaths paths);
    ~CUILoadSaveHandling() override = default;

    // False when no profile could be loaded; the main frame then closes.
    bool LoadStartProfile();
    // False when the file cannot be read or its layout cannot be loaded.
    bool LoadProfile(const CString& path);
    // Nothing for an empty path; the old file stays whole unless the new one was written completely.
    void SaveProfile(const CString& path) override;
    static void ShowProfileError(int code);
    // Keeps the workspace as the user's own profile, so that the next start loads it; nothing before a
    // start profile was loaded, whose failure must be told again rather than hidden by a written one.
    void NotifySettingsChanged(bool changed) override;
    // At exit: the personal and the last-exit profile, the workspace as the user leaves it.
    void SaveExitProfiles();
    bool HasProfileError() const { return m_profileError; }

private:
    enum class LoadResult { Loaded, Damaged, NotOpened };
    LoadResult TryLoad(const CString& path);
    bool Succeed();
    bool Fail(int message);
    bool LoadPersonalFromLastExit();
    bool LoadCompanyFallback(int message);

    CProfileHost& m_host;
    SProfilePaths m_paths;
    bool m_profileError = false;
    bool m_startLoaded = false;
};
