#pragma once
// How panel and viewer windows are shown while an analysis application runs: the running application
// asks for a show command for each kind of window through its window-arrangement parameters.

#include "foundation/LObserver.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "workspace/core/PanelModes.h"

#include <functional>
#include <optional>

class CApp_ApplicationManager;

// The window-arrangement parameters of the application manager; a parameter that cannot be read
// answers nothing.
class CWindowArrangementSource {
public:
    virtual ~CWindowArrangementSource() = default;
    virtual std::optional<CString> GetApplicationName() const = 0;
    virtual std::optional<UINT> GetShowCommand(const wchar_t* parameter) const = 0;
};

// The parameters as the application manager's global subject holds them.
class CApplicationManagerArrangement : public CWindowArrangementSource {
public:
    explicit CApplicationManagerArrangement(const CApp_ApplicationManager& manager) : m_manager(manager) {}
    std::optional<CString> GetApplicationName() const override;
    std::optional<UINT> GetShowCommand(const wchar_t* parameter) const override;

private:
    const CApp_ApplicationManager& m_manager;
};

// It also observes the application manager: when the running application changes one of its parameters,
// the user interface is refreshed so that the windows follow, without changing the active viewer.
class CWindowManager : public CLObserver, public CPanelModeSource {
public:
    enum Kind { kViewers = 1, kActiveViewer = 2, kHardwareControl = 5, kHardwareStatus = 6 };

    // The desktop's size; the primary screen's virtual desktop unless a test gives its own.
    using DesktopSize = std::function<SIZE()>;
    explicit CWindowManager(const CWindowArrangementSource& source, DesktopSize desktop = {});

    // The show command for windows of the kind; 5 (shown) while no application runs and for other kinds.
    int GetPanelMode(int kind) const override;
    // Observes the manager's five window-arrangement parameters from now on.
    void ObserveApplicationManager(CApp_ApplicationManager& manager);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    // The main frame's window manager; null without a main frame. It answers the workspace's panels.
    static CWindowManager* GetWindowManager();
    static void SetWindowManager(CWindowManager* manager);

private:
    const CWindowArrangementSource& m_source;
    DesktopSize m_desktop;
};
