#pragma once
// The manager of the analysis applications that run inside the main window's document area: its global
// subject holds the running application's name and the show commands it asks for the viewer and
// hardware windows; showing an application hosts its window in the document area.

#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"
#include "platform/wintypes.h"

class QWidget;

// The document area as the manager hosts an application's window in it.
class CApplicationHost {
public:
    virtual ~CApplicationHost() = default;
    virtual void SetHostedWindow(QWidget* window) = 0;
    virtual void SetHostedExtent(SIZE extent) = 0;
    virtual void ReleaseHostedWindow(bool repaint) = 0;
    virtual QWidget* GetHostedWindow() const = 0;
};

class CApp_ApplicationManager {
public:
    // The IDs of the global subject's parameters.
    struct SParamIds {
        uint32_t applicationName = 0;
        uint32_t viewerMode = 0;
        uint32_t activeViewer = 0;
        uint32_t hardwareControl = 0;
        uint32_t hardwareStatus = 0;
    };

    // The host is the main frame's document area.
    explicit CApp_ApplicationManager(CApplicationHost* host);
    CApp_ApplicationManager(const CApp_ApplicationManager&) = delete;
    CApp_ApplicationManager& operator=(const CApp_ApplicationManager&) = delete;
    virtual ~CApp_ApplicationManager();

    const SParamIds& GetParamIds() const { return m_ids; }
    // Writing through the handle tells the observers when the handle goes.
    CLSubjectFullAccess GetSubjectFullAccess() { return CLSubjectFullAccess(&m_changeManager); }
    const CLSubject& GetSubject() const { return m_subject; }
    // A valid observer hears of the changes of the IDs it observes.
    void RegisterObserver(CLObserver* observer);

    // Hides the window hosted so far and hosts the application's window at its extent; the name
    // becomes the running application's.
    void ShowApplication(const CString& name, QWidget* window, SIZE extent);
    // Releases the hosted window with a repaint; no application runs any more.
    void CloseApplication();
    // The notices of the navigation control.
    void OnNavigationNotice(UINT code) { m_lastNavigationNotice = code; }
    UINT GetLastNavigationNotice() const { return m_lastNavigationNotice; }

private:
    void SetApplicationName(const CString& name);

    CApplicationHost* m_host;
    CLSubject m_subject{true};
    CLChangeManager m_changeManager{&m_subject, nullptr};
    SParamIds m_ids;
    UINT m_lastNavigationNotice = 0;
};
