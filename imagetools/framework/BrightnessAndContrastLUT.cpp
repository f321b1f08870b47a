#include "imagetools/framework/BrightnessAndContrastLUT.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/VeskReleasing.h"
#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The table's entries as T; null without data or when they are not as wide as T.
template <typename T>
T* EntriesOf(const CNDLookUpTable& table, const VeskHeld<KetraVessamo::CVeskMemoryAccess>& data) {
    if (!data || table.GetDescription()->GetBytesPerSample() != int32_t(sizeof(T)))
        return nullptr;
    return reinterpret_cast<T*>(data->GetMemoryPtr());
}

template <typename T> void FillLinear(T* entries, uint32_t max, double brightness, double contrast) {
    if (contrast == 1.0)
        contrast = 0.99999999999;
    const double slope = 1.0 / (1.0 - contrast), offset = max * brightness;
    for (uint64_t i = 0; i <= max; ++i) {
        double v = double(i) * slope + offset;
        if (v < 0)
            v = 0;
        if (v > max)
            v = max;
        entries[i] = T(v);
    }
}

// Three straight segments from L to H: the outer two of k entries each, the middle one steeper for a
// positive contrast.
template <typename T> void FillNonLinear(T* entries, uint32_t max, double brightness, double contrast) {
    const double low = brightness > 0 ? brightness * max : 0.0;
    const double high = brightness > 0 ? double(max) : (1.0 - std::fabs(brightness)) * max;
    const double range = high - low;
    const double c = (contrast + 1.0) * 0.5;
    const int64_t k = int64_t(max * c * 0.5);
    const double rise = (1.0 - c) * range * 0.5;
    const double outerSlope = k >= 1 ? rise / double(k) : 0.0;
    const int64_t n = int64_t(max) + 1 - 2 * k;
    const double middleSlope = n >= 1 ? (range - 2 * rise) / double(n) : 0.0;
    const struct {
        int64_t length;
        double start;
        double slope;
    } segments[] = {{k, low, outerSlope},
                    {n, low + (range * 0.5 - n * 0.5 * middleSlope), middleSlope},
                    {k, low + (range - k * outerSlope), outerSlope}};
    uint64_t written = 0;
    for (const auto& segment : segments)
        for (int64_t i = 0; i < segment.length && written <= max; ++i)
            entries[written++] = T(std::clamp(segment.start + double(i) * segment.slope, low, high));
}

template <typename T> void FillGamma(T* entries, uint32_t max, double gamma) {
    if (max == 0)
        return;
    const double e = 1.0 / gamma;
    const double scale = 1.0 / std::pow(double(max), e);
    // The product lands a rounding step below a whole value where the exact one is whole (gamma 1 gives
    // 36.999... for 37): truncating that would lower the sample.
    constexpr double kRoundingSlack = 1e-12;
    // A power for every entry: the ranges of a large table are filled on every core.
    constexpr uint32_t kRange = 4096;
    const size_t ranges = max / kRange + 1;
    CParallelBlocks::Run(
        ranges, ranges > 1 ? CParallelBlocks::GetWorkerCount() : 1,
        [&](size_t range, unsigned) {
            const uint32_t first = uint32_t(range) * kRange, last = std::min(max, first + (kRange - 1));
            for (uint32_t i = first; i <= last; ++i)
                entries[i] = T(std::pow(double(i), e) * scale * max * (1.0 + kRoundingSlack));
        },
        [](size_t) { return true; });
}

} // namespace

std::unique_ptr<CNDLookUpTable> CBrightnessAndContrastLUTCreater::CreateLUTImage(uint32_t n) {
    // A free table of the database's pool serves when one has that layout, cleared as a new one is.
    CDBLookUpTables* pool = CDBLookUpTables::GetInstance();
    if (CDBLookUpTables::ImagePtr free =
            pool ? pool->GetFreeLUTImage(CNDLookUpTable::GetIndexEntryBytes(n), n) : nullptr) {
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> data(
            free->GetDataPointer(KetraVessamo::VeskFlushSync));
        if (data) {
            std::memset(data->GetMemoryPtr(), 0, data->GetSize());
            return std::unique_ptr<CNDLookUpTable>(free.release());
        }
    }
    auto table = std::make_unique<CNDLookUpTable>();
    table->SetIndexRange(n);
    return table->HasData() ? std::move(table) : nullptr;
}

template <typename T>
std::unique_ptr<CNDLookUpTable>
TCBrightnessAndContrastLUTCreater<T>::CreateLUT(double brightness, double contrast, bool linearModel) {
    if (std::fabs(contrast) > 1)
        contrast = 0;
    if (std::fabs(brightness) > 1)
        brightness = 0;
    const uint32_t max = this->GetMaxValue();
    std::unique_ptr<CNDLookUpTable> table = CreateLUTImage(max + 1);
    if (!table)
        return nullptr;
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> data(table->GetDataPointer(KetraVessamo::VeskFlushSync));
    T* entries = EntriesOf<T>(*table, data);
    if (!entries)
        return nullptr;
    if (linearModel)
        FillLinear(entries, max, brightness, contrast);
    else
        FillNonLinear(entries, max, brightness, contrast);
    return table;
}

std::unique_ptr<CNDLookUpTable> CreateBrightnessAndContrastLUTCreater(double brightness, double contrast,
                                                                      bool linearModel, int32_t bits) {
    std::unique_ptr<CBrightnessAndContrastLUTCreater> creater;
    if (bits >= 1 && bits <= 8)
        creater = std::make_unique<TCBrightnessAndContrastLUTCreater<uint8_t>>(uint32_t(bits));
    else if (bits > 8 && bits <= 16)
        creater = std::make_unique<TCBrightnessAndContrastLUTCreater<uint16_t>>(uint32_t(bits));
    return creater ? creater->CreateLUT(brightness, contrast, linearModel) : nullptr;
}

std::unique_ptr<CNDLookUpTable> CreateGammaLUT(double gamma, uint32_t entries) {
    std::unique_ptr<CNDLookUpTable> table = CBrightnessAndContrastLUTCreater::CreateLUTImage(entries);
    if (!table)
        return nullptr;
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> data(table->GetDataPointer(KetraVessamo::VeskFlushSync));
    // The entries are as wide as the table's size needs: bytes up to 256 entries, words above.
    if (uint8_t* bytes = EntriesOf<uint8_t>(*table, data))
        FillGamma(bytes, entries - 1, gamma);
    else if (uint16_t* words = EntriesOf<uint16_t>(*table, data))
        FillGamma(words, entries - 1, gamma);
    return table;
}
