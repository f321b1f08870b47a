/*
 * Turns C++ calls into automation events for the advised sinks. Each firing method wraps its
 * arguments in variants; FireWith reverses them and passes them with the event's dispatch id to
 * the Fire of the base class. The two overrides report advised and unadvised sinks to an optional
 * watcher.
 */
#pragma once
// The application's connection point for _IMirellEvents: the sinks that clients advise, and one
// firing operation per event.

#include "automation/MirellTypeLib.h"
#include "automation/core/MirellGuids.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/OleVariant.h"

#include <array>
#include <functional>
#include <utility>

class CProxy_IMirellEvents : public platform::com::ConnectionPoint {
public:
    CProxy_IMirellEvents(IConnectionPointContainer& container,
                         CComMultiThreadModel::AutoCriticalSection& lock)
        : ConnectionPoint(container, DIID__IMirellEvents, lock) {}

    // Told after each sink that was advised (true) or unadvised (false).
    void SetSinkWatcher(std::function<void(bool advised)> watcher) { m_sinkWatcher = std::move(watcher); }

    void Fire_OnPhase(double phase) { FireWith(kOnPhase, COleVariant(phase)); }
    void Fire_OnDetectorVoltage(LONG channel, double value) {
        FireWith(kOnDetectorVoltage, COleVariant(channel), COleVariant(value));
    }
    void Fire_OnPanelBox(LONG increment, LONG range, LONG panel) {
        FireWith(kOnPanelBox, COleVariant(increment), COleVariant(range), COleVariant(panel));
    }
    void Fire_OnFrameReady(LONG frame) { FireWith(kOnFrameReady, COleVariant(frame)); }
    void Fire_On4PIShutter(LONG shutter1, LONG shutter2) {
        FireWith(kOn4PIShutter, COleVariant(shutter1), COleVariant(shutter2));
    }
    void Fire_OnGenericChangeMessage(const CString& xml) {
        FireWith(kOnGenericChangeMessage, COleVariant(xml));
    }
    // The arrays go by reference and stay the caller's.
    void Fire_OnServerNodes_ValueChanges(SAFEARRAY*& changes) {
        FireWith(kOnServerNodes_ValueChanges, ArrayReference(VT_RECORD, changes));
    }
    void Fire_OnRemoveNodes(SAFEARRAY*& ids) { FireWith(kOnRemoveNodes, ArrayReference(VT_I4, ids)); }
    void Fire_OnNewNodes(SAFEARRAY*& ids) { FireWith(kOnNewNodes, ArrayReference(VT_I4, ids)); }

protected:
    void OnAdvised(size_t /*sinks*/) override {
        // Calling an empty std::function throws, so a proxy without a watcher has to skip the
        // call.
        if (m_sinkWatcher)
            m_sinkWatcher(true);
    }
    void OnUnadvised(size_t /*sinks*/) override {
        if (m_sinkWatcher)
            m_sinkWatcher(false);
    }

private:
    std::function<void(bool advised)> m_sinkWatcher;

    // The variant points at the caller's pointer variable, not at the array itself. It owns
    // nothing and is valid while that variable lives, which is why the array comes in as a
    // reference: a by-value parameter would be gone on return.
    static VARIANT ArrayReference(VARTYPE elements, SAFEARRAY*& array) {
        VARIANT reference;
        VariantInit(&reference);
        reference.vt = VT_BYREF | VT_ARRAY | elements;
        reference.pparray = &array;
        return reference;
    }
    // Arguments in declared order; automation wants them last first.
    template <class... Args> void FireWith(DISPID dispid, Args... args) {
        // Receives plain VARIANT copies. A string still belongs to its argument in args, which
        // lives until Fire has returned, so these copies are not cleared.
        std::array<VARIANT, sizeof...(Args)> lastFirst{};
        // Counts down from the number of arguments: for OnDetectorVoltage the channel goes to slot
        // 1 and the value to slot 0. The comma fold runs left to right, which the countdown relies
        // on.
        size_t index = sizeof...(Args);
        ((lastFirst[--index] = static_cast<VARIANT&>(args)), ...);
        Fire(dispid, lastFirst);
    }
};
