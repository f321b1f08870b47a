/*
 * Carries a preview from slice geometry to a result that points into mapped memory. FitPreViewBand
 * works out which samples to show, CreateBandView makes a view of them, and CPreViewRenderFields
 * keeps the views, tool results and tables until Finish fills the result. The result holds raw
 * pointers, so it is valid only until Release, which also prepares the fields for the next render.
 * Temporary images pass through one context shared by the previews.
 */
#include "Applications/imagetool_forms/core/App_PreViewRendering.h"

#include "Applications/core/SliceByteOffset.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/framework/core/ToolRun.h"
#include "imagetools/processing/core/ChannelCombinationTools.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Halves the size while two thirds of it exceed the target; the number of halvings.
int32_t HalvingsToFit(uint32_t size, int32_t target) {
    int32_t halvings = 0;
    // For size 1000 and target 300, 667 and then 333 exceed 300 but 167 does not, so two halvings
    // leave 250. The fitted size can thus be smaller than the target. A target of at least 1 ends
    // the loop at size 1 at the latest, so no dimension shrinks to 0.
    while (double(size) * 2.0 / 3.0 > double(target)) {
        size >>= 1;
        ++halvings;
    }
    return halvings;
}

int32_t RoundHalfUp(double value) {
    // The cast cuts towards zero, so this rounds correctly only for values that are not negative,
    // such as the positions and heights Finish passes.
    return int32_t(value + 0.5);
}

// The colour components (bits 0 to 2) that some entry of the table lights; all three when the table
// cannot be read.
uint32_t LitComponents(const CNDLookUpTable& table) {
    constexpr uint32_t kAll = 0b111;
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(table.GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!access)
        return kAll;
    const auto* entries = reinterpret_cast<const RGBQUAD*>(access->GetMemoryPtr());
    uint32_t lit = 0;
    // Stops early once all three components are found, since further entries cannot change the
    // answer.
    for (uint32_t i = 0; i < table.GetEntryCount() && lit != kAll; ++i)
        lit |= (entries[i].rgbBlue ? 0b001u : 0u) | (entries[i].rgbGreen ? 0b010u : 0u) |
               (entries[i].rgbRed ? 0b100u : 0u);
    return lit;
}

// Whether no colour component is lit by more than one of the tables: then ORing the coloured channels
// gives each its full level, where adding them would have to divide by their count.
bool LightApartComponents(const std::vector<CNDLookUpTable*>& tables) {
    // A pure red table gives 0b100 and a pure green one 0b010, which do not overlap. A yellow
    // table, 0b110, overlaps with either. A table that cannot be read counts as lighting
    // everything, so it overlaps with any other lit table and the answer falls back to adding.
    uint32_t lit = 0;
    for (const CNDLookUpTable* table : tables) {
        const uint32_t own = LitComponents(*table);
        if (own & lit)
            return false;
        lit |= own;
    }
    return true;
}

} // namespace

std::shared_ptr<CPreviewContext> AcquireSharedPreviewContext() {
    // The static pointer is weak so that it does not keep the context alive by itself; the
    // previews' own shared pointers do that. After the last one goes, the next call makes a new
    // context.
    static std::weak_ptr<CPreviewContext> shared;
    std::shared_ptr<CPreviewContext> context = shared.lock();
    if (!context) {
        context = std::make_shared<CPreviewContext>();
        shared = context;
    }
    return context;
}

bool FitPreViewBand(const CImageAnalyser& analyser, const CLSubject& position, int32_t firstLine,
                    int32_t lastLine, SIZE target, bool reduceToWindow, SPreViewBand& band) {
    band = SPreViewBand();
    const CNDMultiDimImage* image = analyser.GetImage();
    const int32_t bits = image ? image->GetBitsPerSample() : 0;
    if (target.cx < 1 || target.cy < 1 || (bits != 8 && bits != 12 && bits != 16) ||
        !image->GetDimension(0, band.x) || !image->GetDimension(1, band.y) ||
        !analyser.GetPixelFormatCode(band.bytesPerSample))
        return false;
    // The two lines may come in either order; the range check below relies on them being sorted.
    if (firstLine > lastLine)
        std::swap(firstLine, lastLine);
    if (firstLine < 0 || lastLine >= int32_t(band.y.GetSize()))
        return false;
    uint64_t sliceOffset = 0;
    if (!GetSliceByteOffset(analyser, position, sliceOffset))
        return false;
    const int32_t xHalvings = reduceToWindow ? HalvingsToFit(band.x.GetSize(), target.cx) : 0;
    const int32_t yHalvings = reduceToWindow ? HalvingsToFit(band.y.GetSize(), target.cy) : 0;
    // Halving the size while doubling the stride picks every second sample without copying. With
    // two halvings, 1000 samples at stride 1 become 250 at stride 4.
    band.x.SetSize(band.x.GetSize() >> xHalvings);
    band.x.SetStride(band.x.GetStride() << xHalvings);
    band.fullWidth = int32_t(band.x.GetSize());
    band.fullHeight = int32_t(band.y.GetSize() >> yHalvings);
    band.firstLine = firstLine >> yHalvings;
    band.lastLine = lastLine >> yHalvings;
    band.y.SetSize(uint32_t(band.lastLine - band.firstLine + 1));
    band.y.SetStride(band.y.GetStride() << yHalvings);
    // The band starts on a line of the render resolution, so that it never reaches past the slice.
    band.byteOffset =
        sliceOffset + uint64_t(band.firstLine) * band.y.GetStride() * uint64_t(band.bytesPerSample);
    return true;
}

std::unique_ptr<CNDMultiDimImage> CreateBandView(const CImageAnalyser& analyser, uint64_t byteOffset,
                                                 const std::deque<CNDDimensionSingle>& dimensions) {
    // CreateSubImage is given a signed 32-bit offset. A band that starts beyond that range is
    // refused here, as the cast would otherwise change its offset.
    if (byteOffset > uint64_t(std::numeric_limits<int32_t>::max()))
        return nullptr;
    return analyser.CreateSubImage(int32_t(byteOffset), dimensions);
}

CPreViewRenderFields::CPreViewRenderFields() : m_context(AcquireSharedPreviewContext()) {}

CNDMultiDimImage* CPreViewRenderFields::RunTool(CNDILToolCP& tool, CNDMultiDimImage& image) {
    return Keep(RunToolOnImages(tool, {&image}, m_context.get()));
}

CNDLookUpTable* CPreViewRenderFields::AddLUT(const CNDLUTDescription& description,
                                             const CNDMultiDimImage& image) {
    // Slots are handed out in call order from 0, and the count tells Release how many to keep. A
    // render that asks for its tables in the same order as the last one meets the same slots
    // again.
    return m_tables.Take(m_tablesTaken++, description, image);
}

CNDMultiDimImage* CPreViewRenderFields::Keep(std::unique_ptr<CNDMultiDimImage> image) {
    // A null view is stored as well and comes back as null, so callers can pass on a failed
    // CreateBandView and test only the returned pointer.
    m_views.push_back(std::move(image));
    return m_views.back().get();
}

CNDMultiDimImage* CPreViewRenderFields::Keep(OwnedImage image) {
    // The plain pointer is fetched before ownership moves into m_made. An image of another kind is
    // kept too, but the caller gets null.
    CNDMultiDimImage* kept = image ? image->AsMultiDimImage() : nullptr;
    if (image)
        m_made.push_back(std::move(image));
    return kept;
}

bool CPreViewRenderFields::Finish(const std::vector<CNDMultiDimImage*>& images,
                                  const std::vector<CNDLookUpTable*>& luts, const SPreViewBand& band,
                                  SIZE target, SPreViewRenderResult& result) {
    // Each image needs its own table at the same index. Having no image is a failure too, so a
    // preview with no channel shown renders nothing.
    if (images.empty() || luts.size() != images.size() ||
        std::find(luts.begin(), luts.end(), nullptr) != luts.end())
        return false;
    CNDMultiDimImage* rendered = images.front();
    if (images.size() > 1) {
        const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPOverlay::kClassName);
        auto* overlay = dynamic_cast<CNDILToolCPOverlay*>(tool.get());
        if (!overlay)
            return false;
        CNDImageCollection sources;
        CNDImageCollection tables;
        for (size_t i = 0; i < images.size(); ++i) {
            sources.Add(images[i]);
            tables.Add(luts[i]);
        }
        overlay->SetSource(&sources);
        overlay->SetPreviewContext(m_context.get());
        overlay->m_bitsPerComponent = 8;
        // ORing keeps full brightness, but only if no two tables share a component; otherwise the
        // overlay has to add the channels.
        overlay->m_or = LightApartComponents(luts);
        overlay->m_keepTargetLUT = true;
        overlay->m_useSourceLUT = false;
        overlay->m_channelColours = &tables;
        overlay->m_keepTargetMemory = true;
        const bool ran = overlay->Run(CNDILToolCP::kTargetCollection);
        // Taking over the overlay's memory access spares the mapping further down, which is then
        // needed only for a single image or when the overlay handed none over.
        m_dataAccess = overlay->TakeTargetMemory();
        OwnedImage target = overlay->TakeTarget();
        CNDImageCollection* targets = target ? target->AsImageCollection() : nullptr;
        if (!ran || !targets || targets->GetCount() == 0 || !targets->GetAt(0))
            return false;
        // The picture moves out of the target collection, which ends with this block, into
        // m_overlay, where it stays until Release.
        m_overlay = OwnedImage(targets->GetAt(0));
        targets->RemoveAt(0);
        rendered = m_overlay ? m_overlay->AsMultiDimImage() : nullptr;
    } else {
        // A single image is not coloured here: the result carries its samples together with the
        // table's entries. The access is held in a member because m_lut points into its memory.
        m_lutAccess.reset(luts.front()->GetDataPointer(KetraVessamo::VeskFlushNone));
        if (!m_lutAccess)
            return false;
        result.m_lut = reinterpret_cast<const RGBQUAD*>(m_lutAccess->GetMemoryPtr());
        result.m_lutEntries = luts.front()->GetEntryCount();
    }
    CNDDimensionSingle x;
    CNDDimensionSingle y;
    if (!rendered || !rendered->GetDimension(0, x) || !rendered->GetDimension(1, y) ||
        band.lastLine >= band.fullHeight)
        return false;
    if (!m_dataAccess)
        m_dataAccess.reset(rendered->GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!m_dataAccess)
        return false;
    const int32_t bandLines = band.lastLine - band.firstLine + 1;
    result.m_bandTop = RoundHalfUp(double(target.cy) * band.firstLine / band.fullHeight);
    result.m_bandHeight = RoundHalfUp(double(target.cy) * bandLines / band.fullHeight);
    result.m_fullWidth = band.fullWidth;
    result.m_fullHeight = band.fullHeight;
    result.m_firstLine = band.firstLine;
    result.m_data = m_dataAccess->GetMemoryPtr();
    result.m_xStride = int32_t(x.GetStride());
    result.m_xSize = int32_t(x.GetSize());
    result.m_yStride = int32_t(y.GetStride());
    result.m_ySize = int32_t(y.GetSize());
    result.m_bitsPerSample = rendered->GetBitsPerSample();
    result.m_sampleKind = rendered->GetDescription()->GetSampleDescription().GetKind();
    return true;
}

void CPreViewRenderFields::Release() {
    // The mapped memory goes before the images and tables it belongs to. Pointers in an earlier
    // result end here.
    m_dataAccess.reset();
    m_lutAccess.reset();
    // Released again without a render in between, the tables of the last one stay.
    if (m_tablesTaken > 0)
        m_tables.Trim(std::exchange(m_tablesTaken, 0));
    m_made.clear();
    // The overlay's target becomes the next render's: the overlay clears a target it takes.
    if (m_overlay) {
        m_context->AddImage(std::move(m_overlay));
        m_context->Commit();
    }
    m_views.clear();
}
