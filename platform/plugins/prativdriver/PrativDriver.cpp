// The simulated Prativ stand behind the hardware-model core. A unit element typed MICROSCOPE becomes a
// stand unit (mode control, stand state, an event source); one typed MICROSCOPE-DIC-TURRET a DIC turret
// (a positioner and its position names). Parameter elements of the configuration shape them:
//   <positions min="1" max="4" start="1"/>  the turret's range and starting position
//   <name position="2" text="PLAN"/>        position names; without any, every position is named
//   <coded/>                                a coded turret instead of a motorised one
//   <refuse text="..."/>                    every move is refused with (1, 3, text)
//   <twin name="..."/>                      a second unit of the same kind
//   <omit interface="260"/>                 an interface the unit does not offer
// A unit configured with the name "throw" fails its build with (1, 100, "eat this") once it is made.

#include "libs/hwmodelcore/Solvik.h"
#include "platform/plugins/PrativDriverInterface.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

std::string& Log() {
    static std::string log;
    return log;
}

void Record(const std::string& unit, const std::string& call) {
    Log() += unit + " " + call + "\n";
}

// An interface-table entry that hands out the object it belongs to.
template <class Interface> class Entry final : public prativ::ModelInterface<Interface> {
public:
    Entry(int32_t id, Interface& object) : m_id(id), m_object(object) {}
    int32_t interfaceId() override { return m_id; }
    Interface* object() override { return &m_object; }

private:
    int32_t m_id;
    Interface& m_object;
};

// The objects a unit carries; they go with the unit.
class UnitObjects : public solvik::Attachment {
public:
    explicit UnitObjects(std::string name) : m_name(std::move(name)) {}
    virtual ~UnitObjects() = default;
    void unitDestroyed() override { delete this; }

protected:
    void record(const std::string& call) const { Record(m_name, call); }
    // The table holds the entry as a ModelInterface<Interface>*, which is what callers cast it to.
    template <class Interface> void publish(solvik::Unit& unit, int32_t id, Interface& object) {
        auto entry = std::make_shared<Entry<Interface>>(id, object);
        unit.interfaces()->add(id, static_cast<prativ::ModelInterface<Interface>*>(entry.get()));
        m_entries.push_back(std::move(entry));
    }

private:
    std::string m_name;
    std::vector<std::shared_ptr<void>> m_entries;
};

class Stand final : public UnitObjects,
                    public prativ::ModeControl,
                    public prativ::StandState,
                    public prativ::EventSource {
public:
    Stand(solvik::Unit& unit) : UnitObjects(unit.name()) {
        publish<prativ::ModeControl>(unit, prativ::kMicroscopeInterface, *this);
        publish<prativ::StandState>(unit, prativ::kStandStateInterface, *this);
        publish<prativ::EventSource>(unit, prativ::kEventSourceInterface, *this);
    }

    int32_t currentMode() override { return m_mode; }
    void switchToMode(int32_t mode) override {
        record("switchToMode " + std::to_string(mode));
        m_mode = mode;
        for (prativ::EventSink* sink : m_sinks) {
            const prativ::Event event{prativ::kValueChangedEvent, prativ::kMicroscopeInterface, mode};
            sink->onEvent(this, &event);
        }
    }
    int32_t refresh() override {
        record("refresh");
        return 0;
    }
    void subscribe(prativ::EventSink* sink) override {
        record("subscribe");
        m_sinks.insert(sink);
    }
    void unsubscribe(prativ::EventSink* sink) override {
        record("unsubscribe");
        m_sinks.erase(sink);
    }

private:
    int32_t m_mode = 0;
    std::set<prativ::EventSink*> m_sinks;
};

struct TurretSettings {
    int32_t minPosition = 1;
    int32_t maxPosition = 4;
    std::optional<int32_t> start;
    std::map<int32_t, std::string> names;
    bool coded = false;
    std::optional<std::string> refusal;
    std::set<int32_t> omitted;
};

class DicTurret final : public UnitObjects, public prativ::Positioner, public prativ::PositionNames {
public:
    DicTurret(solvik::Unit& unit, const TurretSettings& settings)
        : UnitObjects(unit.name()), m_settings(settings),
          m_position(settings.start.value_or(settings.minPosition)) {
        if (m_settings.names.empty())
            for (int32_t position = m_settings.minPosition; position <= m_settings.maxPosition; ++position)
                m_settings.names[position] = "Position " + std::to_string(position);
        if (!m_settings.omitted.count(prativ::kPositionerInterface))
            publish<prativ::Positioner>(unit, prativ::kPositionerInterface, *this);
        if (!m_settings.omitted.count(prativ::kPositionNamesInterface))
            publish<prativ::PositionNames>(unit, prativ::kPositionNamesInterface, *this);
    }

    int32_t minPosition() override { return m_settings.minPosition; }
    int32_t maxPosition() override { return m_settings.maxPosition; }
    void setPosition(int32_t position) override {
        record("setPosition " + std::to_string(position));
        if (m_settings.refusal)
            throwCoreException(prativ::kRefusalClass, prativ::kRefusalCode, m_settings.refusal->c_str());
        m_position = position;
    }
    int32_t getPosition() override {
        record("getPosition");
        return m_position;
    }
    const char* positionName(int32_t position) override {
        const auto found = m_settings.names.find(position);
        return found == m_settings.names.end() ? nullptr : found->second.c_str();
    }

private:
    TurretSettings m_settings;
    int32_t m_position;
};

int32_t Number(solvik::XmlNode& node, const char* attribute, int32_t fallback) {
    const char* text = node.attribute(attribute);
    return text ? int32_t(std::strtol(text, nullptr, 10)) : fallback;
}

// The parameter elements of the build, by name.
std::multimap<std::string, solvik::XmlNode*> ParameterNodes(solvik::ParameterList& parameters) {
    std::multimap<std::string, solvik::XmlNode*> nodes;
    for (int32_t i = 0; i < parameters.count(); ++i) {
        solvik::GenericValue* value = parameters.at(i);
        if (value->kind() == solvik::kValueXmlNode)
            nodes.emplace(value->asXmlNode()->name(), value->asXmlNode());
    }
    return nodes;
}

TurretSettings TurretSettingsOf(const std::multimap<std::string, solvik::XmlNode*>& nodes) {
    TurretSettings settings;
    if (const auto positions = nodes.find("positions"); positions != nodes.end()) {
        settings.minPosition = Number(*positions->second, "min", settings.minPosition);
        settings.maxPosition = Number(*positions->second, "max", settings.maxPosition);
        if (positions->second->attribute("start"))
            settings.start = Number(*positions->second, "start", settings.minPosition);
    }
    const auto [first, last] = nodes.equal_range("name");
    for (auto name = first; name != last; ++name) {
        const char* text = name->second->attribute("text");
        settings.names[Number(*name->second, "position", 0)] = text ? text : "";
    }
    settings.coded = nodes.count("coded") != 0;
    const auto [firstOmitted, lastOmitted] = nodes.equal_range("omit");
    for (auto omit = firstOmitted; omit != lastOmitted; ++omit)
        settings.omitted.insert(Number(*omit->second, "interface", 0));
    if (const auto refuse = nodes.find("refuse"); refuse != nodes.end()) {
        const char* text = refuse->second->attribute("text");
        settings.refusal = text ? text : "";
    }
    return settings;
}

void SetTypes(solvik::Unit& unit, std::initializer_list<int32_t> ids) {
    solvik::UnitType* type = unit.createType();
    type->set(*ids.begin());
    for (auto id = ids.begin() + 1; id != ids.end(); ++id)
        type->add(*id);
    unit.setType(type->readInterface());
}

void BuildUnit(solvik::BuildContext& context, const char* name,
               const std::multimap<std::string, solvik::XmlNode*>& nodes, bool stand) {
    solvik::Unit* unit = context.target()->createChild();
    unit->setName(name);
    if (stand) {
        SetTypes(*unit, {prativ::kMicroscopeType});
        unit->attach(new Stand(*unit));
        return;
    }
    const TurretSettings settings = TurretSettingsOf(nodes);
    SetTypes(*unit,
             {prativ::kDicTurretType, settings.coded ? prativ::kCodedUnitType : prativ::kMotorizedUnitType});
    unit->attach(new DicTurret(*unit, settings));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int corebuild(solvik::BuildContext* context) {
    solvik::UnitDescription* description = context ? context->description() : nullptr;
    solvik::UnitTypeReader* type = description ? description->type() : nullptr;
    const bool stand = type && type->isA(prativ::kMicroscopeType);
    if (!type || (!stand && !type->isA(prativ::kDicTurretType)))
        return 0;
    const std::string name = description->name() ? description->name() : stand ? "Stand" : "DIC Turret";
    const auto nodes = ParameterNodes(*context->parameters());
    BuildUnit(*context, name.c_str(), nodes, stand);
    if (const auto twin = nodes.find("twin"); twin != nodes.end()) {
        const char* twinName = twin->second->attribute("name");
        BuildUnit(*context, twinName ? twinName : name.c_str(), nodes, stand);
    }
    if (name == "throw")
        throwCoreException(1, 100, "eat this");
    return 1;
}

__attribute__((visibility("default"))) const char* prativSimLog() {
    return Log().c_str();
}

__attribute__((visibility("default"))) void prativSimClearLog() {
    Log().clear();
}
}
