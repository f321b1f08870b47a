#pragma once
// The base of the program's plain dialogs: a window whose items are built in code and named by their
// ids, run through the dialog hook by its template id. Its initialisation runs each time it opens, OK
// and Cancel (the buttons 1 and 2, Enter and Escape) reach OnOK and OnCancel, and an error thrown by a
// handler is shown while the dialog stays as it was. The data-exchange checks refuse a value with the
// standard message and keep the dialog open.

#include "platform/DialogHook.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QDialog>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CDialogWindow : public QDialog {
public:
    CDialogWindow(UINT templateId, QWidget* parent);

    UINT GetTemplateId() const { return m_templateId; }
    // Runs the dialog and answers its end code (IDOK, IDCANCEL or what it ends with).
    int DoModal();

    void accept() override;
    void reject() override;
    void done(int result) override;

    // Runs a handler of the dialog; a CLErrorPtr it throws is shown with its own box.
    static void Guarded(const std::function<void()>& handler);

protected:
    virtual void OnInitDialog() {}
    virtual void OnOK() { done(IDOK); }
    virtual void OnCancel() { done(IDCANCEL); }
    void showEvent(QShowEvent* event) override;

    // Items, laid out in the dialog's grid; each is a direct child of the dialog with its id.
    QGridLayout& Grid() { return *m_grid; }
    QLineEdit* AddEdit(UINT id, int row, int column, int columnSpan = 1);
    QLabel* AddLabel(UINT id, const QString& text, int row, int column, int columnSpan = 1);
    // Button 1 presses OK and button 2 Cancel; the others do what the caller connects.
    QPushButton* AddButton(UINT id, const QString& text, int row, int column);
    QWidget* Item(UINT id) const;

    // The text of the edit when it has at most maxChars characters; else the standard message, the
    // focus in the edit and false.
    bool ExchangeText(UINT id, int maxChars, CString& value);
    // The number in the edit when it lies within the range; else the standard message and false.
    bool ExchangeDouble(UINT id, double minimum, double maximum, double& value);
    bool ExchangeInteger(UINT id, long minimum, long maximum, long& value);
    void SetItemText(UINT id, const QString& text);
    // Moves the dialog so that its centre lies on the window's centre (the parent's without one).
    void CentreOn(const QWidget* window);
    // Makes a shown dialog as high as its items need at its width, after items were shown or hidden or
    // their texts changed: a wrapped note would else be cut at the lower edge. It never shrinks.
    void GrowToItsItems();

private:
    UINT m_templateId;
    QGridLayout* m_grid;
    bool m_open = false;
};

// The data-exchange checks of any window whose items are its direct children: the item's value when it
// passes, else the standard message, the focus in the item and false.
bool ExchangeTextItem(QWidget& window, UINT id, int maxChars, CString& value);
bool ExchangeDoubleItem(QWidget& window, UINT id, double minimum, double maximum, double& value);
bool ExchangeIntegerItem(QWidget& window, UINT id, long minimum, long maximum, long& value);
// Shows the refusal, puts the focus into the item and answers false.
bool RefuseItem(QWidget& window, UINT id, const std::wstring& message);
