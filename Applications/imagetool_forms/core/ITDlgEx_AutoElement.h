#pragma once
// Exchange controls that bind themselves to one named parameter of a form's own subject: each is an
// exchange control of a dialog item and an observer of its parameter at once. A change of the
// parameter shows in the control; a change the operator commits in the control is written into the
// parameter and runs the subject's update cycle. The list creates them on a form's dialog exchanger,
// which owns them; they subclass existing items and never create, move or size windows.

#include "Applications/imagetool_forms/core/ExchangeComboBoxLists.h"
#include "controls/exchange/ExchangeEditCtrl.h"
#include "controls/exchange/ExchangeListCtrls.h"
#include "foundation/LObserver.h"
#include "platform/classlib/CString.h"

#include <deque>
#include <vector>

class CLChangeManager;
class CLDialogExchanger;
class CLSubject;
class QComboBox;

using CStringQue = std::deque<CString>;

class CITDlgEx_AutoElement : public CLObserver {
public:
    struct SAutoElmInit {
        SAutoElmInit(CLSubject* subject, const CString& name) : subject(subject), name(name) {}
        CLSubject* subject;
        CString name;
    };
    struct SAutoElmInitWithExtraNameWnd : SAutoElmInit {
        SAutoElmInitWithExtraNameWnd(CLSubject* subject, const CString& name, UINT nameWndId)
            : SAutoElmInit(subject, name), nameWndId(nameWndId) {}
        UINT nameWndId;
    };

    CITDlgEx_AutoElement(const SAutoElmInit& init, UINT itemId);

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    // toControl: parameter to control, else control to parameter; false when either side is missing.
    virtual bool Exchange(bool toControl) = 0;
    // True when the name is the element's parameter name, with the element's dialog item id.
    virtual bool FindByName(const CString& name, UINT& itemId) const;

    uint32_t GetParamId() const { return m_paramId; }
    const CString& GetParamName() const { return m_paramName; }

protected:
    // The operator's committed change: into the parameter, then the update cycle.
    void CommitFromControl();
    CLSubject* Subject() const;
    // The id of a further parameter by name, observed too; 0 for an empty or unknown name.
    uint32_t ObserveFurther(const CString& name);

private:
    CLSubject* m_subject;
    CString m_paramName;
    uint32_t m_paramId;
    UINT m_itemId;
};

class CITDlgEx_Auto_CheckBox : public CLExchangeButton, public CITDlgEx_AutoElement {
public:
    struct SInitInfo : CLExchangeButton::SInitInfo, SAutoElmInit {
        SInitInfo(UINT id, const SAutoElmInit& init) : CLExchangeButton::SInitInfo(id), SAutoElmInit(init) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
    };
    explicit CITDlgEx_Auto_CheckBox(const SInitInfo& info);
    void OnChanged() override { CommitFromControl(); }
    bool Exchange(bool toControl) override;
};

// The group's first button; the parameter holds the checked position plus the offset.
class CITDlgEx_Auto_RadioButton_Group : public CLExchangeButton, public CITDlgEx_AutoElement {
public:
    struct SInitInfo : CLExchangeButton::SInitInfo, SAutoElmInit {
        SInitInfo(UINT id, const SAutoElmInit& init, std::vector<UINT> ids, int offset)
            : CLExchangeButton::SInitInfo(id), SAutoElmInit(init), ids(std::move(ids)), offset(offset) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        std::vector<UINT> ids;
        int offset;
    };
    explicit CITDlgEx_Auto_RadioButton_Group(const SInitInfo& info);
    void OnChanged() override { CommitFromControl(); }
    bool Exchange(bool toControl) override;
    void OnMemberClicked() { CommitFromControl(); }

private:
    std::vector<UINT> m_ids;
    int m_offset;
};

// A further button of a group: a click is the group's change.
class CITDlgEx_Auto_RadioButton : public CLExchangeButton {
public:
    struct SInitInfo : CLExchangeButton::SInitInfo {
        SInitInfo(UINT id, CITDlgEx_Auto_RadioButton_Group* group)
            : CLExchangeButton::SInitInfo(id), group(group) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        CITDlgEx_Auto_RadioButton_Group* group;
    };
    explicit CITDlgEx_Auto_RadioButton(const SInitInfo& info) : CLExchangeButton(info), m_group(info.group) {}
    void OnChanged() override;

private:
    CITDlgEx_Auto_RadioButton_Group* m_group;
};

// A list of texts; a text parameter holds the chosen text, an int parameter its position.
class CITDlgEx_Auto_PreDefineComboBox : public CLExchangeComboBox, public CITDlgEx_AutoElement {
public:
    struct SInitInfo : CLExchangeComboBox::SInitInfo, SAutoElmInitWithExtraNameWnd {
        SInitInfo(UINT id, const SAutoElmInitWithExtraNameWnd& init, CStringQue texts, bool editable)
            : CLExchangeComboBox::SInitInfo(id, false), SAutoElmInitWithExtraNameWnd(init),
              texts(std::move(texts)), editable(editable) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        CStringQue texts;
        bool editable;
    };
    explicit CITDlgEx_Auto_PreDefineComboBox(const SInitInfo& info);
    void OnAttached() override;
    void OnChanged() override { CommitFromControl(); }
    bool Exchange(bool toControl) override;
    // Empties the control, adds the texts and shows the parameter's value again.
    void SetTexts(const CStringQue& texts);

private:
    enum class EMatch { eEqual, eBeginning, eNone };
    // Selects the item that equals the text ignoring case; else the last one found that begins with
    // it, or the first item when none does.
    EMatch SelectText(const CString& text);
    QComboBox* Combo() const;

    CStringQue m_texts;
    bool m_editable;
};

// A numeric edit whose bounds may follow four limit parameters: the first range's minimum and
// maximum, then the second's (the coupled slider's).
class CITDlgEx_Auto_ControledEdit : public CLExchangeNumEditCtrl, public CITDlgEx_AutoElement {
public:
    struct SInitInfo : CLExchangeNumEditCtrl::SInitInfo, SAutoElmInitWithExtraNameWnd {
        SInitInfo(UINT id, const SNumEditInfo& numbers, const SAutoElmInitWithExtraNameWnd& init,
                  std::vector<CString> limitNames, bool rangeCheck)
            : CLExchangeNumEditCtrl::SInitInfo(id, numbers), SAutoElmInitWithExtraNameWnd(init),
              limitNames(std::move(limitNames)), rangeCheck(rangeCheck) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        std::vector<CString> limitNames;
        bool rangeCheck;
    };
    explicit CITDlgEx_Auto_ControledEdit(const SInitInfo& info);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void OnChanged() override { CommitFromControl(); }
    bool Exchange(bool toControl) override;

private:
    void ApplyLimits();

    uint32_t m_limitIds[4] = {};
    bool m_rangeCheck;
};

class CITDlgEx_AutoElement_List {
public:
    // What a controlled edit is made from.
    struct SNumEditDesc {
        CString name;
        UINT editId = 0;
        double min1 = 0, max1 = 0; // the edit's range
        double min2 = 0, max2 = 0; // the slider's range
        bool rangeCheck = false;
        int decimals = 0;
        UINT sliderId = 0;
        UINT spinId = 0;
        double step = 1;
    };

    // Neither is owned.
    CITDlgEx_AutoElement_List(CLDialogExchanger* exchanger, CLChangeManager* manager)
        : m_exchanger(exchanger), m_manager(manager) {}

    bool AddCheckBox(const CString& name, UINT id, int group = -1);
    // Nothing with fewer than two ids.
    void AddRadioButtons(const CString& name, const std::vector<UINT>& ids, int offset, int group = -1);
    // Up to six ids; those of 0 end the list.
    void AddRadioButtons(const CString& name, int offset, int group, UINT id1, UINT id2, UINT id3 = 0,
                         UINT id4 = 0, UINT id5 = 0, UINT id6 = 0);
    bool AddComboBox(const CString& name, UINT id, int group, const CStringQue& texts, bool editable);
    // Null when the description names no edit.
    CITDlgEx_Auto_ControledEdit* AddControledEdit(const SNumEditDesc& desc, UINT frameId,
                                                  const std::vector<CString>& limitNames, int group = -1);
    CITDlgEx_Auto_ControledEdit* AddPlainControledEdit(const SNumEditDesc& desc, UINT frameId,
                                                       int group = -1);
    // Both ranges from minimum and maximum, no slider.
    CITDlgEx_Auto_ControledEdit* AddControledEditRange(const CString& name, UINT editId, UINT spinId,
                                                       UINT frameId, bool rangeCheck, double minimum,
                                                       double maximum, double step, int decimals,
                                                       int group = -1);

    // The image list reports its parameter name with nameWndId; greyRawOnly narrows its own choice.
    bool AddImageNameList(const CString& name, const CString& furtherName, UINT comboId, UINT nameWndId,
                          int group, bool greyRawOnly);
    bool AddROISetNameList(const CString& name, const CString& furtherName, UINT comboId, UINT nameWndId,
                           int group);
    // The image is the one whose name the image parameter holds.
    bool AddDirectionOption(const CString& name, UINT id, const CString& imageName, int group = -1);
    bool AddChannelOption(const CString& name, UINT id, const CString& imageName, int group = -1);
    // Null when none was made.
    CExchangeComboBoxOneDimSelection*
    AddOneDimOption(const CString& name, const CExchangeComboBoxOneDimSelection::SInitInfo& selection,
                    const CString& imageName, int group = -1);

private:
    CLSubject* Subject() const;
    // Creates the control and registers it as an observer that shows its value at once.
    CLExchangeDialogCtrl* Register(const CLExchangeDialogCtrl::SInitInfoBase& info, int group);

    CLDialogExchanger* m_exchanger;
    CLChangeManager* m_manager;
};
