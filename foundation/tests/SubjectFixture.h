#pragma once
// Observers and owners that record what they hear, for the tests of subjects and their managers.

#include "foundation/LChangeManager.h"
#include "foundation/LSubjectOwner.h"
#include "platform/testing/HermeticTest.h"

#include <functional>
#include <utility>

class RecordingObserver : public CLObserver {
public:
    explicit RecordingObserver(const std::vector<uint32_t>& ids = {}) { AddObservedIDs(ids); }

    void OnUpdate(const std::vector<uint32_t>& ids) override {
        m_calls.push_back(ids);
        if (m_react)
            m_react(ids);
    }

    std::vector<std::vector<uint32_t>> m_calls;
    std::function<void(const std::vector<uint32_t>&)> m_react;
};

class CountingOwner : public CLSubjectOwner {
public:
    explicit CountingOwner(bool mixedTypes = true) : CLSubjectOwner(mixedTypes) {}

    void OnSubjectUpdated() override { ++m_cycles; }
    void OnStructureChanged(const std::vector<uint32_t>& ids) override { m_structures.push_back(ids); }

    int m_cycles = 0;
    std::vector<std::vector<uint32_t>> m_structures;
};

// Writes one value through a full-access handle; its release runs the cycle, leaving leaveOut out.
template <typename T>
void WriteThrough(CLChangeManager& manager, uint32_t id, const T& value, CLObserver* leaveOut = nullptr) {
    CLSubjectFullAccess access(&manager, leaveOut);
    access->SetValue(id, value);
}
