#pragma once
// What the board's sub-device drivers share: initialisation that marks the device faulty and undoes
// itself when the board fails, a de-initialisation that drops errors, the number-field check and the
// errors of the family.

#include "automation/core/StateMachineDeviceInterfaces.h"
#include "drivers/transport/DrvStateMachineDevice.h"

class CDrvSMSubDevice : public CDrvStateMachineDevice {
    DECLARE_DYNAMIC(CDrvSMSubDevice)
public:
    static constexpr LONG kUnset = -1;

    // Nothing when initialised; otherwise the base's. A failure sets the error flag, de-initialises
    // and is thrown on.
    void Initialize() override;
    // The base's check; then, whatever the flag, 0x20002009 while the device's number is unset.
    void CheckInitialized(bool noCheck) const override;

protected:
    // What a member hands the board once the board is initialised; within the failure rule above.
    virtual void InitializeOnBoard(CDrvStateMachineBase&) {}
    // The shutter line, detector, motor or actuator number; the members without one answer 0.
    virtual LONG GetNumberField() const { return 0; }
    // Writes the version, or reads it (0x2000200A above highest), then the base part.
    DWORD SerializeHead(CArchive& archive, DWORD highest);
    // 0x20009001 unless value lies between the bounds (inclusive, either order).
    void CheckRange(LONG value, LONG bound1, LONG bound2, const wchar_t* what, int line) const;

    // The source name in the member's errors.
    virtual const wchar_t* Unit() const = 0;
};

// Gives a member of the family its dispatch interface I (which extends IDrvStateMachineDevice): the
// board link's members forward to the family's base.
template <class I> class CSMSubDeviceDispatch : public CDeviceDispatch<CDrvSMSubDevice, I> {
public:
    HRESULT get_StateMachine(IDispatch** board) override { return CDrvSMSubDevice::get_StateMachine(board); }
    HRESULT put_StateMachine(IDispatch* board) override { return CDrvSMSubDevice::put_StateMachine(board); }
    HRESULT get_StateMachine_Choices(VARIANT* choices) override {
        return CDrvSMSubDevice::get_StateMachine_Choices(choices);
    }

protected:
    // A setter of automation: stores the value unchecked, then the device is named again.
    template <class T> HRESULT PutAndRename(T& field, T value) {
        return this->AutomationCall([&] {
            field = value;
            this->OnLinkChanged();
            return S_OK;
        });
    }
};

// Writes or reads one field of a sub-device archive.
template <class T> void SerializeField(CArchive& archive, T& value) {
    if (archive.IsStoring())
        archive << value;
    else
        archive >> value;
}
