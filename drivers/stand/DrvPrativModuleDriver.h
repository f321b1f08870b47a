#pragma once
// The driver of one of the stand's position modules (DIC turret, fluorescence module, condenser turret,
// tube optic) reached through the hardware-model core: its capability interface, the module base and its
// dispatch interface, over the shared PrativPositionModule. Each driver names its unit and texts in
// PrativModuleTraits and adds its own steps to the initialisation.

#include "drivers/stand/DrvPrativDevice.h"
#include "drivers/stand/DrvSDKDevice.h"
#include "drivers/stand/PrativFamilyLock.h"
#include "drivers/stand/PrativPositionModule.h"
#include "foundation/LErrorCodes.h"
#include "platform/classlib/Archive.h"

#include <chrono>

struct PrativModuleTraits {
    int32_t unitType;
    // The properties that name a position and, for the tube optic, give its magnification (0: none).
    int32_t nameProperty;
    int32_t magnificationProperty;
    // The source of the driver's error records.
    const wchar_t* source;
    // The device type until a unit is found; then the unit's name.
    const wchar_t* defaultUnitName;
    const wchar_t* descriptionSuffix;
    LONG stateBase;
    // The version the driver writes. Version 1 reads version 0 too, which ends after the manual flag.
    DWORD archiveVersion;
    // A motorised module visits its first and last position and returns when it is initialised.
    bool travelsWhenInitialised;
    // The wait between a move and its read-back.
    std::chrono::milliseconds settle;
};

template <class Capability, class Dispatch>
class CDrvPrativModuleDriver : public Capability, public CSDKDeviceDispatch<CDrvPrativDevice, Dispatch> {
public:
    explicit CDrvPrativModuleDriver(const PrativModuleTraits& traits)
        : m_traits(traits), m_module(traits.nameProperty, traits.magnificationProperty) {}

    // The capability interface's common part. Positions are 0-based.
    bool IsManual() override { return m_bManualControl; }
    // -2 without the model's positioner.
    LONG GetPosition() override {
        return this->GetUnit() ? m_module.GetPosition(this->GetName(), m_traits.source) : -2;
    }
    // The position reached; -2 without positioner or for a position outside 0 to the slot count - 1,
    // which is not sent.
    LONG SetPosition(LONG position) override {
        return this->GetUnit()
                   ? m_module.SetPosition(position, this->GetName(), m_traits.source, m_traits.settle)
                   : -2;
    }
    LONG GetPositionCount() override { return m_module.GetSlotCount(); }
    bool IsSimulated() override { return true; }

    void Initialize() override {
        if (this->IsInitialized())
            return;
        this->InitializeOrFail([this] {
            solvik::Unit* unit = this->ConnectUnit(m_traits.unitType);
            if (unit)
                FindFurtherUnits();
            CDrvPrativDevice::Initialize();
            if (unit)
                CallHardwareModel(this->GetName(), m_traits.source, __LINE__, [&] {
                    m_module.Connect(*unit, m_bManualControl,
                                     [this](int line) { return NotInitializedError(line); });
                    if (m_traits.travelsWhenInitialised && !m_bManualControl)
                        m_module.TravelBothEnds(this->GetName(), m_traits.source);
                    ConnectFurtherUnits();
                });
            InitializeFurther();
        });
    }
    // Forgets the model's interfaces, then the module base's de-initialisation, its errors dropped.
    void DeInitialize() override {
        m_module.Forget();
        ForgetFurtherUnits();
        this->DeInitializeDroppingErrors([this] { CDrvPrativDevice::DeInitialize(); });
    }
    // 0x20002009 naming the device without the module's unit, whatever noCheck says.
    void CheckInitialized(bool noCheck) const override {
        if (!this->GetUnit())
            throw NotInitializedError(__LINE__);
        CDrvPrativDevice::CheckInitialized(noCheck);
    }
    CString GetDescription() const override {
        return CDrvPrativDevice::GetDescription() + m_traits.descriptionSuffix;
    }
    CString GetDeviceType() const override {
        return this->GetUnitName().IsEmpty() ? CString(m_traits.defaultUnitName) : this->GetUnitName();
    }
    LONG GetState() const override { return this->GetStateIndex(m_traits.stateBase); }
    // The version, the base part, the manual flag and the driver's last value.
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive << m_traits.archiveVersion;
            CDrvPrativDevice::Serialize(archive);
            archive << LONG(m_bManualControl ? 1 : 0) << LastArchivedValue();
            return;
        }
        const DWORD version =
            ReadArchiveVersion(archive, m_traits.archiveVersion, m_traits.source, this->GetName());
        CDrvPrativDevice::Serialize(archive);
        LONG manual = 0;
        archive >> manual;
        m_bManualControl = manual == 1;
        if (version == m_traits.archiveVersion)
            archive >> LastArchivedValue();
    }

    // The positions the stand names, read at initialisation.
    const std::vector<LENSSTRUCT>& GetPositionTable() const { return m_module.Positions(); }

    // The dispatch interface's common part.
    HRESULT get_ControlMode(LONG* value) override {
        return this->GetAutomationValue(value, LONG(m_bManualControl ? 1 : 0));
    }
    HRESULT get_ControlMode_Choices(VARIANT* choices) override {
        return this->AutomationCall([&] {
            return this->AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}});
        });
    }
    HRESULT get_SlotCount(LONG* value) override {
        return this->GetAutomationValue(value, m_module.GetSlotCount());
    }
    // Taken as it is; the next initialisation replaces it.
    HRESULT put_SlotCount(LONG value) override {
        return this->AutomationCall([&] {
            m_module.SetSlotCount(value);
            return S_OK;
        });
    }

protected:
    // The value the archive holds after the manual flag.
    virtual LONG& LastArchivedValue() = 0;
    // Initialisation steps of a driver: units it looks up right after its own; model interfaces it takes
    // under the hardware-model lock once the module is connected; steps after the lock.
    virtual void FindFurtherUnits() {}
    virtual void ConnectFurtherUnits() {}
    virtual void InitializeFurther() {}
    // Forgets what those steps took.
    virtual void ForgetFurtherUnits() {}

    CLErrorPtr NotInitializedError(int line) const {
        return PrativDeviceError(E_HW_PERFORMACTIONERROR, this->GetName(), m_traits.source, line);
    }
    const PrativModuleTraits& Traits() const { return m_traits; }
    const PrativPositionModule& Module() const { return m_module; }

private:
    PrativModuleTraits m_traits;
    bool m_bManualControl = true;
    PrativPositionModule m_module;
};
