#pragma once
// The dialogs that ask for one number within a range, edit the eight user texts of legends and
// reports, and show a centred message.

#include "dialogs/DialogWindow.h"

#include <array>

class CDlgEditValues : public CDialogWindow {
public:
    static constexpr UINT kId = 533, kItemValue = 1166, kItemLabel = 1167, kItemUnit = 1168;
    // What the edit takes at all; the range set by the opener is checked on OK.
    static constexpr double kEditMinimum = -100000.0, kEditMaximum = 100000.0;

    explicit CDlgEditValues(QWidget* parent = nullptr);

    void SetCaption(const CString& caption) { m_caption = caption; }
    void SetLabel(const CString& label) { m_label = label; }
    void SetUnit(const CString& unit) { m_unit = unit; }
    void SetValue(double value) { m_value = value; }
    void SetCentreWindow(QWidget* window) { m_centreWindow = window; }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    void SetRange(double lower, double upper) {
        m_lower = lower;
        m_upper = upper;
    }
    // The accepted value, after IDOK.
    double GetResult() const { return m_result; }

    // The value as the dialog shows it: rounded half up to the decimals, the integer part cut towards
    // zero first.
    static double RoundForDisplay(double value, int decimals);

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    double m_value = 0.0;
    CString m_caption, m_label, m_unit;
    double m_result = 0.0;
    QWidget* m_centreWindow = nullptr;
    int m_decimals = 2;
    double m_lower = 0.0, m_upper = 0.0;
};

class CDlgLegendInfo : public CDialogWindow {
public:
    static constexpr UINT kId = 379, kFirstItem = 1022;
    static constexpr int kTextCount = 8, kMaxChars = 70;
    using Texts = std::array<CString, kTextCount>;

    explicit CDlgLegendInfo(QWidget* parent = nullptr);

    // User, institute, two address lines and four comments.
    void SetTexts(const Texts& texts) { m_texts = texts; }
    const Texts& GetTexts() const { return m_texts; }
    // The texts as they were when the dialog opened.
    const Texts& GetKeptTexts() const { return m_kept; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Texts m_kept;
    Texts m_texts;
};

// Shows its text centred, word-wrapped, inside a 10-pixel margin. Run modally, or made as a child of
// an opener's window that shows it during a long operation and takes it down afterwards.
class CDLGInfoMessage : public CDialogWindow {
public:
    static constexpr UINT kId = 637;

    explicit CDLGInfoMessage(QWidget* parent = nullptr);
    // Repaints at once.
    void SetText(const CString& text);
    const CString& GetText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CString m_text = L"dynamic text";
};
