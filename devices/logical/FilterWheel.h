#pragma once
// The logical device of a motorised changer of discrete optical elements in the light path: the
// excitation and detection beam-splitter wheels, barrier-filter wheels, the UV lens wheel, the beam
// expander, the polarisation wheel and the sliders. Its filter-slot children say which filter sits in
// which position; it turns the linear driver's axis to a slot, publishes every turn, keeps the filter in
// the beam by name in instrument settings and, as the UV lens wheel, follows objective changes itself.

#include "automation/core/LightPathStageInterfaces.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvLinearDevice.h"
#include "devices/logical/DrvSpectrumDevice.h"
#include "devices/logical/Filter.h"
#include "drivers/transport/core/MotorReadyWait.h"
#include "foundation/LSubscriber.h"

#include <vector>

class CObjective;

class CFilterWheel : public CLogicalDeviceDispatch<CLogicalDevice, IFilterWheel>,
                     public CMotorState,
                     public CLSubscriber {
    DECLARE_SERIAL(CFilterWheel)
public:
    static constexpr LONG kStateBase = 21;
    static constexpr LONG kUVLensWheel = 30;
    static constexpr LONG kBeamExpander = 120;

    ~CFilterWheel() override;

    // The wheel kind code by which the device accessors find the wheel.
    LONG GetFilterWheelType() const { return m_type; }
    void SetFilterWheelType(LONG type) { m_type = type; }
    // The kind's text; "???" for an unknown code.
    static CString GetTypeText(LONG type);

    // The slot in the beam; -1 without a linear driver.
    LONG GetPosition() const;
    // Moves and publishes the turn unless the wheel stands there already and no move is forced; true.
    bool SetPosition(LONG slot);
    // The driver's number of positions; -1 without a driver or when the driver fails.
    LONG GetPhysicalSlotCount() const;
    LONG CountFilterSlots() const;
    // The filter of each slot in child order; an empty slot holds the tree's placeholder filter
    // ("---", "--- " or "--- 1"), or null without one.
    void BuildFilterArray(CFilterArray& filters) const;
    // After the initialisation check; null when the position lies outside the slots.
    CFilter* GetCurrentFilter() const;
    CString GetCurrentFilterName() const;
    // Turns to the first slot whose filter has the name; false when there is none.
    bool SelectFilterByName(const CString& name);
    CString GetLaserNames() const;
    // Asks the motor every 10 ms, about 40 s at most; false when it never came to rest or the wait was
    // interrupted by the wheel's shutdown.
    bool WaitUntilReady();
    void SetScanFlag(bool scanning) { m_bScanFlag = scanning; }
    bool GetScanFlag() const { return m_bScanFlag; }
    bool UsesNewUVLenses() const { return m_bUseNewUVLenses; }

    // The angle axis; each answers 0, 0.0 or the empty text (or does nothing) without one. SetAngle
    // forces the next slot request to move.
    void SetAngle(LONG dev);
    // Set by SetAngle until the next slot request.
    bool IsForcedMovePending() const { return m_bForceMove; }
    LONG GetAngle() const;
    LONG GetAngleDevMin() const;
    LONG GetAngleDevMax() const;
    double GetAngleMin() const;
    double GetAngleMax() const;
    CString GetAngleUnit() const;
    // Linear over absolute differences; an empty divisor range raises 0x2000000F.
    double DevToPhysicalAngle(LONG dev) const;
    LONG PhysicalToDevAngle(double angle) const;

    // The cached linear driver's IsReady(0), whatever is asked; true without one.
    bool IsMotorReady(int timeout) override;
    // The UV lens wheel turns to the lens of a new objective.
    void OnMessage(CLSubscriptive* message) override;

    // The base behaviour, then the kind from a driver that tells it.
    void OnLinkChanged() override;
    bool IsInitialized() const override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // The base check; then, unless noCheck, 0x20002102 when the tree's slots differ from the driver's.
    void CheckInitialized(bool noCheck) const override;
    // "Filter": the filter in the beam by name, "---" without one; nothing while not initialised.
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // Turns to the recorded filter under group 16000; the UV lens wheel follows its objective instead.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Writes version 2 (the kind); version 1 held a channel and a kind word, version 0 nothing.
    void Serialize(CArchive& archive) override;

    // IFilterWheel.
    HRESULT get_Type(BSTR* type) override;
    HRESULT get_Channel(LONG* channel) override;
    HRESULT get_PhysicalSlotCount(LONG* count) override;

private:
    void PublishTurn() const;
    // The lens of the objective that the UV lens wheel puts in.
    CString ChooseUVLens(const CObjective& objective) const;
    [[noreturn]] void ThrowEmptyRange() const;

    // Not owned; the linked driver's interfaces while initialised.
    IDrvLinearDevice* m_pLinear = nullptr;
    IDrvSpectrumDevice* m_pRotation = nullptr;
    LONG m_legacyKind = 0;
    LONG m_type = 0;
    bool m_bScanFlag = false;
    bool m_bUseNewUVLenses = false;
    bool m_bForceMove = false;
    bool m_bSubscribed = false;
    CMotorReadyWait m_wait;
};

// The name of the filter in each slot, in slot order; "Empty (slot n)", n from 1, for a slot without one.
std::vector<CString> GetFilterSlotNames(const CFilterWheel& wheel);
