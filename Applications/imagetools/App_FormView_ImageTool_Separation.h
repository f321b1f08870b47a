#pragma once
// The separation's forms, one per entry of its "Dimensions" list: for a dimension the start, end and
// step with their physical values, for the channels a check list. The scroll container keeps one form
// per entry and picks the kind by the entry's degree of freedom.

#include "Applications/framework/App_AutoFormViewContainers.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "foundation/LSubjectValidator.h"

class QListWidget;

namespace SeparationFormTemplates {
constexpr UINT kDimension = 953, kChannel = 954;
constexpr UINT kStartEdit = 1835, kStartLabel = 1836, kStartValue = 1837, kStartSpin = 1838, kName = 1839,
               kEndEdit = 1840, kEndSpin = 1841, kEndLabel = 1842, kEndValue = 1843, kStepEdit = 1844,
               kStepSpin = 1845, kStepLabel = 1846, kStepValue = 1847, kReset = 1848, kListPlace = 1850,
               kChannelList = 42;
} // namespace SeparationFormTemplates

// What both kinds share: the entry they show ("Entry", connected to the container's element) and
// "IsEnabled".
class CApp_FormView_ImageTool_Separation : public CApp_FormView_ImageTool {
public:
    CApp_FormView_ImageTool_Separation(UINT templateId, CApp_HelpTipMap* helpTipMap);

    void Connect(uint32_t key, uint32_t enabledId);
    uint32_t GetElementKey() const { return m_key; }
    void SetElementPosition(int position) { m_position = position; }
    int GetElementPosition() const { return m_position; }

    void UpdateControls() override;

protected:
    CLSubject ReadEntry();
    void WriteEntry(const CLSubject& entry) { Command(m_entryId, entry); }
    uint32_t EntryId() const { return m_entryId; }

private:
    uint32_t m_entryId;
    uint32_t m_enabledId;
    uint32_t m_key = 0;
    int m_position = -1;
};

class CApp_FormView_ImageTool_Separation_Dimension : public CApp_FormView_ImageTool_Separation {
public:
    explicit CApp_FormView_ImageTool_Separation_Dimension(CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_ImageTool_Separation_Dimension() override;

    void UpdateControls() override;
    void UpdateControlStates() override;
    // "R" restores the whole range with step 1.
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    // Keeps the edits' own values and the entry in step.
    class CValidator : public CLSubjectValidator {
    public:
        CValidator(uint32_t entryId, std::vector<std::pair<CString, uint32_t>> fields);

    protected:
        void Check() override;

    private:
        uint32_t m_entryId;
        std::vector<std::pair<CString, uint32_t>> m_fields;
        uint32_t m_seenEntryCount = 0;
    };

    void ShowPhysicalValues();

    CValidator m_validator;
};

class CApp_FormView_ImageTool_Separation_Channel : public CApp_FormView_ImageTool_Separation {
public:
    explicit CApp_FormView_ImageTool_Separation_Channel(CApp_HelpTipMap* helpTipMap);

    void UpdateControls() override;
    // Refills the list when the channel count changed, then shows every channel's flag.
    void UpdateControlStates() override;
    // "R" keeps every channel.
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

    QListWidget* GetList() const { return m_list; }

private:
    void OnItemChanged();

    QListWidget* m_list = nullptr;
};

class CApp_AutoFormViewScrollContainer_Separation : public CApp_AutoFormViewScrollContainer {
public:
    using CApp_AutoFormViewScrollContainer::CApp_AutoFormViewScrollContainer;

protected:
    uint32_t GetFormKey(CLFormViewEx* form) const override;
    // The channel entry gets the channel form, any other the dimension form.
    CLFormViewEx* CreateForm(uint32_t key, int position) override;
    void SetFormPosition(CLFormViewEx* form, int position) override;
};
