/*
 * Keeps the parameters in one owning queue, with raw pointers to them in an index by ID and one by
 * name; all three must change together. Assignment first tries to copy values by name where the
 * sizes allow it, and otherwise rebuilds the list, reusing matching objects so that their IDs
 * survive.
 */
#include "foundation/LParamList.h"

#include "foundation/LSubject.h"

CLParamList::CLParamList(bool mixedTypes) : m_mixedTypes(mixedTypes) {}

CLParamList::CLParamList(const CLParamList& other) : CLValidObject<0>(), m_mixedTypes(other.m_mixedTypes) {
    *this = other;
}

CLParam* CLParamList::GetParam(int index) const {
    if (!IsValid(this) || index < 0 || index >= int(m_params.size()))
        return nullptr;
    return m_params[size_t(index)].get();
}

uint32_t CLParamList::GetIdAt(int index) const {
    const CLParam* param = GetParam(index);
    return param ? param->GetId() : 0;
}

bool CLParamList::RemoveParam(uint32_t id) {
    if (!IsValid(this) || m_locked)
        return false;
    auto found = m_byId.find(id);
    if (found == m_byId.end())
        return false;
    CLParam* param = found->second;
    m_byId.erase(found);
    m_byName.erase(param->GetName());
    CountStructureChange();
    // Erasing from the queue deletes the parameter, so this comes last: the name index above still
    // needs its name.
    std::erase_if(m_params, [param](const std::unique_ptr<CLParam>& held) { return held.get() == param; });
    return true;
}

void CLParamList::CountStructureChange() {
    CLSubject::IncrementChangeCount(&m_structureRecord);
}

void CLParamList::Append(std::unique_ptr<CLParam> param) {
    // Both indexes are filled before the move, which leaves param null. The structure change is
    // not counted here; that is up to the caller.
    m_byId[param->GetId()] = param.get();
    m_byName[param->GetName()] = param.get();
    m_params.push_back(std::move(param));
}

std::map<CString, std::unique_ptr<CLParam>> CLParamList::TakeAll() {
    std::map<CString, std::unique_ptr<CLParam>> taken;
    for (auto& param : m_params) {
        CString name = param->GetName();
        taken.emplace(std::move(name), std::move(param));
    }
    m_params.clear();
    m_byId.clear();
    m_byName.clear();
    return taken;
}

CLParamList& CLParamList::operator=(const CLParamList& other) {
    if (!IsValid(&other) || (m_params.empty() && other.m_params.empty()))
        return *this;
    if (m_params.empty()) {
        m_locked = other.m_locked;
        m_mixedTypes = other.m_mixedTypes;
    } else if (m_params.size() == other.m_params.size() || m_locked) {
        if (AssignValuesByName(other) || m_locked)
            return *this;
    }
    Rebuild(other);
    return *this;
}

bool CLParamList::AssignValuesByName(const CLParamList& other) {
    bool all = true;
    for (const auto& param : m_params) {
        auto source = other.m_byName.find(param->GetName());
        // The running result stands last in the &&, so that parameters after a failed one still
        // get their values.
        all = source != other.m_byName.end() && param->AssignValue(*source->second) && all;
    }
    return all;
}

// The result follows the other list's order. If A, B and C are ints here and the other list has B
// as int and A as double, B keeps its object and ID, A is cloned with a new ID, and C is deleted
// with the map when the method ends.
void CLParamList::Rebuild(const CLParamList& other) {
    std::map<CString, std::unique_ptr<CLParam>> aside = TakeAll();
    CountStructureChange();
    for (const auto& source : other.m_params) {
        if (!CLParam::IsValid(source.get()))
            continue;
        std::unique_ptr<CLParam> param;
        auto kept = aside.find(source->GetName());
        if (kept != aside.end()) {
            if (kept->second->HasSameDefinition(*source) && kept->second->AssignValue(*source))
                param = std::move(kept->second);
            aside.erase(kept);
        }
        Append(param ? std::move(param) : source->Clone(&m_valueRecord));
    }
}
