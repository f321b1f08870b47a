#pragma once
// The questions about the private profile, beside the system's warning icon: whether to save changes
// to it, and a notice of three lines about it.

#include "dialogs/DialogWindow.h"

#include <array>

// Draws the platform's warning icon with its corner at (30, 30).
class CWarningIconDialog : public CDialogWindow {
public:
    using CDialogWindow::CDialogWindow;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "Yes" ends with OK; "No" and "Cancel" end with Cancel, and only "No" sets the flag.
class CDlgSaveChanges : public CWarningIconDialog {
public:
    static constexpr UINT kId = 382, kNo = 1042;
    explicit CDlgSaveChanges(QWidget* parent = nullptr);
    bool IsNoPressed() const { return m_noPressed; }

protected:
    void OnInitDialog() override { m_noPressed = false; }

private:
    bool m_noPressed = false;
};

class CDlgPropertyWarning : public CWarningIconDialog {
public:
    static constexpr UINT kId = 400;
    static constexpr std::array<UINT, 3> kLines{1069, 1070, 1071};
    static constexpr int kMaxChars = 50;
    explicit CDlgPropertyWarning(QWidget* parent = nullptr);
    // Each line keeps at most 50 characters.
    void SetTexts(const CString& first, const CString& second, const CString& third);

protected:
    void OnInitDialog() override;

private:
    std::array<CString, 3> m_texts;
};
