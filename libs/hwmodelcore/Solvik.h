#pragma once
// The interfaces that the hardware-model core Trevik shares with its driver libraries and callers. Every
// object that crosses the library boundary (except the model and the interface tables) also implements
// Counted: a plain, non-interlocked count that deletes the object when it falls from 1 to 0. The core
// takes no locks; callers serialise every call.

#include <cstdint>

#define TREVIK_EXPORT __attribute__((visibility("default")))

// One type identity for these interfaces on both sides of the library boundary.
#pragma GCC visibility push(default)

namespace solvik {

class Counted {
public:
    virtual void addRef() = 0;
    virtual void release() = 0;

protected:
    ~Counted() = default;
};

// The counting interface of a core object's main interface.
template <class Interface> Counted* counterOf(Interface* object) {
    return dynamic_cast<Counted*>(object);
}

// What the core throws, and drivers through throwCoreException: caught by reference.
class TREVIK_EXPORT Exception {
public:
    virtual ~Exception();
    virtual int32_t classId() const = 0;
    virtual int32_t code() const = 0;
    virtual const char* text() const = 0;
};

class XmlNode;

class XmlWriter {
public:
    virtual void write(const char* data, int32_t length) = 0;

protected:
    ~XmlWriter() = default;
};

// The distinct child names of a node in ascending byte order.
class XmlNameList {
public:
    virtual int32_t count() = 0;
    // Null beyond the end.
    virtual const char* name(int32_t index) = 0;

protected:
    virtual ~XmlNameList() = default;
};

class XmlNode {
public:
    // Null for a null name, no child of that name or an index outside the group.
    virtual XmlNode* child(const char* name, int32_t index) = 0;
    virtual int32_t childCount(const char* name) = 0;
    virtual const char* attribute(const char* name) = 0;
    virtual XmlNode* appendChild(const char* name) = 0;
    // A null value stores an empty text; a null name stores nothing and answers 0.
    virtual int32_t setAttribute(const char* name, const char* value) = 0;
    virtual int32_t removeChild(XmlNode* node) = 0;
    // The removed child, which the caller now holds (one reference), or null.
    virtual XmlNode* removeChild(const char* name, int32_t index) = 0;
    virtual int32_t removeAttribute(const char* name) = 0;
    virtual int32_t setText(const char* text) = 0;
    // Null while the text is empty.
    virtual const char* text() = 0;
    virtual void write(XmlWriter* writer) = 0;
    virtual XmlNode* parent() = 0;
    virtual int32_t setParent(XmlNode* node) = 0;
    virtual const char* name() = 0;
    // A new list with one reference for the caller.
    virtual XmlNameList* childNames() = 0;
    virtual int32_t attributeCount() = 0;
    virtual const char* attributeName(int32_t index) = 0;

protected:
    virtual ~XmlNode() = default;
};

// The ids a unit is.
class UnitTypeReader {
public:
    // The primary id, -1 when unset.
    virtual int32_t id() = 0;
    virtual bool isA(int32_t id) = 0;
    virtual int32_t count() = 0;
    // -1 outside the list.
    virtual int32_t at(int32_t index) = 0;

protected:
    ~UnitTypeReader() = default;
};

class UnitType {
public:
    virtual int32_t id() = 0;
    virtual bool isA(int32_t id) = 0;
    virtual int32_t count() = 0;
    virtual int32_t at(int32_t index) = 0;
    virtual void add(int32_t id) = 0;
    // Sets the primary id and appends it.
    virtual void set(int32_t id) = 0;
    virtual UnitTypeReader* readInterface() = 0;

protected:
    virtual ~UnitType() = default;
};

struct InterfaceEntry {
    int32_t id;
    void* object;
    // 1 for entries added through add.
    int32_t flag;
};

// A unit's device interfaces by id. What an entry points to is agreed between a driver and its callers;
// id 16 is the core's DriverInfo.
class InterfaceTable {
public:
    virtual bool has(int32_t id) = 0;
    virtual void* get(int32_t id) = 0;
    virtual int32_t count() = 0;
    // Null outside the table.
    virtual const InterfaceEntry* entryAt(int32_t index) = 0;
    // Throws (3, 1, "duplicate interface id") for an id already present.
    virtual void add(int32_t id, void* object) = 0;
    // Empties the table; the unit that owns it deletes it.
    virtual void dispose() = 0;
    virtual void addEntry(int32_t id, int32_t flag, void* object) = 0;

protected:
    virtual ~InterfaceTable() = default;
};

class Unit;

class UnitList {
public:
    virtual int32_t count() = 0;
    // Null outside the list.
    virtual Unit* at(int32_t index) = 0;

protected:
    virtual ~UnitList() = default;
};

// Told once when the unit it was attached to is destroyed.
class Attachment {
public:
    virtual void unitDestroyed() = 0;

protected:
    ~Attachment() = default;
};

// A unit's first nine operations, counted on the unit's own count.
class UnitHandle {
public:
    virtual const char* name() = 0;
    virtual int32_t state() = 0;
    virtual UnitTypeReader* type() = 0;
    virtual UnitList* children() = 0;
    virtual Unit* parent() = 0;
    virtual InterfaceTable* interfaces() = 0;
    virtual int32_t isReserved() = 0;
    virtual int32_t reserve() = 0;
    virtual void destroy() = 0;

protected:
    ~UnitHandle() = default;
};

class Unit {
public:
    virtual const char* name() = 0;
    virtual int32_t state() = 0;
    virtual UnitTypeReader* type() = 0;
    virtual UnitList* children() = 0;
    virtual Unit* parent() = 0;
    virtual InterfaceTable* interfaces() = 0;
    virtual int32_t isReserved() = 0;
    // The old flag; the flag is 1 afterwards.
    virtual int32_t reserve() = 0;
    // Deletes the unit and its subtree; for roots, which no parent holds.
    virtual void destroy() = 0;
    virtual InterfaceTable* interfaceTable() = 0;
    // A child named "()" that this unit holds, with this unit's DriverInfo under id 16.
    virtual Unit* createChild() = 0;
    virtual void setName(const char* name) = 0;
    // A new, empty type with one reference for the caller.
    virtual UnitType* createType() = 0;
    // Throws (3, 2, "invalid null type") for null and keeps the type.
    virtual void setType(UnitTypeReader* type) = 0;
    virtual void attach(Attachment* object) = 0;
    virtual UnitHandle* handle() = 0;

protected:
    virtual ~Unit() = default;
};

// The core's record of the driver library that built a unit.
class DriverInfo {
public:
    virtual const char* name() = 0;
    // Null when the library has no version text.
    virtual const char* version() = 0;

protected:
    virtual ~DriverInfo() = default;
};

enum GenericValueKind : int32_t {
    kValueNone = 0,
    kValueUnit = 1,
    kValueInterface = 2,
    kValueString = 3,
    kValueInt = 4,
    kValueXmlNode = 5,
};

// Keys of the build parameters.
enum ParameterKey : int32_t {
    kKeyNone = -1,
    kKeyDemo = 1,
    kKeyDetect = 2,
    kKeyDirectory = 3,
};

// A build parameter. The accessors of another kind throw (3, 2, ...).
class GenericValue {
public:
    virtual int32_t kind() = 0;
    virtual int32_t asInt() = 0;
    virtual const char* asString() = 0;
    virtual UnitHandle* asUnit() = 0;
    virtual void* asInterface() = 0;
    virtual XmlNode* asXmlNode() = 0;
    virtual int32_t key() = 0;

protected:
    virtual ~GenericValue() = default;
};

class ParameterList {
public:
    virtual int32_t count() = 0;
    // Null outside the list.
    virtual GenericValue* at(int32_t index) = 0;

protected:
    virtual ~ParameterList() = default;
};

// The driver's view of the configured unit element and its driver-less sub-units.
class UnitDescription {
public:
    // Null when empty.
    virtual const char* name() = 0;
    virtual UnitTypeReader* type() = 0;
    virtual int32_t childCount() = 0;
    // Null outside the list.
    virtual UnitDescription* childAt(int32_t index) = 0;
    virtual void setResult(void* object) = 0;
    virtual Exception* setError(int32_t classId, int32_t code, const char* text) = 0;

protected:
    virtual ~UnitDescription() = default;
};

// What a driver's corebuild receives: it creates its units as children of target.
class BuildContext {
public:
    virtual Unit* target() = 0;
    virtual ParameterList* parameters() = 0;
    // May be null.
    virtual UnitDescription* description() = 0;

protected:
    virtual ~BuildContext() = default;
};

// Builders that drivers may register with the model; the core stores them and never calls them.
class Builder {
public:
    virtual int32_t build(BuildContext* context) = 0;

protected:
    virtual ~Builder() = default;
};

class TypeFactory {
public:
    // A new, empty type with one reference for the caller.
    virtual UnitType* createType() = 0;

protected:
    ~TypeFactory() = default;
};

// A factory that makes nothing: its one operation answers null.
class NullFactory {
public:
    virtual void* create() = 0;

protected:
    ~NullFactory() = default;
};

class BuilderRegistry {
public:
    // Throws (3, 2, "invalid builder") for a null builder and (3, 2, "invalid builder - no unit type ")
    // for null types; the first builder registered for an id keeps it.
    virtual void registerBuilder(Builder* builder, UnitTypeReader* types) = 0;
    virtual TypeFactory* typeFactory() = 0;
    virtual NullFactory* nullFactory() = 0;

protected:
    virtual ~BuilderRegistry() = default;
};

// The process's hardware model; its second interface is the BuilderRegistry.
class HardwareModel {
public:
    // A new unit tree for the selection (a configuration path "a/#1", or an XML text starting with '<'),
    // owned by the caller, who ends it with destroy; null when nothing is selected or built.
    virtual Unit* getUnit(const char* selection) = 0;
    // Deletes the model; the next theHardwareModel makes a new one.
    virtual void release() = 0;
    virtual const char* version() = 0;

protected:
    virtual ~HardwareModel() = default;
};

} // namespace solvik

#pragma GCC visibility pop

// What a driver library exports: corebuild is required, registerBuilders is looked up but not called,
// FileVersion ("2, 1, 0, 3") is optional.
using TrevikCoreBuild = int (*)(solvik::BuildContext* context);

extern "C" {
TREVIK_EXPORT solvik::HardwareModel* theHardwareModel();
[[noreturn]] TREVIK_EXPORT void throwCoreException(int classId, int code, const char* text);
// Stores the hardware-model directory (null stores an empty one) and answers theHardwareModel.
TREVIK_EXPORT solvik::HardwareModel* theHardwareModelEx(const char* directory);
}
