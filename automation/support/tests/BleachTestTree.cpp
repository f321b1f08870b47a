/*
 * Builds the scan actuators for the bleach tests and records what happens to them and on the bus.
 * Activations of the galvos go to one log shared through a pointer, messages to a list under a
 * lock, with references kept to the bleach messages.
 */
#include "automation/support/tests/BleachTestTree.h"

#include "automation/support/BleachMessages.h"

#include <gtest/gtest.h>

void CLoggingGalvoDriver::Activate() {
    // The driver counts axes from 0, the log from 1: m_axis 0 writes "Activate 1".
    if (m_log)
        m_log->push_back("Activate " + std::to_string(m_axis + 1));
    CTestGalvoDriver::Activate();
}

BleachMessages::BleachMessages() {
    Subscribe(typeid(TM_SCN_BleachState), kSubscribeDirect);
    Subscribe(typeid(TM_SCN_BleachROIState), kSubscribeDirect);
    Subscribe(typeid(TM_HW_ActuatorPosition), kSubscribeDirect);
}

// Unsubscribes before the lock and the lists that OnMessage uses are destroyed.
BleachMessages::~BleachMessages() {
    Unsubscribe(typeid(TM_SCN_BleachState));
    Unsubscribe(typeid(TM_SCN_BleachROIState));
    Unsubscribe(typeid(TM_HW_ActuatorPosition));
}

void BleachMessages::OnMessage(CLSubscriptive* message) {
    const std::lock_guard lock(m_lock);
    if (const auto* state = dynamic_cast<TM_SCN_BleachState*>(message))
        m_received.push_back(state->IsBleaching() ? "State true" : "State false");
    else if (const auto* roi = dynamic_cast<TM_SCN_BleachROIState*>(message))
        m_received.push_back("Roi " + std::to_string(roi->GetRoiIndex()));
    else {
        // Whatever is no bleach message is taken for a position, which holds only while no further
        // message type is subscribed.
        m_received.push_back("Position");
        return;
    }
    // CRefCountPtr takes over a reference without adding one, so the recorder adds its own first.
    message->AddRef();
    m_kept.push_back(std::make_unique<CRefCountPtr>(message));
}

std::vector<std::string> BleachMessages::Received() const {
    const std::lock_guard lock(m_lock);
    return m_received;
}

bool BleachMessages::HoldsTheOnlyReferences() const {
    const std::lock_guard lock(m_lock);
    // A count of 1 is the recorder's own; a higher one means that somebody still holds the
    // message. With nothing received the answer is true.
    for (const auto& kept : m_kept)
        if (kept->Get()->GetRefCount() != 1)
            return false;
    return true;
}

// Axes must be 1 to 3: they index arrays of four whose slot 0 stays unused.
void BleachTestTree::AddActuators(std::initializer_list<LONG> axes) {
    for (const LONG axis : axes) {
        auto* galvo = Add<CLoggingGalvoDriver>(root);
        galvo->m_axis = axis - 1;
        galvo->m_log = &activations;
        auto* actuator = Add<CScanActuator>(scanCtrl);
        actuator->SetPhysicalDevice(galvo);
        actuator->Initialize();
        actuator->SetPosition(1000 + axis, false);
        // Drops what the set-up has recorded, so a test sees only the calls it causes.
        galvo->m_calls.clear();
        galvos[axis] = galvo;
        actuators[axis] = actuator;
    }
}

LONG BleachTestTree::RefCount(CDevice* device) {
    LONG count = -1;
    EXPECT_EQ(device->get_RefCount(&count), S_OK);
    return count;
}
