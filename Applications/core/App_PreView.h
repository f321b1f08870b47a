#pragma once
// The data provider of the application viewers: it renders a band of rows of one slice for a target
// size, gives the values and coordinates at a point of the slice, and keeps the dimension lists of its
// image in its own subject ("SliceDimensions": the two dimensions of a slice, "OtherDimensions": the
// rest; each a list of dimension codes with their element counts). An application binds the image to
// show, the enabled flag and the data status to its own parameters; the preview's validator keeps the
// lists and counts the data status on whenever the image or a watched parameter changes.

#include "Applications/core/App_StatusBarWnd.h"
#include "Applications/core/ImageDescription.h"
#include "foundation/LObserverWithSubject.h"
#include "foundation/LSubjectValidator.h"
#include "foundation/QuantityRange.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDLUTAttachment.h"
#include "platform/DibHeader.h"
#include "platform/wintypes.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CNDMultiDimImage;

// One entry of the coordinate and value lists that the viewer shows: the kind, the position (pixel
// index or raw sample value) and the physical value with its unit; valid once it names a real value.
using SPreViewAxisRecord = CApp_StatusBarWnd::SPositionalValue;

// What a render hands the viewer: one band of rows of the slice at the render resolution. The preview
// keeps the sample and table memory mapped until its ReleaseRender.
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

// Keeps a preview's dimension lists and data status: the lists follow the image, limited per kind where
// asked; the status counts every change of the image and of the watched parameters.
class CApp_Validator_PreView : public CLSubjectValidator {
public:
    // The preview's parameters: image description, data status, slice and other dimensions, enabled.
    void SetParamIds(uint32_t imageDescriptionId, uint32_t dataStatusId, uint32_t sliceDimensionsId,
                     uint32_t otherDimensionsId, uint32_t enabledId);
    // The first limit of a kind holds.
    void SetDimensionLimit(uint32_t kind, uint32_t maximum);
    // Id 0 is ignored.
    void WatchParam(uint32_t id);
    bool FindDimension(uint32_t kind, CNDDimensionSingle& dimension) const;

protected:
    void Check() override;

private:
    // The lists anew from the image; false when there is no valid image.
    void ReadDimensions(CLSubject& subject);

    std::map<uint32_t, uint32_t> m_limits;
    uint32_t m_seenImageCount = 0;
    std::vector<std::pair<uint32_t, uint32_t>> m_watched;
    std::map<uint32_t, CNDDimensionSingle> m_dimensions;
    uint32_t m_imageDescriptionId = 0;
    uint32_t m_dataStatusId = 0;
    uint32_t m_sliceDimensionsId = 0;
    uint32_t m_otherDimensionsId = 0;
    uint32_t m_enabledId = 0;
};

class CApp_PreView : public CLObserverWithSubject {
public:
    // Reduce to window: render every 2^k-th sample so that the band fits the target; keep preview LUTs:
    // a new image adjusts the preview's tables to its channel count instead of taking the image's; write
    // back LUTs: preview tables that differ from the image's are stored with the image.
    explicit CApp_PreView(bool reduceToWindow = false, bool keepPreviewLUTs = false,
                          bool writeBackLUTs = false);
    ~CApp_PreView() override;

    // The parent's image description, data status and (when not 0) enabled flag to the own parameters.
    void ConnectParam(uint32_t imageDescriptionId, uint32_t dataStatusId, uint32_t enabledId);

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
    // The value range of the samples; the default range without an image.
    virtual CQuantityRange GetValueRange() const;
    // The values of up to count channels from the byte offset on, stopping at the end of the data.
    virtual void GetValuesAt(std::vector<SPreViewAxisRecord>& values, uint64_t byteOffset,
                             int32_t count) const;

    CNDLUTAttachment GetImageLUTs() const { return m_imageLUTs; }
    CNDLUTAttachment GetPreviewLUTs() const { return m_previewLUTs; }
    void SetPreviewLUTs(const CNDLUTAttachment& luts);
    // Stores the flag and writes the preview LUTs into the image at once, whatever the flag.
    void SetWriteBackLUTs(bool writeBack);

    int32_t GetImageId() const;
    CLSubject GetSliceDimensions() const { return ReadList(m_sliceDimensionsId); }
    CLSubject GetOtherDimensions() const { return ReadList(m_otherDimensionsId); }
    bool GetDimension(uint32_t degreeOfFreedom, CNDDimensionSingle& dimension) const;
    // The physical coordinate of an element index of the dimension as text; false for an unknown one.
    bool FormatPosition(uint32_t degreeOfFreedom, uint32_t index, CString& text) const;

    uint32_t GetDataStatusId() const { return m_dataStatusId; }
    uint32_t GetImageDescriptionId() const { return m_imageDescriptionId; }
    uint32_t GetEnabledId() const { return m_enabledId; }
    CApp_Validator_PreView* GetValidator() const { return m_validator.get(); }
    bool IsReducedToWindow() const { return m_reduceToWindow; }

protected:
    // Derived previews call this first, then tell the validator what more to watch.
    void OnConnected() override;
    virtual void CreateValidator();
    void OnOwnSubjectChanged() override;

    // The image of the current description, null when none is registered or it is not valid.
    CNDMultiDimImage* GetImage() const;
    // For previews without an image: the first two dimensions make the slice, the others the
    // positions; the data status counts on.
    void PublishDimensions(const std::vector<CNDDimensionSingle>& dimensions);
    void AdjustPreviewLUTs();
    void WriteBackLUTs();

private:
    CLSubject ReadList(uint32_t id) const;
    static void AppendAxis(std::vector<SPreViewAxisRecord>& list, const CNDDimensionSingle& dimension,
                           double position);

    bool m_reduceToWindow;
    std::unique_ptr<CApp_Validator_PreView> m_validator;
    uint32_t m_imageDescriptionId = 0;
    uint32_t m_enabledId = 0;
    uint32_t m_dataStatusId = 0;
    uint32_t m_sliceDimensionsId = 0;
    uint32_t m_otherDimensionsId = 0;
    CNDLUTAttachment m_imageLUTs;
    CNDLUTAttachment m_previewLUTs;
    bool m_keepPreviewLUTs;
    bool m_writeBackLUTs;
    uint32_t m_lastImageChange = 0;
    std::map<uint32_t, CNDDimensionSingle> m_publishedDimensions;
};

// A dimension list entry: the code of the degree of freedom with the count; false when not added.
bool AddDimensionEntry(CLSubject& list, const CNDDegreeOfFreedom& degreeOfFreedom, uint32_t count);
// The entry at the index; false for a name that is no dimension code.
bool GetDimensionEntry(const CLSubject& list, int index, CNDDegreeOfFreedom& degreeOfFreedom,
                       uint32_t& count);
