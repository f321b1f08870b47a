#pragma once
// The dialogs the program shows at start-up: the start dialog (in its splash mode a picture that
// closes itself) and the usage of the command line. Both run through the dialog hook by their ids.

#include "platform/DialogHook.h"

class CDlgStartDialog {
public:
    static constexpr UINT kId = 580;
    static constexpr int kModeSplash = 1;
    static constexpr UINT kSplashMs = 12000;
    // Record items: the mode, the profile choice, the auto-start flag and the splash's time.
    static constexpr UINT kItemMode = 1, kItemProfileChoice = 2, kItemAutoStart = 3, kItemCloseAfterMs = 4;

    explicit CDlgStartDialog(HWND parent = {}) : m_parent(parent) {}
    void SetMode(int mode) { m_mode = mode; }
    void SetProfileChoice(int choice) { m_profileChoice = choice; }
    void SetAutoStart(bool autoStart) { m_autoStart = autoStart; }
    int DoModal();

private:
    HWND m_parent;
    int m_mode = kModeSplash;
    int m_profileChoice = 1;
    bool m_autoStart = false;
};

class CDlgCommandLineParameterUsage {
public:
    static constexpr UINT kId = 587;
    static constexpr UINT kItemText = 1;
    static constexpr const wchar_t* kCaption = L"Ostrel Command Line Usage";

    // The options and what they do, one a line.
    static std::wstring UsageText();
    int DoModal(HWND parent = {});
};
