/*
 * Turns a named image into small copies and builds a preview from them. Update looks the image up,
 * has the image source prepare its copies, commits the shared context and then calls the virtual
 * CreatePreview, which derived creators can replace, with RunPreviewTool at hand to run a tool on
 * the reduced copy. The source keeps its copies until the name, the image or its checksum changes,
 * so repeated updates of an unchanged image cost little more than the checksum. The shared context
 * is counted by creators without any locking.
 */
#include "imagetools/processing/PreviewImageCreating.h"

#include "automation/core/ExperimentAnalyser.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/processing/PreviewTools.h"
#include "imagetools/processing/core/ImageCopy.h"

#include <atomic>
#include <new>

namespace {

// The source's checksum over its data, creation and geometry.
constexpr uint32_t kChecksumParts =
    CNDAImage::kCheckSumData | CNDAImage::kCheckSumCreation | CNDAImage::kCheckSumGeometry;

// The process-wide context and the number of creators that use it; GUI thread only.
std::unique_ptr<CPreviewContext> s_context;
int32_t s_users = 0;

// Moves ownership from one smart pointer to the other; a null image gives an empty OwnedImage.
OwnedImage Owned(std::unique_ptr<CNDMultiDimImage> image) {
    return OwnedImage(image.release());
}

} // namespace

void CPreviewImageSource::Reset() {
    m_reduced.reset();
    m_reducedProjection.reset();
    m_centredCrop.reset();
    m_centredProjection.reset();
    m_source = nullptr;
    m_firstSize = m_secondSize = 0;
    m_spatialAxes = {};
    m_stack = m_gray = false;
    m_checksum = 0;
    m_name.Empty();
}

bool CPreviewImageSource::Prepare(const CString& name, CNDMultiDimImage* image) {
    if (!image || !CImageAnalyser(image).IsImageValid()) {
        Reset();
        return false;
    }
    const uint32_t checksum = image->GetCheckSum(kChecksumParts);
    // The checksum catches samples changed in place behind the same pointer, and the test of
    // m_reduced keeps a hit from standing for copies that do not exist.
    if (name == m_name && m_source == image && CImageAnalyser(m_source).IsImageValid() &&
        checksum == m_checksum && m_reduced)
        return true;
    Reset();
    m_name = name;
    m_source = image;
    m_checksum = checksum;
    const CImageAnalyser analyser(image);
    std::pair<uint32_t, uint32_t> third;
    // A third axis with a single position does not count: 8 slices make a stack, 1 slice is
    // handled as a plane.
    m_stack = analyser.GetSpatialDOFOrder(m_spatialAxes, 3) &&
              analyser.GetDimensionRange(m_spatialAxes[2], third) && third.second > 1;
    std::array<std::pair<uint32_t, uint32_t>, 3> ranges{};
    // Asked again for two axes, because a plain plane may fail the request for three above and
    // still be previewed.
    if (!analyser.GetSpatialDOFOrder(m_spatialAxes, 2) || !analyser.GetXYZRanges(ranges, 2)) {
        Reset();
        return false;
    }
    m_firstSize = int32_t(ranges[0].second);
    m_secondSize = int32_t(ranges[1].second);
    int32_t dataType = 0;
    m_gray = analyser.GetDataType(dataType) && dataType == CNDILToolCP::kGreyKind;
    // Colour volumes are not treated as stacks, so MakeReduced makes no projection for them. This
    // must be settled before that call, which reads both flags.
    m_stack = m_stack && m_gray;
    if (!MakeReduced(false, m_reduced, m_reducedProjection)) {
        Reset();
        return false;
    }
    return true;
}

bool CPreviewImageSource::MakeReduced(bool centred, OwnedImage& reduced, OwnedImage& projection) const {
    CNDILPreviewTool_Seperation separation;
    for (size_t axis = 0; axis < 3; ++axis)
        separation.AddRecord(m_spatialAxes[axis], kReducedCounts[axis]);
    separation.SetCentred(centred);
    separation.AddImage(m_source);
    reduced = Owned(separation.GetPreviewImage());
    if (!reduced)
        return false;
    // The projection runs over the reduced copy rather than the source, so its cost follows the
    // small sample counts and not the full image.
    if (m_stack) {
        CNDILPreviewTool_OrthoProjection ortho;
        ortho.SetProjectionAxis(m_spatialAxes[2]);
        ortho.AddImage(reduced.get());
        projection = Owned(ortho.GetPreviewImage());
        return projection != nullptr;
    }
    // A plane has nothing to project, but callers still expect a projection they can use; a
    // duplicate gives it an owner of its own, apart from the reduced copy. A colour image leaves
    // the place empty and still succeeds.
    if (m_gray)
        projection = Owned(CopyImage(*AsImage(reduced)));
    return true;
}

CNDMultiDimImage* CPreviewImageSource::GetCentredCrop() {
    if (!m_source)
        return nullptr;
    // One call fills both centred places. If the crop cannot be made its place stays empty, and
    // the next request tries again.
    if (!m_centredCrop)
        MakeReduced(true, m_centredCrop, m_centredProjection);
    return AsImage(m_centredCrop);
}

CNDMultiDimImage* CPreviewImageSource::GetCentredProjection() {
    GetCentredCrop();
    return AsImage(m_centredProjection);
}

CPreviewImageCreating::CPreviewImageCreating(CPreviewImageSource* source) : m_imageSource(source) {
    if (!s_context) {
        // Without a context the previews make new images each time.
        try {
            s_context = std::make_unique<CPreviewContext>();
        } catch (const std::bad_alloc&) {
            s_context.reset();
        }
    }
    // Counted even when no context could be made, so that the destructor's decrement always has
    // its match. A later creator then tries again to make the context.
    ++s_users;
}

CPreviewImageCreating::~CPreviewImageCreating() {
    if (--s_users == 0)
        s_context.reset();
}

CPreviewContext* CPreviewImageCreating::GetContext() {
    return s_context.get();
}

// The tool belongs to the caller and outlives this call, while the collection and the abort flag
// are locals here. What the tool is given of them is therefore taken back before returning,
// whether the run succeeded or not.
std::unique_ptr<CNDMultiDimImage> CPreviewImageCreating::RunPreviewTool(CNDILToolCP& tool) const {
    CNDMultiDimImage* reduced = m_imageSource ? m_imageSource->GetReduced() : nullptr;
    if (!reduced)
        return nullptr;
    CNDImageCollection source;
    source.Add(reduced);
    const std::atomic<uint32_t> neverAborted{0};
    tool.SetSource(&source);
    tool.SetPreviewContext(s_context.get());
    tool.SetAbortHandler(&neverAborted);
    tool.SetDescriptionCopyFlags(0);
    const bool ran = tool.Run(CNDILToolCP::kTargetCollection);
    tool.SetAbortHandler(nullptr);
    tool.SetSource(nullptr);
    // Emptied before it goes out of scope, because the reduced copy in it belongs to the image
    // source.
    source.RemoveAll();
    // Taken before the result is checked, so the targets of a failed run are destroyed here and do
    // not stay with the tool.
    const OwnedImage targets = tool.TakeTarget();
    CNDImageCollection* images = targets ? targets->AsImageCollection() : nullptr;
    if (!ran || !images || images->GetCount() == 0 || !images->GetAt(0) ||
        !images->GetAt(0)->AsMultiDimImage())
        return nullptr;
    // For a moment both the pointer and the collection hold the image; RemoveAt ends the
    // collection's hold, and nothing may return between the two lines.
    std::unique_ptr<CNDMultiDimImage> preview(images->GetAt(0)->AsMultiDimImage());
    images->RemoveAt(0);
    // Without a context the remaining targets are destroyed with their collection.
    if (s_context)
        s_context->AddImages(*images);
    return preview;
}

std::unique_ptr<CNDMultiDimImage> CPreviewImageCreating::Update(CExperimentAnalyser* parameterProvider) {
    // Cleared first, so each early return below leaves 0 and not the checksum of the image before.
    m_checksum = 0;
    if (!parameterProvider || !m_imageSource)
        return nullptr;
    CNDAImage* found = parameterProvider->FindInExperiments(m_text);
    // An image that was not found is passed on as null, which makes Prepare reset the source and
    // drop the copies of the previous one.
    if (!m_imageSource->Prepare(m_text, found ? found->AsMultiDimImage() : nullptr))
        return nullptr;
    m_checksum = m_imageSource->GetChecksum();
    m_firstSize = m_imageSource->GetFirstSize();
    m_secondSize = m_imageSource->GetSecondSize();
    // Comes after Prepare has succeeded and before the new preview is made, so that the preview
    // can draw on the images of the last one.
    if (s_context)
        s_context->Commit();
    return CreatePreview();
}

std::unique_ptr<CNDMultiDimImage> CPreviewImageCreating::CreatePreview() {
    if (!m_imageSource || !m_imageSource->GetReduced())
        return nullptr;
    // The caller owns what it gets, while the reduced copy stays with the image source, hence the
    // duplicate.
    if (!m_imageSource->IsGray())
        return CopyImage(*m_imageSource->GetReduced());
    CNDMultiDimImage* projection = m_imageSource->GetReducedProjection();
    if (!projection)
        return nullptr;
    CNDILPreviewTool_Overlay overlay;
    overlay.SetPreviewContext(s_context.get());
    overlay.AddImage(projection);
    return overlay.GetPreviewImage();
}
