/*
 * Cuts a volume into three perpendicular sections through a cross position, or shows a plane
 * beside a column and a row profile when the channels are not volumes. Recalculate runs the steps
 * in a fixed order under the context's lock: the input is set, SectionGeometry measures it into
 * m_size and m_extent, and Sections or Profiles then pushes the results onto the context as
 * stages. A third size of 0 selects the profiles. Cut sections live in the cache of the shared
 * strategy data and are found again by a checksum, while combined channels and charts belong to
 * the stage that shows them.
 */
#include "viewer/miv/MIVStrategyOrtho.h"

#include "foundation/gui/ChartView.h"
#include "foundation/gui/ScaleTransform.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "numerics/core/Crc32.h"
#include "platform/dc/DC.h"
#include "render3d/core/MIVViewerModel.h"
#include "roi/bitmap/NDILToolCPBitmapCopy.h"
#include "viewer/ndtools/NDGraphs.h"

#include <QImage>
#include <algorithm>
#include <memory>

namespace {

// The tools make a new target collection.
constexpr int32_t kRunNewTarget = 2;
// Every channel takes part in an overlay of sections.
constexpr uint32_t kAllChannels = 0xFFFF;

CNDMultiDimImage* AsImage(CNDAImage* image) {
    return image ? image->AsMultiDimImage() : nullptr;
}

CNDMultiDimImage* FirstImage(CNDImageCollection& images) {
    return images.GetCount() > 0 ? AsImage(images.GetAt(0)) : nullptr;
}

// A collection is a volume when every image in it is one.
bool IsVolume(CNDImageCollection& images) {
    // Without this test an empty collection would pass the loop and count as a volume.
    if (images.GetCount() == 0)
        return false;
    for (int32_t i = 0; i < images.GetCount(); ++i) {
        CNDMultiDimImage* image = AsImage(images.GetAt(i));
        if (!image || !CVolumeRotation::IsVolume(*image))
            return false;
    }
    return true;
}

// A dimension the image lacks has size 0, which later keeps ProfileChart from drawing a chart
// without extent.
uint32_t SizeOf(const CNDMultiDimImage& image, int32_t dimension) {
    CNDDimensionSingle single;
    return image.GetDimension(dimension, single) ? single.GetSize() : 0;
}

// From the origin to its end, in the dimension's unit; 0 to 1 without the dimension.
std::pair<double, double> PhysicalRange(const CNDMultiDimImage& image, int32_t dimension) {
    CNDDimensionSingle single;
    if (!image.GetDimension(dimension, single))
        return {0.0, 1.0};
    const double origin = single.GetOrigin().GetValue();
    return {origin, origin + single.GetLength().GetValue()};
}

// The physical values the image's samples can take.
std::pair<double, double> SampleRange(const CNDMultiDimImage& image) {
    // The fallback of 0 to 1 still gives the chart's sample axis a width.
    if (!image.GetDescription())
        return {0.0, 1.0};
    const CQuantityRange& range = image.GetDescription()->GetSampleDescription().GetRange();
    return {range.GetMinimum().GetValue(), range.GetMaximum().GetValue()};
}

} // namespace

CMIVStrategyOrtho::CMIVStrategyOrtho(CMIVViewerModel* viewer, CMIVStrategyData* data)
    : CMIVStrategyA(viewer, data) {}

// The stages hold plain pointers to cached sections, so the context is reset before CutCache
// empties the cache. The inner scope ends the lock there, because CutCache locks the context
// itself.
CMIVStrategyOrtho::~CMIVStrategyOrtho() {
    {
        const std::lock_guard lock(Context());
        Context().Reset();
    }
    ReleasePanes();
    m_data->CutCache(0);
}

// The values are in COLORREF order, blue-green-red: green, red, blue, white. Channel 4 starts
// again with green. The channel must not be negative, since the remainder would then index before
// the table.
COLORREF CMIVStrategyOrtho::ProfileColour(int32_t channel) {
    static constexpr COLORREF kColours[] = {0x00FF00, 0x0000FF, 0xFF0000, 0xFFFFFF};
    return kColours[channel % 4];
}

// Lays out with m_extent and not m_size, so a thin volume or a profile gets the widened third
// extent. The values are those of the last SectionGeometry run.
void CMIVStrategyOrtho::UpdateLayout(const RECT* rect) {
    LayoutPanes(rect, CNDVGalleryPartition::kModeOrthogonal,
                {uint32_t(m_extent[0]), uint32_t(m_extent[1]), uint32_t(m_extent[2])});
}

// The quick flag has no effect here; Sections takes the coarser resolution from the state's
// interaction flag instead.
void CMIVStrategyOrtho::Recalculate(bool /*quick*/) {
    if (!m_viewer)
        return;
    const std::lock_guard lock(Context());
    CNDMultiDimImage* image = m_viewer->GetImage();
    State().AdaptToImage(image);
    if (!image) {
        ForgetImage();
        return;
    }
    if (State().GetCalculationMethod() != eCalcOrthoSection) {
        // The scanner's modes ended the sections: the window paints again with the other strategy.
        ForgetImage();
        m_viewer->RefreshWindow();
        return;
    }
    m_viewer->RefreshImageReference();
    Context().SetImageCheckSum(m_viewer->TakeImageSignature(*image));
    // The sections show no progress.
    m_data->GetProgressReporter().Reset();
    // The old stages go before new ones are built. The cached sections are not touched by this, so
    // Section can reuse them when their key still matches.
    Context().Reset();
    Context().SetColors(State().GetBackgroundColor(), State().GetForegroundColor());
    Context().SetDecorationFlags(AllDecorationsShown() ? State().GetDecorationFlags() : 0);
    // The abort word is read again before each step. An abort skips the remaining steps but not
    // the clean-up at the end, which is why the steps are guarded one by one instead of returning.
    const auto running = [this] { return m_data->GetAbortWord() == 0; };
    if (running())
        SetInput(*image);
    // Needs the stage input that SetInput provides, and must precede the choice between Sections
    // and Profiles, which reads m_size[2].
    if (running())
        SectionGeometry(*image);
    if (running())
        BuildPanes(*image);
    if (running())
        SelectChannels();
    if (running() && Context().GetCurrentStageInput()) {
        if (m_size[2] > 0)
            Sections();
        else
            Profiles();
    }
    m_toolPreview.RemoveAll();
    m_intermediates.RemoveAll();
    Context().SetStretchToFill(1);
    Context().SetDecorationFlags(0);
}

void CMIVStrategyOrtho::SectionGeometry(CNDMultiDimImage& image) {
    CNDImageCollection* stage = Context().GetCurrentStageInput();
    CNDMultiDimImage* first = stage ? FirstImage(*stage) : nullptr;
    // Every channel must be a volume, but the first one alone gives the size for all.
    if (first && IsVolume(*stage)) {
        CVolumeRotation geometry;
        geometry.SetParameters(m_slicing.angles[0], m_slicing.angles[1], m_slicing.angles[2],
                               m_slicing.zStretch);
        geometry.SetImage(first);
        std::array<uint32_t, 3> extents{};
        geometry.GetIntegerExtents(extents[0], extents[1], extents[2]);
        m_size = {int32_t(extents[0]), int32_t(extents[1]), int32_t(extents[2])};
        m_extent = m_size;
        // A flat volume gets sections thick enough to be seen.
        m_extent[2] = std::max(m_extent[2], std::min(m_size[0], m_size[1]) / 8);
        return;
    }
    const CNDMultiDimImage& shown = first ? *first : image;
    // Depth 0 marks the input as no volume and sends Recalculate to Profiles. The third extent
    // then reserves the thickness of the two profile strips.
    m_size = {int32_t(SizeOf(shown, 0)), int32_t(SizeOf(shown, 1)), 0};
    m_extent = {m_size[0], m_size[1], kProfileThickness};
}

// Returns the section's collection, which stays owned by the cache item, or null when the slicing
// tool is unavailable or yields nothing. The pointer holds until that item is released.
CNDImageCollection* CMIVStrategyOrtho::Section(int32_t section, CNDImageCollection& images, int32_t divisor) {
    const std::array<float, 3> cross = State().GetOrthoCross();
    const auto offset = [](int32_t size, float fraction) {
        // Turns a cross fraction into a distance from the middle, with the half size rounded down.
        // Size 100 at 0.25 gives 25 - 50 = -25; size 101 at 0.5 gives 50.5 - 50 = 0.5.
        return double(float(size) * fraction - float(size / 2));
    };
    m_slicing.section = section;
    // Section 0 spans x and y at a depth in z, section 1 spans z and y at a depth in x, and the
    // last spans x and z at a depth in y. The divisor reduces width and height but not the depth
    // offset, so a coarse section lies at the same place as the full one.
    switch (section) {
    case 0:
        m_slicing.width = m_size[0] / divisor;
        m_slicing.height = m_size[1] / divisor;
        m_slicing.depthOffset = offset(m_size[2], cross[2]);
        break;
    case 1:
        m_slicing.width = m_size[2] / divisor;
        m_slicing.height = m_size[1] / divisor;
        m_slicing.depthOffset = offset(m_size[0], cross[0]);
        break;
    default:
        m_slicing.width = m_size[0] / divisor;
        m_slicing.height = m_size[2] / divisor;
        m_slicing.depthOffset = offset(m_size[1], cross[1]);
        break;
    }
    // Width and height are part of the key, so a coarse section from an interaction is not taken
    // for the full one. The section number is not needed, as each section has its own cache item.
    CCrc32 crc;
    const uint32_t words[] = {3u, uint32_t(m_slicing.width), uint32_t(m_slicing.height)};
    crc.Update(words, sizeof words);
    crc.Update(&m_slicing.depthOffset, sizeof m_slicing.depthOffset);
    const uint32_t checkSum = images.GetCheckSum(7);
    crc.Update(&checkSum, sizeof checkSum);
    const uint32_t key = crc.GetValue();

    std::vector<CMIVStrategyCacheItem>& cache = m_data->GetCache();
    if (cache.size() <= size_t(section))
        cache.resize(size_t(section) + 1);
    // The reference is taken after the resize, which may move the items.
    CMIVStrategyCacheItem& item = cache[size_t(section)];
    // The result is tested as well as the key, because a checksum could happen to equal kEmptyKey.
    if (item.result && item.key == key)
        return item.result->AsImageCollection();
    // The old result passes to the context before the new cut. If the tool then fails, the item
    // stays empty and the next call tries again.
    item.Release(Context());
    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPOrthoSlicing::kClassName);
    auto* slicing = dynamic_cast<CNDILToolCPOrthoSlicing*>(tool.get());
    if (!slicing)
        return nullptr;
    slicing->SetPreviewContext(&m_toolPreview);
    slicing->SetSource(&images);
    slicing->SetParameters(m_slicing);
    if (!slicing->Run(kRunNewTarget) || !slicing->HasTarget() || slicing->GetTarget()->GetCount() == 0)
        return nullptr;
    item.key = key;
    item.result = slicing->TakeTarget();
    return item.result->AsImageCollection();
}

CNDImageCollection* CMIVStrategyOrtho::CombinedChannels(CNDImageCollection& images, CNDImageCollection& luts,
                                                        CMIVContext::SStage& stage) {
    // The overlay wins when both flags are set. Null means that neither is asked for or that the
    // tool gave no collection; the callers then show the channels uncombined.
    const uint32_t flags = State().GetOverlayFlags();
    OwnedImage combined;
    if (flags & CMIVState::kFlagOverlay)
        combined = RunOverlay(State(), images, luts, &m_toolPreview, false, kAllChannels, nullptr);
    else if (flags & CMIVState::kFlagRatio)
        combined = RunRatio(images, false, nullptr);
    else
        return nullptr;
    CNDImageCollection* collection = combined ? combined->AsImageCollection() : nullptr;
    // The stage takes ownership, so the returned pointer lives as long as the stage does.
    if (collection)
        stage.owned.push_back(std::move(combined));
    return collection;
}

void CMIVStrategyOrtho::Sections() {
    CNDImageCollection& images = *Context().GetCurrentStageInput();
    CNDImageCollection& luts = *Context().GetCurrentStageLUTs();
    // While the user interacts, a 512 x 512 section is cut at 128 x 128, a sixteenth of the
    // pixels.
    const int32_t divisor = State().IsInteracting() ? 4 : 1;

    // A section that cannot be cut is left out; the following ones move up a pane.
    auto sections = std::make_unique<CMIVContext::SStage>();
    for (int32_t s = 0; s < 3; ++s)
        if (CNDImageCollection* section = Section(s, images, divisor))
            sections->images.Add(section);
    for (int32_t i = 0; i < luts.GetCount(); ++i)
        sections->luts.Add(luts.GetAt(i));
    // Ownership moves to the context with the push, but the stage object stays where it is, so the
    // reference remains usable below.
    CMIVContext::SStage& sectionStage = *sections;
    Context().PushStage(std::move(sections));

    auto content = std::make_unique<CMIVContext::SStage>();
    CNDAImage* firstLUT = luts.GetCount() > 0 ? luts.GetAt(0) : nullptr;
    bool combined = false;
    for (int32_t s = 0; s < sectionStage.images.GetCount(); ++s) {
        CNDImageCollection& section = *sectionStage.images.GetAt(s)->AsImageCollection();
        CNDImageCollection* shown = CombinedChannels(section, luts, *content);
        combined = combined || shown;
        content->images.Add(shown ? shown : &section);
    }
    // Combined sections come with the tables of all channels. Otherwise each section gets one
    // entry, the first channel's table, so that tables and images pair up by index.
    if (combined)
        for (int32_t i = 0; i < luts.GetCount(); ++i)
            content->luts.Add(luts.GetAt(i));
    else
        for (int32_t s = 0; s < content->images.GetCount(); ++s)
            content->luts.Add(firstLUT);
    CMIVContext::SStage& contentStage = *content;
    Context().PushStage(std::move(content));

    auto panes = std::make_unique<CMIVContext::SStage>();
    for (int32_t s = 0; s < contentStage.images.GetCount(); ++s) {
        CNDImageCollection* collection = contentStage.images.GetAt(s)->AsImageCollection();
        // An empty collection leaves a null entry, which keeps the following sections at their
        // index.
        panes->images.Add(collection && collection->GetCount() > 0 ? collection->GetAt(0) : nullptr);
    }
    for (int32_t i = 0; i < contentStage.luts.GetCount(); ++i)
        panes->luts.Add(contentStage.luts.GetAt(i));
    Context().PushStage(std::move(panes));
}

void CMIVStrategyOrtho::Profiles() {
    CNDImageCollection& images = *Context().GetCurrentStageInput();
    CNDImageCollection& luts = *Context().GetCurrentStageLUTs();
    CNDAImage* firstLUT = luts.GetCount() > 0 ? luts.GetAt(0) : nullptr;
    auto stage = std::make_unique<CMIVContext::SStage>();
    if (CNDImageCollection* combined = CombinedChannels(images, luts, *stage)) {
        stage->images.Add(combined->GetCount() > 0 ? combined->GetAt(0) : nullptr);
        // The combined image takes the whole table collection as a single entry, so the entries
        // still match the images one to one: the plane, the column profile, the row profile.
        stage->luts.Add(&luts);
    } else {
        stage->images.Add(images.GetCount() > 0 ? images.GetAt(0) : nullptr);
        stage->luts.Add(firstLUT);
    }
    const std::array<float, 3> cross = State().GetOrthoCross();
    // The fraction becomes a line counted from 0: width 512 at 0.25 gives column 128.
    const int32_t column = int32_t(float(m_size[0]) * cross[0]);
    const int32_t row = int32_t(float(m_size[1]) * cross[1]);
    stage->images.Add(ProfileChart(images, true, column, *stage));
    stage->images.Add(ProfileChart(images, false, row, *stage));
    stage->luts.Add(firstLUT);
    stage->luts.Add(firstLUT);
    Context().PushStage(std::move(stage));
}

CNDAImage* CMIVStrategyOrtho::ProfileChart(CNDImageCollection& images, bool vertical, int32_t line,
                                           CMIVContext::SStage& stage) {
    CNDMultiDimImage* first = FirstImage(images);
    if (!first)
        return nullptr;
    // One profile and one graph per channel, however many channels there are.
    std::vector<OwnedImage> profiles;
    std::vector<std::unique_ptr<CNDLineGraphBase>> graphs;
    for (int32_t c = 0; c < images.GetCount(); ++c) {
        const std::unique_ptr<CNDILToolCP> tool =
            CNDILToolCP::Create(CNDILToolCP1DLineSeparation::kClassName);
        auto* separation = dynamic_cast<CNDILToolCP1DLineSeparation*>(tool.get());
        if (!separation)
            return nullptr;
        // A source of one channel at a time ties each profile to its channel's colour.
        CNDImageCollection source;
        source.Add(images.GetAt(c));
        separation->SetSource(&source);
        // The tool is given the line one higher than it is counted here, so column 128 goes in as
        // 129.
        separation->SetParameters({.rowMode = !vertical, .column = line + 1, .row = line + 1});
        separation->m_squeeze = true;
        // A channel that cannot be separated is left out; the others keep their colours, which
        // follow the channel number.
        if (!separation->RunWithImageKind(kRunNewTarget) || !separation->HasTarget())
            continue;
        OwnedImage target = separation->TakeTarget();
        CNDImageCollection* collection = target->AsImageCollection();
        CNDMultiDimImage* profile = collection ? FirstImage(*collection) : AsImage(target.get());
        if (!profile)
            continue;
        // In the column profile the position runs down the chart and the samples run across it,
        // matching the ranges set on the transform below.
        if (vertical)
            graphs.push_back(std::make_unique<CNDGraphXY>(profile, ProfileColour(c), false, true));
        else
            graphs.push_back(std::make_unique<CNDGraph>(profile, ProfileColour(c), false, true));
        // The graphs were given plain pointers to the profiles, so the profiles must be kept until
        // the chart is painted. Moving the owner does not move the image.
        profiles.push_back(std::move(target));
    }
    // Along the profile the chart has as many pixels as the image, so it can line up with the
    // plane beside it.
    const int32_t width = vertical ? kProfileThickness : m_size[0];
    const int32_t height = vertical ? m_size[1] : kProfileThickness;
    if (width <= 0 || height <= 0)
        return nullptr;
    QImage bitmap(width, height, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    // The first channel's ranges scale the graphs of all channels, which makes their heights
    // comparable in one chart.
    const auto [sampleMin, sampleMax] = SampleRange(*first);
    const auto [positionMin, positionMax] = PhysicalRange(*first, vertical ? 1 : 0);
    CLScaleTransform transform;
    if (vertical)
        transform.SetRanges(sampleMin, sampleMax, positionMin, positionMax);
    else
        transform.SetRanges(positionMin, positionMax, sampleMin, sampleMax);
    transform.SetRect(RECT{0, 0, width, height}, false);
    CLChartView chart;
    chart.SetScaleTransform(&transform);
    chart.SetBackgroundColor(Context().GetBackgroundColorRef());
    for (const auto& graph : graphs)
        chart.AddObject(graph.get(), nullptr);
    {
        // The scope ends the painting on the bitmap before the copy tool reads it.
        CDC dc(bitmap);
        dc.FillSolidRect(RECT{0, 0, width, height}, Context().GetBackgroundColorRef());
        chart.Paint(dc);
    }
    // The graphs belong to the vector above, so the chart gives up its pointers to them.
    for (const auto& graph : graphs)
        chart.RemoveObject(graph.get());

    CNDILToolCPBitmapCopy copy;
    copy.SetBitmap(&bitmap);
    copy.SetPreviewContext(&m_toolPreview);
    if (!copy.Run(kRunNewTarget) || !copy.HasTarget())
        return nullptr;
    OwnedImage target = copy.TakeTarget();
    CNDImageCollection* collection = target->AsImageCollection();
    CNDAImage* chartImage = collection && collection->GetCount() > 0 ? collection->GetAt(0) : nullptr;
    // The stage keeps the copied bitmap alive; the caller gets a plain pointer into it, or null
    // when the target holds no image.
    stage.owned.push_back(std::move(target));
    return chartImage;
}
