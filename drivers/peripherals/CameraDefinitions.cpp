#include "drivers/peripherals/CameraDefinitions.h"

#include "libs/framegrabber/camera/CameraKeywords.h"
#include "libs/framegrabber/camera/CommandArguments.h"
#include "libs/framegrabber/camera/UnitConversion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

using namespace platform::camera;

namespace {

// The lists as this interpreter knows them: video modes up to VM_DIG16, the four clock and sync
// inversions.
const KeywordList kDefinitionVideoModes = KeywordList(kVideoModes).first(18);
const KeywordList kInversions = KeywordList(kPolarities).first(4);

constexpr uint16_t kStatusNoTable = 1;
constexpr uint16_t kStatusNotApplicable = 50;
constexpr uint16_t kAcquireVScan = 1;
constexpr uint16_t kInvertPixelClock = 1;
constexpr uint16_t kInvertSync = 2;
constexpr uint16_t kNonInterlaced = 0;
constexpr uint32_t kVideoModeVScanSync = 256;
constexpr uint32_t kAxisEnd = 4095;
constexpr uint32_t kResetKind = 255;
constexpr uint32_t kMaxWindowValue = uint32_t(std::numeric_limits<int32_t>::max());

struct DefinitionTable {
    std::vector<CameraDefinition> entries;
    uint16_t count = 0;
    CameraDefinition* current = nullptr;
};

// Null until the commands are registered.
DefinitionTable*& Table() {
    static DefinitionTable* table = nullptr;
    return table;
}

CameraDefinition DefaultTemplate() {
    CameraDefinition definition{};
    definition.videoMode = 1;
    definition.interlace = 1;
    definition.verticalFrequency = 50;
    definition.horizontalFrequency = 15625;
    definition.pixelClock = 15000;
    definition.startMode = 3;
    std::fill(std::begin(definition.gain), std::end(definition.gain), uint16_t(16384));
    std::fill(std::begin(definition.offset), std::end(definition.offset), 16384);
    std::fill(std::begin(definition.lowReference), std::end(definition.lowReference), uint16_t(16384));
    std::fill(std::begin(definition.highReference), std::end(definition.highReference), uint16_t(16384));
    definition.gain[0] = 1;
    definition.offset[0] = 0;
    definition.lowReference[0] = 0;
    definition.highReference[0] = 1200;
    definition.horizontalUnit = kCameraUnitTime;
    definition.horizontalAcquireStart = 10305;
    definition.horizontalAcquireLength = 52068;
    definition.horizontalStep = 1;
    definition.clampStart = 7458;
    definition.clampLength = 330;
    definition.zeroStart = 7458;
    definition.zeroLength = 330;
    definition.fieldGateStart = 20339;
    definition.fieldGateLength = 27119;
    definition.verticalUnit = kCameraUnitPixel;
    definition.verticalAcquireStart = 21;
    definition.verticalAcquireLength = 576;
    definition.verticalStep = 1;
    return definition;
}

bool SameName(const char* a, std::string_view b) {
    const std::string_view name(a, strnlen(a, kCameraNameBytes));
    return std::equal(name.begin(), name.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Names are kept cut to 39 characters, and are looked up so.
CameraDefinition* Find(std::string_view name) {
    name = name.substr(0, kCameraNameBytes - 1);
    DefinitionTable* table = Table();
    if (!table)
        return nullptr;
    const auto end = table->entries.begin() + table->count;
    const auto found = std::find_if(table->entries.begin(), end, [&](const CameraDefinition& entry) {
        return SameName(entry.name, name);
    });
    return found == end ? nullptr : &*found;
}

// One command call: the definition its first argument names; unknown keywords leave the keyword itself
// as the status message.
class DefinitionCall : public CommandArguments {
public:
    DefinitionCall(const char* command, MvDevice* device, int32_t count, const MvArgument* arguments)
        : CommandArguments(command, device, count, arguments, KeywordReport::KeywordOnly) {}

    // The named definition when the call has that many arguments, else null.
    CameraDefinition* Definition(int32_t expected) { return Fits(expected) ? Find(Text(0)) : nullptr; }
};

// The rate that converts an axis's values between counts and time.
struct AxisUnits {
    uint16_t CameraDefinition::*unit;
    uint16_t CameraDefinition::*rate;
};
constexpr AxisUnits kHorizontalUnits{&CameraDefinition::horizontalUnit, &CameraDefinition::pixelClock};
constexpr AxisUnits kVerticalUnits{&CameraDefinition::verticalUnit, &CameraDefinition::horizontalFrequency};

bool InTime(const CameraDefinition& definition, const AxisUnits& axis) {
    return definition.*axis.unit == kCameraUnitTime;
}

// A value of the axis in counts.
uint32_t Counted(const CameraDefinition& definition, const AxisUnits& axis, uint32_t value) {
    return InTime(definition, axis) ? TimeToCount(value, definition.*axis.rate, Rounding::TowardZero) : value;
}

int32_t SelCamera(MvDevice* device, int32_t count, const MvArgument* arguments) {
    DefinitionCall call("SelCamera", device, count, arguments);
    return call.Fits(1) ? SelectCamera(device, arguments[0].text) : 0;
}

int32_t DefCamType(MvDevice* device, int32_t count, const MvArgument* arguments) {
    DefinitionCall call("DefCamType", device, count, arguments);
    DefinitionTable* table = Table();
    if (!table) {
        MvReportStatus(*device, kStatusNoTable, "");
        return 0;
    }
    uint16_t verticalFrequency = 0, horizontalFrequency = 0, pixelClock = 0;
    if (table->count >= table->entries.size() || !call.Fits(7) || !call.Number(3, verticalFrequency) ||
        !call.Number(4, horizontalFrequency) || !call.Number(5, pixelClock))
        return 0;
    CameraDefinition definition = DefaultTemplate();
    const std::string_view name = call.Text(0).substr(0, kCameraNameBytes - 1);
    std::copy(name.begin(), name.end(), definition.name);
    definition.videoMode = call.Keyword(1, kDefinitionVideoModes, 0);
    definition.interlace = call.Keyword(2, kInterlaceModes, 1);
    definition.verticalFrequency = verticalFrequency;
    definition.horizontalFrequency = horizontalFrequency;
    definition.pixelClock = pixelClock;
    definition.clockMode = call.Keyword(6, kClockSources, 0);
    table->entries[table->count++] = definition;
    return 0;
}

int32_t DefCamAcquireSetup(MvDevice* device, int32_t count, const MvArgument* arguments) {
    DefinitionCall call("DefCamAcquireSetup", device, count, arguments);
    if (CameraDefinition* definition = call.Definition(4)) {
        definition->acquireMode = call.Keyword(1, kAcquireModes, 0);
        definition->inversion = call.Keyword(2, kInversions, 0);
        definition->startMode = call.Keyword(3, kStartModes, 3);
    }
    return 0;
}

int32_t DefCamAnalogParam(MvDevice* device, int32_t count, const MvArgument* arguments) {
    DefinitionCall call("DefCamAnalogParam", device, count, arguments);
    CameraDefinition* definition = call.Definition(6);
    AnalogParameters analog;
    if (!definition || !ReadAnalogParameters(call, analog))
        return 0;
    StoreAnalogParameters(analog, *definition);
    return 0;
}

// A "name, unit" command: converts the axis's values when the unit changes between counts and time.
struct UnitCommand {
    const char* name;
    uint16_t defaultUnit;
    AxisUnits axis;
    std::array<uint32_t CameraDefinition::*, 8> values;
};
constexpr UnitCommand kHorizontalUnitCommand{
    "DefHorizontalUnit",
    kCameraUnitPixel,
    kHorizontalUnits,
    {&CameraDefinition::horizontalAcquireStart, &CameraDefinition::horizontalAcquireLength,
     &CameraDefinition::clampStart, &CameraDefinition::clampLength, &CameraDefinition::zeroStart,
     &CameraDefinition::zeroLength, &CameraDefinition::fieldGateStart, &CameraDefinition::fieldGateLength}};
constexpr UnitCommand kVerticalUnitCommand{
    "DefVerticalUnit",
    kCameraUnitLines,
    kVerticalUnits,
    {&CameraDefinition::verticalAcquireStart, &CameraDefinition::verticalAcquireLength}};

// Answers the previous unit.
template <const UnitCommand& command>
int32_t DefUnit(MvDevice* device, int32_t count, const MvArgument* arguments) {
    DefinitionCall call(command.name, device, count, arguments);
    CameraDefinition* definition = call.Definition(2);
    if (!definition)
        return 0;
    const uint16_t previous = definition->*command.axis.unit;
    const uint16_t unit = call.Keyword(1, kUnits, command.defaultUnit);
    const bool wasTime = previous == kCameraUnitTime;
    if (wasTime != (unit == kCameraUnitTime)) {
        const uint16_t rate = definition->*command.axis.rate;
        if (rate == 0) {
            call.Refuse("a rate of 0 cannot convert the unit");
            return previous;
        }
        const auto convert = wasTime ? TimeToCount : CountToTime;
        for (uint32_t CameraDefinition::*value : command.values)
            if (value)
                definition->*value = convert(definition->*value, rate, Rounding::TowardZero);
    }
    definition->*command.axis.unit = unit;
    return previous;
}

// A "name, start, length[, step]" command of one window.
struct WindowCommand {
    const char* name;
    uint32_t CameraDefinition::*start;
    uint32_t CameraDefinition::*length;
    bool hasStep;
    uint16_t CameraDefinition::*step;
};
constexpr WindowCommand kHorizontalAcquireCommand{
    "DefCamHorizontalAcquire", &CameraDefinition::horizontalAcquireStart,
    &CameraDefinition::horizontalAcquireLength, true, &CameraDefinition::horizontalStep};
constexpr WindowCommand kVerticalAcquireCommand{
    "DefCamVerticalAcquire", &CameraDefinition::verticalAcquireStart,
    &CameraDefinition::verticalAcquireLength, true, &CameraDefinition::verticalStep};
constexpr WindowCommand kClampCommand{"DefCamClamp", &CameraDefinition::clampStart,
                                      &CameraDefinition::clampLength, false, nullptr};
constexpr WindowCommand kZeroCommand{"DefCamZero", &CameraDefinition::zeroStart,
                                     &CameraDefinition::zeroLength, false, nullptr};
constexpr WindowCommand kFieldGateCommand{"DefCamFieldGate", &CameraDefinition::fieldGateStart,
                                          &CameraDefinition::fieldGateLength, false, nullptr};

template <const WindowCommand& command>
int32_t DefWindow(MvDevice* device, int32_t count, const MvArgument* arguments) {
    DefinitionCall call(command.name, device, count, arguments);
    CameraDefinition* definition = call.Definition(command.hasStep ? 4 : 3);
    uint32_t start = 0, length = 0;
    uint16_t step = 1;
    // A step divides the window's size: 0 is refused.
    if (!definition || !call.Number(1, start, 0, kMaxWindowValue) ||
        !call.Number(2, length, 0, kMaxWindowValue) || (command.hasStep && !call.Number(3, step, 1)))
        return 0;
    definition->*command.start = start;
    definition->*command.length = length;
    if (command.hasStep)
        definition->*command.step = step;
    return 0;
}

constexpr int64_t kLastChannel = int64_t(kCameraChannels) - 1;

// A "name, channel, value" command of one channel's gain or offset.
template <typename T> struct ChannelCommand {
    const char* name;
    T (CameraDefinition::*values)[kCameraChannels];
};
constexpr ChannelCommand<uint16_t> kChannelGainCommand{"DefChannelGain", &CameraDefinition::gain};
constexpr ChannelCommand<int32_t> kChannelOffsetCommand{"DefChannelOffset", &CameraDefinition::offset};

template <typename T, const ChannelCommand<T>& command>
int32_t DefChannelValue(MvDevice* device, int32_t count, const MvArgument* arguments) {
    DefinitionCall call(command.name, device, count, arguments);
    CameraDefinition* definition = call.Definition(3);
    size_t channel = 0;
    T value = 0;
    if (definition && call.Number(1, channel, 0, kLastChannel) &&
        call.Number(2, value, std::numeric_limits<T>::min()))
        (definition->*command.values)[channel] = value;
    return 0;
}

int32_t DefChannelReference(MvDevice* device, int32_t count, const MvArgument* arguments) {
    DefinitionCall call("DefChannelReference", device, count, arguments);
    CameraDefinition* definition = call.Definition(4);
    size_t channel = 0;
    int which = 0;
    uint16_t value = 0;
    if (definition && call.Number(1, channel, 0, kLastChannel) && call.Number(2, which, 0, 1) &&
        call.Number(3, value))
        (which == 0 ? definition->lowReference : definition->highReference)[channel] = value;
    return 0;
}

bool CanSelect(const CameraDefinition& definition) {
    return definition.horizontalStep != 0 && definition.verticalStep != 0 &&
           !(InTime(definition, kHorizontalUnits) && definition.pixelClock == 0) &&
           !(InTime(definition, kVerticalUnits) && definition.horizontalFrequency == 0);
}

bool HasSelectionEntryPoints(const MvDevice& device) {
    return device.stopAcquisition && device.setVideoMode && device.readGrabberSettings &&
           device.writeGrabberSettings && device.setTimingWindow && device.commit && device.setChrominance &&
           device.setGain && device.setClockFrequency && device.setClockSource;
}

void ClearNotApplicable(MvDevice& device) {
    if ((device.status & kMvStatusNumberMask) == kStatusNotApplicable)
        MvClearStatus(device);
}

// The offset of the acquired pixels that the first field's place in frame memory asks for.
int32_t LineOffset(const MvGrabberSettings& settings) {
    switch (settings.fieldStart[0] >> 24) {
    case 190:
        return 3;
    case 191:
        return -1;
    default:
        return 0;
    }
}

void ProgramWindows(MvDevice& device, const CameraDefinition& definition, uint32_t horizontalSize,
                    uint32_t verticalSize, int32_t offset) {
    const auto pixels = [&](uint32_t value) { return Counted(definition, kHorizontalUnits, value); };
    const uint32_t start = pixels(definition.horizontalAcquireStart);
    const int64_t end = (int64_t(offset) + horizontalSize) * definition.horizontalStep + start;
    device.setTimingWindow(&device, kMvHorizontalAxis, 0, kAxisEnd, 1, kResetKind, 0);
    device.setTimingWindow(&device, kMvHorizontalAxis, start, uint32_t(std::max<int64_t>(end, start)),
                           definition.horizontalStep, kMvAcquireLineMask, 1);
    const struct {
        uint32_t start, length, kind;
    } signals[] = {{definition.zeroStart, definition.zeroLength, kMvZeroMask},
                   {definition.clampStart, definition.clampLength, kMvClampMask},
                   {definition.fieldGateStart, definition.fieldGateLength, kMvFieldGateMask}};
    for (const auto& signal : signals)
        if (const uint32_t length = pixels(signal.length); length > 0)
            device.setTimingWindow(&device, kMvHorizontalAxis, pixels(signal.start),
                                   pixels(signal.start) + length, 1, signal.kind, 1);
    const uint32_t verticalStart = Counted(definition, kVerticalUnits, definition.verticalAcquireStart);
    device.setTimingWindow(&device, kMvVerticalAxis, 0, kAxisEnd, 1, kResetKind, 0);
    device.setTimingWindow(&device, kMvVerticalAxis, verticalStart, verticalStart + verticalSize, 1,
                           kMvAcquireLineMask, 1);
    device.commit(&device);
}

} // namespace

int32_t RegisterCameraCommands(uint16_t capacity, MvAddUserFunctionFunction addUserFunction) {
    static const std::pair<const char*, MvUserFunction> commands[] = {
        {"SelCamera", Guarded<SelCamera>},
        {"DefCamType", Guarded<DefCamType>},
        {"DefCamAcquireSetup", Guarded<DefCamAcquireSetup>},
        {"DefCamAnalogParam", Guarded<DefCamAnalogParam>},
        {"DefHorizontalUnit", Guarded<DefUnit<kHorizontalUnitCommand>>},
        {"DefVerticalUnit", Guarded<DefUnit<kVerticalUnitCommand>>},
        {"DefCamHorizontalAcquire", Guarded<DefWindow<kHorizontalAcquireCommand>>},
        {"DefCamVerticalAcquire", Guarded<DefWindow<kVerticalAcquireCommand>>},
        {"DefCamClamp", Guarded<DefWindow<kClampCommand>>},
        // The board library has always been given this one twice; the second replaces the first.
        {"DefCamClamp", Guarded<DefWindow<kClampCommand>>},
        {"DefCamZero", Guarded<DefWindow<kZeroCommand>>},
        {"DefCamFieldGate", Guarded<DefWindow<kFieldGateCommand>>},
        {"DefChannelGain", Guarded<DefChannelValue<uint16_t, kChannelGainCommand>>},
        {"DefChannelOffset", Guarded<DefChannelValue<int32_t, kChannelOffsetCommand>>},
        {"DefChannelReference", Guarded<DefChannelReference>},
    };
    if (addUserFunction)
        for (const auto& [name, function] : commands)
            addUserFunction(name, function);
    delete Table();
    Table() = new (std::nothrow) DefinitionTable;
    if (!Table())
        return 1;
    try {
        Table()->entries.assign(capacity, CameraDefinition{});
    } catch (const std::bad_alloc&) {
        delete Table();
        Table() = nullptr;
        return 1;
    }
    return 0;
}

CameraDefinition* GetCurrentCameraDefinition() {
    return Table() ? Table()->current : nullptr;
}

CameraDefinition* FindCameraDefinition(const char* name) {
    return name ? Find(name) : nullptr;
}

uint16_t CameraDefinitionCount() {
    return Table() ? Table()->count : 0;
}

int32_t SelectCamera(MvDevice* device, const char* name) {
    CameraDefinition* found = device ? FindCameraDefinition(name) : nullptr;
    if (!found)
        return 0;
    if (!CanSelect(*found) || !HasSelectionEntryPoints(*device)) {
        MvReportStatus(*device, kStatusBadArgument, "SelCamera(), the camera cannot be programmed");
        return kStatusBadArgument;
    }
    // The name may be the definition itself, which a later definition command must not change under us.
    const CameraDefinition definition = *found;
    Table()->current = found;
    device->stopAcquisition(device);
    const bool vscanSync = definition.acquireMode == kAcquireVScan && (definition.inversion & kInvertSync);
    device->setVideoMode(device, definition.videoMode + (vscanSync ? kVideoModeVScanSync : 0));

    MvGrabberSettings settings{};
    device->readGrabberSettings(device, &settings);
    const int32_t offset = LineOffset(settings);
    const uint32_t pixels = Counted(definition, kHorizontalUnits, definition.horizontalAcquireLength);
    const uint32_t horizontalSize = pixels / 4 * 4 / definition.horizontalStep;
    const uint32_t verticalSize =
        Counted(definition, kVerticalUnits, definition.verticalAcquireLength) / definition.verticalStep;
    const uint32_t verticalStart = Counted(definition, kVerticalUnits, definition.verticalAcquireStart);

    if (definition.interlace == kNonInterlaced) {
        settings.fields = 1;
        settings.lineLength[0] /= 2;
        settings.lineLength[1] /= 2;
        settings.fieldStart[0] = settings.fieldStart[1];
    } else {
        settings.fields = 2;
    }
    settings.mode = (settings.mode & ~3u) | (definition.startMode & 3u);
    settings.verticalStart =
        uint16_t(horizontalSize != 0 ? 1024 / horizontalSize + verticalStart + 2 : verticalStart);
    settings.verticalStep = definition.verticalStep;
    std::fill(std::begin(settings.fieldWidth), std::end(settings.fieldWidth), uint16_t(horizontalSize));
    std::fill(std::begin(settings.fieldHeight), std::end(settings.fieldHeight), uint16_t(verticalSize));
    std::memset(settings.reserved, 0, sizeof settings.reserved);
    device->writeGrabberSettings(device, &settings);

    ProgramWindows(*device, definition, horizontalSize, verticalSize, offset);

    device->setChrominance(device, definition.chrominanceFilter);
    ClearNotApplicable(*device);
    device->setGain(device, 0, definition.gain[0]);
    ClearNotApplicable(*device);

    if (definition.clockMode == 0) {
        device->setClockFrequency(device, definition.pixelClock * 0.001);
        device->setClockSource(device, 0);
    } else {
        device->setClockSource(device, (definition.inversion & kInvertPixelClock) ? 2 : 1);
    }
    return 0;
}
