#pragma once
// What the board's sub-device drivers share: initialisation that marks the device faulty and undoes
// itself when the board fails, a de-initialisation that drops errors, the number-field check and the
// errors of the family.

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
    explicit CDrvSMSubDevice(const wchar_t* unit) : m_unit(unit) {}

    // What a member hands the board once the board is initialised; within the failure rule above.
    virtual void InitializeOnBoard(CDrvStateMachineBase&) {}
    // The shutter line, detector, motor or actuator number; the members without one answer 0.
    virtual LONG GetNumberField() const { return 0; }
    // Writes the version, or reads it (0x2000200A above highest), then the base part.
    DWORD SerializeHead(CArchive& archive, DWORD highest);
    // 0x20009001 unless value lies between the bounds (inclusive, either order).
    void CheckRange(LONG value, LONG bound1, LONG bound2, const wchar_t* what, int line) const;

    const wchar_t* Unit() const { return m_unit; }

private:
    const wchar_t* m_unit;
};

// Writes or reads one field of a sub-device archive.
template <class T> void SerializeField(CArchive& archive, T& value) {
    if (archive.IsStoring())
        archive << value;
    else
        archive >> value;
}
