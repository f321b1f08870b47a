#pragma once
// Small forms that applications stack in their windows, each showing one or two parameters of the
// application's subject: a trigger button, a check box, combo boxes, a frame that holds another window
// and a numeric edit with slider and unit. They observe the application's subject directly, without a
// subject of their own: the application sets their init record, registers them with its change
// manager and creates their windows. Each takes its caption and help from the context help by a key.

#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"
#include "controls/exchange/ExchangeWindows.h"
#include "foundation/LObserver.h"
#include "numerics/core/ScaleCurve.h"
#include "platform/classlib/CString.h"

#include <memory>
#include <optional>

class CApp_HelpTipMap;

// What the widgets share: the form built from its template, the element group of its controls, the
// automatic controls on the observed subject, and the help of its items.
class CApp_FormViewWidget : public CLFormViewEx, public CLObserver {
public:
    using SExchangeResult = CLExchangeDialogCtrl::SExchangeResult;

    // A change of an observed parameter refreshes the control states of a created window.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    virtual void UpdateControls() = 0;
    virtual void UpdateControlStates() {}
    virtual void OnControlChanged(bool /*changed*/, int32_t /*id*/, CLExchangeDialogCtrl* /*control*/) {}

    // The caption (and text) of a help key in the context help; empty when the key has none.
    static bool GetHelpTexts(const CString& key, CString& caption, CString& text);
    static CString GetHelpCaption(const CString& key);

    int GetElementGroup() const { return m_group; }
    // Between the first exchange and the window's destruction.
    CITDlgEx_AutoElement_List* GetAutoElementList() const { return m_autoElements.get(); }

protected:
    // Without a map no help is attached.
    CApp_FormViewWidget(UINT templateId, CApp_HelpTipMap* helpTipMap);

    void InitExchange() final { UpdateControls(); }
    void UpdateExchange() final { UpdateControlStates(); }
    void OnExchange(const SExchangeResult& result) final {
        OnControlChanged(true, result.code, result.source);
    }
    bool WindowMessage(CWindowMessageEvent& message) override;

    // The automatic-control list on the observed subject and a new element group.
    void CreateAutoElements();
    CLSubject* Subject() const;
    CString ParamName(uint32_t id) const;
    // The bool of the id; the fallback for id 0, a missing parameter or another type.
    bool ReadBool(uint32_t id, bool fallback) const;
    // The element group's active flag, applied to its items.
    void SetGroupActive(bool active);
    // Attaches the key's help to the item when the form has a map and the key has help.
    void AttachHelp(UINT itemId, const CString& key);
    void AttachHelpToWindow(QWidget* window, const CString& key);
    bool HasItem(UINT id) const;
    void SetItemText(UINT id, const CString& text);

private:
    CApp_HelpTipMap* m_helpTipMap;
    int m_group = -1;
    std::unique_ptr<CITDlgEx_AutoElement_List> m_autoElements;
};

// Writes a command value into an integer parameter when pressed.
class CApp_FormView_TriggerButton : public CApp_FormViewWidget {
public:
    CApp_FormView_TriggerButton(UINT templateId, CApp_HelpTipMap* helpTipMap);
    CApp_FormView_TriggerButton(bool compact, CApp_HelpTipMap* helpTipMap);

    // Enable id 0: always enabled.
    void SetParams(uint32_t triggerId, uint32_t enableId, int value);
    void SetHelpKey(const CString& key) { m_helpKey = key; }

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;
    // Writes the value when enabled; a parameter of another type than int is left alone.
    void FireTrigger();
    bool IsEnabled() const;

private:
    uint32_t m_triggerId = 0;
    uint32_t m_enableId = 0;
    int m_value = 0;
    CString m_helpKey;
};

class CApp_FormViewCheckBox : public CApp_FormViewWidget {
public:
    struct SInitInfo {
        uint32_t valueId = 0;
        uint32_t enableId = 0;
        CString groupText;
        CString checkBoxHelpKey;
        // A bool parameter that the button sets; 0 = none.
        uint32_t buttonId = 0;
        CString buttonHelpKey;
    };

    CApp_FormViewCheckBox(bool narrow, bool withButton, CApp_HelpTipMap* helpTipMap);
    // Without a button, half as wide as the forms' column, to stand beside another form of that width.
    static CApp_FormViewCheckBox* MakeHalfWidth(CApp_HelpTipMap* helpTipMap);

    void SetInitInfo(const SInitInfo& info);
    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    CApp_FormViewCheckBox(UINT templateId, CApp_HelpTipMap* helpTipMap);

    SInitInfo m_info;
};

class CApp_FormViewComboBox : public CApp_FormViewWidget {
public:
    struct SInitInfo {
        uint32_t valueId = 0;
        uint32_t enableId = 0;
        CString labelHelpKey;
    };

    CApp_FormViewComboBox(bool narrow, CApp_HelpTipMap* helpTipMap);

    void SetInitInfo(const SInitInfo& info);
    void UpdateControls() override;
    void UpdateControlStates() override;
    // Binds combo box 2004 to the value parameter.
    virtual void FillList(const CString& valueName) = 0;

protected:
    const SInitInfo& Info() const { return m_info; }

private:
    SInitInfo m_info;
};

// The dimensions of the image whose name another parameter holds.
class CApp_FormViewComboBox_DegreeOfFreedom : public CApp_FormViewComboBox {
public:
    struct SInitInfo : CApp_FormViewComboBox::SInitInfo {
        uint32_t imageNameId = 0;
    };

    using CApp_FormViewComboBox::CApp_FormViewComboBox;
    void SetInitInfo(const SInitInfo& info);
    void FillList(const CString& valueName) override;

private:
    uint32_t m_imageNameId = 0;
};

// Fixed entries.
class CApp_FormViewComboBox_Predefined : public CApp_FormViewComboBox {
public:
    struct SInitInfo : CApp_FormViewComboBox::SInitInfo {
        CStringQue entries;
    };

    using CApp_FormViewComboBox::CApp_FormViewComboBox;
    void SetInitInfo(const SInitInfo& info);
    void FillList(const CString& valueName) override;

private:
    CStringQue m_entries;
};

// A titled frame that holds another window in its place.
class CApp_FormViewPosition : public CApp_FormViewWidget {
public:
    struct SInitInfo {
        uint32_t enableId = 0;
        // Empty: the help caption of the key.
        CString labelText;
        CString helpKey;
    };

    CApp_FormViewPosition(bool large, bool narrow, CApp_HelpTipMap* helpTipMap);
    CApp_FormViewPosition(UINT templateId, CApp_HelpTipMap* helpTipMap);

    void SetInitInfo(const SInitInfo& info);
    void UpdateControls() override;
    void UpdateControlStates() override;
    // Places the window where the template's frame marks, above its siblings.
    void AttachChild(QWidget* window);
    RECT GetChildRect() const { return m_childRect; }

private:
    SInitInfo m_info;
    RECT m_childRect{};
};

// A numeric edit with up-down control, unit text and optional slider.
class CApp_FormViewSliderEdit : public CApp_FormViewWidget {
public:
    struct SInitInfo {
        // Set by the creating application: no defaults.
        double editMin, editMax, sliderMin, sliderMax;
        int integerValues;
        int decimals;
        bool byteFlag;
        int spare1, spare2;
        double step;
        uint32_t valueId = 0;
        // Parameters giving the bounds; 0 = fixed.
        uint32_t upperLimitId = 0;
        uint32_t lowerLimitId = 0;
        uint32_t unitTextId = 0;
        // False: the slider's bounds follow the edit's limit parameters.
        bool independentSliderLimits = true;
        // A typed value beyond the fixed bounds is brought back inside, as beyond limit parameters.
        bool clipToBounds = false;
        uint32_t enableId = 0;
        uint32_t secondEnableId = 0;
        CString unitText;
        CString helpKey;
    };

    CApp_FormViewSliderEdit(bool withSlider, bool narrow, CApp_HelpTipMap* helpTipMap);
    // The slider is left out when the template has no slider item.
    CApp_FormViewSliderEdit(UINT templateId, bool withSlider, CApp_HelpTipMap* helpTipMap);

    void SetInitInfo(const SInitInfo& info);
    // The slider maps through the curve.
    void SetInitInfo(const SInitInfo& info, const CScaleCurve& curve);
    void SetUnit(const CString& text);
    bool HasSlider() const { return m_withSlider; }

    void UpdateControls() override;
    void UpdateControlStates() override;

private:
    bool m_withSlider;
    SInitInfo m_info{};
    std::optional<CScaleCurve> m_curve;
};
