#pragma once
// The modal "Scaling" dialog of a graph: the automatic flag and the fixed limits of one axis, shown in
// a unit the operator picks. It follows the graph's "ScaleParam" and scale information and writes every
// change of its own state back into "ScaleParam" at once: a ticked box, a picked unit and a limit whose
// edit the operator leaves.

#include "Applications/framework/App_Dialog.h"
#include "Applications/quantification/gui/App_SpectrumGen_MinMax_Validator.h"

#include <vector>

class CApp_Dialog_ScaleGraph : public CApp_Dialog {
public:
    static constexpr UINT kTemplateId = 1176;
    static constexpr UINT kAutoId = 2080;
    static constexpr UINT kMinimumId = 2078;
    static constexpr UINT kMaximumId = 1995;
    static constexpr UINT kUnitListId = 2286;

    CApp_Dialog_ScaleGraph();
    ~CApp_Dialog_ScaleGraph() override;

    // The owner's ids; an id of 0 is skipped.
    void Bind(uint32_t showOptionId, uint32_t scaleId, uint32_t enabledId, uint32_t graphInfoId);
    int DoModal();
    // Takes what the items hold, then closes with OK.
    void accept() override;

    // The entries of the unit list: the unit with its milli to pico prefixes, or the exponents when
    // there is no unit text.
    static std::vector<CString> UnitEntries(const CString& unitText);
    // Which controls the operator may change now.
    bool AreLimitsEnabled();
    bool IsUnitListEnabled();

    void UpdateControlStates() override;

protected:
    void SynchronizeConnectors(const std::vector<uint32_t>& changedParentIds) override;
    void OnOwnSubjectChanged() override;

private:
    template <typename T> T Own(uint32_t id);
    template <typename T> void Write(uint32_t id, const T& value);
    void BuildItems();
    // The own values in the items, the limits in the unit shown.
    void ShowValues();
    double ShownFactor();
    void TakeAuto();
    void TakeUnit();
    void TakeLimits();

    uint32_t m_ownerScaleId = 0;
    uint32_t m_ownerInfoId = 0;
    CString m_unitText = L"m";
    CApp_SpectrumGen_MinMax_Validator m_validator;
    uint32_t m_autoId, m_zoomId, m_unitIndexId, m_minimumId, m_maximumId, m_factorId, m_enabledId, m_axisId,
        m_showOptionId;
};
