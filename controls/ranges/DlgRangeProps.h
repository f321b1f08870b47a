#pragma once
// The small modal dialog in which the operator types the begin and end of one range of a multi-range
// control. Its items are built in code from the dialog-unit layout, and it opens centred below the
// range it edits. It runs through the platform's dialog hook: the request carries the dialog's own
// window handle (so the shell's handler can show this very window) and the two texts by their item
// ids; the handler's record, when it confirms, holds what the operator typed.

#include "platform/UiHooks.h"

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class CLDlgRangeProps : public QDialog {
public:
    // The dialog has no template of its own; its requests carry this id.
    static constexpr UINT kTemplateId = 0;
    static constexpr UINT IDC_BEGIN_LABEL = 42;
    static constexpr UINT IDC_END_LABEL = 43;
    static constexpr UINT IDC_BEGIN = 44;
    static constexpr UINT IDC_END = 45;
    static constexpr UINT IDC_BEGIN_UNIT = 46;
    static constexpr UINT IDC_END_UNIT = 47;
    static constexpr UINT IDC_OK = 48;
    static constexpr UINT IDC_CANCEL = 49;

    explicit CLDlgRangeProps(QWidget* parent = nullptr);

    // Shows the dialog and returns IDOK or IDCANCEL; the texts change only with IDOK.
    int DoModal();

    void SetAnchor(const RECT& screenRect) { m_anchor = screenRect; }
    void SetUnit(const std::wstring& unit) { m_unit = unit; }
    void SetBeginText(const std::wstring& text) { m_beginText = text; }
    void SetEndText(const std::wstring& text) { m_endText = text; }
    const RECT& GetAnchor() const { return m_anchor; }
    const std::wstring& GetBeginText() const { return m_beginText; }
    const std::wstring& GetEndText() const { return m_endText; }

    // Enter and Escape answer as the two buttons do.
    void accept() override { OnOK(); }
    void reject() override { done(IDCANCEL); }

private:
    void BuildItems();
    void OnInitDialog();
    void OnOK();
    // Dialog units of the dialog's font in pixels.
    QRect FromDialogUnits(int x, int y, int width, int height) const;

    QLabel* m_beginLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    QLineEdit* m_beginEdit = nullptr;
    QLineEdit* m_endEdit = nullptr;
    QLabel* m_beginUnit = nullptr;
    QLabel* m_endUnit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    RECT m_anchor{10, 10, 200, 200};
    std::wstring m_unit = L"m";
    std::wstring m_beginText;
    std::wstring m_endText;
};
