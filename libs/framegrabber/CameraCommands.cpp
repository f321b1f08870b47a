/*
 * Lets interpreter scripts define cameras and select one, by handlers that edit the records of one
 * shared camera table. Register stores the table pointer and hands the handlers to the board
 * library; Detach clears the pointer. A handler wraps its arguments in a CommandCall, checks their
 * count, finds the camera by its name and reads the numbers into locals before it touches the
 * record. Commands that differ only in the fields they set share a template, driven by a constant
 * that holds the command name and member pointers. The handlers here return 0 in every case, so
 * the return value tells a script nothing about a refused command.
 */
#include "libs/framegrabber/CameraCommands.h"

#include "libs/framegrabber/CameraSelection.h"
#include "libs/framegrabber/DeviceStatus.h"
#include "libs/framegrabber/camera/CameraKeywords.h"
#include "libs/framegrabber/camera/CommandArguments.h"
#include "libs/framegrabber/camera/UnitConversion.h"

#include <limits>
#include <string>

namespace pellix {
namespace {

using namespace platform::camera;

// Returns a reference to the static pointer, so Register and Detach assign through it. The pointer
// does not own the table: the table has to stay alive until Detach.
CameraTable*& ActiveTable() {
    static CameraTable* table = nullptr;
    return table;
}

// One call of a command, whose first argument names the camera.
class CommandCall : public CommandArguments {
public:
    using CommandArguments::CommandArguments;

    // The camera the first argument names, null when the table has none of that name.
    CameraRecord* Camera() const { return ActiveTable() ? ActiveTable()->Find(Text(0)) : nullptr; }
    // The named camera, or else the next unused record of the table, which keeps no name.
    CameraRecord* CameraOrNextUnused() const {
        CameraRecord* camera = Camera();
        // Reads as (camera || no table) ? camera : next unused. Without a table the camera is null
        // already and is returned as it is, so NextUnused is never called on a null table.
        return camera || !ActiveTable() ? camera : ActiveTable()->NextUnused();
    }
};

// 2147483647, the largest signed 32-bit value, although the window fields are unsigned and could
// hold twice as much.
constexpr uint32_t kMaxWindowValue = uint32_t(std::numeric_limits<int32_t>::max());
// Channels are counted from 0, so with 32 of them the last is 31.
constexpr int32_t kLastChannel = int32_t(kChannels) - 1;

int32_t SelCamera(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call("SelCamera", device, count, arguments);
    if (call.Fits(1) && ActiveTable())
        SelectCamera(call.Device(), *ActiveTable(), call.Text(0));
    return 0;
}

int32_t DefCamType(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call("DefCamType", device, count, arguments);
    uint16_t verticalFreq = 0, horizontalFreq = 0, clockFreq = 0;
    // The numbers are read before a record is built, so a command with one unusable number appends
    // nothing.
    if (!call.Fits(7) || !ActiveTable() || !call.Number(3, verticalFreq) || !call.Number(4, horizontalFreq) ||
        !call.Number(5, clockFreq))
        return 0;
    // Both are divisors of the unit conversions: no camera of the table has either at 0.
    if (horizontalFreq == 0 || clockFreq == 0) {
        call.Refuse("a clock or horizontal frequency of 0");
        return 0;
    }
    // The video mode picks a whole template, and the lines below overwrite only what the command
    // names. Gain, offsets, references, windows and units keep the template's values until other
    // commands set them.
    CameraRecord camera = CameraTemplate(call.Keyword(1, kVideoModes, 0));
    // Cuts a name of 45 characters to its first 39; a shorter one is kept whole.
    camera.name = std::string(call.Text(0).substr(0, kMaxNameLength));
    camera.interlace = call.Keyword(2, kInterlaceModes, 1);
    camera.verticalFreq = verticalFreq;
    camera.horizontalFreq = horizontalFreq;
    camera.clockFreq = clockFreq;
    camera.clockMode = call.Keyword(6, kClockSources, 0);
    ActiveTable()->Append(std::move(camera));
    return 0;
}

int32_t DefCamAcquireSetup(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call("DefCamAcquireSetup", device, count, arguments);
    if (!call.Fits(4))
        return 0;
    if (CameraRecord* camera = call.Camera()) {
        // The last argument of the three calls is the default index into each list: the first
        // entry for the mode and the polarity, the fourth for the start mode.
        camera->acquireMode = call.Keyword(1, kAcquireModes, 0);
        camera->invertSync = call.Keyword(2, kPolarities, 0);
        camera->startMode = call.Keyword(3, kStartModes, 3);
    }
    return 0;
}

// A "camera, start, length" command of one window; the generated VSync window also switches it on.
struct WindowCommand {
    const char* name;
    // A member pointer rather than an address, as the record is known only when the command runs.
    CameraWindow CameraRecord::*window;
};
// These constants have static storage, which lets a template take them by reference. Each one
// therefore produces a separate plain function that the board library can call, with no extra
// state to pass.
constexpr WindowCommand kClampCommand{"DefCamClamp", &CameraRecord::clamp};
constexpr WindowCommand kZeroCommand{"DefCamZero", &CameraRecord::zero};
constexpr WindowCommand kFieldGateCommand{"DefCamFieldGate", &CameraRecord::fieldGate};
constexpr WindowCommand kVSyncCommand{"DefCamGenerateVSync", &CameraRecord::vsync};

template <const WindowCommand& command>
int32_t DefWindow(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call(command.name, device, count, arguments);
    CameraWindow window;
    if (!call.Fits(3))
        return 0;
    // Both numbers go into the local window first, so a bad length cannot leave a new start beside
    // an old length. With the arguments "cam, 10, 20", DefCamClamp sets clamp to start 10 and
    // length 20.
    if (CameraRecord* camera = call.Camera(); camera && call.Number(1, window.start, 0, kMaxWindowValue) &&
                                              call.Number(2, window.length, 0, kMaxWindowValue)) {
        camera->*command.window = window;
        // Compares member pointers, not values: it holds for DefCamGenerateVSync alone, and the
        // other window commands leave generateVSync as it was.
        if (command.window == &CameraRecord::vsync)
            camera->generateVSync = 1;
    }
    return 0;
}

// A "camera, start, count, step" command of an acquisition window.
struct AcquireCommand {
    const char* name;
    CameraWindow CameraRecord::*window;
    uint16_t CameraRecord::*step;
};
constexpr AcquireCommand kHorizontalAcquireCommand{
    "DefCamHorizontalAcquire", &CameraRecord::horizontalAcquire, &CameraRecord::horizontalStep};
constexpr AcquireCommand kVerticalAcquireCommand{"DefCamVerticalAcquire", &CameraRecord::verticalAcquire,
                                                 &CameraRecord::verticalStep};

template <const AcquireCommand& command>
int32_t DefAcquire(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call(command.name, device, count, arguments);
    CameraWindow window;
    uint16_t step = 0;
    if (!call.Fits(4))
        return 0;
    // Window and step change together or not at all, since the && chain stops at the first
    // argument that cannot be used.
    if (CameraRecord* camera = call.Camera(); camera && call.Number(1, window.start, 0, kMaxWindowValue) &&
                                              call.Number(2, window.length, 0, kMaxWindowValue) &&
                                              call.Number(3, step)) {
        camera->*command.window = window;
        camera->*command.step = step;
    }
    return 0;
}

int32_t DefCamAnalogParam(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call("DefCamAnalogParam", device, count, arguments);
    AnalogParameters analog;
    if (!call.Fits(6))
        return 0;
    CameraRecord* camera = call.Camera();
    // All values are read into the local set before any is stored, so a refused argument leaves
    // the camera's analog values as they were.
    if (!camera || !ReadAnalogParameters(call, analog))
        return 0;
    StoreAnalogParameters(analog, *camera);
    return 0;
}

// A "camera, unit" command: converts the windows of a line (with the pixel clock) or of a frame (with the
// horizontal frequency) between counts and time when the unit changes between the two. DefCamType
// refuses a rate of 0, so a named camera has none.
struct UnitCommand {
    const char* name;
    uint16_t defaultUnit;
    uint16_t CameraRecord::*unit;
    // The rate that links counts to time: the pixel clock in kHz for line windows kept in ns, the
    // horizontal frequency in Hz for frame windows kept in µs.
    uint16_t CameraRecord::*rate;
    // Unused places are null.
    std::array<CameraWindow CameraRecord::*, 4> windows;
};
constexpr UnitCommand kHorizontalUnitCommand{
    "DefHorizontalUnit",
    kUnitPixel,
    &CameraRecord::horizontalUnit,
    &CameraRecord::clockFreq,
    {&CameraRecord::horizontalAcquire, &CameraRecord::clamp, &CameraRecord::zero, &CameraRecord::fieldGate}};
constexpr UnitCommand kVerticalUnitCommand{"DefVerticalUnit",
                                           kUnitLines,
                                           &CameraRecord::verticalUnit,
                                           &CameraRecord::horizontalFreq,
                                           {&CameraRecord::verticalAcquire, &CameraRecord::vsync}};

template <const UnitCommand& command>
int32_t DefUnit(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call(command.name, device, count, arguments);
    if (!call.Fits(2))
        return 0;
    CameraRecord* camera = call.Camera();
    if (!camera)
        return 0;
    const uint16_t unit = call.Keyword(1, kUnits, command.defaultUnit);
    // Pixels and lines are both counts, so only a step into or out of time needs a conversion.
    // Going from PIXEL to LINES just stores the new unit.
    const bool wasTime = camera->*command.unit == kUnitTime;
    if (wasTime != (unit == kUnitTime)) {
        // kHz with ns and Hz with µs give the same factor of a million, so one pair of functions
        // serves both commands. At a 10000 kHz clock, 100 pixels last 100 * 1000000 / 10000 =
        // 10000 ns; at 15625 Hz, 10 lines last 640 µs.
        const auto convert = wasTime ? TimeToCount : CountToTime;
        const Rounding rounding = Rounding::Nearest;
        for (CameraWindow CameraRecord::*member : command.windows) {
            // The vertical command fills two of the four places; the rest are null member pointers
            // and must not be applied to a record.
            if (!member)
                continue;
            CameraWindow& window = camera->*member;
            // The braces compute both values from the old window before the assignment replaces
            // it. Start and length are rounded separately.
            window = {convert(window.start, camera->*command.rate, rounding),
                      convert(window.length, camera->*command.rate, rounding)};
        }
    }
    // Has to be stored whenever the windows were converted, or the next unit command would convert
    // them again from the wrong side.
    camera->*command.unit = unit;
    return 0;
}

// A "camera, channel, value" command of one channel's gain or offset.
template <typename T> struct ChannelCommand {
    const char* name;
    // One value for each channel; T is the element type and also sets the range that the handler
    // accepts.
    std::array<T, kChannels> CameraRecord::*values;
};
constexpr ChannelCommand<uint16_t> kChannelGainCommand{"DefChannelGain", &CameraRecord::gain};
constexpr ChannelCommand<int32_t> kChannelOffsetCommand{"DefChannelOffset", &CameraRecord::offset};

template <typename T, const ChannelCommand<T>& command>
int32_t DefChannelValue(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call(command.name, device, count, arguments);
    size_t channel = 0;
    T value = 0;
    if (!call.Fits(3))
        return 0;
    // The lower bound comes from T: 0 for the unsigned gain, the most negative 32-bit value for
    // the offset, so offsets below zero are accepted. The channel is limited to 0 to 31 before it
    // is used as an index.
    if (CameraRecord* camera = call.Camera(); camera && call.Number(1, channel, 0, kLastChannel) &&
                                              call.Number(2, value, std::numeric_limits<T>::min()))
        (camera->*command.values)[channel] = value;
    return 0;
}

int32_t DefChannelReference(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call("DefChannelReference", device, count, arguments);
    size_t channel = 0;
    int which = 0;
    uint16_t value = 0;
    if (!call.Fits(4))
        return 0;
    // Argument 2 picks the array, 0 for the low reference and 1 for the high one; "cam, 3, 1, 700"
    // sets highReference[3] to 700.
    if (CameraRecord* camera = call.Camera(); camera && call.Number(1, channel, 0, kLastChannel) &&
                                              call.Number(2, which, 0, 1) && call.Number(3, value))
        (which == 0 ? camera->lowReference : camera->highReference)[channel] = value;
    return 0;
}

int32_t DefCamHorizontalTotal(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call("DefCamHorizontalTotal", device, count, arguments);
    uint32_t total = 0;
    // The argument count is tested first, so a call of the wrong length never asks the table for
    // an unused record. Unlike the window commands, this one also works for a name the table does
    // not hold.
    if (CameraRecord* camera = call.Fits(2) ? call.CameraOrNextUnused() : nullptr;
        camera && call.Number(1, total, 0, kMaxWindowValue))
        camera->horizontalTotal = total;
    return 0;
}

int32_t DefPhysCamType(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call("DefPhysCamType", device, count, arguments);
    if (CameraRecord* camera = call.Fits(2) ? call.CameraOrNextUnused() : nullptr)
        camera->physicalType = call.Keyword(1, kCameraKinds, 0);
    return 0;
}

int32_t DefManufacturer(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call("DefManufacturer", device, count, arguments);
    if (CameraRecord* camera = call.Fits(2) ? call.CameraOrNextUnused() : nullptr)
        camera->manufacturer = call.Text(1);
    return 0;
}

int32_t DefPropDialog(MvDevice* device, int32_t count, const MvArgument* arguments) {
    CommandCall call("DefPropDialog", device, count, arguments);
    if (CameraRecord* camera = call.Fits(3) ? call.CameraOrNextUnused() : nullptr) {
        camera->propertyDialog[0] = call.Text(1);
        camera->propertyDialog[1] = call.Text(2);
    }
    return 0;
}

} // namespace

bool CameraCommands::Register(MvAddUserFunctionFunction add, CameraTable& table) {
    // Set before the first command is added, so a handler has its table as soon as the library
    // knows it.
    ActiveTable() = &table;
    const std::pair<const char*, MvUserFunction> commands[] = {
        {"SelCamera", Guarded<SelCamera>},
        {"DefCamType", Guarded<DefCamType>},
        {"DefCamAcquireSetup", Guarded<DefCamAcquireSetup>},
        {"DefCamGenerateVSync", Guarded<DefWindow<kVSyncCommand>>},
        {"DefCamAnalogParam", Guarded<DefCamAnalogParam>},
        {"DefHorizontalUnit", Guarded<DefUnit<kHorizontalUnitCommand>>},
        {"DefVerticalUnit", Guarded<DefUnit<kVerticalUnitCommand>>},
        {"DefCamHorizontalAcquire", Guarded<DefAcquire<kHorizontalAcquireCommand>>},
        {"DefCamVerticalAcquire", Guarded<DefAcquire<kVerticalAcquireCommand>>},
        {"DefCamClamp", Guarded<DefWindow<kClampCommand>>},
        // The board library has always been given this one twice; the second replaces the first.
        {"DefCamClamp", Guarded<DefWindow<kClampCommand>>},
        {"DefCamZero", Guarded<DefWindow<kZeroCommand>>},
        {"DefCamFieldGate", Guarded<DefWindow<kFieldGateCommand>>},
        {"DefChannelGain", Guarded<DefChannelValue<uint16_t, kChannelGainCommand>>},
        {"DefChannelOffset", Guarded<DefChannelValue<int32_t, kChannelOffsetCommand>>},
        {"DefChannelReference", Guarded<DefChannelReference>},
        {"DefCamHorizontalTota@sd", Guarded<DefCamHorizontalTotal>},
        {"DefPhysCamType@ss", Guarded<DefPhysCamType>},
        {"DefManufacturer@ss", Guarded<DefManufacturer>},
        {"DefPropDialog@sss", Guarded<DefPropDialog>},
    };
    bool allAdded = true;
    // The call stands left of the &&, so one refusal does not stop the remaining commands from
    // being added; it only turns the result false. The library answers 0 for a command it took.
    for (const auto& [name, function] : commands)
        allAdded = add(name, function) == 0 && allAdded;
    return allAdded;
}

// The commands stay registered with the board library; with the pointer null they find no camera
// and change nothing. Call this before the table is destroyed.
void CameraCommands::Detach() {
    ActiveTable() = nullptr;
}

} // namespace pellix
