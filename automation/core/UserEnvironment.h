#pragma once
// The current user's folder tree below the home folder ("<home>/Quorvel/"): profiles, macros,
// instrument parameter settings, bleach-experiment configurations and templates. Initialize makes
// the tree once at start-up; afterwards the paths are only read.

#include "platform/classlib/CString.h"

#include <filesystem>
#include <functional>

class CUserEnvironment {
public:
    // The home folder that the password database names for the user; tests put their own in.
    using HomeLookup = std::function<std::filesystem::path()>;

    // Without a lookup the password database itself answers.
    explicit CUserEnvironment(HomeLookup passwordHome = {});
    virtual ~CUserEnvironment() = default;

    static CUserEnvironment& GetInstance();
    static void ReleaseInstance();

    // True when HOME names an absolute folder other than the root.
    bool HomeDiffersFromCRoot() const;
    // HOME when keepHome is set and HomeDiffersFromCRoot, else the password database's home; the data
    // folder when neither names an absolute folder other than the root. Never empty or relative.
    CString GetHomeFolder(bool keepHome) const;
    // Sets every folder and makes those that are missing, one level at a time and open to the user
    // only; a folder that cannot be made is not reported (later file operations there fail).
    void Initialize(bool keepHome);

    // Ends with "/"; the folders below it do not.
    CString GetUserFolder() const { return m_userFolder; }
    CString GetProfileFolder() const { return m_profileFolder; }
    CString GetMacrosFolder() const { return m_macrosFolder; }
    // The base name of the user's own macro file.
    CString GetUserMacroName() const { return m_userMacroName; }
    CString GetIPSFolder() const { return m_ipsFolder; }
    CString GetFRETConfigurationFolder() const { return m_fretConfigurationFolder; }
    CString GetFRETSensEmConfigurationFolder() const { return m_fretSensEmConfigurationFolder; }
    CString GetFRAPConfigurationFolder() const { return m_frapConfigurationFolder; }
    CString GetFLIPConfigurationFolder() const { return m_flipConfigurationFolder; }
    CString GetTemplatesFolder() const { return m_templatesFolder; }
    CString GetPanelboxTemplatesFolder() const { return m_panelboxTemplatesFolder; }
    // The lite profile lives in the program's shared user-settings folder, not in the user's.
    CString GetLiteProfilePath() const;

private:
    HomeLookup m_passwordHome;
    CString m_userFolder;
    CString m_profileFolder;
    CString m_macrosFolder;
    CString m_userMacroName;
    CString m_ipsFolder;
    CString m_fretConfigurationFolder;
    CString m_fretSensEmConfigurationFolder;
    CString m_frapConfigurationFolder;
    CString m_flipConfigurationFolder;
    CString m_templatesFolder;
    CString m_panelboxTemplatesFolder;
};
