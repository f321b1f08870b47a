/*
 * Maps every channel of an image through its own lookup table into a target of the same depth. Run
 * records the current image and its depth, makes the target and calls Convert, which asks the
 * derived class for one table per channel through CreateLUT and applies them line by line. The
 * derived tools at the end differ only in the table they build, for brightness and contrast or for
 * gamma.
 */
#include "imagetools/processing/NDILToolCPLUTConverter.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/BrightnessAndContrastLUT.h"
#include "imagetools/processing/ImagePairWalk.h"

#include <vector>

namespace {

// Stride (samples) and size of the image's channel dimension; one channel of stride 0 without one.
std::pair<uint32_t, uint32_t> ChannelLayout(const CNDMultiDimImage& image) {
    CNDDimensionSingle channel;
    if (!image.GetDimensionByKind(NDKind::Channel, channel))
        return {0, 1};
    return {channel.GetStride(), channel.GetSize()};
}

// The first dimension other than the channels: the lines the tables are applied along.
bool LineDimension(const CNDMultiDimImage& image, CNDDimensionSingle& line) {
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i)
        if (image.GetDimension(i, line) && line.GetDegreeOfFreedom().GetKind() != NDKind::Channel)
            return true;
    return false;
}

} // namespace

// This macro gives run-time class information only; the derived tools below use the variant that
// also allows creation through the runtime class.
IMPLEMENT_DYNAMIC(CNDILToolCPLUTConverter, CNDILToolCP)

bool CNDILToolCPLUTConverter::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

std::unique_ptr<CNDImageDescription> CNDILToolCPLUTConverter::CreateTargetDescription() const {
    if (!m_currentSource || !m_currentSource->GetDescription())
        return nullptr;
    return m_currentSource->GetDescription()->Copy(true, GetDescriptionCopyFlags());
}

// m_currentSource and m_currentBits have to be set before the target is made and before Convert
// runs, since CreateTargetDescription and the CreateLUT overrides depend on them.
bool CNDILToolCPLUTConverter::Run(int32_t) {
    if (!CanExecute())
        return true;
    CNDImageCollection* source = GetSource();
    GetTarget();
    for (int32_t i = 0; i < source->GetCount(); ++i) {
        if (IsAborted())
            return true;
        CNDAImage* image = source->GetAt(i);
        m_currentSource = image ? image->AsMultiDimImage() : nullptr;
        if (!m_currentSource || !m_currentSource->GetDescription())
            return false;
        m_currentBits = m_currentSource->GetBitsPerSample();
        std::unique_ptr<CNDMultiDimImage> target = CreateTargetImage(m_currentBits, kGreyKind);
        if (!target || !GetTarget()->Add(target.get()))
            return false;
        Convert(*m_currentSource, *target.release());
    }
    return true;
}

// Returns without writing when the channel counts differ or an image has nothing but a channel
// dimension.
void CNDILToolCPLUTConverter::Convert(const CNDMultiDimImage& source, const CNDMultiDimImage& target) {
    const auto [sourceChannelStride, channels] = ChannelLayout(source);
    const auto [targetChannelStride, targetChannels] = ChannelLayout(target);
    CNDDimensionSingle sourceLine, targetLine;
    if (channels != targetChannels || !LineDimension(source, sourceLine) ||
        !LineDimension(target, targetLine))
        return;
    const uint64_t sourceBytes = uint64_t(std::max(source.GetDescription()->GetBytesPerSample(), 1));
    const uint64_t targetBytes = uint64_t(std::max(target.GetDescription()->GetBytesPerSample(), 1));
    const uint32_t length = std::min(sourceLine.GetSize(), targetLine.GetSize());
    DispatchBySampleBits(m_currentBits, [&](auto sample) {
        using T = decltype(sample);
        // The tables of the channels up to the first that cannot be made.
        std::vector<std::unique_ptr<CNDLookUpTable>> tables;
        std::vector<VeskHeld<KetraVessamo::CVeskMemoryAccess>> entries;
        // Stops at the first failure instead of skipping it, so that index c in tables and entries
        // is still the channel number. The entry size must equal the sample size because the
        // entries are read as T below.
        for (uint32_t c = 0; c < channels; ++c) {
            std::unique_ptr<CNDLookUpTable> table = CreateLUT(int32_t(c));
            if (!table || table->GetEntryCount() == 0 ||
                table->GetDescription()->GetBytesPerSample() != int32_t(sizeof(T)))
                break;
            VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
                table->GetDataPointer(KetraVessamo::VeskFlushNone));
            if (!access)
                break;
            tables.push_back(std::move(table));
            entries.push_back(std::move(access));
        }
        if (tables.empty())
            return;
        TCLUTConverter<T> converter(uint32_t(m_currentBits), int32_t(sourceLine.GetStride()),
                                    int32_t(targetLine.GetStride()));
        // With the channel and the line left out, each call gets the start of one line in the
        // first channel; rows and all further dimensions are covered by the walk.
        ForEachPositionPair(
            source, target, {NDKind::Channel, sourceLine.GetDegreeOfFreedom().GetKind()},
            [&](const uint8_t* from, uint8_t* to) {
                // Strides count samples, so the byte offset needs the sample size: channel 2 at a
                // stride of 262144 with 2-byte samples starts 1048576 bytes further on.
                for (size_t c = 0; c < tables.size(); ++c)
                    converter.Convert(
                        reinterpret_cast<const T*>(from + c * sourceChannelStride * sourceBytes),
                        reinterpret_cast<T*>(to + c * targetChannelStride * targetBytes),
                        reinterpret_cast<const T*>(entries[c]->GetMemoryPtr()), tables[c]->GetEntryCount(),
                        length);
                return !IsAbortRequested();
            });
        // The memory accesses end before their tables are given away. Without a pool the tables
        // are simply freed with the vector.
        entries.clear();
        // The tables go back to the LUT database's pool for the next image.
        if (CDBLookUpTables* pool = CDBLookUpTables::GetInstance())
            for (std::unique_ptr<CNDLookUpTable>& table : tables)
                pool->AddFreeLUTImage(CDBLookUpTables::ImagePtr(table.release()));
    });
}

IMPLEMENT_DYNCREATE(CNDILToolCPBrightnessAndContrast, CNDILToolCPLUTConverter)

std::unique_ptr<CNDLookUpTable> CNDILToolCPBrightnessAndContrast::CreateLUT(int32_t channel) {
    // A table that cannot be made comes back as null and ends the table list in Convert.
    const SBrightnessAndContrast settings = ChannelEntry(m_channels, channel, SBrightnessAndContrast{});
    return CreateBrightnessAndContrastLUTCreater(settings.brightness, settings.contrast, settings.mode != 0,
                                                 GetCurrentBits());
}

IMPLEMENT_DYNCREATE(CNDILToolCPGammaCorrection, CNDILToolCPLUTConverter)

std::unique_ptr<CNDLookUpTable> CNDILToolCPGammaCorrection::CreateLUT(int32_t channel) {
    const int32_t bits = GetCurrentBits();
    // The table has one entry for each possible sample value, 256 for 8 bits and 65536 for 16.
    // Deeper images get null, which keeps the size bounded and the shift below the width of its
    // type.
    if (bits < 1 || bits > 16)
        return nullptr;
    // The default gamma of 1.0 stands for an unchanged channel.
    return CreateGammaLUT(ChannelEntry(m_gammas, channel, 1.0), uint32_t(1) << bits);
}
