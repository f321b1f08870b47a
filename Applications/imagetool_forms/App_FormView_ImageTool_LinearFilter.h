#pragma once
// The linear filter's forms: the kernel size with the cut-off wavelength it implies, and one check box
// per image dimension that switches filtering along it on or off.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "foundation/LSubjectValidator.h"

class CITDlgEx_Auto_ControledEdit;

class CApp_FormView_ImageTool_LinearFilter : public CApp_FormView_ImageTool {
public:
    // The own parameters are the operation's, in its order, then "EditAllowed".
    CApp_FormView_ImageTool_LinearFilter(CApp_HelpTipMap* helpTipMap, const CLSubject& operationParameters);

    // The application's ids of the operation's parameters in the operation's order, and its enabling
    // parameter (0: none), which drives "EditAllowed".
    void ObserveParameters(const std::vector<uint32_t>& parameterIds, uint32_t enabledId);

    // The cut-off wavelength in pixels of a binomial kernel of that size; 0 below size 1.
    static double CutOffWavelength(int32_t kernelSize);

    void UpdateControls() override;
    // The kernel size is editable only with an existing source image and "EditAllowed".
    void UpdateControlStates() override;

private:
    uint32_t m_editAllowedId;
};

class CApp_FormView_ImageTool_LinearFilter_Dimension : public CApp_FormView_ImageTool {
public:
    // One dimension of the source image and whether the filter runs along it.
    struct SFilterDimInfo {
        CString name;
        bool filter = true;
        friend bool operator==(const SFilterDimInfo&, const SFilterDimInfo&) = default;
    };

    explicit CApp_FormView_ImageTool_LinearFilter_Dimension(CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_ImageTool_LinearFilter_Dimension() override;

    // The container's element (an SFilterDimInfo) and its enabling parameter.
    void Connect(uint32_t key, uint32_t enabledId);
    uint32_t GetElementKey() const { return m_key; }
    void SetElementPosition(int position) { m_position = position; }
    int GetElementPosition() const { return m_position; }

    void UpdateControls() override;
    void UpdateControlStates() override;

private:
    // Keeps the check box and the record's flag in step: a toggle writes the record, a new record
    // moves the check box.
    class CValidator : public CLSubjectValidator {
    public:
        CValidator(uint32_t infoId, uint32_t checkedId) : m_infoId(infoId), m_checkedId(checkedId) {}

    protected:
        void Check() override;

    private:
        uint32_t m_infoId;
        uint32_t m_checkedId;
        uint32_t m_seenCheckedCount = 0;
    };

    void ShowCaption();

    uint32_t m_infoId;
    uint32_t m_checkedId;
    uint32_t m_enabledId;
    uint32_t m_key = 0;
    int m_position = -1;
    CValidator m_validator;
};
