#pragma once
// What the drivers of a stand reached through the hardware-model core share: one process-wide,
// re-entrant lock held around every call into the model, the form in which a model exception reaches
// the program, the look-up of a unit's objects and the gate of their event sinks.

#include "foundation/LErrorPtr.h"
#include "libs/hwmodelcore/Solvik.h"
#include "libs/hwmodelcore/SolvikStand.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <condition_variable>
#include <mutex>

std::recursive_mutex& PrativFamilyLock();

// The generic error "<device>\nClass: <class>\nCode: <code>\nText: <text>".
CLErrorPtr HardwareModelError(const CString& device, const solvik::Exception& error, const wchar_t* unit,
                              int line);
// The same followed by an empty line and the hint.
CLErrorPtr HardwareModelError(const CString& device, const solvik::Exception& error, const wchar_t* unit,
                              int line, const CString& hint);
// An error of the program's code table naming the device.
CLErrorPtr PrativDeviceError(DWORD code, const CString& device, const wchar_t* unit, int line);

// Runs calls into the model under the lock; a model exception becomes HardwareModelError.
template <class Body>
auto CallHardwareModel(const CString& device, const wchar_t* unit, int line, Body&& body) {
    std::lock_guard lock(PrativFamilyLock());
    try {
        return body();
    } catch (const solvik::Exception& error) {
        throw HardwareModelError(device, error, unit, line);
    }
}

// The object that a unit registered under the interface id, or null.
template <class Interface> Interface* UnitInterface(solvik::Unit& unit, int32_t id) {
    solvik::InterfaceTable* table = unit.interfaces();
    auto* entry = table ? static_cast<solvik::ModelInterface<Interface>*>(table->get(id)) : nullptr;
    return entry ? entry->object() : nullptr;
}

// Lets a driver close its event sink while the model's event thread may be inside it: a call that
// arrives once the gate is closed returns at once, and Close waits for the calls inside. On the GUI
// thread the queue is delivered meanwhile, since an event may publish decoupled to that thread.
class PrativEventGate {
public:
    void Open();
    void Close();
    // Runs the body unless the gate is closed.
    template <class Body> void Pass(Body&& body) {
        if (!Enter())
            return;
        struct Leaving {
            PrativEventGate& gate;
            ~Leaving() { gate.Leave(); }
        } leaving{*this};
        body();
    }

private:
    bool Enter();
    void Leave();

    std::mutex m_lock;
    bool m_open = false;
    int m_inside = 0;
};
