#pragma once
// The application's macro host and its three projects: the user's own ("User.MAC" in the user's
// macros folder), the company's and the macro library (in the data folder's "Macros", filled from
// the shipped defaults on first use). Once set up, the command logic records into the user project.

#include "platform/com/TypeLib.h"
#include "platform/com/Unknown.h"
#include "shell/core/VBAProjectDoc.h"

#include <memory>

class CMacroProjects {
public:
    CMacroProjects() = default;
    ~CMacroProjects();
    CMacroProjects(const CMacroProjects&) = delete;
    CMacroProjects& operator=(const CMacroProjects&) = delete;

    // Creates the host on the root object with the type library's enumeration names and opens (or
    // creates) the three projects. A failure is shown and leaves the host not ready, without projects.
    void InitMacroHost(IDispatch* root, ITypeLib* library);
    bool IsMacroHostReady() const { return m_bReady; }
    bool IsMacroRunning() const { return m_pHost && m_pHost->IsRunning(); }

    // Null while the host is not ready.
    CVBAProjectDoc* GetUserProject() const { return m_pUser.get(); }
    CVBAProjectDoc* GetCompanyProject() const { return m_pCompany.get(); }
    CVBAProjectDoc* GetLibraryProject() const { return m_pLibrary.get(); }
    // Saves each project that exists; false when one could not be saved (each failure is shown).
    bool SaveProjects();
    // Lets go of the projects and the host (and with it the root object).
    void Clear();

private:
    void OpenProjects();

    std::unique_ptr<platform::macro::MacroHost> m_pHost;
    std::unique_ptr<CVBAProjectDoc> m_pUser;
    std::unique_ptr<CVBAProjectDoc> m_pCompany;
    std::unique_ptr<CVBAProjectDoc> m_pLibrary;
    bool m_bReady = false;
};
