/*
 * Turns an image description into dimension lists, colour tables and values at a point for the
 * viewers. A change of the description reaches the validator's Check, which rereads the lists and
 * raises the data status, and OnOwnSubjectChanged, which brings the image's and the preview's
 * tables up to date. GetPositionAxes then works from those lists: it turns fractions of the slice
 * into element indices, a byte offset and physical values. Previews without an image fill the same
 * lists through PublishDimensions. OnConnected has to run before the validator exists.
 */
#include "Applications/core/App_PreView.h"

#include "Applications/core/SliceByteOffset.h"
#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <algorithm>
#include <cmath>

namespace {

using KetraVessamo::CThreadLock;

// The image is looked up anew on each call, so callers have to handle null: there may be no
// manager, no image under the reference, or one that fails the validity check.
CNDMultiDimImage* ImageOf(const SImageDescription& description) {
    CApp_ImageManager* manager = CApp_ImageManager::GetInstance();
    CNDMultiDimImage* image = manager ? manager->GetImage(description.firstReference) : nullptr;
    return CImageAnalyser(image).IsImageValid() ? image : nullptr;
}

SPreViewAxisRecord Record(uint32_t kind, double position, const CQuantity& value, bool valid) {
    SPreViewAxisRecord record;
    record.m_degreeOfFreedom = kind;
    record.m_value = position;
    record.m_quantity = value;
    record.m_valid = valid;
    return record;
}

// Stands in for an axis or channel that has no value at the point: the kind is kept so that the
// entry holds its place in the list, while m_valid is false.
SPreViewAxisRecord Placeholder(uint32_t kind) {
    return Record(kind, 0.0, CQuantity(), false);
}

// The element under a fraction of the dimension, inside it.
uint32_t ElementAt(uint32_t size, double relative) {
    // The right or bottom edge itself still belongs to the last element: for 512 elements, 0.5
    // gives 256, and 1.0 gives 512, which is clamped to 511. A size of 0 gives 0.
    const double element = std::floor(double(size) * relative);
    return uint32_t(std::clamp(element, 0.0, double(size > 0 ? size - 1 : 0)));
}

} // namespace

void CApp_Validator_PreView::SetParamIds(uint32_t imageDescriptionId, uint32_t dataStatusId,
                                         uint32_t sliceDimensionsId, uint32_t otherDimensionsId,
                                         uint32_t enabledId) {
    m_imageDescriptionId = imageDescriptionId;
    m_dataStatusId = dataStatusId;
    m_sliceDimensionsId = sliceDimensionsId;
    m_otherDimensionsId = otherDimensionsId;
    m_enabledId = enabledId;
    CountChange();
}

// emplace leaves an existing entry alone, so a second limit for the same kind has no effect. The
// limit is applied in ReadDimensions and does not alter lists that were already read.
void CApp_Validator_PreView::SetDimensionLimit(uint32_t kind, uint32_t maximum) {
    m_limits.emplace(kind, maximum);
}

void CApp_Validator_PreView::WatchParam(uint32_t id) {
    if (id == 0)
        return;
    // The seen count starts at 0, so a parameter that has already changed before it is watched
    // counts as a change at the next Check.
    m_watched.emplace_back(id, 0);
    CountChange();
}

bool CApp_Validator_PreView::FindDimension(uint32_t kind, CNDDimensionSingle& dimension) const {
    const auto found = m_dimensions.find(kind);
    if (found == m_dimensions.end())
        return false;
    dimension = found->second;
    return true;
}

void CApp_Validator_PreView::Check() {
    CLSubject* subject = GetSubject();
    if (!subject)
        return;
    // The image count is taken before the enabled flag is looked at, but it is remembered only
    // while the preview is enabled.
    const uint32_t imageCount = subject->GetParamChangeCount(m_imageDescriptionId);
    bool enabled = true;
    subject->GetValue(m_enabledId, enabled);
    if (!enabled) {
        subject->SetValue(m_sliceDimensionsId, CLSubject());
        subject->SetValue(m_otherDimensionsId, CLSubject());
        subject->SetValue(m_dataStatusId, uint32_t(0));
        // Forgetting the count makes the next enabled Check see a difference from any count other
        // than 0, so the emptied lists are read again even though the image stayed the same.
        m_seenImageCount = 0;
        return;
    }
    bool changed = false;
    if (imageCount != m_seenImageCount) {
        m_seenImageCount = imageCount;
        ReadDimensions(*subject);
        changed = true;
    }
    // The loop runs through to the end even after a change is found. Stopping early would leave
    // later counts unseen, and the next Check would raise the status again for the same event.
    for (auto& [id, seen] : m_watched) {
        const uint32_t count = subject->GetParamChangeCount(id);
        if (count != seen) {
            seen = count;
            changed = true;
        }
    }
    // One Check raises the status by one at most: a new image together with two changed watched
    // parameters takes it from 4 to 5, not to 7.
    if (changed) {
        uint32_t status = 0;
        subject->GetValue(m_dataStatusId, status);
        subject->SetValue(m_dataStatusId, status + 1);
    }
}

void CApp_Validator_PreView::ReadDimensions(CLSubject& subject) {
    SImageDescription description;
    subject.GetValue(m_imageDescriptionId, description);
    // Cleared before the image is looked up, so without a valid image both lists are published
    // empty and FindDimension finds nothing.
    m_dimensions.clear();
    CLSubject slice;
    CLSubject other;
    if (const CNDMultiDimImage* image = ImageOf(description)) {
        const CImageAnalyser analyser(image);
        for (int32_t i = 0; i < analyser.GetDimensionCount(); ++i) {
            uint32_t kind = NDKind::Undefined;
            std::pair<uint32_t, uint32_t> strideAndSize;
            analyser.GetDimensionDOF(i, kind);
            analyser.GetDimensionRangeAt(i, strideAndSize);
            uint32_t count = strideAndSize.second;
            // The limit lowers the count in the published list alone. With 20 elements and a limit
            // of 8, the list says 8 while the dimension kept in m_dimensions still has its own
            // size, on which the coordinates are based.
            if (const auto limit = m_limits.find(kind); limit != m_limits.end() && limit->second < count)
                count = limit->second;
            // The order of the image's dimensions decides the split: indices 0 and 1 span the
            // slice, and those from 2 on become positions to choose.
            AddDimensionEntry(i < 2 ? slice : other, CNDDegreeOfFreedom(kind), count);
            CNDDimensionSingle dimension;
            if (analyser.FindDimension(kind, dimension))
                m_dimensions.emplace(kind, dimension);
        }
    }
    subject.SetValue(m_sliceDimensionsId, slice);
    subject.SetValue(m_otherDimensionsId, other);
}

CApp_PreView::CApp_PreView(bool reduceToWindow, bool keepPreviewLUTs, bool writeBackLUTs)
    : CLObserverWithSubject(true), m_reduceToWindow(reduceToWindow), m_keepPreviewLUTs(keepPreviewLUTs),
      m_writeBackLUTs(writeBackLUTs) {
    // OnConnected finds three of these parameters again by name, so the names here and there have
    // to stay the same.
    CLSubject& own = GetOwnSubject();
    m_imageDescriptionId = own.AddParamTyped<SImageDescription>(L"ImageDescription", SImageDescription());
    m_enabledId = own.AddParamTyped<bool>(L"IsEnabled", true);
    m_dataStatusId = own.AddParamTyped<uint32_t>(L"DataStatus", 0);
    m_sliceDimensionsId = own.AddParamTyped<CLSubject>(L"SliceDimensions", CLSubject());
    m_otherDimensionsId = own.AddParamTyped<CLSubject>(L"OtherDimensions", CLSubject());
}

CApp_PreView::~CApp_PreView() {
    // The change manager was given a plain pointer, while m_validator owns the object. It has to
    // let go of the validator before that is destroyed.
    GetOwnChangeManager().SetValidator(nullptr);
    m_validator.reset();
}

void CApp_PreView::ConnectParam(uint32_t imageDescriptionId, uint32_t dataStatusId, uint32_t enabledId) {
    ConnectSubjectID(dataStatusId, m_dataStatusId);
    ConnectSubjectID(imageDescriptionId, m_imageDescriptionId);
    if (enabledId != 0)
        ConnectSubjectID(enabledId, m_enabledId);
}

void CApp_PreView::OnConnected() {
    // The connectors come first, then the ids are looked up by name, and CreateValidator comes
    // last because it copies the ids into the validator. A name that is not found gives id 0.
    SynchronizeConnectors({});
    CLSubject& own = GetOwnSubject();
    auto idOf = [&own](const wchar_t* name) {
        const CLParam* param = own.FindParamByName(name);
        return param ? param->GetId() : 0;
    };
    m_dataStatusId = idOf(L"DataStatus");
    m_sliceDimensionsId = idOf(L"SliceDimensions");
    m_otherDimensionsId = idOf(L"OtherDimensions");
    CreateValidator();
}

void CApp_PreView::CreateValidator() {
    auto validator = std::make_unique<CApp_Validator_PreView>();
    validator->SetParamIds(m_imageDescriptionId, m_dataStatusId, m_sliceDimensionsId, m_otherDimensionsId,
                           m_enabledId);
    // The old validator is detached before the move assignment destroys it. The new one starts
    // without limits or watched parameters, so these have to be set again after each call.
    GetOwnChangeManager().SetValidator(nullptr);
    m_validator = std::move(validator);
    GetOwnChangeManager().SetValidator(m_validator.get());
}

void CApp_PreView::OnOwnSubjectChanged() {
    const uint32_t imageChange = GetOwnSubject().GetParamChangeCount(m_imageDescriptionId);
    if (imageChange != m_lastImageChange) {
        // Remembered even when no valid image is found: the tables then stay as they were, and
        // they are not read again until the description changes once more.
        m_lastImageChange = imageChange;
        if (CNDMultiDimImage* image = GetImage()) {
            const CThreadLock lock(image->GetImageLock());
            m_imageLUTs = CImageAnalyser(image).GetChannelLUTs();
            if (!m_keepPreviewLUTs) {
                m_previewLUTs = m_imageLUTs;
            } else {
                // Kept tables are fitted to the new channel count before they are compared, so
                // that the comparison with the image's tables is made on the adjusted set.
                AdjustPreviewLUTs();
                if (m_writeBackLUTs && !(m_previewLUTs == m_imageLUTs))
                    WriteBackLUTs();
            }
        }
    } else if (m_writeBackLUTs && !(m_previewLUTs == m_imageLUTs)) {
        // Reached when something other than the image changed; this is how tables set through
        // SetPreviewLUTs get into the image at a later change of the subject.
        WriteBackLUTs();
    }
    CLObserverWithSubject::OnOwnSubjectChanged();
}

CNDMultiDimImage* CApp_PreView::GetImage() const {
    SImageDescription description;
    const_cast<CApp_PreView*>(this)->GetOwnSubject().GetValue(m_imageDescriptionId, description);
    return ImageOf(description);
}

int32_t CApp_PreView::GetImageId() const {
    SImageDescription description;
    const_cast<CApp_PreView*>(this)->GetOwnSubject().GetValue(m_imageDescriptionId, description);
    return description.firstReference;
}

void CApp_PreView::SetPreviewLUTs(const CNDLUTAttachment& luts) {
    m_previewLUTs = luts;
    AdjustPreviewLUTs();
}

void CApp_PreView::SetWriteBackLUTs(bool writeBack) {
    m_writeBackLUTs = writeBack;
    WriteBackLUTs();
}

void CApp_PreView::AdjustPreviewLUTs() {
    const CLSubject other = GetOtherDimensions();
    uint32_t channels = 0;
    // Without a channel entry in the list the number of channels is unknown, and the tables are
    // left untouched rather than cut to none.
    if (!other.GetValueByName(CNDDegreeOfFreedom(NDKind::Channel).GetCode(), channels))
        return;
    const int32_t wanted = int32_t(channels);
    // Missing tables are taken from the image at the same index. With 2 preview tables, 4 image
    // tables and 3 channels, the loop adds element 2 alone. If the image has fewer tables than
    // there are channels, the preview stays short as well.
    for (int32_t i = m_previewLUTs.GetSize(); i < std::min(wanted, m_imageLUTs.GetSize()); ++i)
        m_previewLUTs.Add(m_imageLUTs.ElementAt(i));
    if (m_previewLUTs.GetSize() > wanted) {
        CNDLUTAttachment kept;
        // The shortened copy is a new attachment, so the degree of freedom has to be carried over
        // before the first tables are added to it.
        kept.SetKind(m_previewLUTs.GetDegreeOfFreedom().GetKind());
        for (int32_t i = 0; i < wanted; ++i)
            kept.Add(m_previewLUTs.ElementAt(i));
        m_previewLUTs = kept;
    }
}

void CApp_PreView::WriteBackLUTs() {
    CNDMultiDimImage* image = GetImage();
    if (!image)
        return;
    // Held from the adjustment to the modified mark, so that others who take the image's lock do
    // not meet the new tables without the mark.
    const CThreadLock lock(image->GetImageLock());
    AdjustPreviewLUTs();
    // The image receives its own copy, so later changes to m_previewLUTs do not reach it until the
    // next write-back.
    image->GetDescription()->SetLUTAttachment(std::make_unique<CNDLUTAttachment>(m_previewLUTs));
    image->SetModified(true);
}

CQuantityRange CApp_PreView::GetValueRange() const {
    const CNDMultiDimImage* image = GetImage();
    return image ? image->GetDescription()->GetSampleDescription().GetRange() : CQuantityRange();
}

void CApp_PreView::GetValuesAt(std::vector<SPreViewAxisRecord>& values, uint64_t byteOffset,
                               int32_t count) const {
    const CNDMultiDimImage* image = GetImage();
    if (!image)
        return;
    const CImageAnalyser analyser(image);
    const CNDImageDescription& description = *image->GetDescription();
    // Colour pixels give a single entry without a number, however many channels were asked for;
    // GetPositionAxes fills up the rest with placeholders.
    if (description.GetSampleDescription().GetKind() == NDSampleKind::Rgb) {
        values.push_back(Record(NDKind::Channel, 0.0, CQuantity(), true));
        return;
    }
    const CQuantityRange range = description.GetSampleDescription().GetRange();
    const int32_t bits = description.GetBitsPerSample();
    int32_t bytesPerSample = 0;
    uint32_t channelStride = 0;
    uint32_t channelCount = 0;
    analyser.GetPixelFormatCode(bytesPerSample);
    analyser.GetDimensionStrideAndSize(NDKind::Channel, channelStride, channelCount);
    const uint64_t dataSize = description.GetDataSize();
    // A sample counts only when all its bytes lie inside the data.
    for (int32_t i = 0; i < count && byteOffset + uint64_t(bytesPerSample) <= dataSize; ++i) {
        double raw = 0.0;
        if (bits <= 16) {
            VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image->GetMemoryRangeAccess(
                ULONG(byteOffset), ULONG(bytesPerSample), KetraVessamo::VeskFlushNone));
            if (!access)
                return;
            const BYTE* sample = access->GetMemoryPtr();
            // Two-byte samples are put together with the low byte first: the bytes 0x34 and 0x12
            // give 0x1234, or 4660.
            raw = bytesPerSample == 1 ? sample[0] : double(uint16_t(sample[0] | (sample[1] << 8)));
        }
        // The raw value becomes a fraction of 2^bits, so an 8-bit 128 lies at 0.5 of the range,
        // and 255 at about 0.996, just short of its upper end.
        values.push_back(Record(NDKind::Channel, raw, range.Interpolate(raw / std::ldexp(1.0, bits)), true));
        // The channel stride counts samples, hence the factor: a stride of 1000 with 2-byte
        // samples moves on by 2000 bytes.
        byteOffset += uint64_t(channelStride) * uint64_t(bytesPerSample);
    }
}

void CApp_PreView::AppendAxis(std::vector<SPreViewAxisRecord>& list, const CNDDimensionSingle& dimension,
                              double position) {
    const uint32_t kind = dimension.GetDegreeOfFreedom().GetKind();
    const uint32_t n = dimension.GetSize();
    const CQuantity length = dimension.GetLength();
    // One element or no length gives no scale, and n - 1 below could be 0. The index itself is
    // then shown, without a unit.
    if (n <= 1 || length.GetValue() == 0.0) {
        list.push_back(Record(kind, position, CQuantity(position, CUnit()), true));
        return;
    }
    // Integer division picks the middle element. With n = 5 it is 2, so index 0 gives the fraction
    // -0.4, index 2 gives 0 and index 4 gives 0.4.
    const double half = double(n / 2);
    double value = 0.0;
    // Both grow with the column and the row from the middle of the picture, as its pixels run.
    if (kind == NDKind::X || kind == NDKind::Y)
        value = dimension.GetRange().InterpolateValue((position - half) / double(n));
    else
        value = dimension.GetOrigin().GetValue() + position * length.GetValue() / double(n - 1);
    // On the other axes the length spans the n - 1 steps between elements: 11 elements over a
    // length of 20 put index 5 at the origin plus 10.
    list.push_back(Record(kind, position, CQuantity(value, length.GetUnit()), true));
}

void CApp_PreView::GetPositionAxes(CApp_StatusBarWnd::SPositionalData& axes, double relativeX,
                                   double relativeY, const CLSubject& channels, const CLSubject& position,
                                   bool withCoordinates) {
    // Emptied first, so that a return without an image or without two slice dimensions leaves no
    // values of an earlier point.
    axes = {};
    CNDMultiDimImage* image = GetImage();
    const CLSubject slice = GetSliceDimensions();
    CNDDegreeOfFreedom a;
    CNDDegreeOfFreedom b;
    uint32_t sizeA = 0;
    uint32_t sizeB = 0;
    if (!image || slice.GetParamCount() < 2 || !GetDimensionEntry(slice, 0, a, sizeA) ||
        !GetDimensionEntry(slice, 1, b, sizeB))
        return;
    const CImageAnalyser analyser(image);
    CNDDimensionSingle first;
    CNDDimensionSingle second;
    uint64_t sliceOffset = 0;
    // The calls in this condition also fill first, second and sliceOffset, which the else branch
    // relies on. If one of them fails, the entries keep their number and order but are marked as
    // not valid.
    if (!withCoordinates || !GetDimension(a.GetKind(), first) || !GetDimension(b.GetKind(), second) ||
        !GetSliceByteOffset(analyser, position, sliceOffset)) {
        axes.m_positionalValues.push_back(Placeholder(a.GetKind()));
        axes.m_positionalValues.push_back(Placeholder(b.GetKind()));
        for (int i = 0; i < channels.GetParamCount(); ++i)
            axes.m_channelValues.push_back(Placeholder(NDKind::Channel));
    } else {
        const uint32_t x = ElementAt(first.GetSize(), relativeX);
        const uint32_t y = ElementAt(second.GetSize(), relativeY);
        AppendAxis(axes.m_positionalValues, first, x);
        AppendAxis(axes.m_positionalValues, second, y);
        int32_t bytesPerSample = 0;
        analyser.GetPixelFormatCode(bytesPerSample);
        // Strides count samples, so the sum is scaled to bytes. With strides 1 and 512, x = 3, y =
        // 2 and 2 bytes per sample, the point lies (3 + 1024) * 2 = 2054 bytes into the slice.
        const uint64_t offset =
            sliceOffset +
            (uint64_t(first.GetStride()) * x + uint64_t(second.GetStride()) * y) * bytesPerSample;
        GetValuesAt(axes.m_channelValues, offset, channels.GetParamCount());
        // Every channel asked for gets its field's value: one without a sample there reads as none,
        // rather than leave the field with the value of the point before.
        while (axes.m_channelValues.size() < size_t(channels.GetParamCount()))
            axes.m_channelValues.push_back(Placeholder(NDKind::Channel));
    }
    const CLSubject other = GetOtherDimensions();
    for (int i = 0; i < other.GetParamCount(); ++i) {
        CNDDegreeOfFreedom kind;
        uint32_t count = 0;
        if (other.GetNameAt(i).IsEmpty() || !GetDimensionEntry(other, i, kind, count))
            break;
        // Channels have their own list, m_channelValues, and do not appear among the positions.
        if (kind.GetKind() == NDKind::Channel)
            continue;
        int64_t at = 0;
        CNDDimensionSingle dimension;
        // A dimension for which the caller gave no position still gets its entry, as a
        // placeholder.
        if (!ReadPositionCount(position, kind.GetCode(), at))
            axes.m_positionalValues.push_back(Placeholder(kind.GetKind()));
        else if (GetDimension(kind.GetKind(), dimension))
            AppendAxis(axes.m_positionalValues, dimension, double(at));
    }
}

CLSubject CApp_PreView::ReadList(uint32_t id) const {
    CLSubject list;
    // Reading leaves the subject as it is; only its owner's accessor is not const.
    const_cast<CApp_PreView*>(this)->GetOwnSubject().GetValue(id, list);
    return list;
}

bool CApp_PreView::GetDimension(uint32_t degreeOfFreedom, CNDDimensionSingle& dimension) const {
    // Once a validator exists, it alone answers; the published dimensions serve a preview that has
    // none.
    if (m_validator)
        return m_validator->FindDimension(degreeOfFreedom, dimension);
    const auto found = m_publishedDimensions.find(degreeOfFreedom);
    if (found == m_publishedDimensions.end())
        return false;
    dimension = found->second;
    return true;
}

bool CApp_PreView::FormatPosition(uint32_t degreeOfFreedom, uint32_t index, CString& text) const {
    CNDDimensionSingle dimension;
    if (!GetDimension(degreeOfFreedom, dimension))
        return false;
    const CQuantity length = dimension.GetLength();
    const uint32_t count = dimension.GetSize();
    // A single element has no step to divide by; index 0 then simply gives the origin. For 11
    // elements over 20 the step is 2, and index 3 lies 6 beyond the origin.
    const CQuantity step = count > 1 ? length.Divide(double(count - 1)) : length;
    const CQuantity origin = dimension.GetOrigin();
    const CQuantity value(origin.GetValue() + double(index) * step.GetValue(), length.GetUnit());
    text = value.FormatBeside(length, 5, 2);
    return true;
}

void CApp_PreView::PublishDimensions(const std::vector<CNDDimensionSingle>& dimensions) {
    CLSubject slice;
    CLSubject other;
    m_publishedDimensions.clear();
    for (size_t i = 0; i < dimensions.size(); ++i) {
        const CNDDimensionSingle& dimension = dimensions[i];
        AddDimensionEntry(i < 2 ? slice : other, dimension.GetDegreeOfFreedom(), dimension.GetSize());
        m_publishedDimensions[dimension.GetDegreeOfFreedom().GetKind()] = dimension;
    }
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    access->SetValue(m_sliceDimensionsId, slice);
    access->SetValue(m_otherDimensionsId, other);
    uint32_t status = 0;
    access->GetValue(m_dataStatusId, status);
    // Raised after both lists are stored, so the new status stands for lists that are already in
    // place.
    access->SetValue(m_dataStatusId, status + 1);
}

bool AddDimensionEntry(CLSubject& list, const CNDDegreeOfFreedom& degreeOfFreedom, uint32_t count) {
    // The code serves as the parameter's name, which lets AdjustPreviewLUTs ask for the channel
    // count by name and GetDimensionEntry turn the name back into a kind.
    return list.AddParamTyped<uint32_t>(degreeOfFreedom.GetCode(), count) != 0;
}

bool GetDimensionEntry(const CLSubject& list, int index, CNDDegreeOfFreedom& degreeOfFreedom,
                       uint32_t& count) {
    const CString name = list.GetNameAt(index);
    const uint32_t kind = CNDDegreeOfFreedom::FromCode(name);
    // Neither output is touched when the name is no dimension code, so callers have to check the
    // result before using them.
    if (kind == NDKind::Undefined)
        return false;
    degreeOfFreedom.SetKind(kind);
    return list.GetValueByName(name, count);
}
