#pragma once
// The point-unmixing form: Add a sample point, Clear them all, Edit Matrix in the crosstalk
// application, with the number of points defined and allowed.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"

namespace PointUnmixingFormTemplates {

constexpr UINT kForm = 1181;
constexpr UINT kGroup = 2102, kAdd = 2096, kClear = 1121, kEditMatrix = 2097, kDefinedLabel = 2098,
               kDefined = 2099, kMaximumLabel = 2100, kMaximum = 2101;

} // namespace PointUnmixingFormTemplates

// Observes, in this order: number of points, their maximum, enabled flag, pending command.
class CApp_FormView_ImageTool_PointUnmixing : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_PointUnmixing(CApp_HelpTipMap* helpTipMap);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) override;

private:
    uint32_t m_numberId, m_maximumId, m_commandId;
    int m_addGroup = -1, m_editGroup = -1;
};
