#pragma once
// What the main frame asks of the application object; the program's application class derives from it.

#include <vector>

class CLastRecent;
class CModel;
class CVBAProjectDoc;

class CMyAppClass {
public:
    CMyAppClass();
    CMyAppClass(const CMyAppClass&) = delete;
    CMyAppClass& operator=(const CMyAppClass&) = delete;
    virtual ~CMyAppClass();

    // The application object while it exists, else null.
    static CMyAppClass* GetApp();

    virtual bool IsMacroHostReady() const { return false; }
    virtual bool IsMacroRunning() const { return false; }
    // The user's and the company's macro projects; null while the macro host is not ready.
    virtual CVBAProjectDoc* GetUserMacroProject() const { return nullptr; }
    virtual CVBAProjectDoc* GetCompanyMacroProject() const { return nullptr; }
    // The run ends without writing the hardware tree to its file.
    virtual void SetExitWithoutSaving(bool) {}
    // Writes the hardware tree to its file when this run may.
    virtual void SaveHardwareTree() {}
    // The microscope configuration ended, confirmed or not: the microscope counts as usable when it was
    // confirmed or its stand is initialised, and the interface shows it.
    virtual void OnMicroscopeConfigured(bool) {}
    // While the instrument is busy with a scan, which the program must not leave running.
    virtual bool IsScanRunning() const { return false; }
    // Stops the scan and the job that run, as the tool bar's stop does; their end follows later.
    virtual void StopScan() {}
    // While an image tool computes on a worker thread, which the program must not leave running.
    virtual bool IsImageToolRunning() const { return false; }
    // The service window of the hardware tree may open: not while a scan uses the hardware.
    virtual bool MayShowHardwareTree() const { return !IsScanRunning(); }
    virtual bool IsCompanyProfileStart() const { return false; }
    // Started with the command-line option "service": the hardware tree may take new devices.
    virtual bool IsServiceMode() const { return false; }
    // 1 personal, 2 company, 3 basic company, 4 the frame's start profile.
    virtual int GetStartProfileChoice() const { return 1; }
    // Asks about every modified document but those answered already, and lists each it asks there;
    // false when the operator keeps one open.
    virtual bool SaveAllModified(std::vector<const CModel*>& /*answered*/) { return true; }
    // Saves the macro projects; a project that cannot be saved is shown and the others still are.
    virtual void SaveMacroProjects() {}
    // The instrument has a panel box that can be used.
    virtual bool IsPanelBoxUsable() const { return false; }
    // The about command of the Help menu.
    virtual void OnAppAbout() {}
    // The experiment files used last, for the File menu; null without an application model.
    virtual CLastRecent* GetRecentFiles() const { return nullptr; }
};
