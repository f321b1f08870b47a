#pragma once
// The entries of an extended list: small child windows that carry a text and a value and tell their
// parent of a click. Derived items add their own children and painting.

#include "platform/wintypes.h"

#include <QWidget>
#include <string>

class CLExtListCtrlElement : public QWidget {
public:
    explicit CLExtListCtrlElement(QWidget* parent = nullptr) : QWidget(parent) {}

    // WM_NOTIFY to the parent with the element's control id; the parent's answer.
    LRESULT Notify(UINT code);
};

class CLExtListCtrlItem : public CLExtListCtrlElement {
public:
    static constexpr UINT kClickCode = 424242;

    CLExtListCtrlItem(std::wstring text, int32_t value, QWidget* parent = nullptr);

    std::wstring GetText() const { return m_text; }
    int32_t GetValue() const { return m_value; }
    void SetFirstFlag(bool flag) { m_firstFlag = flag; }
    bool GetFirstFlag() const { return m_firstFlag; }
    void SetSecondFlag(bool flag) { m_secondFlag = flag; }
    bool GetSecondFlag() const { return m_secondFlag; }
    // Returns the previous word.
    DWORD SetUserWord(DWORD word);
    DWORD GetUserWord() const { return m_userWord; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::wstring m_text;
    int32_t m_value;
    bool m_firstFlag = false;
    bool m_secondFlag = false;
    DWORD m_userWord = 0;
};
