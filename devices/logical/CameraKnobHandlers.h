#pragma once
// The knob handlers of the stand's digital camera: exposure and gamma, stepped by the span-scaled rule.
// They have no value to show. The dispatcher re-creates them when the camera changes.

#include "devices/logical/EventHandlerBase.h"

class CDigitalCamera;

class CEvtH_CameraValue : public CSpanScaledHandler {
public:
    // The camera of the current stand; stand and camera must be initialised.
    bool Attach() override;
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;
    void GetValueRecord(KnobValueRecord& record) override { record.Shown = false; }

protected:
    using CSpanScaledHandler::CSpanScaledHandler;

private:
    virtual void GetRange(const CDigitalCamera& camera, LONG& low, LONG& high) const = 0;
    virtual LONG Read(const CDigitalCamera& camera) const = 0;
    virtual void Write(CDigitalCamera& camera, LONG value) const = 0;
};

class CEvtH_CameraExposureTime : public CEvtH_CameraValue {
public:
    CEvtH_CameraExposureTime();
    static inline LONG s_carry = 0;

private:
    // In the camera's exposure steps.
    void GetRange(const CDigitalCamera& camera, LONG& low, LONG& high) const override;
    LONG Read(const CDigitalCamera& camera) const override;
    void Write(CDigitalCamera& camera, LONG value) const override;
};

class CEvtH_CameraGamma : public CEvtH_CameraValue {
public:
    CEvtH_CameraGamma();
    static inline LONG s_carry = 0;

private:
    // In hundredths.
    void GetRange(const CDigitalCamera& camera, LONG& low, LONG& high) const override;
    LONG Read(const CDigitalCamera& camera) const override;
    void Write(CDigitalCamera& camera, LONG value) const override;
};
