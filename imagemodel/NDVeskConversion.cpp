// The image model's descriptions built from and turned into the store's image descriptions.

#include "imagemodel/NDImageDescription.h"

#include "automation/core/SettingStrings.h"
#include "store/client/VeskTimeStamp.h"

namespace {

using KetraVessamo::CVeskChannelDescription;
using KetraVessamo::CVeskDimensionDescription;
using KetraVessamo::CVeskImageDescription;

CQuantity Quantity(double value, const KetraVessamo::CVeskString& unit) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, VeskStringToString(unit));
    return quantity;
}

// Rounds up to whole bytes: 8 bits take 1 byte, 12 bits take 2 and 0 bits take 0.
int32_t BytesForBits(uint32_t bits) {
    return int32_t((bits + 7) / 8);
}

// Id 1 falls under the default together with the ids not listed here. ToVeskImageDescription
// stores 1 for a kind without an identifier, so such a kind comes back as X.
uint32_t KindOfDimensionId(int32_t id) {
    switch (id) {
    case 0:
        return NDKind::Undefined;
    case 2:
        return NDKind::Y;
    case 3:
        return NDKind::Z;
    case 4:
        return NDKind::T;
    case 5:
        return NDKind::Lambda;
    case 6:
        return NDKind::Angle;
    case 7:
        return NDKind::LogicalT;
    case 8:
        return NDKind::LogicalT2;
    default:
        return NDKind::X;
    }
}

// The index before which the channel dimension goes, from where channel 1 lies among the increments.
int32_t ChannelPlace(const CVeskImageDescription& description, uint32_t bytesPerSample) {
    // Place 2 means after the first two dimensions. It holds for a single channel and for RGB,
    // where there is no separate channel step to compare.
    int32_t place = 2;
    if (description.GetNumberOfChannels() < 2 || description.IsRGBImage())
        return place;
    // Offset and increments are stored in bytes; dividing both by the sample size makes them
    // comparable as steps in samples. With X, Y and Z steps of 1, 512 and 262144, a channel step
    // of 2621440 gives place 3, behind Z, while 262144 equals the Z step and gives place 2, in
    // front of it.
    const uint32_t channelStep = description.GetChannelDescription(1).Offset.m_Bytes / bytesPerSample;
    uint32_t previous = 0;
    for (int32_t i = 0; i < description.GetNumberOfDimensions(); ++i) {
        const uint32_t step = description.GetDimDescription(i).Increment.m_Bytes / bytesPerSample;
        // A step that does not grow gives no order. Among the first two dimensions the channel
        // still goes behind it; later ones leave the place alone, and the value to compare with
        // stays as it was.
        if (step <= previous) {
            if (i < 2)
                place = i + 1;
        } else if (channelStep > step) {
            place = i + 1;
            previous = step;
        } else if (channelStep == step && i < 2) {
            previous = step;
        } else {
            // An equal step gets here only from index 2 on, and the channel then goes in front of
            // that dimension. With a larger step the place found so far holds.
            if (channelStep == step)
                place = i;
            break;
        }
    }
    return place;
}

} // namespace

CNDSampleDescription CNDSampleDescription::FromChannel(const CVeskChannelDescription& channel, bool colour) {
    CNDSampleDescription sample;
    sample.SetQuantityName(VeskStringToString(channel.NameOfMeasuredQuantity));
    sample.SetBitsPerSample(int32_t(channel.Resolution));
    CQuantityRange range;
    range.Set(channel.Min, channel.Max, VeskStringToString(channel.Unit));
    sample.SetRange(range);
    sample.SetKind(colour ? NDSampleKind::Rgb : NDSampleKind::Single);
    sample.SetBytesPerSample(colour ? 3 : BytesForBits(channel.Resolution));
    return sample;
}

std::unique_ptr<CNDDimensionArray> CNDDimensionArray::FromVesk(const CVeskImageDescription& description) {
    const bool rgb = description.IsRGBImage();
    const bool hasChannels = description.GetNumberOfChannels() > 0;
    // Without channels a default description supplies the values below, so the channel dimension
    // is still built.
    const CVeskChannelDescription firstChannel =
        hasChannels ? description.GetChannelDescription(0) : CVeskChannelDescription();
    // A stored resolution of 0 still takes a byte, so that increments can be divided.
    const uint32_t bytesPerSample =
        rgb ? 3 : std::max<uint32_t>(1, uint32_t(BytesForBits(firstChannel.Resolution)));

    CNDDimensionSingle channel;
    channel.GetDegreeOfFreedom().SetKind(NDKind::Channel);
    // The three components of an RGB image lie inside one sample, so they count as one channel.
    channel.SetSize(rgb ? 1 : uint32_t(description.GetNumberOfChannels()));
    CQuantityRange channelRange;
    channelRange.Set(firstChannel.Min, firstChannel.Max, VeskStringToString(firstChannel.Unit));
    channel.SetRange(channelRange);

    auto array = std::make_unique<CNDDimensionArray>();
    const int32_t place = ChannelPlace(description, bytesPerSample);
    bool channelAdded = false;
    for (int32_t i = 0; i < description.GetNumberOfDimensions(); ++i) {
        const CVeskDimensionDescription& stored = description.GetDimDescription(i);
        CNDDimensionSingle dimension;
        dimension.GetDegreeOfFreedom().SetKind(KindOfDimensionId(stored.DimID));
        dimension.SetSize(stored.NumberOfElements);
        dimension.SetOriginAndLength(Quantity(stored.Origin, stored.Unit),
                                     Quantity(stored.Length, stored.Unit));
        if (i == place && !channelAdded) {
            array->Add(channel, 0);
            channelAdded = true;
        }
        array->Add(dimension, 0);
    }
    // The place can lie behind the last dimension, as place 2 does with two dimensions. The
    // channel dimension then goes last, so the array always has one.
    if (!channelAdded)
        array->Add(channel, 0);
    return array;
}

bool CNDImageDescription::ToVeskImageDescription(CVeskImageDescription& description) const {
    description.RemoveAllChannelDescriptions();
    description.RemoveAllDimDescriptions();
    const ULONG bytesPerSample = ULONG(m_sample.GetBytesPerSample());
    const CNDDimensionSingle* channelDimension = nullptr;
    for (int32_t i = 0; i < m_dimensions->GetCount(); ++i) {
        const CNDDimensionSingle& dimension = *m_dimensions->GetDimension(i);
        const uint32_t kind = dimension.GetDegreeOfFreedom().GetKind();
        if (kind == NDKind::Channel || kind == NDKind::LogicalChannel) {
            // The channel dimension is not stored as a dimension; its size and stride shape the
            // channel list further down. If there were several, the last would count.
            channelDimension = &dimension;
            continue;
        }
        CVeskDimensionDescription stored;
        stored.DimID =
            KetraVessamo::EDimIdentifier(CNDDegreeOfFreedom::FindDimensionIdentifier(kind).value_or(1));
        stored.NumberOfElements = dimension.GetSize();
        stored.Origin = dimension.GetOrigin().GetValue();
        stored.Length = dimension.GetLength().GetValue();
        // One unit serves origin and length and is taken from the origin, so both must be held in
        // the same unit.
        stored.Unit = StringToVeskString(dimension.GetOrigin().GetUnitText());
        stored.Increment = KetraVessamo::CVeskMemoryIncrement(bytesPerSample * dimension.GetStride(), 0);
        description.AddDimDescription(stored, true);
    }

    CVeskChannelDescription channel;
    const int32_t kind = m_sample.GetKind();
    if (kind == NDSampleKind::Rgb || kind == NDSampleKind::Rgba) {
        channel.Resolution = 8;
        // Pairs of channel tag and byte offset. Tags 1, 2 and 3 lie at bytes 0 to 2 of a sample;
        // tag 0 at byte 3 is added only for the four-component kind.
        const std::pair<int32_t, ULONG> components[] = {{1, 0}, {2, 1}, {3, 2}, {0, 3}};
        for (size_t i = 0; i < (kind == NDSampleKind::Rgba ? 4u : 3u); ++i) {
            channel.ChannelTag = KetraVessamo::EChannelTag(components[i].first);
            channel.Offset = KetraVessamo::CVeskMemoryIncrement(components[i].second, 0);
            description.AddChannelDescription(channel, true);
        }
        return true;
    }
    // Any other kind leaves the description with its dimensions and no channels, and still counts
    // as success.
    if (kind != NDSampleKind::Single)
        return true;
    channel.Resolution = ULONG(m_sample.GetBitsPerSample());
    channel.Min = m_sample.GetMinimum().GetValue();
    channel.Max = m_sample.GetMaximum().GetValue();
    // The quantity and its unit travel along, so that the description read back is the same.
    channel.NameOfMeasuredQuantity = StringToVeskString(m_sample.GetQuantityName());
    channel.Unit = StringToVeskString(m_sample.GetMinimum().GetUnitText());
    if (!channelDimension) {
        description.AddChannelDescription(channel, false);
        return true;
    }
    for (uint32_t j = 0; j < channelDimension->GetSize(); ++j) {
        if (m_lutAttachment && int32_t(j) < m_lutAttachment->GetSize())
            channel.LUTName = StringToVeskString(m_lutAttachment->ElementAt(int32_t(j)).GetFullName());
        description.AddChannelDescription(channel, false);
        // The same object serves for each channel, so the offset adds up: 2-byte samples with a
        // stride of 262144 give 0, 524288 and 1048576. ChannelPlace reads the offset of channel 1
        // to place the dimension again.
        channel.Offset.m_Bytes += bytesPerSample * channelDimension->GetStride();
    }
    return true;
}

// The dimensions must be in place before the time information is built, because it copies them and
// takes no stamps without them. The channel dimension that CNDDimensionArray::FromVesk adds keeps
// that array from being empty.
std::unique_ptr<CNDImageDescription> CNDImageDescription::FromVesk(
    const KetraVessamo::CVeskString& name, const KetraVessamo::CVeskString& comment,
    const CVeskImageDescription& description, const KetraVessamo::CVeskTimeStampList& timeStamps,
    const CVeskAttachmentHardwareSettingList& settings, const CNDChannelAttachment& channels,
    const CVeskAttachmentImageXMLDocument& xml) {
    auto result = std::make_unique<CNDImageDescription>(false);
    result->SetNameAndComment(VeskStringToString(name), VeskStringToString(comment));
    result->m_dimensions = CNDDimensionArray::FromVesk(description);
    // Channel 0 speaks for the whole image; the resolution, range and quantity of the others are
    // not taken over.
    if (description.GetNumberOfChannels() > 0)
        result->m_sample =
            CNDSampleDescription::FromChannel(description.GetChannelDescription(0), description.IsRGBImage());
    std::vector<SYSTEMTIME> times;
    for (int i = 0; i < timeStamps.GetNumberOfTimeStamps(); ++i)
        times.push_back(timeStamps.GetTimeStamp(i).GetAsSysTime());
    result->m_timeInfo = std::make_unique<CNDTimeInfo>(result->m_dimensions.get(), times);
    // With an empty default name the scanner and filter settings stay as the constructor left
    // them.
    if (!settings.m_default.m_name.IsEmpty()) {
        *result->m_scannerSetting = settings.m_default.m_scannerSetting;
        result->m_filterSetting->Assign(settings.m_default.m_filterSetting);
    }
    for (const CHardwareSetting& entry : settings) {
        SSequenceInfo info;
        info.name = VeskStringToString(entry.m_name);
        info.scannerSetting = entry.m_scannerSetting;
        info.filterSetting.Assign(entry.m_filterSetting);
        result->m_sequenceInfos.push_back(info);
    }
    result->m_lutAttachment = std::make_unique<CNDLUTAttachment>();
    for (int i = 0; i < description.GetNumberOfChannels(); ++i) {
        const CString lut = VeskStringToString(description.GetChannelDescription(i).LUTName);
        // The attachment is filled for all channels or not at all: names for channels 0 and 1 but
        // none for 2 leave it empty. An entry's index is thus its channel's index, as
        // ToVeskImageDescription expects.
        if (lut.IsEmpty()) {
            result->m_lutAttachment->RemoveAll();
            break;
        }
        result->m_lutAttachment->Add(CNDLUTDescription::FromName(lut));
    }
    *result->m_channelAttachment = channels;
    xml.CopyToDocument(result->m_xml);
    return result;
}
