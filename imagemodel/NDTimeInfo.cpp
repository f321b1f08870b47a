/*
 * Keeps time stamps and markers together with a copy of the image's dimensions, and turns
 * coordinates into stamp indices. GetFrameIndex does the addressing, and both the lookup and the
 * replacement of a stamp by coordinate rest on it, so dimensions and time axis must be set before
 * either finds a frame. The dimensions come first, since SetTimeDimension checks its index against
 * them. Storage uses one tagged block whose layout WriteToDataBlocks and Read must share.
 */
#include "imagemodel/NDTimeInfo.h"

#include <stdexcept>

namespace {

constexpr DWORD kStampBytes = DWORD(CNDTimeStamp::kTextCapacity) * 2;

std::unique_ptr<CNDTimeStamp> CopyOf(const CNDTimeStamp* stamp) {
    return stamp ? std::make_unique<CNDTimeStamp>(*stamp) : nullptr;
}

// Stamps are written after Normalize, so a copy keeps the original untouched.
bool WriteStamp(CIODataBlockGenerator& writer, const CNDTimeStamp* stamp) {
    // Without a stamp a default one is written, so that the number of records still matches the
    // count stored before them.
    CNDTimeStamp copy = stamp ? *stamp : CNDTimeStamp();
    return copy.Write(writer);
}

} // namespace

CNDTimeInfo::CNDTimeInfo(const CNDDimensionArray* dimensions, const std::vector<SYSTEMTIME>& times) {
    if (!SetDimensionArray(dimensions))
        return;
    for (const SYSTEMTIME& time : times) {
        auto stamp = std::make_unique<CNDTimeStamp>();
        stamp->SetFromSystemTime(time);
        AddTimeStamp(std::move(stamp));
    }
    // Needs at least three dimensions. With fewer the call fails, the axis stays at -1 and
    // GetFrameIndex finds no frame.
    SetTimeDimension(2);
}

// Copies deeply, since stamps, coordinates and dimensions are held by unique_ptr; the copy
// constructor relies on this too. A source without dimensions gives an empty array here, not a
// null pointer.
CNDTimeInfo& CNDTimeInfo::operator=(const CNDTimeInfo& other) {
    if (&other == this)
        return *this;
    m_dimensions = std::make_unique<CNDDimensionArray>();
    if (other.m_dimensions)
        *m_dimensions = *other.m_dimensions;
    m_timeDimension = other.m_timeDimension;
    m_stamps.clear();
    for (const auto& stamp : other.m_stamps)
        m_stamps.push_back(CopyOf(stamp.get()));
    m_markers.clear();
    for (const CNDTimeMarker& marker : other.m_markers)
        m_markers.push_back(
            {CopyOf(marker.timeStamp.get()),
             marker.coordinate ? std::make_unique<CNDGenericCoordinate>(*marker.coordinate) : nullptr});
    return *this;
}

bool CNDTimeInfo::SetDimensionArray(const CNDDimensionArray* dimensions) {
    if (!dimensions || dimensions->GetCount() == 0)
        return false;
    m_dimensions = dimensions->CopyPart(dimensions->GetCount(), false);
    return true;
}

bool CNDTimeInfo::SetTimeDimension(int32_t index) {
    if (!m_dimensions || index >= m_dimensions->GetCount())
        return false;
    m_timeDimension = index;
    return true;
}

bool CNDTimeInfo::AddTimeStamp(std::unique_ptr<CNDTimeStamp> stamp) {
    m_stamps.push_back(std::move(stamp));
    return true;
}

CNDTimeStamp* CNDTimeInfo::GetTimeStamp(int32_t index) const {
    if (index < 0 || index >= int32_t(m_stamps.size()))
        throw std::invalid_argument("time stamp index out of range");
    return m_stamps[size_t(index)].get();
}

int32_t CNDTimeInfo::GetTimeStampCount() const {
    // Stamps added before any dimensions are held but count as 0.
    return m_dimensions ? int32_t(m_stamps.size()) : 0;
}

// With sizes 512, 512, 10 and 5 and time axis 2, the coordinate (7, 9, 3, 2) gives 3 + 10 * 2 =
// 23; the entries before the time axis play no part. The result is returned only if a stamp 23
// exists.
int32_t CNDTimeInfo::GetFrameIndex(const CNDGenericCoordinate& coordinate) const {
    const int32_t t = m_timeDimension;
    if (t < 0 || t >= coordinate.GetSize() || !m_dimensions)
        return -1;
    // Each further entry counts in units of the product of all sizes from the time axis up to it.
    // No frame lies beyond kLimit, which keeps the sum far from overflowing.
    constexpr int64_t kLimit = int64_t(1) << 40;
    int64_t index = 0;
    int64_t unit = 1;
    for (int32_t d = t; d < coordinate.GetSize(); ++d) {
        if (d > t) {
            // A unit needs the size of the dimension before it, so a coordinate may have one entry
            // more than there are dimensions. Beyond that the result is -1, even for an entry of
            // 0.
            if (d - 1 >= m_dimensions->GetCount())
                return -1;
            if (unit <= kLimit)
                unit *= m_dimensions->GetDimension(d - 1)->GetSize();
        }
        // An entry of 0 adds nothing, so it passes even when the unit has grown beyond the limit.
        if (coordinate[d] == 0)
            continue;
        if (unit > kLimit)
            return -1;
        index += unit * coordinate[d];
        if (index > kLimit || index < -kLimit)
            return -1;
    }
    return index >= 0 && index < int64_t(m_stamps.size()) ? int32_t(index) : -1;
}

CNDTimeStamp* CNDTimeInfo::GetTimeStampAt(const CNDGenericCoordinate& coordinate) const {
    const int32_t index = GetFrameIndex(coordinate);
    return index < 0 ? nullptr : m_stamps[size_t(index)].get();
}

bool CNDTimeInfo::SetTimeStampAt(const CNDGenericCoordinate& coordinate,
                                 std::unique_ptr<CNDTimeStamp> stamp) {
    const int32_t index = GetFrameIndex(coordinate);
    // A frame that exists is overwritten in place, so pointers handed out by GetTimeStamp stay
    // valid. Otherwise the stamp goes to the end of the list, whatever the coordinate says, and a
    // null stamp is appended as null.
    if (index >= 0 && stamp)
        *m_stamps[size_t(index)] = *stamp;
    else
        AddTimeStamp(std::move(stamp));
    return true;
}

bool CNDTimeInfo::WriteToDataBlocks(CIODataAkkumulator& accumulator) const {
    CIODataBlockGenerator writer;
    writer.BeginWrite();
    const int32_t count = m_dimensions ? m_dimensions->GetCount() : 0;
    bool written = writer.WriteValue(DWORD(count)) && writer.WriteValue(m_timeDimension);
    // The stamp count and the stamps are stored only with dimensions, and Read expects them under
    // the same condition. Markers follow in either case.
    if (count > 0) {
        for (int32_t i = 0; i < count && written; ++i) {
            const CNDDimensionSingle* dimension = m_dimensions->GetDimension(i);
            written = writer.WriteValue(dimension->GetDegreeOfFreedom().GetKind()) &&
                      writer.WriteValue(dimension->GetSize()) && writer.WriteValue(dimension->GetStride());
        }
        written = written && writer.WriteValue(DWORD(m_stamps.size()));
        for (const auto& stamp : m_stamps)
            written = written && WriteStamp(writer, stamp.get());
    }
    written = written && writer.WriteValue(DWORD(m_markers.size()));
    for (const CNDTimeMarker& marker : m_markers) {
        const CNDGenericCoordinate empty;
        const CNDGenericCoordinate& coordinate = marker.coordinate ? *marker.coordinate : empty;
        written = written && writer.WriteValue(DWORD(coordinate.GetSize()));
        for (const int32_t entry : coordinate.Entries())
            written = written && writer.WriteValue(entry);
        written = written && WriteStamp(writer, marker.timeStamp.get());
    }
    const std::vector<BYTE> bytes = writer.DetachBuffer();
    return written && accumulator.AddBlock(kBlockTag, kVersion, DWORD(bytes.size()), bytes.data());
}

bool CNDTimeInfo::ReadFromDataBlocks(const CIODataAkkumulator& accumulator) {
    DWORD version = 0;
    DWORD size = 0;
    const BYTE* bytes = nullptr;
    if (!accumulator.GetBlock(kBlockTag, version, size, bytes))
        return true;
    if (version != kVersion)
        return false;
    CIODataBlockGenerator reader;
    reader.BeginRead(bytes, size);
    // Reading goes into a separate object, so a block that breaks off halfway leaves this one
    // unchanged.
    CNDTimeInfo read;
    if (!read.Read(reader))
        return false;
    *this = std::move(read);
    return true;
}

bool CNDTimeInfo::Read(CIODataBlockGenerator& reader) {
    DWORD count = 0;
    if (!reader.ReadValue(count) || !reader.ReadValue(m_timeDimension) ||
        count > DWORD(CNDDimensionArray::kMaxDimensions))
        return false;
    if (count > 0) {
        m_dimensions = std::make_unique<CNDDimensionArray>();
        for (DWORD i = 0; i < count; ++i) {
            uint32_t kind = 0;
            uint32_t dimensionSize = 0;
            uint32_t stride = 0;
            if (!reader.ReadValue(kind) || !reader.ReadValue(dimensionSize) || !reader.ReadValue(stride))
                return false;
            CNDDimensionSingle dimension;
            dimension.GetDegreeOfFreedom().SetKind(kind);
            dimension.SetSize(dimensionSize);
            m_dimensions->Add(dimension, stride);
        }
        DWORD stamps = 0;
        // A stamp takes 32 UTF-16 units or 64 bytes, so 130 bytes left allow a count of 2 at most.
        // The check comes before the loop allocates.
        if (!reader.ReadValue(stamps) || stamps > reader.GetRemaining() / kStampBytes)
            return false;
        for (DWORD i = 0; i < stamps; ++i) {
            auto stamp = std::make_unique<CNDTimeStamp>();
            if (!stamp->Read(reader))
                return false;
            m_stamps.push_back(std::move(stamp));
        }
    }
    DWORD markers = 0;
    // A marker takes at least 68 bytes: 4 for its entry count and 64 for its stamp.
    if (!reader.ReadValue(markers) || markers > reader.GetRemaining() / (4 + kStampBytes))
        return false;
    for (DWORD i = 0; i < markers; ++i) {
        DWORD entries = 0;
        // With this check the bytes for the entries are there, which is why the loop reads them
        // without testing.
        if (!reader.ReadValue(entries) || entries > reader.GetRemaining() / 4)
            return false;
        CNDTimeMarker marker{std::make_unique<CNDTimeStamp>(), std::make_unique<CNDGenericCoordinate>()};
        for (DWORD j = 0; j < entries; ++j) {
            int32_t entry = 0;
            reader.ReadValue(entry);
            marker.coordinate->Add(entry);
        }
        if (!marker.timeStamp->Read(reader))
            return false;
        m_markers.push_back(std::move(marker));
    }
    return true;
}
