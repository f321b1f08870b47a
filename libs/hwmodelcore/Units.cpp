#include "libs/hwmodelcore/Units.h"

#include "libs/hwmodelcore/CoreException.h"

#include <algorithm>
#include <cstring>

namespace trevik {

bool UnitTypeImpl::isA(int32_t id) {
    return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

int32_t UnitTypeImpl::at(int32_t index) {
    return index >= 0 && size_t(index) < m_ids.size() ? m_ids[size_t(index)] : -1;
}

void UnitTypeImpl::set(int32_t id) {
    m_id = id;
    m_ids.push_back(id);
}

void* InterfaceTableImpl::get(int32_t id) {
    const auto found = m_index.find(id);
    return found == m_index.end() ? nullptr : m_entries[found->second].object;
}

const solvik::InterfaceEntry* InterfaceTableImpl::entryAt(int32_t index) {
    return index >= 0 && size_t(index) < m_entries.size() ? &m_entries[size_t(index)] : nullptr;
}

void InterfaceTableImpl::dispose() {
    m_entries.clear();
    m_index.clear();
}

void InterfaceTableImpl::addEntry(int32_t id, int32_t flag, void* object) {
    if (has(id))
        throw Trevik::Exception(3, 1, "duplicate interface id");
    m_index.emplace(id, m_entries.size());
    m_entries.push_back({id, object, flag});
}

solvik::Unit* UnitListImpl::at(int32_t index) {
    return index >= 0 && size_t(index) < m_units.size() ? m_units[size_t(index)].get() : nullptr;
}

UnitImpl::UnitImpl(UnitImpl* parent, const char* name, solvik::DriverInfo* driverInfo)
    : m_name(name), m_type(static_cast<UnitTypeImpl*>(createType())->readInterface()), m_parent(parent),
      m_driverInfo(driverInfo) {
    if (m_name == "throw")
        throw Trevik::Exception(1, 100, "eat this");
    if (driverInfo)
        m_interfaces->addEntry(kDriverInfoInterface, 0, driverInfo);
}

UnitImpl::~UnitImpl() {
    m_interfaces.reset();
    m_driverInfo.reset();
    for (solvik::Attachment* attachment : m_attachments)
        attachment->unitDestroyed();
    m_children.takeAll();
    m_type.reset();
}

int32_t UnitImpl::reserve() {
    const int32_t old = m_reserved;
    if (old == 0)
        m_reserved = 1;
    return old;
}

solvik::Unit* UnitImpl::createChild() {
    auto* child = new UnitImpl(this, "()", m_driverInfo.get());
    m_children.append(Ref<UnitImpl>(child));
    return child;
}

void UnitImpl::setType(solvik::UnitTypeReader* type) {
    if (!type)
        throw Trevik::Exception(3, 2, "invalid null type");
    m_type = Ref<solvik::UnitTypeReader>(type);
}

void UnitImpl::attach(solvik::Attachment* object) {
    if (object)
        m_attachments.push_back(object);
}

void UnitImpl::setDriverInfo(solvik::DriverInfo* driverInfo) {
    m_interfaces->addEntry(kDriverInfoInterface, 0, driverInfo);
    m_driverInfo = Ref<solvik::DriverInfo>(driverInfo);
}

void UnitImpl::adopt(Ref<UnitImpl> child) {
    child->setParentUnit(this);
    m_children.append(std::move(child));
}

} // namespace trevik
