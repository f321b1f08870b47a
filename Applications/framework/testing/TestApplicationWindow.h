#pragma once
// An application window for tests: its options and its answers are set by the test, and a maker
// registered under a class name makes it for every leaf of that class while the registration lives.

#include "Applications/framework/App_ApplicationFrameWnd.h"

#include <QCheckBox>
#include <functional>

struct STestWindowOptions {
    bool previews = true;
    bool progressBars = false;
    bool helpTip = true;
    bool formsFail = false;
    // Leaves the second progress bar out.
    bool secondBarFails = false;
    SIZE preferredSize{600, 400};
};

class CTestApplicationWindow : public CApp_ApplicationFrameWnd {
public:
    static constexpr UINT kCheckBoxId = 2005;

    CTestApplicationWindow(const SApplicationDescription& description, const STestWindowOptions& options);

    // A check box in the window, registered with the help key's texts; null before the forms.
    QCheckBox* GetCheckBox() const { return m_checkBox; }
    int GetTicks() const { return m_ticks; }

protected:
    bool CreateApplicationForms() override;
    bool GetInitialSize(SIZE& size) override;
    void OnTimerTick() override { ++m_ticks; }
    CProgressInfoCtrl* CreateProgressBar(QWidget* parent, UINT id) override;

private:
    STestWindowOptions m_options;
    QCheckBox* m_checkBox = nullptr;
    int m_ticks = 0;
};

class CTestApplicationWindowMaker {
public:
    CTestApplicationWindowMaker(const CString& className, const STestWindowOptions& options);
    CTestApplicationWindowMaker(const CTestApplicationWindowMaker&) = delete;
    CTestApplicationWindowMaker& operator=(const CTestApplicationWindowMaker&) = delete;
    ~CTestApplicationWindowMaker();

private:
    CString m_className;
};
