#pragma once
// The small dialogs that ask for one text in one edit: the name of a parameter setting, of a template
// and of a bleach point, and the caption of a new or renamed button bar. The opener presets the text,
// runs the dialog and reads the text after OK; Cancel leaves it as preset. A text longer than the
// dialog's limit is refused with the standard message and the dialog stays open.

#include "dialogs/DialogWindow.h"

#include <functional>

class CTextDialog : public CDialogWindow {
public:
    // A limit of 0 takes any length.
    CTextDialog(UINT templateId, UINT editId, int maxChars, QWidget* parent);

    void SetText(const CString& text) { m_text = text; }
    const CString& GetText() const { return m_text; }
    UINT GetEditId() const { return m_editId; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    // The text read from the edit, checked by the dialog before it ends with IDOK.
    virtual bool Accepts(const CString&) { return true; }

private:
    UINT m_editId;
    int m_maxChars;
    CString m_text;
};

class CDlgNameOfFS : public CTextDialog {
public:
    static constexpr UINT kId = 534, kItemName = 1169;
    static constexpr int kMaxChars = 30;

    explicit CDlgNameOfFS(QWidget* parent = nullptr);
    // Empty keeps "Name of Parameter Setting".
    void SetCaption(const CString& caption) { m_caption = caption; }
    void SetCentreWindow(QWidget* window) { m_centreWindow = window; }

protected:
    void OnInitDialog() override;

private:
    CString m_caption;
    QWidget* m_centreWindow = nullptr;
};

class CDlgTemplateName : public CTextDialog {
public:
    static constexpr UINT kId = 432, kItemName = 1127, kItemLabel = 1086;
    static constexpr int kMaxChars = 30;

    explicit CDlgTemplateName(QWidget* parent = nullptr);
    void SetCaption(const CString& caption) { m_caption = caption; }

protected:
    void OnInitDialog() override;

private:
    CString m_caption = L"Dialog";
};

class CDlgEditBleachPoint : public CTextDialog {
public:
    static constexpr UINT kId = 898, kItemName = 1169;
    explicit CDlgEditBleachPoint(QWidget* parent = nullptr);
};

class CDlgChangeButtonBarCaption : public CTextDialog {
public:
    static constexpr UINT kId = 384, kItemCaption = 1009;
    static constexpr int kMaxChars = 64;
    explicit CDlgChangeButtonBarCaption(QWidget* parent = nullptr);
};

// The caption of a new bar, refused when a bar of the workspace has it already (letter case aside).
class CDlgButtonBarCaption : public CTextDialog {
public:
    static constexpr UINT kId = 266, kItemCaption = 1009;
    static constexpr int kMaxChars = 64;
    // Whether a bar of the workspace has the caption, compared without regard to case.
    using CaptionTaken = std::function<bool(const CString& caption)>;

    explicit CDlgButtonBarCaption(CaptionTaken taken, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    bool Accepts(const CString& caption) override;

private:
    CaptionTaken m_taken;
};
