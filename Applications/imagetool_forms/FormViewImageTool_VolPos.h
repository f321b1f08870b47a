#pragma once
// The choice of one point of a volume for the tools that work from a seed: a position along x, y and z
// (in the order the source image stores them), a channel and a position along the first further
// dimension. The form shows the choice; the validator keeps it inside the source image and moves it to
// the image's centre whenever the source changes.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "foundation/LSubjectValidator.h"

#include <array>

class CExchangeComboBoxOneDimSelection;
class CITDlgEx_Auto_ControledEdit;

class CFormViewImageTool_VolPos : public CApp_FormView_ImageTool {
public:
    explicit CFormViewImageTool_VolPos(CApp_HelpTipMap* helpTipMap);

    // Pairs with "MY_SOURCE", the position parameters in their group's order and "IsEnabled".
    void ObserveParameters(uint32_t sourceId, const std::vector<uint32_t>& positionIds, uint32_t enabledId);

    void UpdateControls() override;
    void UpdateControlStates() override;

private:
    int m_mainGroup = -1;
    std::array<int, 3> m_axisGroups{-1, -1, -1};
    std::array<CITDlgEx_Auto_ControledEdit*, 3> m_edits{};
    CExchangeComboBoxOneDimSelection* m_furtherList = nullptr;
};

class CITVolumeValidator : public CLSubjectValidator {
public:
    // The source-image parameter of the owner's subject; the position parameters are found by name.
    void SetSourceImageID(uint32_t id);

protected:
    void Check() override;

private:
    uint32_t m_sourceId = 0;
    CString m_lastSource;
};
