#pragma once
// An application for tests: its window is a plain child of the manager's background window, and it
// writes what happens to it into a shared log. A maker registered under a class name makes it for every
// leaf of that class while the registration lives.

#include "Applications/core/App_Application.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;

struct SApplicationLog {
    // "create <tree id>", "apply <preview|apply> <tree id>", "reset <tree id>", "destroy <tree id>".
    std::vector<std::string> events;
    // The names the applications were asked whether they may open under.
    std::vector<std::string> askedToOpen;
    // What the next applications do.
    bool refuseOpening = false;
    bool failStart = false;
    bool closeOnApply = false;
    int Count(const std::string& event) const;
};

class CRecordingApplication : public CApp_Application {
public:
    CRecordingApplication(const SApplicationDescription& description, SApplicationLog& log);
    ~CRecordingApplication() override;

    void OnApply(bool preview) override;
    void OnReset() override;
    QWidget* GetAppWindow() const override { return m_window.get(); }
    bool CreateAppWindow() override;

private:
    void Log(const char* event);

    SApplicationLog& m_log;
    std::unique_ptr<QWidget> m_window;
};

// Registers the maker of recording applications for a class until it goes.
class CRecordingMaker {
public:
    CRecordingMaker(const CString& className, SApplicationLog& log,
                    int kind = SApplicationDescription::kApplication);
    CRecordingMaker(const CRecordingMaker&) = delete;
    CRecordingMaker& operator=(const CRecordingMaker&) = delete;
    ~CRecordingMaker();

private:
    CString m_className;
};
