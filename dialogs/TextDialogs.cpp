/*
 * Asks for one line of text in several small dialogs that share CTextDialog. The base shows m_text
 * when it opens and replaces it on OK, once the text has passed ExchangeText and Accepts. The
 * derived dialogs add titles, labels and placement, and do this before they call the base
 * OnInitDialog; the button bar caption dialog also refuses names already taken.
 */
#include "dialogs/TextDialogs.h"

#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/MessageBox.h"

#include <QGridLayout>
#include <QLineEdit>

namespace {

// Warning icon and colour, one OK button.
constexpr UINT kHighlightedWarning = 0x800;

} // namespace

CTextDialog::CTextDialog(UINT templateId, UINT editId, int maxChars, QWidget* parent)
    : CDialogWindow(templateId, parent), m_editId(editId), m_maxChars(maxChars) {
    // Column 0 is left for a label.
    AddEdit(editId, 0, 1, 2);
    AddButton(IDOK, QStringLiteral("OK"), 1, 1);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 1, 2);
}

void CTextDialog::OnInitDialog() {
    SetItemText(m_editId, QString::fromStdWString(m_text.Str()));
}

void CTextDialog::OnOK() {
    CString text;
    // Accepts sees only text that ExchangeText has let through. If either refuses, m_text keeps
    // its old value and the dialog stays open.
    if (!ExchangeText(m_editId, m_maxChars, text) || !Accepts(text))
        return;
    m_text = text;
    done(IDOK);
}

CDlgNameOfFS::CDlgNameOfFS(QWidget* parent) : CTextDialog(kId, kItemName, kMaxChars, parent) {
    setWindowTitle(QStringLiteral("Name of Parameter Setting"));
}

void CDlgNameOfFS::OnInitDialog() {
    // An empty caption keeps the title set in the constructor.
    if (!m_caption.IsEmpty())
        setWindowTitle(QString::fromStdWString(m_caption.Str()));
    CentreOn(m_centreWindow);
    CTextDialog::OnInitDialog();
}

CDlgTemplateName::CDlgTemplateName(QWidget* parent) : CTextDialog(kId, kItemName, kMaxChars, parent) {
    // Fills the column that CTextDialog leaves free; the wording follows in OnInitDialog.
    AddLabel(kItemLabel, QString(), 0, 0);
}

void CDlgTemplateName::OnInitDialog() {
    SetItemText(kItemLabel, QStringLiteral("Name:"));
    setWindowTitle(QString::fromStdWString(m_caption.Str()));
    CTextDialog::OnInitDialog();
}

CDlgEditBleachPoint::CDlgEditBleachPoint(QWidget* parent) : CTextDialog(kId, kItemName, 0, parent) {
    setWindowTitle(QStringLiteral("Rename Bleach Point"));
}

CDlgChangeButtonBarCaption::CDlgChangeButtonBarCaption(QWidget* parent)
    : CTextDialog(kId, kItemCaption, kMaxChars, parent) {
    setWindowTitle(QStringLiteral("Change Buttonbarcaption"));
}

CDlgButtonBarCaption::CDlgButtonBarCaption(CaptionTaken taken, QWidget* parent)
    : CTextDialog(kId, kItemCaption, kMaxChars, parent), m_taken(std::move(taken)) {
    setWindowTitle(QStringLiteral("Buttonbarcaption"));
}

void CDlgButtonBarCaption::OnInitDialog() {
    CDualMonitorPositioning().PlaceWindow(this);
    CTextDialog::OnInitDialog();
}

// Without a checking function every caption is accepted. A taken one brings the warning and
// returns false, so that OnOK leaves the dialog open for another try.
bool CDlgButtonBarCaption::Accepts(const CString& caption) {
    if (!m_taken || !m_taken(caption))
        return true;
    ShowMessageBox(L"Cannot use this name.\nA toolbar with the name you specified already exists.", nullptr,
                   kHighlightedWarning);
    return false;
}
