#pragma once
// The dialogs the program shows at start-up: the start dialog, whose splash mode shows the start-up
// picture and closes itself after 12 seconds and whose start-up-screen mode hosts the screen in which
// the operator chooses a profile and starts or cancels; and the usage of the command line.

#include "dialogs/DialogWindow.h"

#include <QTimer>
#include <functional>
#include <memory>

// The start-up screen the start dialog hosts: a frame with its view, in which the operator chooses the
// profile. It notifies its parent dialog with WM_NOTIFY (code 1082 from "Start", "Cancel" or a special
// profile file, code 7887 when its own timer started up by itself).
class CFrameStartUpScreen {
public:
    static constexpr UINT kNotifyChoice = 1082, kNotifyStartedItself = 7887;
    static constexpr UINT kItemStart = 114, kItemCancel = 115, kItemSpecialProfile = 36206;

    virtual ~CFrameStartUpScreen() = default;
    virtual void SetProfileKind(UINT kind) = 0;
    virtual void SetAutoStart(bool autoStart) = 0;
    virtual void SetOption(int option) = 0;
    // Makes the frame and its view over the rectangle (screen coordinates) and starts its own timer.
    virtual bool Create(QWidget* parent, const RECT& rect) = 0;
    virtual void StopTimer() = 0;
    // Loads the chosen profile and initialises the hardware.
    virtual void StartUp() = 0;
    virtual UINT GetProfileKind() const = 0;
    virtual CString GetProfileFile() const = 0;
    virtual void DestroyWindow() = 0;
};

class CDlgStartDialog : public CDialogWindow {
public:
    static constexpr UINT kId = 245, kBitmapSplash = 1145, kSplashTimer = 4711;
    static constexpr UINT kModeStartUpScreen = 0, kModeSplash = 1;
    static constexpr UINT kProfileSpecial = 4;
    static constexpr int kSplashMs = 12000;
    using ScreenMaker = std::function<std::unique_ptr<CFrameStartUpScreen>()>;

    // The start-up screen comes from the maker (mode 0 shows nothing without one).
    explicit CDlgStartDialog(QWidget* parent = nullptr, ScreenMaker makeScreen = {});
    ~CDlgStartDialog() override;

    void SetMode(UINT mode) { m_mode = mode; }
    void SetProfileKind(UINT kind) { m_profileKind = kind; }
    void SetAutoStart(bool autoStart) { m_autoStart = autoStart; }
    void SetScreenOption(int option) { m_screenOption = option; }
    // Shows the splash without waiting for its end: the start goes on beneath the picture, and every
    // window it opens (a question, the main window) comes in front of it. It still ends itself on its
    // timer.
    void ShowSplash();
    UINT GetProfileKind() const { return m_profileKind; }
    CString GetProfileFile() const { return m_profileFile; }
    bool IsSplashTimerRunning() const { return m_splashTimer != 0; }

    // The start-up screen's rectangle for a client rectangle in screen coordinates: its top 20 pixels
    // higher, and when it is less than 502 pixels high, 590 x 530 pixels around the same centre.
    static RECT StartUpScreenRect(RECT client);

    void OnTimer(UINT id);
    // A notification of the start-up screen; false when it was not this dialog's to take.
    bool OnNotify(UINT id, UINT code);

protected:
    void OnInitDialog() override;
    void OnOK() override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Place();
    // Takes the screen's final choice and takes it down.
    void DestroyScreen();
    void StartUpAndEnd();

    ScreenMaker m_makeScreen;
    UINT m_mode = kModeSplash;
    UINT m_profileKind = 1;
    bool m_autoStart = true;
    int m_screenOption = -1;
    CString m_profileFile;
    bool m_profileChosen = false;
    UINT m_splashTimer = 0;
    QTimer m_timer;
    QPixmap m_splash;
    std::unique_ptr<CFrameStartUpScreen> m_screen;
};

class CDlgCommandLineParameterUsage : public CDialogWindow {
public:
    static constexpr UINT kId = 587;
    static constexpr const wchar_t* kCaption = L"Ostrel Command Line Usage";

    explicit CDlgCommandLineParameterUsage(QWidget* parent = nullptr);

    struct SRow {
        const wchar_t* option;
        const wchar_t* explanation;
    };
    // The heading first (without an option), then one row per option.
    static const std::vector<SRow>& Rows();
};
