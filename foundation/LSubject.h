#pragma once
// A named-parameter store that observers watch through its change manager: the settings of an
// application, a tool or a view. Refusals are results (0, null, false); nothing here throws.

#include "foundation/LParamList.h"

class CLChangeManager;

class CLSubject : public CLParamList {
public:
    explicit CLSubject(bool mixedTypes = false) : CLParamList(mixedTypes) {}
    // A copy watched by no change manager.
    CLSubject(const CLSubject& other) : CLParamList(other) {}
    CLSubject& operator=(const CLSubject& other) {
        CLParamList::operator=(other);
        return *this;
    }
    // Tells the change manager first, so that it stops watching.
    ~CLSubject() override;

    // One process-wide counter, never 0, never repeating within a run.
    static uint32_t NextParamId();
    // Raises the record and every record after it; a counter passes from 0xFFFFFFFF to 1.
    static void IncrementChangeCount(CLChangeRecord* record);

    // The new parameter's ID, or 0 when the subject is locked, the name exists, or the type differs from
    // the first parameter's in a subject without mixed types.
    uint32_t AddParam(const CString& name, const CLParamValue& value);
    template <typename T> uint32_t AddParamTyped(const CString& name, const T& value) {
        return AddParam(name, TCLParamValue<T>(value, GetValueChangeRecord()));
    }

    CLParam* FindParamById(uint32_t id) const;
    CLParam* FindParamByName(const CString& name) const;
    bool HasParam(const CString& name) const { return FindParamByName(name) != nullptr; }

    template <typename T> bool GetValue(uint32_t id, T& out) const {
        const CLParam* param = FindParamById(id);
        return param && param->GetValue(out);
    }
    template <typename T> bool SetValue(uint32_t id, const T& value) {
        CLParam* param = FindParamById(id);
        return param && param->SetValue(value);
    }
    template <typename T> bool GetValueByName(const CString& name, T& out) const {
        const CLParam* param = FindParamByName(name);
        return param && param->GetValue(out);
    }
    template <typename T> bool SetValueByName(const CString& name, const T& value) {
        CLParam* param = FindParamByName(name);
        return param && param->SetValue(value);
    }

    // Empty beyond the end or for an unknown ID.
    CString GetNameAt(int index) const;
    CString GetParamName(uint32_t id) const;
    // 0 for an unknown ID.
    uint32_t GetParamChangeCount(uint32_t id) const;

    // Refused while locked and not empty.
    bool RemoveAll();
    void SetLocked(bool locked);

    // Adds every parameter of the other (same name, cloned value) and appends each new ID; false at the
    // first one that cannot be added.
    bool AddAllParams(const CLSubject& other, std::vector<uint32_t>& newIds);
    // Takes over the values of same-named parameters; true when at least one value was taken over.
    bool CopyMatchingValues(const CLSubject& other);
    bool IsEqual(const CLSubject& other) const;
    bool HasSameStructure(const CLSubject& other) const;
    friend bool operator==(const CLSubject& a, const CLSubject& b) { return a.IsEqual(b); }

    // Attaches only a valid manager and only one; null detaches.
    bool SetChangeManager(CLChangeManager* manager);
    CLChangeManager* GetChangeManager() const { return m_changeManager; }

    // Appends a "name (ID = n) " line with the value for the plain types; nothing for an invalid parameter.
    void AppendParamDescription(CString& text, const CLParam* param) const;
    // Appends "label = value ", or the value alone when the label is empty.
    static void AppendNameValue(CString& text, const CString& label, const CString& value);

private:
    template <typename Compare> bool ComparePairwise(const CLSubject& other, Compare same) const;

    CLChangeManager* m_changeManager = nullptr;
};

extern template class TCLParamValue<CLSubject>;
