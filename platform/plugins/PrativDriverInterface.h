#pragma once
// The test face of the Prativ stand's simulated hardware-model driver (prativdriver). The objects it
// hangs on its units are those of libs/hwmodelcore/SolvikStand.h.

#include <cstdint>

extern "C" {
// Every logged call of the stand's objects since the last clear, one a line ("dic moveTo 4",
// "Simulation subscribe"), prefixed by the unit's name.
using PrativSimLogFunction = const char* (*)();
// The steady-clock time of each of those calls in microseconds, one a line in the same order.
using PrativSimLogTimesFunction = const char* (*)();
using PrativSimClearLogFunction = void (*)();
// The next `times` calls logged exactly as `call` ("z current") throw (classId, code, text) after being
// logged; -1 times: every such call. A null call clears every such rule.
using PrativSimFailFunction = void (*)(const char* call, int32_t classId, int32_t code, const char* text,
                                       int32_t times);
// Queues an event record of the named unit's event source for its event thread; false without such a
// unit.
using PrativSimRaiseFunction = bool (*)(const char* unit, int32_t kind, int32_t interfaceId, int32_t value);
// Puts the named unit where a hand turned it: no log line, no event. False without such a unit.
using PrativSimTurnFunction = bool (*)(const char* unit, int32_t position);
// Returns once every queued event has been delivered.
using PrativSimFlushFunction = void (*)();
}
