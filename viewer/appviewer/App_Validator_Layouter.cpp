/*
 * Keeps the coordinates of the picture shown and its one-based position number in step, for data
 * with several dimensions besides the channels. RebuildDimensions derives sizes and strides from
 * the preview whenever the data status changes. Check then lets progress overwrite the
 * coordinates, lets changed coordinates overwrite the position, limits the position and writes
 * both back. The first dimension runs fastest, and channels take no part in the count. The static
 * functions convert, compare and label sets of dimensions handed to them.
 */
#include "viewer/appviewer/App_Validator_Layouter.h"

#include "Applications/core/App_PreView.h"

#include <algorithm>

namespace {

const CString kChannelCode = L"ch";

} // namespace

// A progress id of 0 switches off the following of progress in Check.
void CApp_Validator_Layouter::SetParameterIds(uint32_t dataStatusId, uint32_t coordinatesId,
                                              uint32_t positionId, uint32_t numberOfPositionsId,
                                              uint32_t channelsId, uint32_t dataAtMouseId,
                                              uint32_t gallerySwitchId, uint32_t progressId) {
    m_dataStatusId = dataStatusId;
    m_coordinatesId = coordinatesId;
    m_positionId = positionId;
    m_numberOfPositionsId = numberOfPositionsId;
    m_channelsId = channelsId;
    m_dataAtMouseId = dataAtMouseId;
    m_gallerySwitchId = gallerySwitchId;
    m_progressId = progressId;
    CountChange();
}

// Reads the coordinates back from the subject, so a caller that changes them has to write them
// first, as Check does.
void CApp_Validator_Layouter::RefreshDataAtMouse(CLSubject& subject, const CLSubject& channels,
                                                 bool withCoordinates) {
    if (!m_preview)
        return;
    CLSubject coordinates;
    subject.GetValue(m_coordinatesId, coordinates);
    CApp_StatusBarWnd::SPositionalData data;
    m_preview->GetPositionAxes(data, 0.0, 0.0, channels, coordinates, withCoordinates);
    subject.SetValue(m_dataAtMouseId, data);
}

void CApp_Validator_Layouter::RebuildDimensions(CLSubject& subject) {
    // Holds one entry more than there are dimensions. Sizes of 5 and 3 give strides 1, 5 and 15,
    // the last being the number of positions.
    m_strides.assign(1, 1);
    m_sizes.RemoveAll();
    m_zeros.RemoveAll();
    CLSubject channels;
    int32_t product = 1;
    const CLSubject dimensions = m_preview ? m_preview->GetOtherDimensions() : CLSubject();
    for (int i = 0; i < dimensions.GetParamCount(); ++i) {
        CNDDegreeOfFreedom degreeOfFreedom;
        uint32_t count = 0;
        if (!GetDimensionEntry(dimensions, i, degreeOfFreedom, count))
            continue;
        const CString code = degreeOfFreedom.GetCode();
        // Channels become a selection named "1", "2" and so on, all switched on, and add neither a
        // stride nor a size.
        if (code == kChannelCode) {
            for (uint32_t channel = 1; channel <= count; ++channel) {
                CString name;
                name.Format(L"%d", int(channel));
                channels.AddParamTyped<bool>(name, true);
            }
            continue;
        }
        // Stride, size and zero are added together, so an entry skipped above leaves the three in
        // step. PositionToCoordinates relies on that when it uses one index for both strides and
        // names.
        product *= int32_t(count);
        m_strides.push_back(product);
        m_sizes.AddParamTyped<uint32_t>(code, count);
        m_zeros.AddParamTyped<uint32_t>(code, 0);
    }
    if (product <= 1)
        subject.SetValue(m_gallerySwitchId, false);
    // The coordinates of the data shown before name dimensions that this data may lack; the position
    // rewrites them below unless no dimension is left to hold one.
    if (m_zeros.GetParamCount() == 0)
        subject.SetValue(m_coordinatesId, m_zeros);
    CLSubject current;
    subject.GetValue(m_channelsId, current);
    // The selection survives while the channel count stays.
    if (current.GetParamCount() != channels.GetParamCount())
        subject.SetValue(m_channelsId, channels);
    // No pointer rests on a picture just loaded: its line stays blank rather than read a corner.
    RefreshDataAtMouse(subject, channels, false);
    // Check reads this back straight after the rebuild to limit the position to the new data.
    subject.SetValue(m_numberOfPositionsId, int(product));
}

void CApp_Validator_Layouter::Reset() {
    m_seenProgressCount = 0;
    // The status is unsigned and compared as a 64-bit value, so it never equals -1 and the next
    // Check rebuilds the dimensions.
    m_seenDataStatus = -1;
    m_seenCoordinatesCount = 0;
    CountChange();
}

void CApp_Validator_Layouter::Check() {
    CLSubject* subject = GetSubject();
    if (!subject)
        return;
    int position = 0;
    int numberOfPositions = 1;
    uint32_t dataStatus = 0;
    subject->GetValue(m_positionId, position);
    subject->GetValue(m_numberOfPositionsId, numberOfPositions);
    subject->GetValue(m_dataStatusId, dataStatus);
    if (int64_t(dataStatus) != m_seenDataStatus) {
        m_seenDataStatus = dataStatus;
        RebuildDimensions(*subject);
        subject->GetValue(m_numberOfPositionsId, numberOfPositions);
    }
    if (m_progressId != 0) {
        const uint32_t progressCount = subject->GetParamChangeCount(m_progressId);
        CLSubject coordinates;
        if (progressCount != m_seenProgressCount) {
            // Progress takes the ordinary path: it is written as coordinates, and the step below
            // turns these into a position. It has to come before that step to count in the same
            // pass.
            m_seenProgressCount = progressCount;
            if (ProgressToCoordinates(coordinates))
                subject->SetValue(m_coordinatesId, coordinates);
        }
    }
    const uint32_t coordinatesCount = subject->GetParamChangeCount(m_coordinatesId);
    // Coordinates changed since this class last wrote them win over the position parameter.
    // Otherwise the position read above stands, and the coordinates are derived from it.
    if (coordinatesCount != m_seenCoordinatesCount) {
        CLSubject coordinates;
        subject->GetValue(m_coordinatesId, coordinates);
        CoordinatesToPosition(m_sizes, coordinates, position, true);
    }
    if (numberOfPositions < 2)
        subject->SetValue(m_gallerySwitchId, false);
    // The lower limit is applied last, so the result is at least 1 whatever the count. Of 15
    // positions, 20 becomes 15 and 0 becomes 1.
    position = std::max(1, std::min(position, numberOfPositions));
    CLSubject coordinates;
    if (PositionToCoordinates(position, coordinates)) {
        subject->SetValue(m_coordinatesId, coordinates);
        const uint32_t written = subject->GetParamChangeCount(m_coordinatesId);
        if (written != m_seenCoordinatesCount) {
            // Remembering the count of this own write keeps the next Check from taking it for a
            // change made elsewhere, which would override a newly set position.
            m_seenCoordinatesCount = written;
            CLSubject channels;
            subject->GetValue(m_channelsId, channels);
            RefreshDataAtMouse(*subject, channels, false);
        }
    }
    subject->SetValue(m_positionId, position);
    subject->SetValue(m_numberOfPositionsId, numberOfPositions);
}

// Weights each coordinate with the product of the sizes before it. With sizes 5 and 3, the
// coordinates 2 and 1 give 2 * 1 + 1 * 5 = 7, hence position 8. On a false return the position is
// left untouched.
bool CApp_Validator_Layouter::CoordinatesToPosition(const CLSubject& sizes, const CLSubject& coordinates,
                                                    int& position, bool skipChannels) {
    if (sizes.GetParamCount() == 0)
        return false;
    int64_t multiplier = 1;
    int64_t sum = 0;
    for (int i = 0; i < sizes.GetParamCount(); ++i) {
        const CString name = sizes.GetNameAt(i);
        if (CNDDegreeOfFreedom::FromCode(name) == NDKind::Undefined)
            return false;
        if (skipChannels && name == kChannelCode)
            continue;
        uint32_t coordinate = 0;
        uint32_t size = 0;
        if (!coordinates.GetValueByName(name, coordinate)) {
            // One missing coordinate discards the whole sum, including what was already added, and
            // the result is position 1.
            sum = 0;
            break;
        }
        sizes.GetValueByName(name, size);
        sum += int64_t(coordinate) * multiplier;
        multiplier *= size;
    }
    position = int(sum + 1);
    return true;
}

// The inverse of CoordinatesToPosition, working from the largest stride down. Position 8 with
// strides 1, 5 and 15 leaves 7: the second coordinate is 7 / 5 = 1, and the remaining 2 is the
// first. The position must not exceed the number of positions, since 16 would give a second
// coordinate of 3 for a size of 3; Check limits it beforehand.
bool CApp_Validator_Layouter::PositionToCoordinates(int position, CLSubject& coordinates) const {
    const int count = m_zeros.GetParamCount();
    if (count == 0 || position < 1 || int(m_strides.size()) <= count)
        return false;
    coordinates = m_zeros;
    int32_t rest = position - 1;
    for (int i = count - 1; i >= 0; --i) {
        if (rest >= m_strides[i]) {
            coordinates.SetValueByName(coordinates.GetNameAt(i), uint32_t(rest / m_strides[i]));
            rest %= m_strides[i];
        }
    }
    return true;
}

bool CApp_Validator_Layouter::ProgressToCoordinates(CLSubject& coordinates) const {
    const CLSubject* subject = GetSubject();
    CLSubject progress;
    if (!subject || !subject->GetValue(m_progressId, progress) || progress.GetParamCount() == 0)
        return false;
    // Starting from the zeros keeps the result to the dimensions of the data; one that progress
    // does not name stays 0. A value that does not read fails the whole conversion, and Check then
    // writes nothing.
    coordinates = m_zeros;
    for (int i = 0; i < coordinates.GetParamCount(); ++i) {
        const CString name = coordinates.GetNameAt(i);
        if (!progress.HasParam(name))
            continue;
        uint32_t value = 0;
        if (!progress.GetValueByName(name, value))
            return false;
        coordinates.SetValueByName(name, value);
    }
    return true;
}

bool CApp_Validator_Layouter::DimensionsContained(const CLSubject& first, const CLSubject& second,
                                                  bool skipChannels) {
    for (int i = 0; i < first.GetParamCount(); ++i) {
        const CString name = first.GetNameAt(i);
        if (skipChannels && name == kChannelCode)
            continue;
        uint32_t size = 0;
        first.GetValueByName(name, size);
        uint32_t other = 0;
        // A dimension missing from the second set counts as size 1 there. Sizes 5 and 1 are thus
        // contained in a set that has only the 5, while 5 and 3 are not.
        if (second.GetValueByName(name, other) ? other != size : size > 1)
            return false;
    }
    return true;
}

bool CApp_Validator_Layouter::SameDimensions(const CLSubject& first, const CLSubject& second,
                                             bool skipChannels) {
    // Both directions are needed, because one pass does not notice a larger dimension that only
    // the second set has.
    return DimensionsContained(first, second, skipChannels) &&
           DimensionsContained(second, first, skipChannels);
}

bool CApp_Validator_Layouter::MakePositionLabels(const CApp_PreView& preview, const CLSubject& coordinates,
                                                 CLSubject& labels) {
    labels.RemoveAll();
    for (int i = 0; i < coordinates.GetParamCount(); ++i) {
        const CString code = coordinates.GetNameAt(i);
        uint32_t coordinate = 0;
        CString text;
        // Stops at the first coordinate that does not read or format. The labels made before it
        // stay in the output, so they are complete only on a true return.
        if (!coordinates.GetValueByName(code, coordinate) ||
            !preview.FormatPosition(CNDDegreeOfFreedom::FromCode(code), coordinate, text))
            return false;
        labels.AddParamTyped<CString>(code, text);
    }
    return true;
}
