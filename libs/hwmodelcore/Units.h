#pragma once
// The hardware-model units: a name, a type (a primary id and the ids the unit is), children held by
// count, an interface table keyed by id, and the objects told when the unit goes. A unit created by a
// driver carries the driver's DriverInfo under interface id 16.

#include "libs/hwmodelcore/Counting.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trevik {

inline constexpr int32_t kDriverInfoInterface = 16;
inline constexpr int32_t kFolderType = 16;

class UnitTypeImpl final : public solvik::UnitType, public CountedBase {
public:
    int32_t id() override { return m_id; }
    bool isA(int32_t id) override;
    int32_t count() override { return int32_t(m_ids.size()); }
    int32_t at(int32_t index) override;
    void add(int32_t id) override { m_ids.push_back(id); }
    void set(int32_t id) override;
    solvik::UnitTypeReader* readInterface() override { return &m_reader; }

private:
    // Forwards to the type and shares its count.
    class Reader final : public solvik::UnitTypeReader, public solvik::Counted {
    public:
        explicit Reader(UnitTypeImpl& type) : m_type(type) {}
        int32_t id() override { return m_type.id(); }
        bool isA(int32_t id) override { return m_type.isA(id); }
        int32_t count() override { return m_type.count(); }
        int32_t at(int32_t index) override { return m_type.at(index); }
        void addRef() override { m_type.addRef(); }
        void release() override { m_type.release(); }

    private:
        UnitTypeImpl& m_type;
    };

    ~UnitTypeImpl() override = default;
    void deleteSelf() override { delete this; }

    int32_t m_id = -1;
    std::vector<int32_t> m_ids;
    Reader m_reader{*this};
};

class InterfaceTableImpl final : public solvik::InterfaceTable {
public:
    bool has(int32_t id) override { return m_index.count(id) != 0; }
    void* get(int32_t id) override;
    int32_t count() override { return int32_t(m_entries.size()); }
    const solvik::InterfaceEntry* entryAt(int32_t index) override;
    void add(int32_t id, void* object) override { addEntry(id, 1, object); }
    void dispose() override;
    void addEntry(int32_t id, int32_t flag, void* object) override;
    ~InterfaceTableImpl() override = default;

private:
    std::vector<solvik::InterfaceEntry> m_entries;
    std::map<int32_t, size_t> m_index;
};

class UnitImpl;

class UnitListImpl final : public solvik::UnitList {
public:
    int32_t count() override { return int32_t(m_units.size()); }
    solvik::Unit* at(int32_t index) override;
    ~UnitListImpl() override = default;

    void append(Ref<UnitImpl> unit) { m_units.push_back(std::move(unit)); }
    // The units, taken out of the list.
    std::vector<Ref<UnitImpl>> takeAll() { return std::move(m_units); }

private:
    std::vector<Ref<UnitImpl>> m_units;
};

class UnitImpl final : public solvik::Unit, public CountedBase {
public:
    // Throws (1, 100, "eat this") for the name "throw".
    UnitImpl(UnitImpl* parent, const char* name, solvik::DriverInfo* driverInfo = nullptr);

    const char* name() override { return m_name.c_str(); }
    int32_t state() override { return m_state; }
    solvik::UnitTypeReader* type() override { return m_type.get(); }
    solvik::UnitList* children() override { return &m_children; }
    solvik::Unit* parent() override { return m_parent; }
    solvik::InterfaceTable* interfaces() override { return m_interfaces.get(); }
    int32_t isReserved() override { return m_reserved == 1 ? 1 : 0; }
    int32_t reserve() override;
    void destroy() override { delete this; }
    solvik::InterfaceTable* interfaceTable() override { return m_interfaces.get(); }
    solvik::Unit* createChild() override;
    void setName(const char* name) override { m_name = name ? name : ""; }
    solvik::UnitType* createType() override { return new UnitTypeImpl; }
    void setType(solvik::UnitTypeReader* type) override;
    void attach(solvik::Attachment* object) override;
    solvik::UnitHandle* handle() override { return &m_handle; }

    UnitImpl* parentUnit() const { return m_parent; }
    void setParentUnit(UnitImpl* parent) { m_parent = parent; }
    UnitListImpl& childList() { return m_children; }
    // Appends the unit to the children and makes this unit its parent.
    void adopt(Ref<UnitImpl> child);
    // Registers the driver that builds under this unit (interface id 16); its children inherit it.
    void setDriverInfo(solvik::DriverInfo* driverInfo);

private:
    class Handle final : public solvik::UnitHandle, public solvik::Counted {
    public:
        explicit Handle(UnitImpl& unit) : m_unit(unit) {}
        const char* name() override { return m_unit.name(); }
        int32_t state() override { return m_unit.state(); }
        solvik::UnitTypeReader* type() override { return m_unit.type(); }
        solvik::UnitList* children() override { return m_unit.children(); }
        solvik::Unit* parent() override { return m_unit.parent(); }
        solvik::InterfaceTable* interfaces() override { return m_unit.interfaces(); }
        int32_t isReserved() override { return m_unit.isReserved(); }
        int32_t reserve() override { return m_unit.reserve(); }
        void destroy() override { m_unit.destroy(); }
        void addRef() override { m_unit.addRef(); }
        void release() override { m_unit.release(); }

    private:
        UnitImpl& m_unit;
    };

    ~UnitImpl() override;
    void deleteSelf() override { destroy(); }

    std::string m_name;
    Ref<solvik::UnitTypeReader> m_type;
    int32_t m_state = 1;
    UnitImpl* m_parent;
    std::unique_ptr<InterfaceTableImpl> m_interfaces = std::make_unique<InterfaceTableImpl>();
    UnitListImpl m_children;
    std::vector<solvik::Attachment*> m_attachments;
    int32_t m_reserved = 0;
    Handle m_handle{*this};
    Ref<solvik::DriverInfo> m_driverInfo;
};

} // namespace trevik
