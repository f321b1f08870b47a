/*
 * Lets the user put together a ratio of two differences, laid out as factor * (numerator 1 -
 * numerator 2) / (denominator 1 - denominator 2), and hands out its parts; the ratio itself is not
 * computed here. Connect ties the dialog to a quantification, DoModal fills the lists from it, and
 * accept stores the texts in the dialog's subject. The getters then turn each text into an element
 * id or a constant, using the table that the last DoModal built, so they are meant to be called
 * after it.
 */
#include "Applications/quantification/gui/App_Dialog_RatioFormula.h"

#include "Applications/core/QuantificationManager.h"
#include "Applications/framework/App_FormTemplates.h"
#include "foundation/gui/DialogRun.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

using SQuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;

// %g gives at most six significant digits and drops trailing zeros: 1.0 becomes "1" and 1234567
// becomes "1.23457e+06".
std::wstring NumberText(double value) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%g", value);
    return text;
}

} // namespace

// The terms must be set before BuildItems, which takes the item ids from them. Their order is
// fixed: 0 and 1 are the numerators, 2 and 3 the denominators, and the places, captions and
// getters count on it.
CApp_Dialog_RatioFormula::CApp_Dialog_RatioFormula() : CApp_Dialog(kTemplateId) {
    setWindowTitle(QStringLiteral("Calculation"));
    CLSubject& own = GetOwnSubject();
    m_quantificationId = own.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
    m_terms[0] = {kNumerator1Id, own.AddParamTyped(L"Numerator1", CString())};
    m_terms[1] = {kNumerator2Id, own.AddParamTyped(L"Numerator2", CString())};
    m_terms[2] = {kDenominator1Id, own.AddParamTyped(L"Denominator1", CString())};
    m_terms[3] = {kDenominator2Id, own.AddParamTyped(L"Denominator2", CString())};
    m_factorId = own.AddParamTyped(L"GlobalFactor", 1.0);
    BuildItems();
}

void CApp_Dialog_RatioFormula::BuildItems() {
    using AppFormTemplates::Add;
    const RECT size = AppFormTemplates::FromDialogUnits(0, 0, 347, 100);
    setFixedSize(size.right, size.bottom);
    auto* ok = Add<QPushButton>(*this, IDOK, 290, 7, 50, 14, L"OK");
    auto* cancel = Add<QPushButton>(*this, IDCANCEL, 290, 24, 50, 14, L"Cancel");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    // Closes without passing through accept(), so the subject keeps the earlier texts and factor.
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    Add<QLabel>(*this, 0, 17, 51, 37, 8)->setText(QStringLiteral("Factor"));
    Add<QLineEdit>(*this, kFactorId, 17, 61, 37, 14);
    Add<QLabel>(*this, 0, 61, 64, 8, 8)->setText(QStringLiteral("*"));
    // In dialog units: the upper row ends at 53 + 14 = 67, above the bar at 69, and the lower row
    // starts at 73. The lists end at 86 + 95 = 181 and go on at 214, which leaves room for the
    // minus signs at 194.
    const POINT places[4] = {{86, 53}, {214, 53}, {86, 73}, {214, 73}};
    for (int i = 0; i < 4; ++i) {
        auto* list = Add<QComboBox>(*this, m_terms[i].itemId, places[i].x, places[i].y, 95, 14);
        // Editable, so that any constant can be typed; NoInsert keeps typed text out of the list.
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        // The numerators are named above the formula, the denominators below it.
        const LONG labelTop = i < 2 ? places[i].y - 10 : places[i].y + 16;
        Add<QLabel>(*this, 0, places[i].x, labelTop, 95, 8)->setText(QString::fromWCharArray(kTermNames[i]));
    }
    Add<QLabel>(*this, 0, 194, 56, 8, 8)->setText(QStringLiteral("-"));
    Add<QLabel>(*this, 0, 194, 75, 8, 8)->setText(QStringLiteral("-"));
    auto* bar = Add<QFrame>(*this, 2120, 77, 69, 245, 1);
    bar->setFrameShape(QFrame::HLine);
}

void CApp_Dialog_RatioFormula::Connect(uint32_t parentQuantificationId) {
    ConnectSubjectID(parentQuantificationId, m_quantificationId);
}

// Rebuilds the choices at each opening. Without a manager or a quantification, only "0" and "1"
// are offered.
void CApp_Dialog_RatioFormula::FillEntries() {
    m_termElements.clear();
    m_entries.clear();
    SQuantificationDescription description;
    GetOwnSubject().GetValue(m_quantificationId, description);
    CApp_QuantificationManager* manager = GetQuantificationManager();
    if (CApp_Quantification* quantification =
            manager && description.id != 0 ? manager->GetObject(description.id) : nullptr) {
        for (int channel = 0; channel < quantification->GetChannelCount(); ++channel)
            for (int roi = 0; roi < quantification->GetROICount(); ++roi) {
                CString text;
                // Channels count from 0 in the code and from 1 in the text: channel 0 with a
                // region named A gives "I(Channel_1,A)". The text is the key, so of two regions
                // with the same name the later one wins.
                text.Format(L"I(Channel_%d,%s)", channel + 1,
                            quantification->GetROIName(uint32_t(roi)).GetString());
                m_termElements[text] = quantification->FindElementInfo(channel, roi);
            }
        int number = 0;
        for (const uint32_t tool : quantification->GetMathToolIds()) {
            CString text;
            // The number is the place in the tool list, not the tool's id.
            text.Format(L"Calculation %d", ++number);
            m_termElements[text] = tool;
        }
    }
    for (const auto& [text, element] : m_termElements)
        m_entries.push_back(text);
    // These two go into the list but not into m_termElements, so ParseTerm reads them as
    // constants.
    m_entries.push_back(L"0");
    m_entries.push_back(L"1");
    std::sort(m_entries.begin(), m_entries.end());
}

void CApp_Dialog_RatioFormula::ShowValues() {
    CLSubject& own = GetOwnSubject();
    for (const STerm& term : m_terms) {
        auto* list = static_cast<QComboBox*>(GetDlgItem(*this, term.itemId));
        list->clear();
        for (const CString& entry : m_entries)
            list->addItem(QString::fromStdWString(entry.GetString()));
        // Set after the items, because a combo box that was empty selects the first item added and
        // would show that instead.
        CString text;
        own.GetValue(term.paramId, text);
        SetDialogItemValue(*this, term.itemId, text.GetString());
    }
    SetDialogItemValue(*this, kFactorId, NumberText(GetGlobalFactor()));
}

// Each step needs the one before: the connected quantification is fetched, the choices are made
// from it, and the stored texts are shown. The items are read last, so RunDialog gets them as
// first shown.
int CApp_Dialog_RatioFormula::DoModal() {
    SynchronizeConnectors({});
    FillEntries();
    ShowValues();
    return RunDialog(*this, kTemplateId, ReadDialogItems(*this));
}

void CApp_Dialog_RatioFormula::accept() {
    CLSubject& own = GetOwnSubject();
    for (const STerm& term : m_terms)
        own.SetValue(term.paramId, CString(GetDialogItemValue(*this, term.itemId).value_or(L"").c_str()));
    double factor = 0;
    // The factor changes only if the text starts with a number: "2x" stores 2, while "abc" keeps
    // the old factor.
    if (std::swscanf(GetDialogItemValue(*this, kFactorId).value_or(L"").c_str(), L"%lf", &factor) == 1)
        own.SetValue(m_factorId, factor);
    CApp_Dialog::accept();
}

// Yields either an element id with constant 0, or element 0 with a constant. "I(Channel_1,A)"
// gives its element, "2.5" gives 0 and 2.5, and an empty text gives false.
bool CApp_Dialog_RatioFormula::ParseTerm(const STerm& term, uint32_t& element, double& constant) const {
    element = 0;
    constant = 0;
    CString text;
    const_cast<CApp_Dialog_RatioFormula*>(this)->GetOwnSubject().GetValue(term.paramId, text);
    if (const auto found = m_termElements.find(text); found != m_termElements.end()) {
        element = found->second;
        // A listed text without a valid element fails here and is not tried as a number.
        return element > 0;
    }
    return std::swscanf(text.GetString(), L"%lf", &constant) == 1;
}

bool CApp_Dialog_RatioFormula::GetNumerator1(uint32_t& element, double& constant) const {
    return ParseTerm(m_terms[0], element, constant);
}
bool CApp_Dialog_RatioFormula::GetNumerator2(uint32_t& element, double& constant) const {
    return ParseTerm(m_terms[1], element, constant);
}
bool CApp_Dialog_RatioFormula::GetDenominator1(uint32_t& element, double& constant) const {
    return ParseTerm(m_terms[2], element, constant);
}
bool CApp_Dialog_RatioFormula::GetDenominator2(uint32_t& element, double& constant) const {
    return ParseTerm(m_terms[3], element, constant);
}

double CApp_Dialog_RatioFormula::GetGlobalFactor() const {
    double factor = 1.0;
    return const_cast<CApp_Dialog_RatioFormula*>(this)->GetOwnSubject().GetValue(m_factorId, factor) ? factor
                                                                                                     : 1.0;
}
