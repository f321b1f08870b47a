#pragma once
// The choice of the template for a new image viewer among the template files of the program and of
// the current user; the current template is marked until the operator moves away from it.

#include "dialogs/DialogWindow.h"

class QListWidget;
class QListWidgetItem;

class CDlgNewTemplateViewer : public CDialogWindow {
public:
    static constexpr UINT kId = 523, kItemList = 1165;
    // The images of the list: the user's templates, the program's.
    static constexpr int kUserImage = 0, kProgramImage = 1;

    explicit CDlgNewTemplateViewer(QWidget* parent = nullptr);

    // After OK: the chosen name, empty when there was none. The list's current entry holds it as well.
    const CString& GetTemplateName() const { return m_templateName; }
    QListWidget& GetList() const { return *m_list; }
    // The item of the current template while it is marked, else null.
    QListWidgetItem* GetMarkedItem() const;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddTemplates(const CString& folder, int image, const CString& current);
    void Unmark();
    QListWidgetItem* CurrentTemplateItem() const;

    QListWidget* m_list;
    int m_currentPosition = -1;
    bool m_marked = false;
    CString m_templateName;
};
