#pragma once
// The program's tree as the bleach tests need it: scan actuators for X, Y and, where asked, Z below the
// scan control unit, each on a recording galvo initialised at a known position; activations of all
// galvos land in one log, so that their order shows. A recorder of the bleach and position messages.

#include "devices/logical/ScanActuator.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestScanPath.h"
#include "foundation/LSubscriber.h"
#include "foundation/RefCount.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CLoggingGalvoDriver : public CTestGalvoDriver {
public:
    void Activate() override;

    std::vector<std::string>* m_log = nullptr;
};

// "State true", "State false", "Roi <index>", "Position"; keeps a reference of each bleach message.
class BleachMessages : public CLSubscriber {
public:
    BleachMessages();
    ~BleachMessages() override;
    void OnMessage(CLSubscriptive* message) override;

    std::vector<std::string> Received() const;
    // Whether the recorder holds the only reference left of every bleach message it received.
    bool HoldsTheOnlyReferences() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_received;
    std::vector<std::unique_ptr<CRefCountPtr>> m_kept;
};

class BleachTestTree : public ProgramTreeFixture {
protected:
    // Initialised scan actuators of the axes (1 X, 2 Y, 3 Z), each at position 1000 + axis.
    void AddActuators(std::initializer_list<LONG> axes);
    // The RefCount the device reports through its automation interface.
    static LONG RefCount(CDevice* device);

    CScanActuator* actuators[4] = {};
    CLoggingGalvoDriver* galvos[4] = {};
    // "Activate <axis>" per galvo activation, in order.
    std::vector<std::string> activations;
};
