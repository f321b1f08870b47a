// The display settings of an image window's model: each checks its value, keeps the settings
// consistent through the display state's rules and refreshes the window.

#include "automation/windows/ModelImageViewer.h"

namespace {

bool IsOneOf(int32_t value, std::initializer_list<int32_t> allowed) {
    for (int32_t candidate : allowed)
        if (candidate == value)
            return true;
    return false;
}

} // namespace

void CModelImageViewer::SetLayoutMode(int32_t mode) {
    if (m_state.GetCalculationMethod() != eCalcRawData)
        SetCalculationMethod(eCalcRawData, true);
    if (m_state.GetRenderingMethod() != eRender2D) {
        m_state.SetRenderingMethod(eRender2D);
        UpdateGUI();
    }
    m_state.SetLayoutMode(mode);
    UpdateGUI();
}

void CModelImageViewer::SetTilingMode(int32_t mode) {
    m_state.SetTilingMode(mode);
    UpdateGUI();
}

void CModelImageViewer::SetRenderingMethod(int32_t method, bool refresh) {
    if (!IsOneOf(method, {eRender2D, eRender25D, eRender3D}))
        Fail(L"RenderingMethod not supported!", 2);
    m_state.SetRenderingMethod(method);
    if (refresh)
        UpdateGUI();
}

void CModelImageViewer::SetCalculationMethod(int32_t method, bool refresh) {
    if (!IsOneOf(method,
                 {eCalcRawData, eCalcProjection, eCalcDepthMap, eCalcOrthoSection, eCalcFreeProjection}))
        Fail(L"CalculationMethod not supported!", 3);
    if (method == eCalcFreeProjection) {
        m_state.SetRenderingMethod(eRender3D);
    } else if (method == eCalcOrthoSection) {
        m_state.SetRenderingMethod(eRender2D);
    } else {
        m_state.SetCalculationMethod(method);
        if (m_state.GetRenderingMethod() & eRender3D) {
            m_state.SetRenderingMethod(eRender2D);
            UpdateGUI();
        }
    }
    m_state.SetCalculationMethod(method);
    if (refresh)
        UpdateGUI();
}

void CModelImageViewer::Set25DMethod(int32_t method) {
    if (method < 0 || method > 2)
        Fail(L"25DMethod not supported!", 4);
    m_state.Set25DMethod(method);
    UpdateGUI();
}

void CModelImageViewer::SetCytoFreqRange(int32_t lower, int32_t upper) {
    int32_t dataLower = 0;
    int32_t dataUpper = 0;
    m_context.GetCytoFreqDataRange(dataLower, dataUpper);
    CMIVState::SCytoFreqRange range;
    range.automaticLower = lower <= dataLower;
    range.automaticUpper = upper >= dataUpper;
    range.lower = range.automaticLower ? dataLower : lower;
    range.upper = range.automaticUpper ? dataUpper : upper;
    m_state.SetCytoFreqRange(range);
    UpdateGUI();
}

void CModelImageViewer::GetCytoFreqRange(int32_t& lower, int32_t& upper) const {
    int32_t dataLower = 0;
    int32_t dataUpper = 0;
    m_context.GetCytoFreqDataRange(dataLower, dataUpper);
    const CMIVState::SCytoFreqRange& range = m_state.GetCytoFreqRange();
    lower = range.automaticLower ? dataLower : range.lower;
    upper = range.automaticUpper ? dataUpper : range.upper;
}

void CModelImageViewer::SelectPane(int32_t index, bool refresh) {
    m_state.SetCurrentPane(index);
    if (refresh)
        UpdateGUI();
}

void CModelImageViewer::SelectPreviousPane(bool refresh) {
    const int32_t previous = m_state.GetCurrentPane() - 1;
    SelectPane(previous < 0 ? GetPaneCount() - 1 : previous, refresh);
}

void CModelImageViewer::SelectNextPane(bool refresh) {
    const int32_t next = m_state.GetCurrentPane() + 1;
    SelectPane(m_context.IsValidPaneIndex(next) ? next : 0, refresh);
}
