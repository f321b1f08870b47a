#pragma once
// The validity mark: a word every shared object carries while it is alive, so that code holding a raw
// pointer can ask cheaply, and without ever throwing, whether the object behind it may be touched.
// N = 1 marks objects whose own virtual test decides validity (reference-counted ones); its destructor
// applies that test, N = 0 only the mark.

#include <cstdint>

constexpr uint32_t kValidityMark = 0x135B54;

template <int N> class CLValidObject {
    static_assert(N == 0 || N == 1);

public:
    CLValidObject() = default;
    // A copy is a new live object with a mark of its own.
    CLValidObject(const CLValidObject&) {}
    CLValidObject& operator=(const CLValidObject&) { return *this; }
    virtual ~CLValidObject();

    virtual bool IsValidObject() const { return true; }

    // True for a non-null pointer whose mark is intact.
    static bool IsValid(const CLValidObject* object) { return object && object->m_validity == kValidityMark; }
    // IsValid, then the object's own test; anything thrown while testing counts as invalid.
    static bool IsValidChecked(const CLValidObject* object) noexcept {
        if (!IsValid(object))
            return false;
        try {
            return object->IsValidObject();
        } catch (...) {
            return false;
        }
    }

private:
    uint32_t m_validity = kValidityMark;
};

template <> inline CLValidObject<0>::~CLValidObject() {
    if (IsValid(this))
        m_validity = 0;
}

// Runs when the table is already this class's own, so the test is the base's one.
template <> inline CLValidObject<1>::~CLValidObject() {
    if (IsValidChecked(this))
        m_validity = 0;
}
