#pragma once
// The time information of an image: which dimension is the time axis, one time stamp per recorded
// frame, time markers, and its own copy of the image's dimensions to address frames by coordinate.

#include "foundation/IODataAkkumulator.h"
#include "imagemodel/NDDimensionArray.h"
#include "imagemodel/NDTimeStamp.h"

#include <memory>
#include <vector>

struct CNDTimeMarker {
    std::unique_ptr<CNDTimeStamp> timeStamp;
    std::unique_ptr<CNDGenericCoordinate> coordinate;
};

class CNDTimeInfo {
public:
    static constexpr DWORD kBlockTag = 40;
    static constexpr DWORD kVersion = 2000;

    CNDTimeInfo() = default;
    // The dimensions, then one stamp per recorded time, and dimension 2 as the time axis.
    CNDTimeInfo(const CNDDimensionArray* dimensions, const std::vector<SYSTEMTIME>& times);
    CNDTimeInfo(const CNDTimeInfo& other) { *this = other; }
    CNDTimeInfo& operator=(const CNDTimeInfo& other);
    virtual ~CNDTimeInfo() = default;

    // False for none or an empty array; otherwise keeps a copy.
    bool SetDimensionArray(const CNDDimensionArray* dimensions);
    const CNDDimensionArray* GetDimensionArray() const { return m_dimensions.get(); }
    bool SetTimeDimension(int32_t index);
    int32_t GetTimeDimension() const { return m_timeDimension; }
    bool AddTimeStamp(std::unique_ptr<CNDTimeStamp> stamp);
    // Raises std::invalid_argument for an index outside the stamps.
    CNDTimeStamp* GetTimeStamp(int32_t index) const;
    int32_t GetTimeStampCount() const;
    // The frame that the coordinate addresses along the time axis and the dimensions after it, or -1.
    int32_t GetFrameIndex(const CNDGenericCoordinate& coordinate) const;
    CNDTimeStamp* GetTimeStampAt(const CNDGenericCoordinate& coordinate) const;
    bool SetTimeStampAt(const CNDGenericCoordinate& coordinate, std::unique_ptr<CNDTimeStamp> stamp);
    int32_t GetMarkerCount() const { return int32_t(m_markers.size()); }
    const CNDTimeMarker& GetMarker(int32_t index) const { return m_markers.at(size_t(index)); }
    void AddMarker(CNDTimeMarker marker) { m_markers.push_back(std::move(marker)); }

    bool WriteToDataBlocks(CIODataAkkumulator& accumulator) const;
    // True without a block; false for a block of another version or with counts beyond its bytes.
    bool ReadFromDataBlocks(const CIODataAkkumulator& accumulator);

private:
    bool Read(CIODataBlockGenerator& reader);

    int32_t m_timeDimension = -1;
    std::vector<std::unique_ptr<CNDTimeStamp>> m_stamps;
    std::vector<CNDTimeMarker> m_markers;
    std::unique_ptr<CNDDimensionArray> m_dimensions;
};
