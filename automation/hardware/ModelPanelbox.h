#pragma once
// The automation object "Panelbox": loads and saves the knob assignments that the event manager keeps,
// sets and reads the assignment of single knobs, and keeps the control panel box's two-line display per
// knob current: the assigned parameter's name on line 0, its value on line 1.

#include "automation/core/InstrumentInterfaces.h"
#include "automation/core/Model.h"
#include "automation/core/PanelboxFace.h"
#include "foundation/LSubscriber.h"

#include <array>
#include <optional>

class CEventManagerFace;
struct SKnobInfo;

class CModelPanelbox : public CModelWith<Panelbox>, public CLSubscriber, public CPanelboxFace {
    DECLARE_DYNAMIC(CModelPanelbox)
public:
    static constexpr int kDisplayedKnobs = 6;

    CModelPanelbox();
    ~CModelPanelbox() override;

    // With a control panel box: the device messages that change shown values, delivered on the GUI
    // thread.
    void Initialize() override;
    void DeInitialize() override;
    // The program's hardware holds a device and every one is initialised.
    bool IsInitialized() const override;
    void OnMessage(CLSubscriptive* message) override;

    void UpdateDisplay() override;
    void UpdateDisplayValues() override;
    bool HasPanelBox() const override;
    bool HasDisplayPanelBox() const;
    // 0 without a control panel box.
    LONG GetDisplaySetting1Min() const { return DisplaySetting(1, Setting::min); }
    LONG GetDisplaySetting1Max() const { return DisplaySetting(1, Setting::max); }
    LONG GetDisplaySetting1() const { return DisplaySetting(1, Setting::value); }
    LONG SetDisplaySetting1(LONG value) { return SetDisplaySetting(1, value); }
    LONG GetDisplaySetting2Min() const { return DisplaySetting(2, Setting::min); }
    LONG GetDisplaySetting2Max() const { return DisplaySetting(2, Setting::max); }
    LONG GetDisplaySetting2() const { return DisplaySetting(2, Setting::value); }
    LONG SetDisplaySetting2(LONG value) { return SetDisplaySetting(2, value); }
    // The percentage last shown per knob; -1.0 for a knob without a handler or not shown yet.
    double GetShownValue(int knob) const { return m_shownValues.at(size_t(knob)); }

    // The template file of a name in the group's folder; empty for a group without one. A name that is
    // not a plain file name is refused with the event manager's file error.
    static CString TemplatePath(const CString& name, EUserGroup group, DWORD refusal);

    // Panelbox. S_FALSE while the event manager is not initialised (not for GetPanelAssignment).
    HRESULT LoadAssignment(BSTR name, EUserGroup group) override;
    HRESULT LoadAssignmentFromFile(BSTR path) override;
    HRESULT SaveAssignment(BSTR name) override;
    HRESULT SaveAssignmentAsFile(BSTR path) override;
    HRESULT GetActualAssignmentName(BSTR* name, EUserGroup* group) override;
    HRESULT GetActualAssignmentFile(BSTR* path) override;
    HRESULT SetPanelAssignment(EPanel panel, BSTR assignment) override;
    // An entry that names no handler answers an empty name.
    HRESULT GetPanelAssignment(EPanel panel, BSTR* assignment) override;

private:
    enum class Setting { min, max, value };
    LONG DisplaySetting(LONG setting, Setting which) const;
    LONG SetDisplaySetting(LONG setting, LONG value);

    // The knob's second line; the percentage only for a handler with a range that is valid and not
    // empty.
    static CString ValueLine(const SKnobInfo& info, std::optional<double>& percent);
    // The full refresh with nameLines, else the value refresh.
    void RefreshDisplay(bool nameLines);
    // The body with the event manager paused, resumed on every way out.
    void Load(CEventManagerFace& manager, const CString& path);
    // The initialised event manager, or null.
    void SubscribeAll(bool subscribe);
    static LONG KnobIndex(EPanel panel);

    std::array<double, kDisplayedKnobs> m_shownValues;
    bool m_bSubscribed = false;
};
