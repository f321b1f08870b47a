#pragma once
// The objects that a motorised stand's driver library hangs on its units and the program's stand
// drivers take from them. An interface-table entry is a ModelInterface, whose second operation hands
// out the object; the operations of each class stand in the order both sides rely on. The objects
// belong to the driver library and live as long as their unit. Positions are 1-based.

#include <cstdint>

#pragma GCC visibility push(default)

namespace solvik {

// Interface ids of a unit's interface table.
inline constexpr int32_t kPositioningInterface = 0x100;
inline constexpr int32_t kPositionPropertiesInterface = 0x104;
inline constexpr int32_t kEventsInterface = 0x106;
inline constexpr int32_t kThresholdsInterface = 0x110;
inline constexpr int32_t kMicroscopeInterface = 0x1000;
inline constexpr int32_t kStandStateInterface = 0x1001;

// Unit type ids.
inline constexpr int32_t kMicroscopeUnit = 0x1000;
inline constexpr int32_t kMotorizedUnit = 0x1002;
inline constexpr int32_t kCodedUnit = 0x1003;
inline constexpr int32_t kNosepieceUnit = 0x1004;
inline constexpr int32_t kZDriveUnit = 0x1005;
inline constexpr int32_t kIlTurretUnit = 0x1008;
inline constexpr int32_t kCondenserTurretUnit = 0x100C;
inline constexpr int32_t kDicTurretUnit = 0x1014;
inline constexpr int32_t kMagnificationChangerUnit = 0x1019;
inline constexpr int32_t kTurretUnit = 0x1022;
inline constexpr int32_t kPortsUnit = 0x1031;

// The kind of an event record that reports a changed value.
inline constexpr int32_t kValueChangedEvent = 0x100;

// Threshold ids.
inline constexpr int32_t kLowerThreshold = 0x1001;
inline constexpr int32_t kUpperThreshold = 0x1002;

// Node kinds of a property list.
inline constexpr int32_t kGroupNode = 100;
inline constexpr int32_t kPositionTableNode = 101;

// The refusal to move to an empty turret position: (1, 3, text).
inline constexpr int32_t kRefusalClass = 1;
inline constexpr int32_t kRefusalCode = 3;

template <class Interface> class ModelInterface {
public:
    virtual int32_t interfaceId() = 0;
    virtual Interface* object() = 0;

protected:
    ~ModelInterface() = default;
};

class IdList {
public:
    virtual int32_t count() = 0;
    virtual int32_t item(int32_t index) = 0;

protected:
    ~IdList() = default;
};

class ModeNameTable {
public:
    // Null for a mode without a name.
    virtual const char* name(int32_t mode) = 0;

protected:
    ~ModeNameTable() = default;
};

// The stand's contrast methods.
class ModeControl {
public:
    virtual int32_t currentMode() = 0;
    virtual void switchToMode(int32_t mode) = 0;
    virtual IdList* modes() = 0;
    virtual ModeNameTable* modeNames() = 0;

protected:
    ~ModeControl() = default;
};

class StandState {
public:
    virtual int32_t refresh() = 0;

protected:
    ~StandState() = default;
};

class EventRecord {
public:
    virtual int32_t kind() = 0;
    // The interface of the unit whose value changed.
    virtual int32_t interfaceId() = 0;
    virtual int32_t value() = 0;

protected:
    ~EventRecord() = default;
};

// Who raised an event.
class EventSender {
public:
    virtual int32_t senderId() = 0;

protected:
    ~EventSender() = default;
};

// Called on the driver library's event thread.
class EventSink {
public:
    virtual void OnEvent(EventSender* sender, EventRecord* record) = 0;
    virtual void OnEventLost(int32_t reason) = 0;

protected:
    ~EventSink() = default;
};

class EventSource {
public:
    virtual void subscribe(EventSink* sink) = 0;
    // Returns once no event is being delivered to the sink.
    virtual void unsubscribe(EventSink* sink) = 0;

protected:
    ~EventSource() = default;
};

class Converter {
public:
    virtual double toMicrons(int32_t value) = 0;
    virtual int32_t fromMicrons(double microns) = 0;

protected:
    ~Converter() = default;
};

class ConverterTable {
public:
    // Converter 1 turns device values into micrometres; null for a converter the unit lacks.
    virtual Converter* converter(int32_t number) = 0;

protected:
    ~ConverterTable() = default;
};

class Positioning {
public:
    virtual int32_t lowest() = 0;
    virtual int32_t highest() = 0;
    // Throws the refusal for a position the unit will not take.
    virtual void moveTo(int32_t position) = 0;
    virtual int32_t current() = 0;
    virtual ConverterTable* converters() = 0;

protected:
    ~Positioning() = default;
};

class Threshold {
public:
    virtual void setValue(int32_t value) = 0;
    virtual int32_t value() = 0;

protected:
    ~Threshold() = default;
};

class Thresholds {
public:
    // Null for a threshold the unit lacks.
    virtual Threshold* find(int32_t id) = 0;

protected:
    ~Thresholds() = default;
};

class PropertyValue {
public:
    virtual const char* text() = 0;
    virtual void setText(const char* text) = 0;

protected:
    ~PropertyValue() = default;
};

class Property {
public:
    virtual PropertyValue* value() = 0;

protected:
    ~Property() = default;
};

class PropertyList;
class PositionTable;

class NodeValue {
public:
    // A group's nodes; null for other kinds.
    virtual PropertyList* nodes() = 0;
    // A position table's table; null for other kinds.
    virtual PositionTable* table() = 0;

protected:
    ~NodeValue() = default;
};

class TypeDescriptor {
public:
    virtual const char* typeName() = 0;
    virtual int32_t kind() = 0;

protected:
    ~TypeDescriptor() = default;
};

class PropertyNode {
public:
    virtual NodeValue* value() = 0;
    virtual TypeDescriptor* type() = 0;

protected:
    ~PropertyNode() = default;
};

class PropertyList {
public:
    virtual int32_t count() = 0;
    virtual PropertyNode* node(int32_t index) = 0;
    // Null for a property the list does not hold itself.
    virtual Property* property(int32_t id) = 0;

protected:
    ~PropertyList() = default;
};

// The chain from a position's entry to its own property list: entry, its value (a list), item 0, the
// item's value, whose value is the list.
class EntryItemValue {
public:
    virtual PropertyList* value() = 0;

protected:
    ~EntryItemValue() = default;
};

class EntryItem {
public:
    virtual EntryItemValue* value() = 0;

protected:
    ~EntryItem() = default;
};

class EntryItems {
public:
    virtual int32_t count() = 0;
    virtual EntryItem* item(int32_t index) = 0;

protected:
    ~EntryItems() = default;
};

class PositionEntry {
public:
    virtual EntryItems* value() = 0;

protected:
    ~PositionEntry() = default;
};

class PositionTable {
public:
    virtual int32_t lowest() = 0;
    virtual int32_t highest() = 0;
    // Null for a position without an entry.
    virtual PositionEntry* entry(int32_t position) = 0;

protected:
    ~PositionTable() = default;
};

} // namespace solvik

#pragma GCC visibility pop
