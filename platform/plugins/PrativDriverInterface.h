#pragma once
// What the Prativ stand's hardware-model driver hangs on its units and the program takes from them, by
// interface id. An interface-table entry is a ModelInterface: its second operation hands out the
// interface itself. Positions are 1-based.

#include <cstdint>

namespace prativ {

// Interface ids.
inline constexpr int32_t kMicroscopeInterface = 4096;
inline constexpr int32_t kStandStateInterface = 4097;
inline constexpr int32_t kPositionerInterface = 256;
inline constexpr int32_t kPositionNamesInterface = 260;
inline constexpr int32_t kEventSourceInterface = 262;

// Unit type ids.
inline constexpr int32_t kMicroscopeType = 4096;
inline constexpr int32_t kMotorizedUnitType = 4098;
inline constexpr int32_t kCodedUnitType = 4099;
inline constexpr int32_t kDicTurretType = 4116;

// The refusal to move to an empty position: (1, 3, text).
inline constexpr int32_t kRefusalClass = 1;
inline constexpr int32_t kRefusalCode = 3;

template <class Interface> class ModelInterface {
public:
    virtual int32_t interfaceId() = 0;
    virtual Interface* object() = 0;

protected:
    ~ModelInterface() = default;
};

// The stand's contrast methods.
class ModeControl {
public:
    virtual int32_t currentMode() = 0;
    virtual void switchToMode(int32_t mode) = 0;

protected:
    ~ModeControl() = default;
};

class StandState {
public:
    virtual int32_t refresh() = 0;

protected:
    ~StandState() = default;
};

class Positioner {
public:
    virtual int32_t minPosition() = 0;
    virtual int32_t maxPosition() = 0;
    // Throws the refusal for a position the unit will not take.
    virtual void setPosition(int32_t position) = 0;
    virtual int32_t getPosition() = 0;

protected:
    ~Positioner() = default;
};

class PositionNames {
public:
    // Null for a position that the model names not.
    virtual const char* positionName(int32_t position) = 0;

protected:
    ~PositionNames() = default;
};

class EventSource;

// A value of the unit changed.
inline constexpr int32_t kValueChangedEvent = 0x100;

struct Event {
    int32_t kind;
    int32_t interfaceId;
    int32_t value;
};

class EventSink {
public:
    virtual void onEvent(EventSource* source, const Event* event) = 0;

protected:
    ~EventSink() = default;
};

class EventSource {
public:
    virtual void subscribe(EventSink* sink) = 0;
    virtual void unsubscribe(EventSink* sink) = 0;

protected:
    ~EventSource() = default;
};

} // namespace prativ

extern "C" {
// The stand-in's test face: every call of its positioners, mode controls and event sources since the
// last clear, one a line ("dic setPosition 4", "stand subscribe"), prefixed by the unit's name.
using PrativSimLogFunction = const char* (*)();
using PrativSimClearLogFunction = void (*)();
}
