#pragma once
// What the tests of the scan settings share: a bus of their own, a counter of one message class, and
// what an operation throws.

#include "foundation/LErrorPtr.h"
#include "foundation/LSubscriber.h"
#include "scanning/testing/BusTest.h"

#include <functional>
#include <optional>
#include <string>

namespace settings_testing {

struct SThrownError {
    DWORD code = 0;
    std::wstring text;
};

// The error the operation raises; nothing when it raises none.
inline std::optional<SThrownError> ThrownError(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const CLErrorPtr& error) {
        return SThrownError{error->GetCode(), error->GetText().Str()};
    }
    return std::nullopt;
}

using CSettingsTest = ScanningBusTest;

// Counts the messages of the class delivered on the publishing thread.
template <class Message> class CMessageCounter : public CLSubscriber {
public:
    CMessageCounter() { Subscribe(typeid(Message), kSubscribeDirect); }
    ~CMessageCounter() override { Unsubscribe(typeid(Message)); }
    void OnMessage(CLSubscriptive* /*message*/) override { ++count; }
    int count = 0;
};

} // namespace settings_testing
