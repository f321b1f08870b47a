#pragma once
// The arguments of one camera command as the board library's interpreter passes them, read with checks:
// an argument that cannot be used sets status 20 (unless a status is pending) and the caller changes
// nothing.

#include "libs/framegrabber/camera/CameraKeywords.h"
#include "platform/plugins/BoardLibraryInterface.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace platform::camera {

// An argument of a camera command that cannot be used.
constexpr uint16_t kStatusBadArgument = 20;

// The text an unknown keyword leaves as the status message: a sentence naming it, or the keyword alone
// in capitals.
enum class KeywordReport { Described, KeywordOnly };

class CommandArguments {
public:
    CommandArguments(const char* command, MvDevice* device, int32_t count, const MvArgument* arguments,
                     KeywordReport report = KeywordReport::Described)
        : m_command(command), m_device(*device), m_count(count), m_arguments(arguments), m_report(report) {}

    MvDevice& Device() { return m_device; }
    int32_t Count() const { return m_count; }

    // True when the call has exactly that many arguments; otherwise sets status 20.
    bool Fits(int32_t expected);
    std::string_view Text(int32_t index) const { return m_arguments[index].text; }

    // The numeric argument when it lies from minimum to maximum; otherwise sets status 20.
    template <typename T>
    bool Number(int32_t index, T& value, int64_t minimum = 0,
                int64_t maximum = std::numeric_limits<T>::max()) {
        const MvArgument& argument = m_arguments[index];
        if (!argument.isNumber || argument.number < minimum || argument.number > maximum)
            return Refuse("'" + std::string(argument.text) + "' is not a number from " +
                          std::to_string(minimum) + " to " + std::to_string(maximum));
        value = T(argument.number);
        return true;
    }
    uint16_t Keyword(int32_t index, KeywordList list, uint16_t defaultIndex);

    // Sets status 20 with the command's name and the reason; false.
    bool Refuse(const std::string& reason);

private:
    std::string m_command;
    MvDevice& m_device;
    int32_t m_count;
    const MvArgument* m_arguments;
    KeywordReport m_report;
};

// The analog values of channel 0 that "DefCamAnalogParam" gives after the camera's name.
struct AnalogParameters {
    uint16_t chrominanceFilter = 0;
    uint16_t gain = 0;
    int32_t offset = 0;         // mV
    uint16_t lowReference = 0;  // mV
    uint16_t highReference = 0; // mV
};

// Reads arguments 1 to 5 (the filter a keyword, AC when unknown); false when a number cannot be used.
bool ReadAnalogParameters(CommandArguments& call, AnalogParameters& parameters);

// Stores them as the filter and channel 0's values of a camera record.
template <typename Camera> void StoreAnalogParameters(const AnalogParameters& parameters, Camera& camera) {
    camera.chrominanceFilter = parameters.chrominanceFilter;
    camera.gain[0] = parameters.gain;
    camera.offset[0] = parameters.offset;
    camera.lowReference[0] = parameters.lowReference;
    camera.highReference[0] = parameters.highReference;
}

// The interpreter is the board library's code: nothing thrown may unwind through it.
template <MvUserFunction command>
int32_t Guarded(MvDevice* device, int32_t count, const MvArgument* arguments) noexcept {
    try {
        return command(device, count, arguments);
    } catch (...) {
        MvReportStatus(*device, kStatusBadArgument, "camera command failed: out of memory");
        return -1;
    }
}

} // namespace platform::camera
