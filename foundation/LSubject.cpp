/*
 * Adds, finds, copies, compares and describes the named parameters of a subject. Lookups go
 * through the ID and name maps, and most operations first check that the subject is valid.
 * Additions and removals count a structure change, and new parameters are linked to the subject's
 * value change record. The change manager is not owned; it is told when the subject is destroyed.
 */
#include "foundation/LSubject.h"

#include "foundation/LChangeManager.h"

#include <atomic>

// The one instantiation that the extern declaration in the header refers to.
template class TCLParamValue<CLSubject>;

CLSubject::~CLSubject() {
    if (CLChangeManager::IsValid(m_changeManager))
        m_changeManager->OnSubjectDestroyed();
}

uint32_t CLSubject::NextParamId() {
    static std::atomic<uint32_t> last{0};
    uint32_t current = last.load(std::memory_order_relaxed);
    // A failed exchange reloads current, so each retry counts on from the latest value. After
    // success current still holds the old value, and its successor is the number this call
    // reserved, even with several threads asking.
    while (!last.compare_exchange_weak(current, NextChangeCount(current), std::memory_order_relaxed))
        ;
    return NextChangeCount(current);
}

void CLSubject::IncrementChangeCount(CLChangeRecord* record) {
    for (; record; record = record->m_next)
        record->m_count = NextChangeCount(record->m_count);
}

uint32_t CLSubject::AddParam(const CString& name, const CLParamValue& value) {
    if (!IsValid(this) || m_locked || m_byName.contains(name))
        return 0;
    // Without mixed types the first parameter fixes the type for those added later; an empty
    // subject takes any type.
    if (!m_mixedTypes && !m_params.empty()) {
        const CLParam* first = m_params.front().get();
        if (!CLParam::IsValid(first) || !first->IsOfType(value.GetType()))
            return 0;
    }
    CountStructureChange();
    auto param = std::make_unique<CLParam>(GetValueChangeRecord(), &value, name);
    // Read now, because the pointer is empty once it has been moved into the list.
    uint32_t id = param->GetId();
    Append(std::move(param));
    return id;
}

CLParam* CLSubject::FindParamById(uint32_t id) const {
    if (!IsValid(this))
        return nullptr;
    auto found = m_byId.find(id);
    return found != m_byId.end() && CLParam::IsValid(found->second) ? found->second : nullptr;
}

CLParam* CLSubject::FindParamByName(const CString& name) const {
    if (!IsValid(this))
        return nullptr;
    auto found = m_byName.find(name);
    return found != m_byName.end() && CLParam::IsValid(found->second) ? found->second : nullptr;
}

CString CLSubject::GetNameAt(int index) const {
    const CLParam* param = GetParam(index);
    return param ? param->GetName() : CString();
}

CString CLSubject::GetParamName(uint32_t id) const {
    const CLParam* param = FindParamById(id);
    return param ? param->GetName() : CString();
}

uint32_t CLSubject::GetParamChangeCount(uint32_t id) const {
    const CLParam* param = FindParamById(id);
    return param ? param->GetChangeCount() : 0;
}

// The lock guards only existing parameters: a locked but empty subject succeeds. A structure
// change is counted even when there was nothing to remove.
bool CLSubject::RemoveAll() {
    if (!IsValid(this) || (m_locked && !m_params.empty()))
        return false;
    CountStructureChange();
    TakeAll();
    return true;
}

void CLSubject::SetLocked(bool locked) {
    if (IsValid(this))
        m_locked = locked;
}

// Not all or nothing: parameters added before a failure stay, and newIds lists them. A name that
// already exists here counts as a failure.
bool CLSubject::AddAllParams(const CLSubject& other, std::vector<uint32_t>& newIds) {
    if (!IsValid(this) || !IsValid(&other))
        return false;
    for (const auto& param : other.m_params) {
        const CLParamValue* value = param->GetValueObject();
        uint32_t id = value ? AddParam(param->GetName(), *value) : 0;
        if (id == 0)
            return false;
        newIds.push_back(id);
    }
    return true;
}

// Parameters unknown here are skipped. A value that cannot be assigned ends the copy with false,
// although values assigned before it remain changed; false can also mean that no name matched.
bool CLSubject::CopyMatchingValues(const CLSubject& other) {
    if (!IsValid(this) || !IsValid(&other))
        return false;
    bool any = false;
    for (const auto& source : other.m_params) {
        if (!CLParam::IsValid(source.get()))
            return false;
        CLParam* target = FindParamByName(source->GetName());
        if (!target)
            continue;
        if (!target->AssignValue(*source))
            return false;
        any = true;
    }
    return any;
}

// Pairs parameters by position, not by name, so their order matters. Two valid empty subjects
// match.
template <typename Compare> bool CLSubject::ComparePairwise(const CLSubject& other, Compare same) const {
    if (!IsValid(this) || !IsValid(&other) || m_params.size() != other.m_params.size())
        return false;
    for (size_t i = 0; i < m_params.size(); ++i)
        if (!same(*m_params[i], *other.m_params[i]))
            return false;
    return true;
}

bool CLSubject::IsEqual(const CLSubject& other) const {
    return ComparePairwise(other, [](const CLParam& a, const CLParam& b) { return a.Equals(b); });
}

bool CLSubject::HasSameStructure(const CLSubject& other) const {
    return ComparePairwise(other, [](const CLParam& a, const CLParam& b) { return a.HasSameDefinition(b); });
}

// Replacing a manager takes two calls, null first and then the new one. Attaching the manager
// already held is refused as well.
bool CLSubject::SetChangeManager(CLChangeManager* manager) {
    if (!IsValid(this))
        return false;
    if (!manager) {
        m_changeManager = nullptr;
        return true;
    }
    if (m_changeManager || !CLChangeManager::IsValid(manager))
        return false;
    m_changeManager = manager;
    return true;
}

void CLSubject::AppendParamDescription(CString& text, const CLParam* param) const {
    if (!CLParam::IsValid(param))
        return;
    CString label = platform::Format(L"%s (ID = %d) ", param->GetName().Str(), param->GetId());
    const std::type_info* type = param->GetValueType();
    // A nested subject is only marked as such; its own parameters are not listed.
    if (type && *type == typeid(CLSubject)) {
        text += label + L" (Subject)";
        return;
    }
    double number = 0;
    int integer = 0;
    bool flag = false;
    CString string;
    // The first type the parameter can be read as decides the format. A double 2.5 named Gain with
    // ID 7 gives "Gain (ID = 7)  = 2.500000e+00 ", with two spaces before the equals sign because
    // the label already ends in one.
    if (param->GetValue(number))
        AppendNameValue(text, label, platform::Format(L"%le", number));
    else if (param->GetValue(integer))
        AppendNameValue(text, label, platform::Format(L"%d", integer));
    else if (param->GetValue(flag))
        AppendNameValue(text, label, flag ? L"true" : L"false");
    else if (param->GetValue(string))
        AppendNameValue(text, label, string);
    else
        text += label;
}

void CLSubject::AppendNameValue(CString& text, const CString& label, const CString& value) {
    if (label.IsEmpty())
        text += value;
    else
        text += platform::Format(L"%s = %s ", label.Str(), value.Str());
}
