#pragma once
// What the tests of the scan settings share: a bus of their own, a counter of one message class, and
// what an operation throws.

#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvMicroscopeStandDevice.h"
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

// A stand with nothing of its own: only its z-wide drive and its stage matter.
class CPlainStandDriver : public CPhysicalDevice, public IDrvMicroscopeStandDevice {
public:
    bool GetStandModeFlag() override { return false; }
    bool CanTurnTurret() override { return false; }
    LONG GetStandType() override { return 0; }
    double GetMagnificationFactor() override { return 1.0; }
    CMicLensSdkDB* GetLensDatabase() override { return nullptr; }
    void FillObjectives(CObjectiveArray*) override {}
    bool HasAutofocus() override { return false; }
    void StartAutofocus(LONG) override {}
    bool IsTurretMover() override { return false; }
    bool HasStandError() override { return false; }
    void SetStopOnStandError(bool) override {}
    void SetComponentsOffline(bool) override {}
    void PrepareForScan() override {}
    bool HasContrastSubModes() override { return false; }
    void RefreshState() override {}
    bool IsInScanState() override { return false; }
    bool GetContrastSubModes(CMicCS_SubModesArray*, bool) override { return false; }
};

} // namespace settings_testing
