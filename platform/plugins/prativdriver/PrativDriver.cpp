// The simulated Prativ stand behind the hardware-model core. A unit element typed MICROSCOPE becomes a
// stand unit (mode control, stand state, an event source); one typed MICROSCOPE-ZDRIVE a focus drive
// (positioning with a converter, position properties, thresholds, an event source); every other kind
// below a unit with positioning and position properties:
//   MICROSCOPE-NOSEPIECE               objective turret, 1 to 6
//   MICROSCOPE-DIC-TURRET              DIC turret, 1 to 4, names in property 0x1303
//   MICROSCOPE-IL-TURRET               filter cubes of the fluorescence module, 1 to 5, names in 0x1103
//   MICROSCOPE-TL-SHUTTER              the fluorescence module's shutter, 0 to 1
//   MICROSCOPE-CONDENSER-TURRET        condenser turret, 1 to 6, names in 0x1203
//   MICROSCOPE-TL-POLARIZER            the condenser's second unit, 0 to 3
//   MICROSCOPE-MAGNIFICATION-CHANGER   tube optic, 1 to 3, names in 0x1183, magnifications in 0x1003
// Parameter elements shape them:
//   stand:     <mode id="2" name="CS"/>            the contrast methods; without any: 1 "VIS", 2 "CS"
//              <current mode="1"/>                 the method at start
//   named:     <name position="2" text="K2" magnification="2.5"/>  a position's name (and, for the
//                                                  tube optic, its magnification where given); without
//                                                  any, every position is named "Position n"
//                                                  (magnification "1.0")
//   z-drive:   <converter scale="0.1" offset="0"/> micrometres per step and at 0
//              <noconverter/>                      the unit has no converter 1
//              <thresholds lower="100" upper="900"/>  each one present only when given
//   any unit:  <positions min="1" max="4" start="1"/>
//              <refuse text="..."/>                every move is refused with (1, 3, text)
//              <coded/>                            coded (turned by hand) instead of motorised
//              <entry position="2" id="4100" text="..."/>  a property of a position's entry
//              <property id="4100" text="..."/>    a property of the unit's list itself
//                                                  (every write of a property is logged)
//              <grouped/>                          the position table sits inside a group node
//              <omit interface="260"/>             an interface the unit does not offer
//              <twin name="..."/>                  a second unit of the same kind
// Every call is logged with its time. Moves, mode switches and threshold changes raise value-changed
// events on the event thread. A unit configured with the name "throw" fails its build with
// (1, 100, "eat this") once it is made.

#include "libs/hwmodelcore/Solvik.h"
#include "libs/hwmodelcore/SolvikStand.h"
#include "platform/plugins/PrativDriverInterface.h"
#include "platform/plugins/prativdriver/SimulatedModel.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using prativsim::Record;

// An interface-table entry that hands out the object it belongs to.
template <class Interface> class Entry final : public solvik::ModelInterface<Interface> {
public:
    Entry(int32_t id, Interface& object) : m_id(id), m_object(object) {}
    int32_t interfaceId() override { return m_id; }
    Interface* object() override { return &m_object; }

private:
    int32_t m_id;
    Interface& m_object;
};

using Nodes = std::multimap<std::string, solvik::XmlNode*>;

int32_t Number(solvik::XmlNode& node, const char* attribute, int32_t fallback) {
    const char* text = node.attribute(attribute);
    return text ? int32_t(std::strtol(text, nullptr, 0)) : fallback;
}

double Real(solvik::XmlNode& node, const char* attribute, double fallback) {
    const char* text = node.attribute(attribute);
    return text ? std::strtod(text, nullptr) : fallback;
}

std::string Text(solvik::XmlNode& node, const char* attribute) {
    const char* text = node.attribute(attribute);
    return text ? text : "";
}

template <class Each> void ForEach(const Nodes& nodes, const char* name, Each&& each) {
    const auto [first, last] = nodes.equal_range(name);
    for (auto node = first; node != last; ++node)
        each(*node->second);
}

// ---- position properties ------------------------------------------------------------------------------

// Records every write with the unit's name.
class SimProperty final : public solvik::Property, public solvik::PropertyValue {
public:
    SimProperty(std::string unit, int32_t id, std::string text)
        : m_unit(std::move(unit)), m_id(id), m_text(std::move(text)) {}
    solvik::PropertyValue* value() override { return this; }
    const char* text() override { return m_text.c_str(); }
    void setText(const char* text) override {
        m_text = text ? text : "";
        Record(m_unit, "setProperty " + std::to_string(m_id) + " " + m_text);
    }

private:
    std::string m_unit;
    int32_t m_id;
    std::string m_text;
};

class SimPropertyList;

class SimNode final : public solvik::PropertyNode, public solvik::NodeValue, public solvik::TypeDescriptor {
public:
    SimNode(int32_t kind, solvik::PropertyList* nodes, solvik::PositionTable* table)
        : m_kind(kind), m_nodes(nodes), m_table(table) {}
    solvik::NodeValue* value() override { return this; }
    solvik::TypeDescriptor* type() override { return this; }
    solvik::PropertyList* nodes() override { return m_nodes; }
    solvik::PositionTable* table() override { return m_table; }
    const char* typeName() override { return m_kind == solvik::kGroupNode ? "group" : "node"; }
    int32_t kind() override { return m_kind; }

private:
    int32_t m_kind;
    solvik::PropertyList* m_nodes;
    solvik::PositionTable* m_table;
};

class SimPropertyList final : public solvik::PropertyList {
public:
    SimPropertyList() = default;
    explicit SimPropertyList(std::string unit) : m_unit(std::move(unit)) {}
    int32_t count() override { return int32_t(m_nodes.size()); }
    solvik::PropertyNode* node(int32_t index) override {
        return index >= 0 && index < count() ? m_nodes[size_t(index)].get() : nullptr;
    }
    solvik::Property* property(int32_t id) override {
        const auto found = m_properties.find(id);
        return found == m_properties.end() ? nullptr : found->second.get();
    }

    void AddProperty(int32_t id, const std::string& text) {
        m_properties[id] = std::make_unique<SimProperty>(m_unit, id, text);
    }
    void SetUnit(const std::string& unit) { m_unit = unit; }
    void AddNode(int32_t kind, solvik::PropertyList* nodes, solvik::PositionTable* table) {
        m_nodes.push_back(std::make_unique<SimNode>(kind, nodes, table));
    }

private:
    std::string m_unit;
    std::map<int32_t, std::unique_ptr<SimProperty>> m_properties;
    std::vector<std::unique_ptr<SimNode>> m_nodes;
};

// A position's entry and the chain of objects that leads to its own property list.
class SimEntry final : public solvik::PositionEntry {
public:
    solvik::EntryItems* value() override { return &m_items; }
    SimPropertyList& Properties() { return m_itemValue.list; }
    void SetUnit(const std::string& unit) { m_itemValue.list.SetUnit(unit); }

private:
    struct ItemValue final : solvik::EntryItemValue {
        solvik::PropertyList* value() override { return &list; }
        SimPropertyList list;
    };
    struct Items final : solvik::EntryItems, solvik::EntryItem {
        explicit Items(ItemValue& itemValue) : itemValue(itemValue) {}
        int32_t count() override { return 1; }
        solvik::EntryItem* item(int32_t index) override { return index == 0 ? this : nullptr; }
        solvik::EntryItemValue* value() override { return &itemValue; }
        ItemValue& itemValue;
    };
    ItemValue m_itemValue;
    Items m_items{m_itemValue};
};

class SimPositionTable final : public solvik::PositionTable {
public:
    SimPositionTable(int32_t lowest, int32_t highest) : m_lowest(lowest), m_highest(highest) {}
    int32_t lowest() override { return m_lowest; }
    int32_t highest() override { return m_highest; }
    solvik::PositionEntry* entry(int32_t position) override {
        const auto found = m_entries.find(position);
        return found == m_entries.end() ? nullptr : &found->second;
    }
    SimEntry& At(int32_t position) {
        SimEntry& entry = m_entries[position];
        entry.SetUnit(m_unit);
        return entry;
    }
    void SetUnit(const std::string& unit) { m_unit = unit; }

private:
    int32_t m_lowest;
    int32_t m_highest;
    std::string m_unit;
    std::map<int32_t, SimEntry> m_entries;
};

// A positioning unit's property list: its own properties and a position table, directly in the list or
// inside a group.
class PositionProperties {
public:
    PositionProperties(const std::string& unit, const Nodes& nodes, int32_t lowest, int32_t highest)
        : m_table(lowest, highest), m_list(unit) {
        m_table.SetUnit(unit);
        ForEach(nodes, "property", [&](solvik::XmlNode& node) {
            m_list.AddProperty(Number(node, "id", 0), Text(node, "text"));
        });
        ForEach(nodes, "entry", [&](solvik::XmlNode& node) {
            m_table.At(Number(node, "position", 0))
                .Properties()
                .AddProperty(Number(node, "id", 0), Text(node, "text"));
        });
        if (nodes.count("grouped")) {
            m_list.AddNode(0, nullptr, nullptr);
            m_group.AddNode(0, nullptr, nullptr);
            m_group.AddNode(solvik::kPositionTableNode, nullptr, &m_table);
            m_list.AddNode(solvik::kGroupNode, &m_group, nullptr);
        } else {
            m_list.AddNode(solvik::kPositionTableNode, nullptr, &m_table);
        }
    }
    solvik::PropertyList& List() { return m_list; }
    SimPositionTable& Table() { return m_table; }

private:
    SimPositionTable m_table;
    SimPropertyList m_group;
    SimPropertyList m_list;
};

// ---- units ----------------------------------------------------------------------------------------------

// The objects a unit carries; they go with the unit.
class UnitObjects : public solvik::Attachment, public prativsim::SimulatedUnit {
public:
    UnitObjects(solvik::Unit& unit, const Nodes& nodes) : m_name(unit.name()) {
        ForEach(nodes, "omit",
                [&](solvik::XmlNode& node) { m_omitted.insert(Number(node, "interface", 0)); });
        prativsim::RegisterUnit(m_name, this);
    }
    ~UnitObjects() override { prativsim::UnregisterUnit(this); }
    void unitDestroyed() override { delete this; }

protected:
    void record(const std::string& call) const { Record(m_name, call); }
    // The table holds the entry as a ModelInterface<Interface>*, which is what callers cast it to.
    template <class Interface> void publish(solvik::Unit& unit, int32_t id, Interface& object) {
        if (m_omitted.count(id))
            return;
        auto entry = std::make_shared<Entry<Interface>>(id, object);
        unit.interfaces()->add(id, static_cast<solvik::ModelInterface<Interface>*>(entry.get()));
        m_entries.push_back(std::move(entry));
    }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    std::set<int32_t> m_omitted;
    std::vector<std::shared_ptr<void>> m_entries;
};

class Stand final : public UnitObjects,
                    public solvik::ModeControl,
                    public solvik::IdList,
                    public solvik::ModeNameTable,
                    public solvik::StandState {
public:
    Stand(solvik::Unit& unit, const Nodes& nodes) : UnitObjects(unit, nodes), m_events(unit.name()) {
        ForEach(nodes, "mode", [&](solvik::XmlNode& node) {
            m_modes.emplace_back(Number(node, "id", 0), Text(node, "name"));
        });
        if (m_modes.empty())
            m_modes = {{1, "VIS"}, {2, "CS"}};
        if (const auto current = nodes.find("current"); current != nodes.end())
            m_mode = Number(*current->second, "mode", m_mode);
        publish<solvik::ModeControl>(unit, solvik::kMicroscopeInterface, *this);
        publish<solvik::StandState>(unit, solvik::kStandStateInterface, *this);
        publish<solvik::EventSource>(unit, solvik::kEventsInterface, m_events);
    }

    prativsim::SimulatedEventSource* Events() override { return &m_events; }

    int32_t currentMode() override {
        record("currentMode");
        return m_mode;
    }
    void switchToMode(int32_t mode) override {
        record("switchToMode " + std::to_string(mode));
        m_mode = mode;
        m_events.Raise(solvik::kValueChangedEvent, solvik::kMicroscopeInterface, mode);
    }
    solvik::IdList* modes() override { return this; }
    solvik::ModeNameTable* modeNames() override { return this; }
    int32_t count() override { return int32_t(m_modes.size()); }
    int32_t item(int32_t index) override {
        return index >= 0 && index < count() ? m_modes[size_t(index)].first : -1;
    }
    const char* name(int32_t mode) override {
        for (const auto& [id, text] : m_modes)
            if (id == mode)
                return text.c_str();
        return nullptr;
    }
    int32_t refresh() override {
        record("refresh");
        return 0;
    }

private:
    std::vector<std::pair<int32_t, std::string>> m_modes;
    std::atomic<int32_t> m_mode = 1;
    prativsim::SimulatedEventSource m_events;
};

struct Range {
    int32_t lowest;
    int32_t highest;
    int32_t start;
};

Range RangeOf(const Nodes& nodes, int32_t lowest, int32_t highest) {
    Range range{lowest, highest, lowest};
    if (const auto positions = nodes.find("positions"); positions != nodes.end()) {
        range.lowest = Number(*positions->second, "min", lowest);
        range.highest = Number(*positions->second, "max", highest);
        range.start = Number(*positions->second, "start", range.lowest);
    }
    return range;
}

// The common part of a unit that moves between positions.
class PositioningUnit : public UnitObjects, public solvik::Positioning {
public:
    PositioningUnit(solvik::Unit& unit, const Nodes& nodes, Range range)
        : UnitObjects(unit, nodes), m_range(range), m_position(range.start),
          m_properties(name(), nodes, range.lowest, range.highest) {
        if (const auto refuse = nodes.find("refuse"); refuse != nodes.end())
            m_refusal = Text(*refuse->second, "text");
        publish<solvik::Positioning>(unit, solvik::kPositioningInterface, *this);
        publish<solvik::PropertyList>(unit, solvik::kPositionPropertiesInterface, m_properties.List());
    }

    int32_t lowest() override { return m_range.lowest; }
    int32_t highest() override { return m_range.highest; }
    void moveTo(int32_t position) override {
        record("moveTo " + std::to_string(position));
        if (m_refusal)
            throwCoreException(solvik::kRefusalClass, solvik::kRefusalCode, m_refusal->c_str());
        m_position = position;
        if (prativsim::SimulatedEventSource* events = Events())
            events->Raise(solvik::kValueChangedEvent, solvik::kPositioningInterface, position);
    }
    int32_t current() override {
        record("current");
        return m_position;
    }
    solvik::ConverterTable* converters() override { return nullptr; }
    bool Turn(int32_t position) override {
        m_position = position;
        return true;
    }

protected:
    PositionProperties& Properties() { return m_properties; }

private:
    Range m_range;
    std::atomic<int32_t> m_position;
    PositionProperties m_properties;
    std::optional<std::string> m_refusal;
};

// A unit whose positions the stand names, with a second property per position where the kind has one.
class NamedPositionsUnit final : public PositioningUnit {
public:
    NamedPositionsUnit(solvik::Unit& unit, const Nodes& nodes, Range range, int32_t nameProperty,
                       int32_t magnificationProperty)
        : PositioningUnit(unit, nodes, range) {
        std::map<int32_t, std::pair<std::string, std::optional<std::string>>> names;
        ForEach(nodes, "name", [&](solvik::XmlNode& node) {
            const char* magnification = node.attribute("magnification");
            names[Number(node, "position", 0)] = {
                Text(node, "text"), magnification ? std::optional<std::string>(magnification) : std::nullopt};
        });
        if (names.empty())
            for (int32_t position = lowest(); position <= highest(); ++position)
                names[position] = {"Position " + std::to_string(position), "1.0"};
        for (const auto& [position, texts] : names) {
            SimPropertyList& properties = Properties().Table().At(position).Properties();
            properties.AddProperty(nameProperty, texts.first);
            if (magnificationProperty && texts.second)
                properties.AddProperty(magnificationProperty, *texts.second);
        }
    }
};

class ThresholdValue final : public solvik::Threshold {
public:
    ThresholdValue(const std::string& unit, int32_t id, int32_t value,
                   prativsim::SimulatedEventSource& events)
        : m_unit(unit), m_id(id), m_value(value), m_events(events) {}
    void setValue(int32_t value) override {
        Record(m_unit, "setThreshold " + std::to_string(m_id) + " " + std::to_string(value));
        m_value = value;
        m_events.Raise(solvik::kValueChangedEvent, solvik::kThresholdsInterface, value);
    }
    int32_t value() override {
        Record(m_unit, "threshold " + std::to_string(m_id));
        return m_value;
    }

private:
    std::string m_unit;
    int32_t m_id;
    std::atomic<int32_t> m_value;
    prativsim::SimulatedEventSource& m_events;
};

class ZDrive final : public PositioningUnit,
                     public solvik::ConverterTable,
                     public solvik::Converter,
                     public solvik::Thresholds {
public:
    ZDrive(solvik::Unit& unit, const Nodes& nodes)
        : PositioningUnit(unit, nodes, RangeOf(nodes, 0, 100000)), m_events(unit.name()) {
        if (const auto converter = nodes.find("converter"); converter != nodes.end()) {
            m_scale = Real(*converter->second, "scale", m_scale);
            m_offset = Real(*converter->second, "offset", m_offset);
        }
        m_hasConverter = !nodes.count("noconverter");
        if (const auto thresholds = nodes.find("thresholds"); thresholds != nodes.end()) {
            for (const auto& [attribute, id] :
                 {std::pair("lower", solvik::kLowerThreshold), std::pair("upper", solvik::kUpperThreshold)})
                if (thresholds->second->attribute(attribute))
                    m_thresholds.emplace(
                        id, std::make_unique<ThresholdValue>(
                                name(), id, Number(*thresholds->second, attribute, 0), m_events));
        }
        publish<solvik::Thresholds>(unit, solvik::kThresholdsInterface, *this);
        publish<solvik::EventSource>(unit, solvik::kEventsInterface, m_events);
    }

    prativsim::SimulatedEventSource* Events() override { return &m_events; }
    solvik::ConverterTable* converters() override { return this; }
    solvik::Converter* converter(int32_t number) override {
        return number == 1 && m_hasConverter ? this : nullptr;
    }
    double toMicrons(int32_t value) override { return m_offset + value * m_scale; }
    int32_t fromMicrons(double microns) override {
        return int32_t(std::lround((microns - m_offset) / m_scale));
    }
    solvik::Threshold* find(int32_t id) override {
        const auto found = m_thresholds.find(id);
        return found == m_thresholds.end() ? nullptr : found->second.get();
    }

private:
    prativsim::SimulatedEventSource m_events;
    double m_scale = 0.1;
    double m_offset = 0.0;
    bool m_hasConverter = true;
    std::map<int32_t, std::unique_ptr<ThresholdValue>> m_thresholds;
};

// The parameter elements of the build, by name.
Nodes ParameterNodes(solvik::ParameterList& parameters) {
    Nodes nodes;
    for (int32_t i = 0; i < parameters.count(); ++i) {
        solvik::GenericValue* value = parameters.at(i);
        if (value->kind() == solvik::kValueXmlNode)
            nodes.emplace(value->asXmlNode()->name(), value->asXmlNode());
    }
    return nodes;
}

void SetTypes(solvik::Unit& unit, std::initializer_list<int32_t> ids) {
    solvik::UnitType* type = unit.createType();
    type->set(*ids.begin());
    for (auto id = ids.begin() + 1; id != ids.end(); ++id)
        type->add(*id);
    unit.setType(type->readInterface());
}

constexpr int32_t kShutterUnit = 0x1025;
constexpr int32_t kCondenserSecondUnit = 0x1032;

// The unit kinds below the stand that move between positions, with their default names, ranges and the
// properties that name their positions (0: none).
struct PositioningKind {
    int32_t type;
    const char* defaultName;
    int32_t lowest;
    int32_t highest;
    int32_t nameProperty;
    int32_t magnificationProperty;
};

constexpr PositioningKind kPositioningKinds[] = {
    {solvik::kNosepieceUnit, "Nosepiece", 1, 6, 0, 0},
    {solvik::kDicTurretUnit, "DIC Turret", 1, 4, 0x1303, 0},
    {solvik::kIlTurretUnit, "IL Turret", 1, 5, 0x1103, 0},
    {kShutterUnit, "Shutter", 0, 1, 0, 0},
    {solvik::kCondenserTurretUnit, "Condenser Turret", 1, 6, 0x1203, 0},
    {kCondenserSecondUnit, "Condenser Polarizer", 0, 3, 0, 0},
    {solvik::kMagnificationChangerUnit, "TubeOptic", 1, 3, 0x1183, 0x1003},
};

const PositioningKind* PositioningKindOf(int32_t type) {
    for (const PositioningKind& kind : kPositioningKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

void BuildUnit(solvik::BuildContext& context, const char* name, const Nodes& nodes, int32_t kind) {
    solvik::Unit* unit = context.target()->createChild();
    unit->setName(name);
    if (kind == solvik::kMicroscopeUnit) {
        SetTypes(*unit, {kind});
        unit->attach(new Stand(*unit, nodes));
        return;
    }
    SetTypes(*unit, {kind, nodes.count("coded") ? solvik::kCodedUnit : solvik::kMotorizedUnit});
    if (kind == solvik::kZDriveUnit) {
        unit->attach(new ZDrive(*unit, nodes));
        return;
    }
    const PositioningKind& positioning = *PositioningKindOf(kind);
    const Range range = RangeOf(nodes, positioning.lowest, positioning.highest);
    if (positioning.nameProperty)
        unit->attach(new NamedPositionsUnit(*unit, nodes, range, positioning.nameProperty,
                                            positioning.magnificationProperty));
    else
        unit->attach(new PositioningUnit(*unit, nodes, range));
}

const char* DefaultName(int32_t kind) {
    if (kind == solvik::kMicroscopeUnit)
        return "Stand";
    if (kind == solvik::kZDriveUnit)
        return "Z Drive";
    return PositioningKindOf(kind)->defaultName;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int corebuild(solvik::BuildContext* context) {
    solvik::UnitDescription* description = context ? context->description() : nullptr;
    solvik::UnitTypeReader* type = description ? description->type() : nullptr;
    std::optional<int32_t> kind;
    for (const int32_t known : {solvik::kMicroscopeUnit, solvik::kZDriveUnit})
        if (type && type->isA(known))
            kind = known;
    for (const PositioningKind& known : kPositioningKinds)
        if (type && type->isA(known.type))
            kind = known.type;
    if (!kind)
        return 0;
    const std::string name = description->name() ? description->name() : DefaultName(*kind);
    const Nodes nodes = ParameterNodes(*context->parameters());
    BuildUnit(*context, name.c_str(), nodes, *kind);
    if (const auto twin = nodes.find("twin"); twin != nodes.end()) {
        const char* twinName = twin->second->attribute("name");
        BuildUnit(*context, twinName ? twinName : name.c_str(), nodes, *kind);
    }
    if (name == "throw")
        throwCoreException(1, 100, "eat this");
    return 1;
}

// The text stays valid until the next call; the tests read it from one thread.
__attribute__((visibility("default"))) const char* prativSimLog() {
    static std::string text;
    text = prativsim::LogText();
    return text.c_str();
}

// The same for the times of the calls; see prativSimLog.
__attribute__((visibility("default"))) const char* prativSimLogTimes() {
    static std::string text;
    text = prativsim::LogTimesText();
    return text.c_str();
}

__attribute__((visibility("default"))) void prativSimClearLog() {
    prativsim::ClearLog();
}

__attribute__((visibility("default"))) void prativSimFail(const char* call, int32_t classId, int32_t code,
                                                          const char* text, int32_t times) {
    if (!call) {
        prativsim::ClearFailures();
        return;
    }
    prativsim::AddFailure(call, classId, code, text ? text : "", times);
}

__attribute__((visibility("default"))) bool prativSimRaise(const char* unit, int32_t kind,
                                                           int32_t interfaceId, int32_t value) {
    return unit && prativsim::RaiseEvent(unit, kind, interfaceId, value);
}

__attribute__((visibility("default"))) bool prativSimTurn(const char* unit, int32_t position) {
    return unit && prativsim::TurnUnit(unit, position);
}

__attribute__((visibility("default"))) void prativSimFlush() {
    prativsim::EventThread::Instance().Flush();
}
}
