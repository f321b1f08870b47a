#pragma once
// What the preview kinds share while rendering: the band of a slice fitted to the target, the images,
// tables and memory a render keeps until it is released, and the run of one processing tool on one
// image with the previews' shared work list.

#include "Applications/core/App_PreView.h"
#include "imagemodel/KeptLUTTables.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/OwnedImage.h"
#include "imagemodel/VeskReleasing.h"
#include "store/client/VeskMemoryAccess.h"

#include <deque>
#include <memory>
#include <vector>

class CImageAnalyser;
class CNDILToolCP;
class CNDLookUpTable;
class CPreviewContext;

// The work list of temporary images that the previews' tools share: made for the first preview that
// asks, it goes with the last one, and with it the images it keeps.
std::shared_ptr<CPreviewContext> AcquireSharedPreviewContext();

// The visible band of a slice at the render resolution.
struct SPreViewBand {
    CNDDimensionSingle x;    // size and stride after fitting
    CNDDimensionSingle y;    // the band's lines
    uint64_t byteOffset = 0; // of the band's first sample, from the start of the image's samples
    int32_t firstLine = 0;
    int32_t lastLine = 0;
    int32_t fullWidth = 0;
    int32_t fullHeight = 0;
    int32_t bytesPerSample = 0;
};

// Fits rows first..last of the slice that the position selects to the target (halving x and y while
// two thirds of them exceed the target, with reduction); false for a target below 1 x 1, samples other
// than 8, 12 or 16 bits, or lines outside the slice.
bool FitPreViewBand(const CImageAnalyser& analyser, const CLSubject& position, int32_t firstLine,
                    int32_t lastLine, SIZE target, bool reduceToWindow, SPreViewBand& band);

// A view of the image's samples from the byte offset with the dimensions; null when it cannot be made.
std::unique_ptr<CNDMultiDimImage> CreateBandView(const CImageAnalyser& analyser, uint64_t byteOffset,
                                                 const std::deque<CNDDimensionSingle>& dimensions);

// Everything a render made, kept while its result is shown.
class CPreViewRenderFields {
public:
    CPreViewRenderFields();
    CPreViewRenderFields(const CPreViewRenderFields&) = delete;
    CPreViewRenderFields& operator=(const CPreViewRenderFields&) = delete;
    ~CPreViewRenderFields() { Release(); }

    // A table of the LUT catalogue for the render's next LUT with as many entries as the image's samples
    // have values; null when it has none.
    CNDLookUpTable* AddLUT(const CNDLUTDescription& description, const CNDMultiDimImage& image);
    CNDMultiDimImage* Keep(std::unique_ptr<CNDMultiDimImage> image);
    // The first target image of the tool run on the one image with the shared work list, kept; null
    // when the tool made none.
    CNDMultiDimImage* RunTool(CNDILToolCP& tool, CNDMultiDimImage& image);
    // The result of the band: the overlay of several images through their tables, or the one image with
    // its table; false for none, missing tables or an overlay that failed.
    bool Finish(const std::vector<CNDMultiDimImage*>& images, const std::vector<CNDLookUpTable*>& luts,
                const SPreViewBand& band, SIZE target, SPreViewRenderResult& result);
    // Lets the mapped memory go, keeps the tables the render took (and gives back any others), hands the
    // overlay's target to the shared work list for the next render and lets the other images go.
    void Release();

private:
    CNDMultiDimImage* Keep(OwnedImage image);

    std::shared_ptr<CPreviewContext> m_context;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_dataAccess;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_lutAccess;
    CKeptLUTTables m_tables;
    size_t m_tablesTaken = 0;
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_views;
    std::vector<OwnedImage> m_made;
    OwnedImage m_overlay;
};
