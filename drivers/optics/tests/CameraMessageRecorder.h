#pragma once
// Records the camera messages as they are published, on the publishing thread.

#include "drivers/optics/CameraMessages.h"
#include "foundation/LSubscriber.h"

#include <functional>

// Counts the camera messages and keeps the last settings; onSettings runs as each settings message
// arrives.
class CCameraMessages : public CLSubscriber {
public:
    CCameraMessages() {
        for (const auto* type : kTypes)
            Subscribe(*type, kSubscribeDirect);
    }
    ~CCameraMessages() override {
        for (const auto* type : kTypes)
            Unsubscribe(*type);
    }
    void OnMessage(CLSubscriptive* message) override {
        if (dynamic_cast<TM_Camera_NewImage*>(message))
            ++images;
        else if (dynamic_cast<TM_HW_DigitalCameraChanged*>(message))
            ++initialised;
        else if (auto* settings = dynamic_cast<TM_HW_CameraSettingsChanged*>(message)) {
            lastSettings = *settings;
            ++settingsCount;
            if (onSettings)
                onSettings();
        }
    }

    int images = 0;
    int initialised = 0;
    int settingsCount = 0;
    TM_HW_CameraSettingsChanged lastSettings;
    std::function<void()> onSettings;

private:
    static constexpr const std::type_info* kTypes[] = {&typeid(TM_Camera_NewImage),
                                                       &typeid(TM_HW_DigitalCameraChanged),
                                                       &typeid(TM_HW_CameraSettingsChanged)};
};
