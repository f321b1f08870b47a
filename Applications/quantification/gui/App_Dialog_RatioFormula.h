#pragma once
// The "Calculation" dialog of the graph view: the four terms of a ratio curve, factor · (N1 − N2) /
// (D1 − D2), each the result of an element of the quantification (a channel in a ROI, or an earlier
// calculation) or a plain number.

#include "Applications/framework/App_Dialog.h"

#include <map>
#include <vector>

class CApp_Dialog_RatioFormula : public CApp_Dialog {
public:
    static constexpr UINT kTemplateId = 1267;
    static constexpr UINT kFactorId = 2441;
    static constexpr UINT kNumerator1Id = 1383;
    static constexpr UINT kNumerator2Id = 1384;
    static constexpr UINT kDenominator1Id = 1385;
    static constexpr UINT kDenominator2Id = 1386;
    // The terms' names as their labels show them, in the order numerator 1, numerator 2, denominator 1,
    // denominator 2.
    static constexpr const wchar_t* kTermNames[4] = {L"Numerator 1", L"Numerator 2", L"Denominator 1",
                                                     L"Denominator 2"};

    CApp_Dialog_RatioFormula();

    // The caller's quantification description feeds the dialog's.
    void Connect(uint32_t parentQuantificationId);
    // Offers the entries and the values, and takes the answered ones when the dialog ends with OK.
    int DoModal();
    // Takes the terms and the factor the operator typed or chose, then closes with OK.
    void accept() override;

    // The entries the term lists offer, sorted.
    const std::vector<CString>& GetEntries() const { return m_entries; }
    bool GetNumerator1(uint32_t& element, double& constant) const;
    bool GetNumerator2(uint32_t& element, double& constant) const;
    bool GetDenominator1(uint32_t& element, double& constant) const;
    bool GetDenominator2(uint32_t& element, double& constant) const;
    // 1.0 when it cannot be read.
    double GetGlobalFactor() const;

private:
    struct STerm {
        UINT itemId;
        uint32_t paramId;
    };
    void BuildItems();
    void FillEntries();
    // The entries in the term lists and the values in the items.
    void ShowValues();
    // An entry of an element gives its id (success when not 0); other text is read as a number.
    bool ParseTerm(const STerm& term, uint32_t& element, double& constant) const;

    uint32_t m_quantificationId;
    uint32_t m_factorId;
    STerm m_terms[4];
    std::map<CString, uint32_t> m_termElements;
    std::vector<CString> m_entries;
};
