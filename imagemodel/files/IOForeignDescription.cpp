/*
 * Turns the flat name and value records of a foreign image file into one block set of settings
 * blocks and image description blocks. BuildForeignBlocks reads the records into a plain struct,
 * finds the scan mode in a static table, checks the numbers and only then opens the block set and
 * writes to it. The table's rules say where a dimension takes its size and physical length from,
 * and two small helpers resolve such a rule against the values read. As the checks come before the
 * block set is opened, a refused file leaves no half-filled set behind.
 */
#include "imagemodel/files/IOForeignDescription.h"

#include "foundation/IODataAkkumulator.h"
#include "foundation/IOValueFinder.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/files/IOAdapterErrors.h"
#include "imagemodel/files/XvkBlocks.h"
#include "platform/com/OleVariant.h"

#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr DWORD kForeignBlockVersion = 1000;

// The defaults stand for records the file lacks: one load, 8 bits, one sample per pixel.
// ReadValues leaves width and length alone, because BuildForeignBlocks reads these two itself and
// gives up when either is absent. A channel count of 0 is lifted to 1 there.
struct SForeignValues {
    CString scanMode;
    int32_t channels = 0;
    int32_t loads = 1;
    int32_t width = 0;
    int32_t length = 0;
    float physicalWidth = 0;
    float physicalLength = 0;
    float physicalDepth = 0;
    float zoom = 0;
    int32_t bits = 8;
    int32_t filledBits = 8;
    int32_t samplesPerPixel = 1;
};

// What a dimension of the scan-mode table takes its size and physical length from.
enum class ESize { Width, Length, Loads, Channels };
enum class ERange { Width, Length, Depth, None };

// One dimension of a scan mode, not yet bound to a file. For example {Y, Length, ERange::Length}
// with a length of 512 and a physical length of 100 µm becomes a Y dimension of 512 elements that
// runs from 0 to 0.0001 m.
struct SDimensionRule {
    uint32_t kind;
    ESize size;
    ERange range;
};

// The rules stand in the order in which the image gets its dimensions. stackDimension is an index
// into them and must stay below their number, since ReadTimeInfo copies the dimensions from 0 up
// to and including it.
struct SScanMode {
    std::vector<SDimensionRule> dimensions;
    int32_t stackDimension;
};

// The table is built at the first call. The two shared modes and the shared rules are declared
// ahead of the map because its initialiser copies them. A single section uses the same entry as a
// stack: "xy" without a load count gets a third dimension of size 1.
const std::map<CString, SScanMode>& ScanModes() {
    using enum ESize;
    static const SDimensionRule x{NDKind::X, Width, ERange::Width};
    static const SDimensionRule channel{NDKind::Channel, Channels, ERange::None};
    static const SScanMode xyz{
        {x, {NDKind::Y, Length, ERange::Length}, {NDKind::Z, Loads, ERange::Depth}, channel}, 2};
    // Here the image's second axis is Z, sized by the image length, and the loads run along Y.
    static const SScanMode xzy{
        {x, {NDKind::Z, Length, ERange::Length}, {NDKind::Y, Loads, ERange::Depth}, channel}, 2};
    static const std::map<CString, SScanMode> modes = {
        {L"xy", xyz},
        {L"xyz", xyz},
        {L"xz", xzy},
        {L"xzy", xzy},
        {L"xt",
         {{x, {NDKind::T, Length, ERange::None}, {NDKind::LogicalT, Loads, ERange::None}, channel}, 1}},
        {L"xyt", {{x, {NDKind::Y, Length, ERange::Length}, {NDKind::T, Loads, ERange::None}, channel}, 2}},
        {L"xzt", {{x, {NDKind::Z, Length, ERange::Length}, {NDKind::T, Loads, ERange::None}, channel}, 2}},
        {L"xyla",
         {{x, {NDKind::Y, Length, ERange::Length}, {NDKind::Lambda, Loads, ERange::None}, channel}, 2}},
        {L"xzla",
         {{x, {NDKind::Z, Length, ERange::Length}, {NDKind::Lambda, Loads, ERange::None}, channel}, 2}},
        {L"xylat",
         {{x,
           {NDKind::Y, Length, ERange::Length},
           {NDKind::Z, Length, ERange::Depth},
           {NDKind::Lambda, Loads, ERange::None},
           channel},
          2}},
        {L"xylaz",
         {{x,
           {NDKind::Y, Length, ERange::Length},
           {NDKind::Lambda, Loads, ERange::Depth},
           {NDKind::Z, Length, ERange::None},
           channel},
          2}},
    };
    return modes;
}

// Fills what the records offer and keeps the struct's default for the rest; it raises nothing
// itself. The ranges are checked afterwards in BuildForeignBlocks.
SForeignValues ReadValues(const CIOValueFinder& description) {
    SForeignValues values;
    description.GetString(L"tcScanMode", values.scanMode);
    // The lookup goes through a local, so a failed one cannot disturb the default whatever it
    // leaves in its output.
    const auto readLong = [&](const wchar_t* name, int32_t& value) {
        int32_t found = 0;
        if (description.GetLong(name, found))
            value = found;
    };
    // A NaN or an infinite number counts as absent, which keeps it out of the physical ranges and
    // the default records.
    const auto readFloat = [&](const wchar_t* name, float& value) {
        float found = 0;
        if (description.GetFloat(name, found) && std::isfinite(found))
            value = found;
    };
    readLong(L"nChannelCount", values.channels);
    readLong(L"nLoadCount", values.loads);
    readLong(L"nBitsPerSample", values.bits);
    readLong(L"nFilledBitsPerSample", values.filledBits);
    readLong(L"nSamplesPerPixel", values.samplesPerPixel);
    readFloat(L"dblImageWidth", values.physicalWidth);
    readFloat(L"dblImageLength", values.physicalLength);
    readFloat(L"dblImageDepth", values.physicalDepth);
    readFloat(L"dblZoom", values.zoom);
    return values;
}

// The settings block of the records of one group, or of the fallback records when the group has none.
void AddGroupBlock(CIOValueFinder& description, DWORD group, CIOValueFinder* fallback,
                   CIODataAkkumulator& accumulator) {
    std::span<const BYTE> block = description.MakeGroupBlock(group);
    if (block.empty() && fallback)
        block = fallback->MakeBlock();
    // A group without records and without fallback adds no block at all, rather than an empty one.
    if (!block.empty())
        accumulator.AddBlock(group, kForeignBlockVersion, DWORD(block.size()), block.data());
}

// The records that stand in for a missing scanner group. Some names differ from those read: the
// image width goes out as "nFormatInDimension", the load count as "nSections", the scan mode as
// "csScanMode". The lengths stay in the unit they were read in; only PhysicalRange converts to
// metres.
void AddScannerDefaults(const SForeignValues& values, CIOValueFinder& records) {
    records.AddValue(L"dblImageWidth", COleVariant(double(values.physicalWidth)), nullptr,
                     L"Size-Width\t[µm]");
    records.AddValue(L"dblImageLength", COleVariant(double(values.physicalLength)), nullptr,
                     L"Size-Height\t[µm]");
    records.AddValue(L"dblImageDepth", COleVariant(double(values.physicalDepth)), nullptr,
                     L"Size-Depth\t[µm]");
    records.AddValue(L"dblZoom", COleVariant(double(values.zoom)), nullptr, L"Zoom");
    records.AddValue(L"nFormatInDimension", COleVariant(LONG(values.width)), nullptr, L"Format-Width");
    records.AddValue(L"nFormatOutDimension", COleVariant(LONG(values.length)), nullptr, L"Format-Height");
    records.AddValue(L"nBitsPerSample", COleVariant(LONG(values.bits)), nullptr, L"Bits per sample");
    records.AddValue(L"nFilledBitsPerSample", COleVariant(LONG(values.filledBits)), nullptr, L"Resolution");
    records.AddValue(L"nSections", COleVariant(LONG(values.loads)), nullptr, L"Sections");
    records.AddValue(L"csScanMode", COleVariant(values.scanMode), nullptr, L"ScanMode");
}

// Converts micrometres to a range in metres that starts at 0, so 250 becomes 0 to 0.00025 m. A
// length the file did not give yields a range from 0 to 0, while ERange::None yields a
// default-made range without any unit set here.
CQuantityRange PhysicalRange(ERange range, const SForeignValues& values) {
    const auto micrometres = [](float length) {
        CQuantityRange physical;
        physical.Set(0, double(length) * 1e-6, L"m");
        return physical;
    };
    switch (range) {
    case ERange::Width:
        return micrometres(values.physicalWidth);
    case ERange::Length:
        return micrometres(values.physicalLength);
    case ERange::Depth:
        return micrometres(values.physicalDepth);
    case ERange::None:
        break;
    }
    return CQuantityRange();
}

// The conversions to unsigned cannot wrap, because BuildForeignBlocks has by then refused a width,
// length or load count below 1 and raised the channel count to at least 1.
uint32_t SizeOf(ESize size, const SForeignValues& values) {
    switch (size) {
    case ESize::Width:
        return uint32_t(values.width);
    case ESize::Length:
        return uint32_t(values.length);
    case ESize::Loads:
        return uint32_t(values.loads);
    case ESize::Channels:
        break;
    }
    return uint32_t(values.channels);
}

// The stamps "tcTimeStamp<channel>_<index>" of every channel and index; an empty time information
// unless all are there.
std::unique_ptr<CNDTimeInfo> ReadTimeInfo(const CIOValueFinder& description,
                                          const CNDDimensionArray& dimensions, int32_t stackDimension,
                                          const SForeignValues& values) {
    // A copy of the dimensions up to the stack dimension, all of size 1 except the stack itself,
    // since a plane shares one stamp. With 20 loads in mode "xyt" this gives 1 x 1 x 20.
    CNDDimensionArray stamped;
    for (int32_t d = 0; d <= stackDimension; ++d) {
        CNDDimensionSingle dimension(*dimensions.GetDimension(d));
        dimension.SetSize(d == stackDimension ? uint32_t(values.loads) : 1);
        stamped.Add(dimension, 1);
    }
    auto timeInfo = std::make_unique<CNDTimeInfo>();
    timeInfo->SetDimensionArray(&stamped);
    timeInfo->SetTimeDimension(stackDimension);
    // Stamps are added channel by channel: 2 channels with 3 loads ask for 0_0, 0_1, 0_2, 1_0, 1_1
    // and 1_2. The first one that is absent or does not parse ends the search, so a file without
    // stamps costs a single lookup.
    for (int32_t c = 0; c < values.channels; ++c)
        for (int32_t i = 0; i < values.loads; ++i) {
            CString text;
            auto stamp = std::make_unique<CNDTimeStamp>();
            if (!description.GetString(FormatAdapterText(L"tcTimeStamp%d_%d", c, i), text) ||
                !stamp->Parse(text))
                return std::make_unique<CNDTimeInfo>();
            timeInfo->AddTimeStamp(std::move(stamp));
        }
    return timeInfo;
}

} // namespace

void BuildForeignBlocks(CIOValueFinder& description, CIODataAkkumulator& accumulator) {
    SForeignValues values = ReadValues(description);
    // This test comes before the scan mode is looked at, so a description without a size is passed
    // over silently even when its mode is unknown.
    if (!description.GetLong(L"nImageWidth", values.width) ||
        !description.GetLong(L"nImageLength", values.length))
        return;
    // A description without a scan mode leaves the text empty, which is no key of the table, and
    // so it is refused like an unknown mode.
    const auto mode = ScanModes().find(values.scanMode);
    if (mode == ScanModes().end())
        RaiseAdapterError(FormatAdapterText(L"Unknown Scan-Format : %s", values.scanMode));
    // A file without channel count holds one channel: a dimension of size 0 would make an image of nothing.
    values.channels = std::max(values.channels, 1);
    if (values.width < 1 || values.length < 1 || values.loads < 1 || values.filledBits < 1 ||
        values.filledBits > 16 || (values.bits != 8 && values.bits != 16) ||
        (values.samplesPerPixel != 1 && values.samplesPerPixel != 3))
        RaiseAdapterError(L"This file-format is not supported.");

    // The blocks added below belong to the set opened here, so nothing may be added before this
    // line.
    accumulator.AddBlockSet();
    CIOValueFinder scannerDefaults;
    AddScannerDefaults(values, scannerDefaults);
    AddGroupBlock(description, xvk_tags::kScannerSetting, &scannerDefaults, accumulator);
    AddGroupBlock(description, xvk_tags::kFilterSetting, nullptr, accumulator);

    CNDImageDescription image;
    CNDSampleDescription& sample = image.GetSampleDescription();
    sample.SetKind(values.samplesPerPixel == 3 ? NDSampleKind::Rgb : NDSampleKind::Single);
    // The bytes of a whole pixel: 3 samples of 16 bits make 3 * 16 / 8 = 6, one sample of 8 bits
    // makes 1.
    sample.SetBytesPerSample(values.samplesPerPixel * values.bits / 8);
    sample.SetBitsPerSample(values.filledBits);
    CQuantityRange sampleRange;
    // The largest value that the filled bits can hold: 12 bits give a range from 0 to 4095.
    sampleRange.Set(0, std::ldexp(1.0, values.filledBits) - 1, L"");
    sample.SetRange(sampleRange);
    for (const SDimensionRule& rule : mode->second.dimensions) {
        CNDDimensionSingle dimension;
        dimension.SetDegreeOfFreedom(CNDDegreeOfFreedom(rule.kind));
        dimension.SetSize(SizeOf(rule.size, values));
        dimension.SetRange(PhysicalRange(rule.range, values));
        image.AddDimension(dimension, 1);
    }
    // ReadTimeInfo copies the image's dimensions, so it has to follow the loop that adds them.
    image.SetTimeInfo(
        ReadTimeInfo(description, *image.GetDimensionArray(), mode->second.stackDimension, values));
    image.SetLUTAttachment(std::make_unique<CNDLUTAttachment>());
    // Comes last because it stores the description as it stands at this moment.
    image.WriteToDataBlocks(accumulator);
}
