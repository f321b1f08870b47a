/*
 * Formats a camera record as text lines and hands each to the caller's print function, changing
 * nothing in the record. Windows are stored in one unit, counts or time, and are printed in both,
 * the missing one computed from the camera's clock or line rate. PrintCamera sets the order of the
 * lines; the helpers do the formatting and the conversion.
 */
#include "libs/framegrabber/CameraPrintout.h"

#include "libs/framegrabber/camera/CameraKeywords.h"
#include "libs/framegrabber/camera/UnitConversion.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace pellix {
namespace {

using namespace platform::camera;

// Integers only: the C library's formatting of them does not depend on the locale.
__attribute__((format(printf, 2, 3))) void PrintLine(const PrintFunction& print, const char* format, ...) {
    // Longer output is cut to 255 characters and still ends in a zero, so a long camera name costs
    // the end of its line, not memory beyond the buffer.
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    print(line);
}

// Makes a string because %s needs a terminating zero, which a string_view does not promise. An
// index beyond the list prints as empty text.
std::string Keyword(KeywordList list, uint16_t index) {
    return std::string(KeywordAt(list, index));
}

// A value in counts and in time; the time is 0 when the rate is.
struct BothUnits {
    uint32_t count;
    uint32_t time;
};

BothUnits InBothUnits(uint32_t value, bool inTime, uint32_t rate) {
    // Without a rate no conversion is possible and a division by it must not happen: the stored
    // value is kept in its own unit and the other shows 0. With a 10000 kHz clock, a stored count
    // of 100 gives 100 and 10000 ns.
    if (rate == 0)
        return {inTime ? 0 : value, inTime ? value : 0};
    return inTime ? BothUnits{TimeToCount(value, rate, Rounding::Nearest), value}
                  : BothUnits{value, CountToTime(value, rate, Rounding::Nearest)};
}

// The format must take exactly four 32-bit unsigned values, in the order start count, start time,
// length count, length time. It reaches PrintLine as a variable, so the compiler cannot check it.
void PrintWindow(const PrintFunction& print, const char* format, const CameraWindow& window, bool inTime,
                 uint32_t rate) {
    const BothUnits start = InBothUnits(window.start, inTime, rate);
    const BothUnits length = InBothUnits(window.length, inTime, rate);
    PrintLine(print, format, start.count, start.time, length.count, length.time);
}

} // namespace

void PrintCamera(const CameraRecord& camera, const PrintFunction& print) {
    PrintLine(print, "----------- Cameratype: %s ------------\n", camera.name.c_str());
    PrintLine(print, "VideoMode            %s\n", Keyword(kVideoModes, camera.videoMode).c_str());
    PrintLine(print, "Interlaced           %s\n", Keyword(kInterlaceModes, camera.interlace).c_str());
    PrintLine(print, "VerticalFreq         %d Hz\n", camera.verticalFreq);
    PrintLine(print, "HorizontalFreq       %d Hz\n", camera.horizontalFreq);
    PrintLine(print, "ClockFreq            %d kHz\n", camera.clockFreq);
    PrintLine(print, "ClockMode            %d\n", camera.clockMode);
    PrintLine(print, "AcquireMode          %s\n", Keyword(kAcquireModes, camera.acquireMode).c_str());
    PrintLine(print, "InvertSync           %d\n", camera.invertSync);
    PrintLine(print, "StartMode            %s\n", Keyword(kStartModes, camera.startMode).c_str());
    PrintLine(print, "ChrominanceFilter    %s\n",
              Keyword(kChrominanceFilters, camera.chrominanceFilter).c_str());
    // Gain, offset and both references are kept for 32 channels; the printout shows channel 0
    // only.
    PrintLine(print, "Gain:                %d\n", camera.gain[0]);
    PrintLine(print, "Offset:              %" PRId32 " mV\n", camera.offset[0]);
    PrintLine(print, "LowReference:        %d mv\n", camera.lowReference[0]);
    PrintLine(print, "HighReference:       %d mv\n\n", camera.highReference[0]);

    const bool lineInTime = camera.horizontalUnit == kUnitTime;
    // Done here rather than through PrintWindow because this line carries a fifth value, the step.
    const BothUnits start = InBothUnits(camera.horizontalAcquire.start, lineInTime, camera.clockFreq);
    const BothUnits count = InBothUnits(camera.horizontalAcquire.length, lineInTime, camera.clockFreq);
    PrintLine(print,
              "Horizontal Acquire:  %4" PRIu32 " (%6" PRIu32 " ns)   %4" PRIu32 " (%6" PRIu32 " ns)   %d\n",
              start.count, start.time, count.count, count.time, camera.horizontalStep);
    PrintWindow(print,
                "Clamp:               %4" PRIu32 " (%6" PRIu32 " ns)   %4" PRIu32 " (%6" PRIu32 " ns)\n",
                camera.clamp, lineInTime, camera.clockFreq);
    PrintWindow(print,
                "Zero:                %4" PRIu32 " (%6" PRIu32 " ns)   %4" PRIu32 " (%6" PRIu32 " ns)\n\n",
                camera.zero, lineInTime, camera.clockFreq);

    // Both PIXEL and LINES count lines here, so everything but the time unit is treated as a
    // count.
    const bool frameInTime = camera.verticalUnit == kUnitTime;
    // The line rate in Hz converts frame windows, and their times are in µs, where the line
    // windows above use the pixel clock and ns.
    const BothUnits frameStart =
        InBothUnits(camera.verticalAcquire.start, frameInTime, camera.horizontalFreq);
    const BothUnits frameCount =
        InBothUnits(camera.verticalAcquire.length, frameInTime, camera.horizontalFreq);
    PrintLine(print,
              "Vertical Acquire:    %4" PRIu32 " (%6" PRIu32 " us)   %4" PRIu32 " (%6" PRIu32 " us)   %d\n",
              frameStart.count, frameStart.time, frameCount.count, frameCount.time, camera.verticalStep);
}

} // namespace pellix
