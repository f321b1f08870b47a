#pragma once
// Keeps the single position number (1 to N) of a slice layouter consistent with the N-dimensional
// data of its preview: rebuilds the position dimensions and the channel list when the data changes,
// converts between the number and the coordinates of the slice, lets the display follow a running
// computation and refreshes the values shown at the mouse. Its static operations serve the gallery
// layouters as well.

#include "foundation/LSubject.h"
#include "foundation/LSubjectValidator.h"

#include <vector>

class CApp_PreView;

class CApp_Validator_Layouter : public CLSubjectValidator {
public:
    explicit CApp_Validator_Layouter(CApp_PreView* preview) : m_preview(preview) {}

    void SetParameterIds(uint32_t dataStatusId, uint32_t coordinatesId, uint32_t positionId,
                         uint32_t numberOfPositionsId, uint32_t channelsId, uint32_t dataAtMouseId,
                         uint32_t gallerySwitchId, uint32_t progressId);

    // Mixed radix, the first dimension varying fastest; false for an empty size list or a name that is
    // no dimension code.
    static bool CoordinatesToPosition(const CLSubject& sizes, const CLSubject& coordinates, int& position,
                                      bool skipChannels);
    bool PositionToCoordinates(int position, CLSubject& coordinates) const;
    bool ProgressToCoordinates(CLSubject& coordinates) const;
    // A dimension of size 1 counts as absent.
    static bool SameDimensions(const CLSubject& first, const CLSubject& second, bool skipChannels);
    static bool DimensionsContained(const CLSubject& first, const CLSubject& second, bool skipChannels);
    // The text of each coordinate under its dimension's code.
    static bool MakePositionLabels(const CApp_PreView& preview, const CLSubject& coordinates,
                                   CLSubject& labels);

    const CLSubject& GetSizes() const { return m_sizes; }
    // Forgets what it has seen, so that the next cycle validates everything again.
    void Reset();

protected:
    void Check() override;

private:
    void RebuildDimensions(CLSubject& subject);
    void RefreshDataAtMouse(CLSubject& subject, const CLSubject& channels, bool withCoordinates);

    uint32_t m_dataStatusId = 0;
    uint32_t m_coordinatesId = 0;
    uint32_t m_positionId = 0;
    uint32_t m_numberOfPositionsId = 0;
    uint32_t m_channelsId = 0;
    uint32_t m_dataAtMouseId = 0;
    uint32_t m_gallerySwitchId = 0;
    uint32_t m_progressId = 0;
    std::vector<int32_t> m_strides;
    CLSubject m_sizes;
    CLSubject m_zeros;
    uint32_t m_seenProgressCount = 0;
    int64_t m_seenDataStatus = -1;
    uint32_t m_seenCoordinatesCount = 0;
    CApp_PreView* m_preview;
};
