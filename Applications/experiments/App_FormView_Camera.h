#pragma once
// The camera application's setting forms: the exposure form (an edit with spin and slider, linear or
// on a scale curve, its unit and one check box) and the mirror form (two check boxes in a group).
// Their controls are bound to the application's parameters by name.

#include "Applications/framework/App_FormWidgets.h"

class CApp_FormView_CameraExposure : public CApp_FormViewWidget {
public:
    static constexpr UINT kTemplateId = 1182;
    static constexpr UINT kGroup = 1991, kUnit = 1992, kEdit = 1993, kSpin = 1994, kSlider = 1995,
                          kCheck = 2005;

    struct SInitInfo {
        double shownMin = 0, shownMax = 1;
        double paramMin = 0, paramMax = 1;
        bool integerValues = false;
        int decimals = 2;
        double step = 0.01;
        uint32_t valueId = 0;
        uint32_t lowerLimitId = 0, upperLimitId = 0;
        uint32_t unitId = 0;
        bool limitsForEditOnly = true;
        uint32_t groupId = 0;
        uint32_t valueEnableId = 0;
        uint32_t checkBoxId = 0;
        CString unitText;
        CString valueHelpKey;
        CString checkBoxHelpKey;
    };

    explicit CApp_FormView_CameraExposure(CApp_HelpTipMap* helpTipMap);

    void SetInitInfo(const SInitInfo& info);
    void SetInitInfo(const SInitInfo& info, const CScaleCurve& curve);
    void SetUnitText(const CString& text);
    bool HasCurve() const { return m_curve.has_value(); }

    void UpdateControls() override;
    void UpdateControlStates() override;

    // The key's caption in the context help, the key itself where the help has none.
    static CString CaptionOf(const CString& key);

private:
    SInitInfo m_info;
    std::optional<CScaleCurve> m_curve;
    int m_valueGroup = -1;
};

class CApp_FormView_CameraMirror : public CApp_FormViewWidget {
public:
    static constexpr UINT kTemplateId = 1183;
    static constexpr UINT kGroup = 1991, kFirst = 2104, kSecond = 2105;

    struct SInitInfo {
        uint32_t firstId = 0;
        uint32_t secondId = 0;
        uint32_t enableId = 0;
        CString groupHelpKey;
        CString firstHelpKey;
        CString secondHelpKey;
    };

    explicit CApp_FormView_CameraMirror(CApp_HelpTipMap* helpTipMap);

    void SetInitInfo(const SInitInfo& info);
    void UpdateControls() override;
    void UpdateControlStates() override;

private:
    SInitInfo m_info;
};
