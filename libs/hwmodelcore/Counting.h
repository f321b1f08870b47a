#pragma once
// The counting convention of the core's objects: a plain count from 0 that deletes the object when a
// release takes it from 1 to 0, and the handle that the core holds its objects by.

#include "libs/hwmodelcore/Solvik.h"

#include <cstdint>
#include <utility>

namespace trevik {

class CountedBase : public solvik::Counted {
public:
    void addRef() override { ++m_count; }
    void release() override {
        if (--m_count == 0)
            deleteSelf();
    }
    int32_t referenceCount() const { return m_count; }
    // Gives up a reference without deleting the object: it is now its owner's to end.
    void forget() { --m_count; }

protected:
    CountedBase() = default;
    CountedBase(const CountedBase&) {}
    CountedBase& operator=(const CountedBase&) { return *this; }
    ~CountedBase() = default;
    virtual void deleteSelf() = 0;

private:
    int32_t m_count = 0;
};

// One reference to a counted object, found through the object's counting interface.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : m_object(object), m_counter(object ? solvik::counterOf(object) : nullptr) {
        if (m_counter)
            m_counter->addRef();
    }
    Ref(const Ref& other) : Ref(other.m_object) {}
    Ref(Ref&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)),
          m_counter(std::exchange(other.m_counter, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(m_object, other.m_object);
        std::swap(m_counter, other.m_counter);
        return *this;
    }
    ~Ref() { reset(); }

    void reset() {
        m_object = nullptr;
        if (solvik::Counted* counter = std::exchange(m_counter, nullptr))
            counter->release();
    }
    // Gives the reference up without releasing it: the caller now holds it.
    T* detach() {
        m_counter = nullptr;
        return std::exchange(m_object, nullptr);
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
    solvik::Counted* m_counter = nullptr;
};

} // namespace trevik
