#pragma once
// The data provider of the application viewers: it renders a band of rows of one slice for a target
// size, gives the values and coordinates at a point of the slice, and keeps the dimension lists of its
// data in its own subject ("SliceDimensions": the two dimensions of a slice, "OtherDimensions": the
// rest; each a list of dimension codes with their element counts).

#include "Applications/core/App_StatusBarWnd.h"
#include "foundation/LObserverWithSubject.h"
#include "imagemodel/NDDimensionSingle.h"
#include "platform/DibHeader.h"
#include "platform/wintypes.h"

#include <map>
#include <vector>

// What a render hands the viewer: one band of rows of the slice at the render resolution.
struct SPreViewRenderResult {
    const void* m_data = nullptr; // the first sample of the band
    int32_t m_xStride = 0;        // in samples, 3-byte pixels for colour data
    int32_t m_xSize = 0;
    int32_t m_yStride = 0;
    int32_t m_ySize = 0; // rows of the band
    int32_t m_fullWidth = 0;
    int32_t m_fullHeight = 0;
    // Only when a single channel is rendered; the count is what a short table is told apart by.
    const RGBQUAD* m_lut = nullptr;
    uint32_t m_lutEntries = 0;
    int32_t m_sampleKind = 0; // 10 through the table, 30 colour pixels
    int32_t m_bitsPerSample = 0;
    int32_t m_bandTop = 0; // in target rows
    int32_t m_bandHeight = 0;
    int32_t m_firstLine = 0; // of the band, at the render resolution
};

class CApp_PreView : public CLObserverWithSubject {
public:
    CApp_PreView();

    // Channels: one bool per channel in channel order; position: the positions along the other
    // dimensions. Rows first..last of the slice for a target of that size.
    virtual bool Render(const CLSubject& channels, const CLSubject& position, int32_t firstLine,
                        int32_t lastLine, SIZE targetSize, SPreViewRenderResult& result) = 0;
    // Called after every Render: what the last result pointed at may go.
    virtual void ReleaseRender() {}
    // The channel values and the axes at a point given as fractions of the slice's width and height;
    // without coordinates only the axes' kinds and a zero per channel.
    virtual void GetPositionAxes(CApp_StatusBarWnd::SPositionalData& axes, double relativeX, double relativeY,
                                 const CLSubject& channels, const CLSubject& position, bool withCoordinates);

    CLSubject GetSliceDimensions() const { return ReadList(m_sliceDimensionsId); }
    CLSubject GetOtherDimensions() const { return ReadList(m_otherDimensionsId); }
    bool GetDimension(uint32_t degreeOfFreedom, CNDDimensionSingle& dimension) const;
    // The physical coordinate of an element index of the dimension as text; false for an unknown one.
    bool FormatPosition(uint32_t degreeOfFreedom, uint32_t index, CString& text) const;

    uint32_t GetDataStatusId() const { return m_dataStatusId; }

protected:
    // The first two dimensions make the slice, the others the positions; the data status counts on.
    void PublishDimensions(const std::vector<CNDDimensionSingle>& dimensions);

private:
    CLSubject ReadList(uint32_t id) const;

    uint32_t m_enabledId = 0;
    uint32_t m_dataStatusId = 0;
    uint32_t m_sliceDimensionsId = 0;
    uint32_t m_otherDimensionsId = 0;
    std::map<uint32_t, CNDDimensionSingle> m_dimensionsByKind;
};

// A dimension list entry: the code of the degree of freedom with the count; false when not added.
bool AddDimensionEntry(CLSubject& list, const CNDDegreeOfFreedom& degreeOfFreedom, uint32_t count);
// The entry at the index; false for a name that is no dimension code.
bool GetDimensionEntry(const CLSubject& list, int index, CNDDegreeOfFreedom& degreeOfFreedom,
                       uint32_t& count);
