#pragma once
// The base of the image-tool forms: a form view whose own parameters are bound one by one to the
// application's, the n-th observed id of the application to the n-th own parameter; and the three
// forms that carry only command buttons (a "Do !" button, Preview, Reset and Apply). Every form has an
// "IsEnabled" parameter that enables its controls, read as true when missing.

#include "Applications/framework/App_FormView.h"

#include <cstdint>
#include <functional>
#include <vector>

class CApp_FormView_ImageTool : public CApp_FormView {
public:
    // Builds the template's items.
    CApp_FormView_ImageTool(UINT templateId, CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_ImageTool() override;

    // Nothing for a form whose observer part is not valid.
    void AddObservedID(uint32_t id);
    void AddObservedIDs(const std::vector<uint32_t>& ids);
    // Connects the observed ids to the own ids pair by pair, before the form is registered with the
    // application's change manager; false, with nothing connected, when the lists differ in length.
    bool ConnectObservedIDs();

    const std::vector<uint32_t>& GetObservedIDs() const { return m_observedIds; }
    const std::vector<uint32_t>& GetOwnIDs() const { return m_ownIds; }

protected:
    // Adds the own parameter and appends its id.
    template <typename T> uint32_t AddOwnParam(const CString& name, const T& value) {
        const uint32_t id = GetOwnSubject().AddParamTyped(name, value);
        m_ownIds.push_back(id);
        return id;
    }
    // Adds every parameter of the other subject in its order and appends their ids.
    void AddOwnParams(const CLSubject& other) { GetOwnSubject().AddAllParams(other, m_ownIds); }
    // The controls' element group under the root, made at the first exchange.
    int CreateGroup();
    int GetGroup() const { return m_group; }
    bool IsFormEnabled() const;
    // The group's active flag from "IsEnabled", applied to the items.
    void UpdateGroupState();
    // Radio buttons over an own parameter of an enumeration: the n-th item stands for offset + n. The
    // own value shows at every state update; a click writes the item's value.
    template <typename E> void BindRadioButtons(uint32_t ownId, const std::vector<UINT>& items, int offset) {
        m_radios = {items, offset,
                    [this, ownId] {
                        E value{};
                        return GetOwnSubject().GetValue(ownId, value) ? int(value) : -1;
                    },
                    [this, ownId](int value) { Command(ownId, static_cast<E>(value)); }};
        for (UINT id : items)
            Exchanger().AddButton(id, m_group);
    }
    void ShowRadioButtons();
    // True when the id is one of the radio buttons.
    bool OnRadioButton(int32_t id);
    // Writes the value into the own parameter and runs the own update cycle, which carries it to the
    // application at once.
    template <typename T> void Command(uint32_t ownId, const T& value) {
        GetOwnSubject().SetValue(ownId, value);
        GetOwnChangeManager().Update();
    }

private:
    struct SRadioButtons {
        std::vector<UINT> items;
        int offset = 0;
        std::function<int()> read;
        std::function<void(int)> write;
    };

    SRadioButtons m_radios;
    std::vector<uint32_t> m_observedIds;
    std::vector<uint32_t> m_ownIds;
    int m_group = -1;
};

// A "Do !" button whose caption and tip come from the context help of its command name; it writes
// true into "Do". The applications use it as the Cancel button of a run.
class CApp_FormView_ImageTool_DoButton : public CApp_FormView_ImageTool {
public:
    static constexpr UINT kButtonId = 1014;

    // Half as wide as the forms' column, to stand beside another form of that width.
    explicit CApp_FormView_ImageTool_DoButton(CApp_HelpTipMap* helpTipMap, bool halfWidth = false);

    void SetCommandName(const CString& name) { m_commandName = name; }
    void ObserveParameters(uint32_t doId, uint32_t enabledId);
    // Null before the window exists.
    QWidget* GetButtonWindow() const;

    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    CString m_commandName;
    uint32_t m_doId;
};

// The Preview button: writes 1 into "Preview".
class CApp_FormView_ImageTool_Preview : public CApp_FormView_ImageTool {
public:
    static constexpr UINT kButtonId = 1014;

    // Half as wide as the forms' column, to stand beside another form of that width.
    explicit CApp_FormView_ImageTool_Preview(CApp_HelpTipMap* helpTipMap, bool halfWidth = false);

    void ObserveParameters(uint32_t previewId, uint32_t enabledId);
    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    uint32_t m_previewId;
};

// Reset raises "Reset" by one at each press, Apply writes 2 into "Apply".
class CApp_FormView_ImageTool_Reset_Apply : public CApp_FormView_ImageTool {
public:
    static constexpr UINT kResetId = 2157;
    static constexpr UINT kApplyId = 1014;

    explicit CApp_FormView_ImageTool_Reset_Apply(CApp_HelpTipMap* helpTipMap);

    // Apply before reset, as the applications hand them over.
    void ObserveParameters(uint32_t applyId, uint32_t resetId, uint32_t enabledId);
    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    uint32_t m_resetId;
    uint32_t m_applyId;
};
