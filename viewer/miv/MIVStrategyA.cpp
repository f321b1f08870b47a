/*
 * Turns the viewer's image into a pile of stages, lists of images with their lookup tables, and
 * paints the topmost one into the panes. Recalculate builds the pile: channels cut from the image,
 * selected channels, calculated results, the chosen frame, then what the panes display, with a
 * mask over it if shown. UpdateDisplay drops the pile back to the display stage and remakes only
 * that part. Stages point into lower stages, the channel cache and the kept overlay and ratio
 * results, so those owners must outlive them. The context's lock covers rebuilding and painting,
 * m_lock the kept results, and both are taken again by a thread that already holds them.
 */
#include "viewer/miv/MIVStrategyA.h"

#include "Applications/core/CytofluorogramCalculator.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "imagetools/processing/core/ChannelCombinationTools.h"
#include "imagetools/processing/core/ImageSelection.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "imagetools/processing/core/TopographyTools.h"
#include "numerics/core/Crc32.h"
#include "numerics/imagecore/ProjectionTools.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "render3d/core/DBLUTSubset.h"
#include "render3d/core/MIVViewerModel.h"
#include "render3d/scene/AuxiliaryViewModes.h"
#include "render3d/scene/FrameMesh.h"
#include "render3d/scene/MIVOpenGLWnd.h"
#include "render3d/scene/MIVPaneImaging.h"
#include "viewer/ndtools/NDVTools.h"

#include <QWidget>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kSource = L"MIVStrategyA";

// Logs the internal error; the caller throws it or carries on without the result.
CLMessageBase* LogInternalError(int32_t line) {
    return CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)", kSource, line);
}

[[noreturn]] void ThrowInternalError(int32_t line) {
    throw CLErrorPtr(LogInternalError(line));
}

// A picture drawn apart from the view on screen (Snap, a print, a snapshot) lays the panes out in its own
// area. Their windows, the 3-D view's among them, stay where the view shows them, untouched: moved or
// resized they lose what they showed. The view's layout comes back afterwards.
class CShownLayoutKeeper {
public:
    // With apart false the pane list stays empty, which is also the destructor's sign that there
    // is nothing to put back.
    CShownLayoutKeeper(CMIVContext& context, bool apart)
        : m_context(context), m_paneSet(context.GetPaneSetRect()) {
        if (!apart)
            return;
        for (int32_t p = 0; p < context.GetPaneCount(); ++p) {
            const CMIVPane& pane = context.GetPane(p);
            m_panes.push_back(SPane{pane.GetRect(), pane.GetParentWindow(), pane.GetDeviceContext()});
        }
        const bool shown =
            std::any_of(m_panes.begin(), m_panes.end(), [](const SPane& pane) { return pane.parent; });
        // When no pane has a parent window there is no shown view to protect, so the list is
        // emptied and the panes are left as they are.
        if (!shown) {
            m_panes.clear();
            return;
        }
        // The targets are taken off only after all of them were recorded, and before the caller
        // lays the panes out in the other area.
        for (int32_t p = 0; p < context.GetPaneCount(); ++p)
            context.GetPane(p).SetTarget(nullptr, nullptr);
    }
    ~CShownLayoutKeeper() {
        if (m_panes.empty())
            return;
        m_context.SetPaneSetRect(m_paneSet);
        // Bounded by both counts, in case the number of panes changed while the keeper lived.
        for (int32_t p = 0; p < m_context.GetPaneCount() && size_t(p) < m_panes.size(); ++p) {
            CMIVPane& pane = m_context.GetPane(p);
            const SPane& kept = m_panes[size_t(p)];
            // The target is off while the rectangle goes back and is set last, so the window meets
            // its pane again only with the old rectangle in place.
            pane.SetTarget(nullptr, nullptr);
            pane.SetRect(kept.rect);
            pane.SetTarget(kept.parent, kept.dc);
        }
    }
    CShownLayoutKeeper(const CShownLayoutKeeper&) = delete;
    CShownLayoutKeeper& operator=(const CShownLayoutKeeper&) = delete;

private:
    struct SPane {
        RECT rect;
        QWidget* parent;
        CDC* dc;
    };
    CMIVContext& m_context;
    const RECT m_paneSet;
    std::vector<SPane> m_panes;
};

// Gives 0, not 1, for an image without a channel dimension, although SetInput still makes one
// channel image of it.
int32_t ChannelCountOf(const CNDMultiDimImage& image) {
    CNDDimensionSingle channels;
    return image.GetDimensionByKind(NDKind::Channel, channels) ? int32_t(channels.GetSize()) : 0;
}

int32_t ChannelDimensionIndex(const CNDMultiDimImage& image) {
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        if (image.GetDimension(i, dimension) && dimension.GetDegreeOfFreedom().GetKind() == NDKind::Channel)
            return i;
    }
    return -1;
}

CNDMultiDimImage* AsImage(CNDAImage* image) {
    return image ? image->AsMultiDimImage() : nullptr;
}

CNDLookUpTable* AsLUT(CNDAImage* image) {
    return dynamic_cast<CNDLookUpTable*>(image);
}

// A copy of the collection's first image; null for an empty collection.
OwnedImage CopyOfFirst(CNDImageCollection& collection) {
    // A first entry that is null counts as an empty collection. The copy belongs to the caller and
    // does not depend on the collection's life.
    if (collection.GetCount() == 0 || !collection.GetAt(0))
        return nullptr;
    return OwnedImage(collection.GetAt(0)->Clone().release());
}

bool HasKind(const CNDMultiDimImage& image, uint32_t kind) {
    CNDDimensionSingle dimension;
    return image.GetDimensionByKind(kind, dimension);
}

// The kinds of the dimensions other than the channels that have more than one element.
std::vector<uint32_t> ExtendedKinds(const CNDMultiDimImage& image) {
    // A dimension of one element is left out, so an x, y, z stack with a single time point still
    // counts as three kinds.
    std::vector<uint32_t> kinds;
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        if (image.GetDimension(i, dimension) && dimension.GetDegreeOfFreedom().GetKind() != NDKind::Channel &&
            dimension.GetSize() > 1)
            kinds.push_back(dimension.GetDegreeOfFreedom().GetKind());
    }
    return kinds;
}

// The axis a stack is projected along: wavelength, else the z of an x, y, z volume, else time, else
// the third axis of any volume; 0 for none.
uint32_t ProjectionAxis(const CNDMultiDimImage& image) {
    const std::vector<uint32_t> kinds = ExtendedKinds(image);
    const bool volume = kinds.size() == 3;
    // Wavelength and time count by their mere presence, even with one element, while the volume
    // test counts extended dimensions. An extended x, y, z, t series has four kinds, is no volume
    // and is projected along time; with a single time point it is a volume and goes along z.
    if (HasKind(image, NDKind::Lambda))
        return NDKind::Lambda;
    const auto spans = [&](uint32_t kind) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    if (volume && spans(NDKind::X) && spans(NDKind::Y) && spans(NDKind::Z))
        return NDKind::Z;
    if (HasKind(image, NDKind::T))
        return NDKind::T;
    if (volume)
        return NDKind::Pack(L'N', L'o');
    return 0;
}

// Every contour of the set's ROIs, each display point given through the map.
template <class Map> std::vector<std::vector<POINT>> Outlines(CMIVROISet& set, Map map) {
    // Contours without points are skipped, so the result may hold fewer outlines than the set has
    // contours. The set must have a container with a ROI list, since both are used unchecked. The
    // map gets the ROI too, because a conversion may depend on it.
    std::vector<std::vector<POINT>> outlines;
    for (CROI* roi : *set.GetContainer()->GetROIs())
        for (int contour = 0; contour < roi->GetContourCount(); ++contour) {
            int count = 0;
            const POINT* points = roi->GetDisplayPoints(contour, count);
            std::vector<POINT> outline;
            for (int i = 0; points && i < count; ++i)
                outline.push_back(map(*roi, points[i]));
            if (!outline.empty())
                outlines.push_back(std::move(outline));
        }
    return outlines;
}

// The display outlines; none for an empty set, which levels against the whole map.
std::vector<std::vector<POINT>> ReferenceOutlines(CMIVROISet& set) {
    return Outlines(set, [](const CROI&, POINT point) { return point; });
}

// The outlines in each ROI's own image coordinates: pixels for regions on an image, sample values for
// regions on a cytofluorogram.
std::vector<std::vector<POINT>> ImageOutlines(CMIVROISet& set) {
    return Outlines(set, [](const CROI& roi, POINT display) {
        const SROIPoint point = roi.PointFromDisplay({double(display.x), double(display.y)});
        // Rounds to the nearest whole value, halves away from zero: 2.5 becomes 3 and -2.5 becomes
        // -3.
        return POINT{int32_t(std::lround(point.x)), int32_t(std::lround(point.y))};
    });
}

// Where the region of the image drawn into the pane lands on the screen, within the pane.
bool IsEmpty(const RECT& rect) {
    // Inverted rectangles count as empty too, and so does the all-zero one that UpdateRange starts
    // its changed area from.
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT Shrunk(const RECT& rect, int32_t by) {
    return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The channel image over the same samples with a channel dimension of one element, which the projection
// needs and the channel images are cut without; null when the image has one or the view cannot be made.
std::unique_ptr<CNDMultiDimImage> WithChannelDimension(CNDMultiDimImage& image) {
    // The view shares the samples of the image, so the image must outlive it. Callers take a null
    // result as leave to use the image itself.
    CNDImageDescription* own = image.GetDescription();
    if (!own || own->FindChannelDimension())
        return nullptr;
    const std::unique_ptr<CNDImageDescription> description = own->Copy(
        false, CNDImageDescription::kCopySettings | CNDImageDescription::kCopyXML |
                   CNDImageDescription::kCopyTimeInfo | CNDImageDescription::kCopyChannelAttachment);
    CNDDimensionSingle channel;
    channel.SetDegreeOfFreedom(CNDDegreeOfFreedom(NDKind::Channel));
    channel.SetSize(1);
    auto view = std::make_unique<CNDMultiDimImage>();
    // The steps depend on each other and run in this order: the dimension goes into the copied
    // description, the description into the view, and only then are the samples attached. A
    // failure at any of them gives null.
    if (!description || !description->AddDimension(channel, 0) || !view->SetDescription(*description) ||
        !view->AttachAsSubImage(&image, 0))
        return nullptr;
    return view;
}

} // namespace

CMIVStrategyA::CMIVStrategyA(CMIVViewerModel* viewer, CMIVStrategyData* data)
    : CMIVStrategy(data), m_viewer(viewer) {
    CMIVOpenGLWnd::Install();
}

CMIVStrategyA::~CMIVStrategyA() {
    // The order matters. The closing mark makes Paint leave the panes alone, the abort word stops
    // running loops at their next check, and only then does ReleasePanes wait for the context's
    // lock and free the stages.
    SetClosing();
    m_data->GetAbortWord() = 1;
    ReleasePanes();
}

void CMIVStrategyA::StampRenderTime(int32_t) {
    State().StampRenderTime();
    m_viewer->RefreshWindow();
}

CMIVState& CMIVStrategyA::State() {
    return m_viewer->GetState();
}

CMIVContext& CMIVStrategyA::Context() {
    return *m_data->GetContext();
}

// Null while the progress is hidden; Announce then does nothing, and the share objects are built
// on a null reporter.
CMIVProgressReporter* CMIVStrategyA::ShownProgress() {
    CMIVProgressReporter& progress = m_data->GetProgressReporter();
    return progress.IsShown() ? &progress : nullptr;
}

void CMIVStrategyA::Announce(const wchar_t* stageText) {
    if (CMIVProgressReporter* progress = ShownProgress())
        progress->SetText(stageText);
}

CMIVROISet& CMIVStrategyA::LevelingSet() {
    return *Context().GetROISet(e_ROISET_TOPOLEVEL);
}

CMIVStrategyA::SWeights CMIVStrategyA::Weights(const CMIVState& state) {
    // Counts how many of the five lowest overlay flags are set. Raw data with two flags gives a
    // base of 10 and a calculation weight of 0.1; a projection with none gives 0.1 and 10. The
    // small 0.1 in place of zero keeps the sums the shares are divided by above zero.
    const int32_t flags = std::popcount(state.GetOverlayFlags() & 0x1F);
    const bool raw = state.GetCalculationMethod() == eCalcRawData;
    const bool model25D = state.GetRenderingMethod() & eRender25D;
    SWeights weights{};
    weights.base = flags == 0 ? 0.1 : raw ? 5.0 * flags : double(flags);
    weights.calculation = raw ? 0.1 : 10.0;
    weights.mask = state.IsMaskShown() ? 5.0 : 0.1;
    weights.model25D = model25D ? 2.0 : 0.1;
    // Painting weighs 12 for raw data in the gallery layout, 2 for a 2.5-D model in other cases,
    // and 0.1 otherwise.
    weights.painting = raw && state.GetLayoutMode() == CMIVState::kLayoutGallery ? 12.0
                       : model25D                                                ? 2.0
                                                                                 : 0.1;
    return weights;
}

double CMIVStrategyA::PipelineShare(const CMIVState& state) {
    const SWeights weights = Weights(state);
    // The part of the whole progress that Recalculate fills; Paint takes 1 minus this for the
    // drawing, so both must use the same weights.
    return weights.Pipeline() / (weights.Pipeline() + weights.painting);
}

void CMIVStrategyA::Recalculate(bool /*quick*/) {
    const std::lock_guard lock(Context());
    CNDMultiDimImage* image = m_viewer->GetImage();
    // Runs for a null image too, before the test, so that the state is adapted in either case.
    State().AdaptToImage(image);
    if (!image) {
        ForgetImage();
        Context().SetStretchToFill(0);
        return;
    }
    // Cleared only when there is an image: without one the function has returned by now and a
    // pending request stays set.
    m_recalculationPending = false;
    Prepare(*image);
    const SWeights weights = Weights(State());
    const double total = weights.Pipeline();
    {
        CMIVProgressReporter::CShare pipeline(ShownProgress(), PipelineShare(State()));
        {
            // Base and calculation are joined into one share here because CalculateAndDisplay
            // divides it between the two again. A share covers the scope it lives in, hence the
            // extra braces.
            CMIVProgressReporter::CShare share(ShownProgress(), (weights.base + weights.calculation) / total);
            CalculateAndDisplay(weights);
        }
        if (State().IsMaskShown()) {
            CMIVProgressReporter::CShare share(ShownProgress(), weights.mask / total);
            MaskStage();
        }
        // Comes after the mask because it loads its height grids from the topmost stage, which is
        // the masked one when a mask is shown.
        if (State().GetRenderingMethod() & eRender25D) {
            CMIVProgressReporter::CShare share(ShownProgress(), weights.model25D / total);
            Model25DStage();
        }
    }
    Context().SetStretchToFill(0);
}

// Brings the stages up to date before a rendering, then leaves the progress reset with its
// rendering text.
void CMIVStrategyA::Prepare() {
    if (m_recalculationPending || m_viewer->NeedsRecalculation())
        Recalculate(false);
    Announce(L"Rendering ...");
    m_data->GetProgressReporter().Reset();
}

void CMIVStrategyA::ForgetImage() {
    Context().SetImageCheckSum(0);
    Context().Reset();
    m_data->GetProgressReporter().Reset();
    Context().SetPanes({});
}

bool CMIVStrategyA::AllDecorationsShown() {
    return State().GetDecorationFlags() != 0 && !State().IsInteracting() &&
           State().GetLayoutMode() == CMIVState::kLayoutSingle &&
           State().GetQuantificationMethod() == CMIVState::kNoQuantification;
}

void CMIVStrategyA::Prepare(CNDMultiDimImage& image) {
    CMIVProgressReporter& progress = m_data->GetProgressReporter();
    if (State().IsDirectRender() || m_viewer->IsApplicationBusy())
        progress.Reset();
    else
        progress.SwitchOn();
    progress.SetText(L"Preparing");
    m_viewer->RefreshImageReference();
    // Results kept from an earlier run are freed once their mode is off. With the mode still on
    // they stay, since a ratio run or a quick overlay may write into them again.
    if (!(State().GetOverlayFlags() & CMIVState::kFlagOverlay))
        DropOverlay();
    if (!(State().GetOverlayFlags() & CMIVState::kFlagRatio)) {
        const std::lock_guard lock(m_lock);
        m_ratioResult.reset();
    }
    Context().SetImageCheckSum(m_viewer->TakeImageSignature(image));
    Context().Reset();
    Context().SetColors(State().GetBackgroundColor(), State().GetForegroundColor());
    // Unless the conditions of AllDecorationsShown hold, only the coordinates flag passes; an
    // interaction, a layout other than the single one or a running quantification hides the rest.
    const uint32_t decorations = State().GetDecorationFlags();
    Context().SetDecorationFlags(AllDecorationsShown() ? decorations
                                                       : decorations & CMIVState::kDecorationCoordinates);
    SetInput(image);
    BuildPanes(image);
}

void CMIVStrategyA::SetInput(CNDMultiDimImage& image) {
    auto stage = std::make_unique<CMIVContext::SStage>();
    // A scan may replace the description while the channels are cut out of it.
    KetraVessamo::CThreadLock imageLock(image.GetImageLock());
    const int32_t channels = ChannelCountOf(image);
    const int32_t channelIndex = ChannelDimensionIndex(image);
    // The image joins the stage without an entry in owned, so it stays the property of the viewer.
    // Index -1, no channel dimension, and index 0 both come this way.
    if (channelIndex <= 0) {
        // Without a channel dimension the image is its one channel.
        stage->images.Add(&image);
    } else if (channelIndex < image.GetDimensionCount() - 1) {
        // Dimensions outside the channels (a stack's sections, a series' frames): each channel's image
        // spans them all, where the sub-spaces below the channels would give only their first plane. It
        // is a view of the samples: a copy would take the whole of an image still being scanned (a
        // live image sized for thousands of frames) on this thread, under the image's lock.
        for (int32_t c = 0; c < channels; ++c) {
            // First and last channel are the same, so each selection holds one channel with its
            // other dimensions whole.
            std::unique_ptr<CNDMultiDimImage> channel =
                CNDILAlgorithmIPSelect::CreateSelection(&image, NDKind::Channel, c, c);
            if (!channel)
                continue;
            // images lists the plain pointer while owned keeps the object alive as long as the
            // stage exists. Later stages list the same pointer without owning it, so this stage
            // must stay beneath them.
            stage->images.Add(channel.get());
            stage->owned.emplace_back(channel.release());
        }
    } else {
        // Here the channels are the last dimension, so the sub-spaces below them are whole
        // channels: x, y and three channels have the channel index 2 and give three planes.
        CNDILSubSpaceIterator iterator;
        if (iterator.Attach(&image) && iterator.AttachWithDescription(channelIndex)) {
            for (int32_t c = 0; c < channels && iterator.SetPosition(c); ++c) {
                std::unique_ptr<CNDMultiDimImage> channel = iterator.CreateSubImage();
                if (!channel)
                    continue;
                stage->images.Add(channel.get());
                stage->owned.emplace_back(channel.release());
            }
        }
    }
    // Released by hand as soon as the channels are cut out, so the image is not held locked while
    // the tables are looked up.
    imageLock.Unlock();
    std::vector<CNDLookUpTable*> tables;
    for (int32_t c = 0; c < stage->images.GetCount(); ++c)
        tables.push_back(m_viewer->GetChannelLUT(c));
    // A single channel without a table of its own is enough to fill the subset, but the subset
    // then serves only the channels that lack one.
    if (std::find(tables.begin(), tables.end(), nullptr) != tables.end())
        FillLUTSubset(stage->images);
    const CDBLUTSubset& subset = m_viewer->GetLUTSubset();
    for (int32_t c = 0; c < stage->images.GetCount(); ++c)
        stage->luts.Add(tables[size_t(c)] ? tables[size_t(c)] : subset.GetHandle(c));
    Context().SetChannelCount(channels);
    Context().PushStage(std::move(stage));
}

void CMIVStrategyA::FillLUTSubset(const CNDImageCollection& channels) {
    CDBLUTSubset& subset = m_viewer->GetLUTSubset();
    // References made for other channels or samples are made anew.
    for (int32_t c = 0; c < subset.GetCount(); ++c) {
        const CNDLookUpTable* table = subset.GetHandle(c);
        const CNDMultiDimImage* channel = c < channels.GetCount() ? AsImage(channels.GetAt(c)) : nullptr;
        // A table must have one entry for each sample value: 256 for 8 bits, 4096 for 12. One that
        // differs, or a reference beyond the last channel, empties the whole subset, and the loop
        // ends because the handles are gone. The remainder by 32 keeps the shift within the 64-bit
        // value.
        if (!channel || (table && uint64_t(table->GetEntryCount()) !=
                                      uint64_t(1) << (uint32_t(channel->GetBitsPerSample()) % 32))) {
            subset.RemoveAll();
            break;
        }
    }
    subset.FillFromCollection(&channels);
}

void CMIVStrategyA::BuildPanes(const CNDMultiDimImage& image) {
    CLPublisher::PublishNew(new TM_APPLOGIC_Ask4ClientRect(m_viewer));
    std::vector<std::unique_ptr<CMIVPane>> panes;
    for (int32_t p = 0; p < State().GetPaneCount(&image); ++p)
        panes.push_back(std::make_unique<CMIVPaneImaging>(State().GetPaneDescr(&image, p)));
    // The new panes must be in place before the index check and the layout below, as both read the
    // context's panes.
    Context().SetPanes(std::move(panes));
    // The pane chosen before, among the panes of the image shown before or of the window a result took
    // its view from, may lie past the new ones.
    if (!Context().IsValidPaneIndex(State().GetCurrentPane()))
        State().SetCurrentPane(0);
    // New panes take their places in the window's last pane area at once: the interactors read a
    // pane's rectangle before the next paint lays the window out.
    UpdateLayout(nullptr);
}

void CMIVStrategyA::CalculateAndDisplay(const SWeights& weights) {
    // The two parts are fractions of this sum, not of the whole pipeline: raw data with one
    // overlay flag has 5 and 0.1, so the display gets 5 / 5.1 of the share.
    const double share = weights.base + weights.calculation;
    SelectChannels();
    CalculationStage(weights.calculation / share);
    SliceSelectionStage();
    // The mask is computed from the selected frames, before the display stage replaces them as the
    // current input; MaskStage applies it afterwards.
    if (State().IsMaskShown())
        MaskCalculation();
    // Taken before the display stage is pushed, so it is the number of stages that survive an
    // update. With input, selection, calculation and frame stages it is 4; the display becomes the
    // fifth and UpdateDisplay drops back to 4.
    m_displayStageIndex = Context().GetStageCount();
    DisplayStage(false, weights.base / share);
}

void CMIVStrategyA::DisplayAndMask(bool quick, double share) {
    DisplayStage(quick, share);
    if (State().IsMaskShown())
        MaskStage();
}

// Passes on the channels whose mask bit is set. Their positions close up: mask binary 101 over
// three channels gives images 0 and 1 from channels 0 and 2. From here on, indices count selected
// channels, and the cache follows that numbering.
void CMIVStrategyA::SelectChannels() {
    CNDImageCollection* images = Context().GetCurrentStageInput();
    CNDImageCollection* luts = Context().GetCurrentStageLUTs();
    auto stage = std::make_unique<CMIVContext::SStage>();
    const uint32_t mask = State().GetChannelMask();
    for (int32_t c = 0; c < images->GetCount(); ++c) {
        // The channel mask and the result slots end at 32 channels.
        if (c >= CMIVStrategyData::kResultSlots) {
            LogInternalError(__LINE__);
            break;
        }
        // The break above keeps c below 32, where the shift would no longer be defined for a
        // 32-bit value.
        if (mask & (1u << c)) {
            stage->images.Add(images->GetAt(c));
            // A null stands in for an absent table so that both lists keep the same length and
            // order.
            stage->luts.Add(c < luts->GetCount() ? luts->GetAt(c) : nullptr);
        }
    }
    Context().PushStage(std::move(stage));
}

// An abort takes effect between channels here, and the stage is pushed with the results finished
// so far.
void CMIVStrategyA::CalculationStage(double share) {
    CNDImageCollection* images = Context().GetCurrentStageInput();
    CNDImageCollection* luts = Context().GetCurrentStageLUTs();
    auto stage = std::make_unique<CMIVContext::SStage>();
    const CMIVProgressReporter::CShare stageShare(ShownProgress(), share);
    for (int32_t i = 0; i < images->GetCount() && m_data->GetAbortWord() == 0; ++i) {
        const CMIVProgressReporter::CShare channelShare(ShownProgress(), 1.0 / images->GetCount());
        CNDMultiDimImage* image = CalculateChannel(i, AsImage(images->GetAt(i)));
        CNDAImage* lut = i < luts->GetCount() ? luts->GetAt(i) : nullptr;
        // Image and table are added as a pair or not at all, which keeps the two lists aligned.
        if (image && lut) {
            stage->images.Add(image);
            stage->luts.Add(lut);
        }
    }
    // Drops the cache entries beyond the channels now selected, so results of deselected channels
    // do not linger at the end.
    m_data->CutCache(size_t(images->GetCount()));
    Context().PushStage(std::move(stage));
}

// The key decides whether a cached result is reused. A new setting that changes a calculated image
// has to be added to the words, or the old result would be taken for the new one.
uint32_t CMIVStrategyA::CacheKey(int32_t channel, const CNDMultiDimImage& image) {
    const CMIVState::SCalculationSettings& settings = State().GetCalculationSettings();
    const int32_t method = State().GetCalculationMethod();
    // The orthogonal projection runs SFP as method 0, see Project, so both choices share one key
    // there; the free projection has a tool of its own for SFP and keeps them apart.
    const int32_t projectionMethod =
        settings.projectionMethod == CMIVState::kProjectionSFP && method == eCalcProjection
            ? 0
            : settings.projectionMethod;
    // Fractions are scaled and cut to whole numbers before they enter the checksum: a transparency
    // factor of 0.5 becomes 2047. The leveling set's checksum is included because moving its ROIs
    // changes a leveled depth map.
    const uint32_t words[] = {uint32_t(method),
                              uint32_t(State().GetTopoMethod()),
                              settings.invertHeight,
                              settings.level,
                              LevelingSet().GetChecksum(),
                              uint32_t(int32_t(settings.transparencyFactor * 4095)),
                              uint32_t(settings.projectionThreshold),
                              uint32_t(settings.topoThreshold),
                              uint32_t(projectionMethod),
                              settings.rescaleToMaximum,
                              uint32_t(int32_t(settings.rotation[2])),
                              uint32_t(int32_t(settings.rotation[1])),
                              uint32_t(int32_t(settings.rotation[0])),
                              uint32_t(int32_t(settings.sfpAbsorption * 1000)),
                              uint32_t(int32_t(settings.sfpLightAngle1 * 1000)),
                              uint32_t(int32_t(settings.sfpLightAngle2 * 1000)),
                              image.GetCheckSum(6),
                              uint32_t(channel)};
    CCrc32 crc;
    for (uint32_t word : words)
        crc.Update(&word, sizeof word);
    return crc.GetValue();
}

CNDMultiDimImage* CMIVStrategyA::CalculateChannel(int32_t channel, CNDMultiDimImage* image) {
    const int32_t method = State().GetCalculationMethod();
    // Raw data passes straight through without entering the cache, and this is the one method for
    // which a null image is let through.
    if (method == eCalcRawData)
        return image;
    if (!image)
        ThrowInternalError(__LINE__);
    const uint32_t key = CacheKey(channel, *image);
    std::vector<CMIVStrategyCacheItem>& cache = m_data->GetCache();
    // An entry without a result is never a hit, even with an equal key, so a failed or released
    // calculation is tried again.
    if (size_t(channel) < cache.size() && cache[size_t(channel)].result && cache[size_t(channel)].key == key)
        return AsImage(cache[size_t(channel)].result.get());
    OwnedImage result;
    switch (method) {
    case eCalcProjection:
        result = Project(channel, *image);
        break;
    case eCalcDepthMap:
        result = DepthMap(channel, *image);
        break;
    case eCalcFreeProjection:
        result = FreeProjection(channel, *image);
        break;
    default:
        ThrowInternalError(__LINE__);
    }
    // The cache grows by one entry at a time, which suits channels arriving in the order 0, 1, 2.
    // A channel that would leave a gap, such as 2 with one entry present, gets null and its result
    // is discarded.
    if (size_t(channel) == cache.size())
        cache.emplace_back();
    if (size_t(channel) >= cache.size())
        return nullptr;
    CMIVStrategyCacheItem& item = cache[size_t(channel)];
    // The old result is released with the context at hand before the new one takes its place. The
    // pointer returned below still belongs to the cache; the stage merely lists it.
    item.Release(Context());
    item.key = key;
    item.result = std::move(result);
    return AsImage(item.result.get());
}

OwnedImage CMIVStrategyA::RunChannelTool(int32_t channel, CNDMultiDimImage& image, CNDILToolCP* tool) {
    // The slot keeps the tool's complete target collection while the caller gets a separate copy
    // of its first image. DepthMap relies on this and takes the full collection from the slot for
    // the leveling run.
    OwnedImage& slot = m_data->GetResultSlot(channel);
    slot.reset();
    if (!tool) {
        // An unregistered tool is a run without target.
        LogInternalError(__LINE__);
        return nullptr;
    }
    CNDImageCollection source;
    source.Add(&image);
    tool->SetSource(&source);
    // The tool gets the address of the abort word, so a value set while it runs can reach it.
    tool->SetAbortHandler(&m_data->GetAbortWord());
    tool->Run(CNDILToolCP::kTargetCollection);
    slot = tool->TakeTarget();
    // A tool that ran without leaving a target is an error that ends the calculation, whereas a
    // tool that could not be created is logged and gives no image.
    if (!slot)
        ThrowInternalError(__LINE__);
    return CopyOfFirst(*slot->AsImageCollection());
}

OwnedImage CMIVStrategyA::Project(int32_t channel, CNDMultiDimImage& image) {
    Announce(L"Projecting");
    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPOrthoProjection::kClassName);
    // A tool of the wrong kind makes this cast null; RunChannelTool then gets null as well and
    // logs it, so the setup is simply passed over.
    if (auto* projection = dynamic_cast<CNDILToolCPOrthoProjection*>(tool.get())) {
        const CMIVState::SCalculationSettings& settings = State().GetCalculationSettings();
        projection->m_transparencyFactor = settings.transparencyFactor;
        projection->SetProjectionThreshold(settings.projectionThreshold);
        projection->m_method =
            settings.projectionMethod == CMIVState::kProjectionSFP ? 0 : settings.projectionMethod;
        projection->SetReScaleToMaximum(settings.rescaleToMaximum);
        // An axis without an automation code (code 0) projects nothing.
        EITCOMDegreeOfFreedom direction = eITCVoid;
        ConvertToCOMDegreeOfFreedom(ProjectionAxis(image), direction);
        projection->SetProjectionDirection(direction);
        projection->SetInvertDirection(false);
    }
    // Must stay alive until RunChannelTool returns, because the tool's source list holds a plain
    // pointer to it.
    const std::unique_ptr<CNDMultiDimImage> withChannel = WithChannelDimension(image);
    return RunChannelTool(channel, withChannel ? *withChannel : image,
                          dynamic_cast<CNDILToolCPOrthoProjection*>(tool.get()));
}

OwnedImage CMIVStrategyA::FreeProjection(int32_t channel, CNDMultiDimImage& image) {
    Announce(L"Projecting");
    const CMIVState::SCalculationSettings& settings = State().GetCalculationSettings();
    const bool sfp = settings.projectionMethod == CMIVState::kProjectionSFP;
    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(
        sfp ? CNDILToolCP_SFP_Projection::kClassName : CNDILToolCPParallelProjection::kClassName);
    // Both tools are handled through the parallel projection, so the SFP tool has to be one too:
    // otherwise the cast gives null and nothing runs. The inner cast then tells which kind of
    // parameters to set.
    auto* projection = dynamic_cast<CNDILToolCPParallelProjection*>(tool.get());
    if (auto* sfpProjection = dynamic_cast<CNDILToolCP_SFP_Projection*>(projection)) {
        // One absorption for the light and the emission; the light comes from the two angles.
        sfpProjection->SetSFPParameters({settings.sfpAbsorption, settings.sfpAbsorption,
                                         settings.sfpLightAngle2, settings.sfpLightAngle1, false, 0.0});
    } else if (projection) {
        projection->SetEvaluation({settings.projectionMethod, settings.transparencyFactor});
    }
    if (projection) {
        projection->SetOutputOptions({settings.rescaleToMaximum, settings.projectionThreshold,
                                      CNDILToolCPParallelProjection::kSquareSize});
        CNDILToolCPParallelProjection::SViewSettings view;
        // The y and z angles change sign and x does not: state angles of 30, 20 and 10 become a
        // view of 30, -20 and -10.
        view.xRotation = settings.rotation[0];
        view.yRotation = -settings.rotation[1];
        view.zRotation = -settings.rotation[2];
        projection->SetProjectionSettings(view);
        projection->SetStereoSettings({false, 6.0, 0});
    }
    const std::unique_ptr<CNDMultiDimImage> withChannel = WithChannelDimension(image);
    return RunChannelTool(channel, withChannel ? *withChannel : image, projection);
}

OwnedImage CMIVStrategyA::DepthMap(int32_t channel, CNDMultiDimImage& image) {
    Announce(L"Depth Map");
    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPTopo::kClassName);
    auto* topo = dynamic_cast<CNDILToolCPTopo*>(tool.get());
    const CMIVState::SCalculationSettings& settings = State().GetCalculationSettings();
    if (topo) {
        topo->m_method = State().GetTopoMethod();
        topo->m_threshold = settings.topoThreshold;
        topo->m_invertHeight = settings.invertHeight;
        topo->m_fourthByte = 0;
    }
    OwnedImage map = RunChannelTool(channel, image, topo);
    // Without leveling, or without a map, the first run's copy is the result; leveling is a second
    // tool run over the same topography.
    if (!map || !settings.level)
        return map;
    const std::unique_ptr<CNDILToolCP> leveling =
        CNDILToolCP::Create(CNDILToolCPAmplitudeFitting::kClassName);
    auto* fitting = dynamic_cast<CNDILToolCPAmplitudeFitting*>(leveling.get());
    if (!fitting) {
        LogInternalError(__LINE__);
        return map;
    }
    fitting->m_referenceROIs = ReferenceOutlines(LevelingSet());
    // Moved out of the slot into a local owner, as the source list below points at its images
    // during the run. The slot is then free to take the leveled collection.
    OwnedImage topography = std::move(m_data->GetResultSlot(channel));
    CNDImageCollection source;
    if (CNDImageCollection* maps = topography->AsImageCollection())
        source.AddFlattened(*maps);
    fitting->SetSource(&source);
    fitting->Run(CNDILToolCP::kTargetCollection);
    OwnedImage& slot = m_data->GetResultSlot(channel);
    slot = fitting->TakeTarget();
    // A leveling run without a target gives no image; it does not fall back on the unleveled map.
    return slot ? CopyOfFirst(*slot->AsImageCollection()) : nullptr;
}

void CMIVStrategyA::SliceSelectionStage() {
    Context().SetPositionText(CString());
    CNDImageCollection* images = Context().GetCurrentStageInput();
    CNDImageCollection* luts = Context().GetCurrentStageLUTs();
    auto stage = std::make_unique<CMIVContext::SStage>();
    // Frames are picked only from raw data and only in layouts whose lowest bit is set. In the
    // other cases, an abort included, the lists pass on unchanged, so the stage is still pushed.
    const bool frameChoice = State().GetCalculationMethod() == eCalcRawData && m_data->GetAbortWord() == 0 &&
                             (State().GetLayoutMode() & 1);
    if (!frameChoice) {
        for (int32_t i = 0; i < images->GetCount(); ++i)
            stage->images.Add(images->GetAt(i));
        for (int32_t i = 0; i < luts->GetCount(); ++i)
            stage->luts.Add(luts->GetAt(i));
        Context().PushStage(std::move(stage));
        return;
    }
    int32_t frame = std::max(State().GetSelectedFrame(), 0);
    int32_t frameCount = 0;
    CString position;
    for (int32_t i = 0; i < images->GetCount(); ++i) {
        CNDMultiDimImage* image = AsImage(images->GetAt(i));
        if (!image)
            continue;
        // An image of two dimensions has a single frame, so a later frame number is set back to 0
        // for it and for the images after it.
        if (image->GetDimensionCount() <= 2) {
            frameCount = std::max(frameCount, 1);
            if (frame >= 1)
                frame = 0;
            stage->images.Add(image);
            continue;
        }
        CNDILSubSpaceIterator iterator;
        if (!iterator.Attach(image) || !iterator.AttachBlockwise())
            continue;
        frameCount = std::max(frameCount, iterator.GetCount());
        // A frame beyond this image starts again at 0: frame 7 with an image of five planes shows
        // plane 0, and the images that follow are also asked for plane 0.
        if (frame >= iterator.GetCount())
            frame = 0;
        if (!iterator.SetPosition(frame))
            continue;
        std::unique_ptr<CNDMultiDimImage> plane = iterator.CreateSubImage();
        if (!plane)
            continue;
        // The text comes from the first image that yields a plane and gives a text; the others do
        // not replace it.
        if (position.IsEmpty())
            position = CString(iterator.GetPositionText().c_str());
        stage->images.Add(plane.get());
        stage->owned.emplace_back(plane.release());
    }
    // Written back because the loop may have changed it, so that state and picture name the same
    // frame. The count is the largest among the channels, and OnTimer steps within it.
    State().SetSelectedFrame(frame);
    Context().SetFrameCount(frameCount);
    Context().SetPositionText(position);
    // With no image at all nothing is pushed and the stage before stays the current one.
    if (stage->images.GetCount() == 0)
        return;
    for (int32_t i = 0; i < luts->GetCount(); ++i)
        stage->luts.Add(luts->GetAt(i));
    Context().PushStage(std::move(stage));
}

void CMIVStrategyA::RemakeLUTReferences(uint32_t length) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // The reference is changed in place: kept if it already has the asked length, otherwise given
    // back before a new one is taken, so that each table held has one reference to return.
    const auto remake = [&](CNDLookUpTable*& reference, const wchar_t* name) {
        if (reference && reference->GetEntryCount() == length)
            return;
        if (reference)
            catalogue->ReleaseLUTReference(reference);
        reference = catalogue->AddLUTReferenceByName(name, int32_t(length), false);
    };
    remake(m_glowUnderflow, CMIVState::kGlowUnderflowLUT);
    remake(m_glow, CMIVState::kGlowLUT);
    remake(m_gray, CMIVState::kGrayLUT);
}

void CMIVStrategyA::GiveBackLUTReferences() {
    m_viewer->GetLUTSubset().RemoveAll();
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    for (CNDLookUpTable** reference : {&m_glowUnderflow, &m_glow, &m_gray}) {
        // Set to null after the release, so a second call gives nothing back twice and the next
        // display stage fetches new tables.
        if (*reference)
            catalogue->ReleaseLUTReference(*reference);
        *reference = nullptr;
    }
}

CNDLookUpTable* CMIVStrategyA::ChannelPaneLUT(CNDAImage* stageLUT) {
    const wchar_t* toggled = CMIVState::ToggledLUTName(State().GetLUTToggle(), m_viewer->GetShowUnderflow());
    // Compares pointers, not text, so ToggledLUTName has to return these very constants. Any other
    // answer means no toggle, and the channel keeps its own table.
    if (toggled == CMIVState::kGlowUnderflowLUT)
        return m_glowUnderflow;
    if (toggled == CMIVState::kGlowLUT)
        return m_glow;
    return toggled == CMIVState::kGrayLUT ? m_gray : AsLUT(stageLUT);
}

void CMIVStrategyA::DisplayStage(bool quick, double share) {
    CNDImageCollection* images = Context().GetCurrentStageInput();
    CNDImageCollection* luts = Context().GetCurrentStageLUTs();
    auto stage = std::make_unique<CMIVContext::SStage>();
    // The toggle tables get the length of the first channel's table, since they are put in its
    // place: for 4096 entries there, they are made with 4096 too.
    if (CNDLookUpTable* first = luts && luts->GetCount() > 0 ? AsLUT(luts->GetAt(0)) : nullptr)
        RemakeLUTReferences(first->GetEntryCount());
    const CMIVProgressReporter::CShare stageShare(ShownProgress(), share);
    const int32_t panes = Context().GetPaneCount();
    for (int32_t p = 0; p < panes && m_data->GetAbortWord() == 0; ++p) {
        const CMIVProgressReporter::CShare paneShare(ShownProgress(), 1.0 / panes);
        const CMIVPane& pane = Context().GetPane(p);
        const CMIVPaneDescr& descr = pane.GetDescr();
        // A pane with a display flag shows something combined from several channels; a pane
        // without one shows the single image at its own index, if there is one.
        if (descr.displayFlag != 0) {
            if (descr.channelMask == 0 || !images || !luts)
                continue;
            const SContent content = SpecialContent(pane, *images, *luts, *stage, quick);
            // Content that lacks an image or a table is left out of both lists.
            if (content.image && content.lut) {
                stage->images.Add(content.image);
                stage->luts.Add(content.lut);
            }
            continue;
        }
        if (images && luts && p < images->GetCount() && p < luts->GetCount()) {
            stage->images.Add(images->GetAt(p));
            stage->luts.Add(ChannelPaneLUT(luts->GetAt(p)));
        }
    }
    Context().PushStage(std::move(stage));
}

CMIVStrategyA::SContent CMIVStrategyA::SpecialContent(const CMIVPane& pane, CNDImageCollection& images,
                                                      CNDImageCollection& luts, CMIVContext::SStage& stage,
                                                      bool quick) {
    const CMIVPaneDescr& descr = pane.GetDescr();
    CNDAImage* firstLUT = luts.GetCount() > 0 ? luts.GetAt(0) : nullptr;
    // The flags are tested in a fixed order, so a pane that carries several shows the overlay
    // before the ratio and the ratio before a cytofluorogram. The cytofluorogram gets the whole
    // list of tables, the other two the first table.
    if (descr.displayFlag & CMIVState::kFlagOverlay)
        return {Overlay(images, luts, quick), firstLUT};
    if (descr.displayFlag & CMIVState::kFlagRatio)
        return {Ratio(images, quick), firstLUT};
    if (descr.displayFlag & CMIVState::kCytoFlags)
        return {CytofluorogramContent(pane, images, luts, stage), &luts};
    return {};
}

// Pushes no stage: the grids and meshes go into the context's mesh store, and the images of the
// topmost stage remain what the panes show.
void CMIVStrategyA::Model25DStage() {
    Announce(L"2\u00BDD Model");
    C3DMeshContext& meshes = Context().GetMeshContext();
    CMIVContext::SStage* stage = Context().GetCurrentStage();
    if (!stage)
        return;
    for (int32_t i = 0; i < stage->images.GetCount() && i < Context().GetPaneCount(); ++i) {
        CNDMultiDimImage* image = AsImage(stage->images.GetAt(i));
        if (!image || !(Context().GetPane(i).GetDescr().renderingMethod & eRender25D))
            continue;
        auto grid = std::make_unique<C3DGridData>();
        if (!grid->Load(image))
            continue;
        grid->LoadColorTable(i < stage->luts.GetCount() ? AsLUT(stage->luts.GetAt(i)) : nullptr);
        // The plain pointer is taken before the grid moves into the mesh store, which owns it from
        // then on; mesh and isoline builder only refer to it, so the grid has to outlive them.
        const C3DGridData* built = grid.get();
        meshes.AddGridData(std::move(grid));
        switch (State().Get25DMethod()) {
        case e25DSurface:
        case e25DWire:
        case e25DPlateau: {
            auto mesh = std::make_shared<C3DFrameMesh>("Mesh");
            mesh->SetGridData(built);
            meshes.AddMesh(std::move(mesh));
            break;
        }
        case e25DIsolines: {
            auto builder = std::make_unique<C3DIsolineBuilder>();
            builder->SetGridData(built);
            meshes.AddIsolineBuilder(std::move(builder));
            break;
        }
        default:
            break;
        }
    }
}

// The catalogue references the calculator reads while it is open; given back when they go.
struct CMIVStrategyA::SCytoLUTs {
    struct SReference {
        CNDLookUpTable* lut = nullptr;
        // Meant for one call per object: a second would overwrite the pointer, and the first
        // reference would not be given back.
        void Take(const CString& name, int32_t entries) {
            lut = CDBLookUpTables::GetInstance()->AddLUTReferenceByName(name, entries, false);
        }
        ~SReference() {
            if (lut)
                CDBLookUpTables::GetInstance()->ReleaseLUTReference(lut);
        }
    };
    SReference binary;
    SReference frequency;
};

bool CMIVStrategyA::SetUpCytofluorogram(CCytofluorogramCalculator& calculator, CNDImageCollection& images,
                                        CNDImageCollection& luts, SCytoLUTs& references) {
    const int32_t count = images.GetCount();
    CNDMultiDimImage* first = count > 0 ? AsImage(images.GetAt(0)) : nullptr;
    if (!first)
        return false;
    // A frequency table of 2^B entries exists only for the depths a table can be made for.
    const int32_t bits = first->GetBitsPerSample();
    // The upper limit comes from the entry count further down: 30 bits need 2^30 entries, which
    // fit an int32_t, while 31 bits would need 2^31 and would not.
    if (bits <= 0 || bits > 30) {
        LogInternalError(__LINE__);
        return false;
    }
    const int64_t fullScale = (int64_t(1) << bits) - 1;
    const CMIVState::SViewOptions& options = State().GetViewOptions();
    SCytofluorogramSetup setup;
    // Only the addresses of the two lists are handed over, so both must live as long as the
    // calculator reads them.
    setup.images = &images;
    setup.luts = &luts;
    // The numbers of the ROI sets follow the channel count: with two channels the diagram regions
    // come from set 5 and the mask regions from set 2.
    if (CMIVROISet* set = Context().GetROISet(count + 3))
        setup.cytofluorogramROIs = ImageOutlines(*set);
    if (State().IsMaskShown())
        if (CMIVROISet* set = Context().GetROISet(count))
            setup.maskROIs = ImageOutlines(*set);
    for (int32_t c = 0; c < count; ++c) {
        // The state keeps the limits as fractions of full scale. For 12 bits full scale is 4095,
        // so a lower limit of 0.25 becomes 1023, cut rather than rounded.
        const auto [lower, upper] = State().GetCytoGrayScaleRange(c);
        setup.grayScaleRanges.emplace_back(int64_t(lower * double(fullScale)),
                                           int64_t(upper * double(fullScale)));
    }
    const CMIVState::SCytoFreqRange& range = State().GetCytoFreqRange();
    // An automatic limit is passed as the end of the positive int32_t range, so it cuts nothing
    // off; the scale below likewise uses 0 for automatic.
    setup.frequencyLow = range.automaticLower ? 0 : range.lower;
    setup.frequencyHigh = range.automaticUpper ? 0x7FFFFFFF : range.upper;
    setup.colourMode = options.cytoColorMode;
    // The name is picked by the channel count, with 0 treated as 1; at() throws if the list has no
    // entry for it. The frequency table has one entry for each sample value, 4096 for 12 bits.
    references.binary.Take(options.cytoBinaryLUTNames.at(size_t(std::max(count, 1))), 256);
    references.frequency.Take(options.cytoFrequencyLUTName, int32_t(fullScale + 1));
    setup.binaryLUT = references.binary.lut;
    setup.frequencyLUT = references.frequency.lut;
    setup.smoothing = options.cytoLUTSmoothing;
    setup.maskInverted = options.cytoMaskInverted;
    setup.frequencyScale = options.cytoFreqAutoScale ? 0 : options.cytoFreqScale;
    // Through the context's record the panes share what one computed and the views find the mask.
    setup.record = &Context().GetCytofluorogramData();
    calculator.SetUp(setup);
    return true;
}

namespace {

// Opens the calculator for one computation and closes it on every path.
class CCalculatorBracket {
public:
    explicit CCalculatorBracket(CCytofluorogramCalculator& calculator) : m_calculator(calculator) {
        m_calculator.Open();
    }
    // A copy would close the calculator a second time, so copying is ruled out.
    CCalculatorBracket(const CCalculatorBracket&) = delete;
    CCalculatorBracket& operator=(const CCalculatorBracket&) = delete;
    ~CCalculatorBracket() { m_calculator.Close(); }

private:
    CCytofluorogramCalculator& m_calculator;
};

// Limits the cytofluorogram to one, two or three channels; the mask and the diagrams both ask here
// first, so they agree on it.
bool CytofluorogramChannelCount(int32_t count) {
    return count >= 1 && count <= 3;
}

} // namespace

void CMIVStrategyA::MaskCalculation() {
    CCytofluorogramCalculator* calculator = m_data->GetCytofluorogramCalculator();
    CNDImageCollection* images = Context().GetCurrentStageInput();
    CNDImageCollection* luts = Context().GetCurrentStageLUTs();
    // Without a calculator, or with an unsuitable channel count, no new mask is computed, and no
    // error is logged.
    if (!calculator || !images || !luts || !CytofluorogramChannelCount(images->GetCount()))
        return;
    Announce(L"Calc Mask");
    const CCalculatorBracket open(*calculator);
    SCytoLUTs references;
    if (!SetUpCytofluorogram(*calculator, *images, *luts, references))
        return;
    calculator->ComputeMask();
    KeepFrequencies(*calculator);
}

// Copies the range and scale of the last computation into the context, where they can be read
// after the calculator is closed.
void CMIVStrategyA::KeepFrequencies(const CCytofluorogramCalculator& calculator) {
    const SCytofluorogramFrequencies frequencies = calculator.GetFrequencies();
    Context().SetCytoFreqDataRange(frequencies.lower, frequencies.upper);
    Context().SetCytoFreqDataScale(frequencies.scale);
}

void CMIVStrategyA::MaskStage() {
    CCytofluorogramCalculator* calculator = m_data->GetCytofluorogramCalculator();
    CMIVContext::SStage* current = Context().GetCurrentStage();
    // Asks the calculator itself whether a mask exists, so this works for a mask made by
    // MaskCalculation in an earlier run: a display update calls this stage without computing the
    // mask again.
    if (!calculator || !current || !calculator->HasMask())
        return;
    Announce(L"Mask");
    auto stage = std::make_unique<CMIVContext::SStage>();
    const int32_t count = current->images.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const CMIVProgressReporter::CShare share(ShownProgress(), 1.0 / count);
        CNDAImage* content = current->images.GetAt(i);
        CNDMultiDimImage* image = AsImage(content);
        // The masks apply to pictures of the sample. The 2-D and 3-D diagrams pass through
        // unmasked, as does an index that has no pane.
        const bool diagram =
            Context().IsValidPaneIndex(i) &&
            (Context().GetPane(i).GetDescr().displayFlag & (CMIVState::kFlagCyto2D | CMIVState::kFlagCyto3D));
        OwnedImage masked;
        if (image && !diagram) {
            CNDAImage* lut = i < current->luts.GetCount() ? current->luts.GetAt(i) : nullptr;
            masked = calculator->ApplyMask(*image, lut, State().GetViewOptions().cytoMaskMode);
        }
        // Content that was not masked is listed as it was, null included, so the positions in this
        // stage match those in the stage below. Masked copies are owned here and disappear with
        // the stage.
        if (masked) {
            stage->images.Add(masked.get());
            stage->owned.push_back(std::move(masked));
        } else {
            stage->images.Add(content);
        }
    }
    for (int32_t i = 0; i < current->luts.GetCount(); ++i)
        stage->luts.Add(current->luts.GetAt(i));
    Context().PushStage(std::move(stage));
}

CNDAImage* CMIVStrategyA::CytofluorogramContent(const CMIVPane& pane, CNDImageCollection& images,
                                                CNDImageCollection& luts, CMIVContext::SStage& stage) {
    const CMIVPaneDescr& descr = pane.GetDescr();
    CCytofluorogramCalculator* calculator = m_data->GetCytofluorogramCalculator();
    const int32_t count = images.GetCount();
    if (!CytofluorogramChannelCount(count))
        return nullptr;
    if (!calculator) {
        // No computation is registered: the pane stays empty.
        LogInternalError(__LINE__);
        return nullptr;
    }
    const CCalculatorBracket open(*calculator);
    SCytoLUTs references;
    if (!SetUpCytofluorogram(*calculator, images, luts, references))
        return nullptr;
    CNDAImage* content = nullptr;
    if (descr.displayFlag & CMIVState::kFlagCytoOverlay) {
        Announce(L"Overlay");
        // Listed without being added to the stage's owned objects: the ownership of this image
        // stays outside the stage.
        content = calculator->GetOverlayImage();
    } else if (descr.displayFlag & CMIVState::kFlagCyto2D) {
        Announce(L"Cyto 2D");
        // The layout's tiles give the diagrams their size.
        ArrangeCytofluorograms(pane.GetInnerRect(), count);
        // The collection destroys its diagrams with it.
        OwnedImage diagrams(new CNDImageCollection);
        for (int32_t tile = 0; tile < m_arranger.GetTileCount(); ++tile) {
            OwnedImage diagram =
                calculator->Make2DTile(tile, m_arranger.GetImageRect(tile), State().IsMaskShown());
            if (!diagram) {
                // A tile without diagram leaves the whole pane empty.
                LogInternalError(__LINE__);
                return nullptr;
            }
            // The collection takes over each diagram. If a later tile fails, the early return
            // destroys the collection together with the diagrams made so far.
            diagrams->AsImageCollection()->Add(diagram.release());
        }
        // The pointer has to be read before the move below, which leaves diagrams empty. The stage
        // then keeps the collection alive while the pane shows it.
        content = diagrams.get();
        stage.owned.push_back(std::move(diagrams));
    } else if (descr.displayFlag & CMIVState::kFlagCyto3D) {
        Announce(L"Cyto 3D");
        calculator->Compute3D();
        // The pane shows the channel images themselves here, through the collection of the stage
        // below, so that stage must outlive this one.
        content = &images;
    }
    if (State().GetViewOptions().cytoVisibleElements & (8 | 16))
        calculator->PrepareElementImages();
    KeepFrequencies(*calculator);
    return content;
}

void CMIVStrategyA::DropOverlay() {
    const std::lock_guard lock(m_lock);
    // The work list and the result stem from the same run and go together. Overlay and
    // ReleaseResults already hold m_lock when they call this, so the lock has to allow a second
    // entry by the same thread.
    m_overlayWorkList.RemoveAll();
    m_overlayResult.reset();
}

// Works from the state, preview and previous result passed in rather than from the object's kept
// ones, so it can make an overlay that leaves m_overlayResult untouched.
OwnedImage CMIVStrategyA::RunOverlay(const CMIVState& state, CNDImageCollection& images,
                                     CNDImageCollection& luts, CPreviewContext* preview, bool quick,
                                     uint32_t channelMask, OwnedImage previous) {
    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPOverlay::kClassName);
    auto* overlay = dynamic_cast<CNDILToolCPOverlay*>(tool.get());
    if (!overlay) {
        LogInternalError(__LINE__);
        return nullptr;
    }
    const int32_t method = state.GetOverlayMethod();
    overlay->SetSource(&images);
    overlay->m_channelColours = &luts;
    overlay->SetPreviewContext(preview);
    overlay->m_quick = quick;
    overlay->m_bitsPerComponent = 8;
    // Methods 1 and 3 set the first switch and method 4 the second; any other number leaves both
    // off.
    overlay->m_comp = method == 1 || method == 3;
    overlay->m_or = method == 4;
    overlay->m_primaryColours = state.IsOverlayPrimaryColours();
    overlay->m_channelMask = channelMask;
    // A previous result becomes the target the tool draws into; without one the tool has to supply
    // its own.
    if (previous)
        overlay->SetTarget(std::move(previous));
    overlay->Run(CNDILToolCP::kTargetCollection);
    OwnedImage result = overlay->TakeTarget();
    if (!result)
        ThrowInternalError(__LINE__);
    return result;
}

CNDMultiDimImage* CMIVStrategyA::Overlay(CNDImageCollection& images, CNDImageCollection& luts, bool quick) {
    const std::lock_guard lock(m_lock);
    Announce(L"Overlay");
    if (!quick)
        DropOverlay();
    // Quick updates draw the overlay again into the images of the previous one.
    m_overlayResult = RunOverlay(State(), images, luts, &m_overlayWorkList, quick, State().GetChannelMask(),
                                 std::move(m_overlayResult));
    // The object keeps the whole result and the caller gets a plain pointer to its first image,
    // valid until the next overlay run or DropOverlay.
    CNDImageCollection* result = m_overlayResult ? m_overlayResult->AsImageCollection() : nullptr;
    return result && result->GetCount() > 0 ? AsImage(result->GetAt(0)) : nullptr;
}

OwnedImage CMIVStrategyA::RunRatio(CNDImageCollection& images, bool quick, OwnedImage previous) {
    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPPhysiology::kClassName);
    auto* ratio = dynamic_cast<CNDILToolCPPhysiology*>(tool.get());
    if (!ratio) {
        LogInternalError(__LINE__);
        return nullptr;
    }
    ratio->SetSource(&images);
    ratio->SetAbortHandler(&m_data->GetAbortWord());
    ratio->m_quick = quick;
    if (previous) {
        CNDImageCollection* last = previous->AsImageCollection();
        CNDMultiDimImage* first = images.GetCount() > 0 ? AsImage(images.GetAt(0)) : nullptr;
        CNDMultiDimImage* lastFirst = last && last->GetCount() > 0 ? AsImage(last->GetAt(0)) : nullptr;
        // The old result serves as target only if its first image has the rectangle and the number
        // of dimensions of the new input. Otherwise it is destroyed on return and the tool starts
        // without a target.
        if (first && lastFirst && SameRect(first->GetImageRect(), lastFirst->GetImageRect()) &&
            first->GetDimensionCount() == lastFirst->GetDimensionCount())
            ratio->SetTarget(std::move(previous));
    }
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    ratio->m_resultBits = 8;
    ratio->m_calibration = SRatioCalibration{State().GetRatioMode(), State().GetRatioLUT()};
    ratio->m_lut = catalogue->AddLUTReference(State().GetRatioLUT(), 256, false);
    // Called on both ways out, before the error is thrown and after the run. Clearing the pointer
    // keeps the tool from holding a table that was already given back.
    const auto giveBack = [&] {
        if (ratio->m_lut)
            catalogue->ReleaseLUTReference(ratio->m_lut);
        ratio->m_lut = nullptr;
    };
    if (!ratio->CheckParameters()) {
        giveBack();
        ThrowInternalError(__LINE__);
    }
    ratio->Run(CNDILToolCP::kTargetCollection);
    giveBack();
    return ratio->TakeTarget();
}

CNDMultiDimImage* CMIVStrategyA::Ratio(CNDImageCollection& images, bool quick) {
    const std::lock_guard lock(m_lock);
    Announce(L"Ratioing");
    // The kept result is moved into the run and replaced by what comes out, so a run that throws
    // leaves none behind.
    m_ratioResult = RunRatio(images, quick, std::move(m_ratioResult));
    CNDImageCollection* result = m_ratioResult ? m_ratioResult->AsImageCollection() : nullptr;
    if (!result || result->GetCount() == 0) {
        // A ratio without image leaves its pane empty.
        LogInternalError(__LINE__);
        return nullptr;
    }
    return AsImage(result->GetAt(0));
}

void CMIVStrategyA::UpdateDisplay(const CNDGenericRange* /*quick*/) {
    const std::lock_guard lock(Context());
    if (!m_viewer->GetImage())
        return;
    // A full recalculation already includes the display and mask stages, so nothing is left to do
    // after it. It takes the context's lock again while this function holds it.
    if (m_viewer->NeedsRecalculation()) {
        Recalculate(false);
        return;
    }
    // The display stage and the mask stage over it are made again from the selected frames.
    while (Context().GetStageCount() > m_displayStageIndex)
        Context().DropLastStage();
    DisplayAndMask(true, 1.0);
}

// A null rectangle keeps the pane area set last, which is how BuildPanes places new panes before
// any paint.
void CMIVStrategyA::UpdateLayout(const RECT* rect) {
    LayoutPanes(rect, CNDVGalleryPartition::kModeGallery, {1, 1, 1});
}

void CMIVStrategyA::LayoutPanes(const RECT* rect, int32_t partitionMode,
                                const std::array<uint32_t, 3>& extents) {
    CMIVContext& context = Context();
    CNDMultiDimImage* image = m_viewer->GetImage();
    const RECT imageRect = image ? image->GetImageRect() : RECT{0, 0, 0, 0};
    if (rect)
        context.SetPaneSetRect(*rect);
    RECT area = context.GetPaneSetInnerRect();
    const int32_t zoom = State().GetZoomMode();
    if (zoom != 0 && State().GetLayoutMode() == CMIVState::kLayoutSingle) {
        const auto [columns, rows] = PaneGrid(context.GetPaneCount());
        const int32_t width = imageRect.right - imageRect.left;
        const int32_t height = imageRect.bottom - imageRect.top;
        // A positive zoom multiplies and a negative one divides. Two columns of a 512-pixel image
        // are 2048 wide at zoom 2, and 512 at zoom -2, where the two minus signs cancel.
        const int32_t gridWidth = zoom >= 1 ? columns * width * zoom : -(columns * width) / zoom;
        const int32_t gridHeight = zoom >= 1 ? rows * height * zoom : -(rows * height) / zoom;
        const int32_t centreX = (area.left + area.right) / 2;
        const int32_t centreY = (area.top + area.bottom) / 2;
        // Ten pixels are added for each column and row: the 2048 of two columns become 2068, or
        // 1034 on either side of the area's centre.
        const int32_t halfWidth = (gridWidth + 10 * columns) / 2;
        const int32_t halfHeight = (gridHeight + 10 * rows) / 2;
        area = RECT{centreX - halfWidth, centreY - halfHeight, centreX + halfWidth, centreY + halfHeight};
        context.SetPaneSetRect(area);
    }
    CMIVStrategyData::SLayout& memory = m_data->GetLayoutMemory();
    CNDVGalleryPartition& partition = m_data->GetGalleryPartition();
    // The partition is set up again only when the image rectangle, the area or the number of panes
    // differs from the last layout; otherwise the cells already worked out are reused. Mode and
    // extents are read only in this branch.
    if (!SameRect(memory.imageRect, imageRect) || !SameRect(memory.paneArea, area) ||
        memory.paneCount != context.GetPaneCount()) {
        memory = CMIVStrategyData::SLayout{imageRect, area, context.GetPaneCount()};
        partition.SetRect(area);
        partition.m_imageRect = imageRect;
        partition.m_layoutMode = partitionMode;
        partition.m_extentX = extents[0];
        partition.m_extentY = extents[1];
        partition.m_extentZ = extents[2];
        partition.SetScaleDivisor(0);
        partition.SetCellCount(context.GetPaneCount());
    }
    for (int32_t p = 0; p < context.GetPaneCount(); ++p)
        context.GetPane(p).SetRect(partition.GetCellRect(p));
    // The modes that pick a pane's ROI set change without the panes, so every layout asks again.
    AssignROISets();
}

// The member hides the free function of the same name, so the call below needs its leading colons;
// without them the lookup would find this member. The panes get their state first.
void CMIVStrategyA::AssignROISets() {
    for (int32_t p = 0; p < Context().GetPaneCount(); ++p)
        Context().GetPane(p).SetState(&State());
    ::AssignROISets(Context(), SAuxiliaryViewModes::Current(*m_viewer));
}

bool CMIVStrategyA::Paint(HWND window, CDC& dc, const RECT& rect, const CNDGenericRange* updateRange) {
    // Runs before the lock is taken below, and is skipped while the application is busy. The size
    // test counts only with a window: a picture drawn apart is painted from the stages at hand,
    // whatever its size.
    if (!m_viewer->IsApplicationBusy() &&
        (m_recalculationPending || m_viewer->NeedsRecalculation() ||
         (window && !SameRect(Shrunk(rect, 2), Context().GetPaneSetInnerRect()))))
        Recalculate(false);
    const std::lock_guard lock(Context());
    // Declared after the lock, so it is destroyed first and puts the view's layout back while the
    // lock is still held.
    const CShownLayoutKeeper shown(Context(), !window);
    UpdateLayout(&rect);
    CMIVProgressReporter& progress = m_data->GetProgressReporter();
    if (State().IsDirectRender() || m_viewer->IsApplicationBusy())
        progress.Reset();
    {
        CMIVProgressReporter::CShare painting(ShownProgress(), 1.0 - PipelineShare(State()));
        // Paired with RestoreDC at the end of the block, so that clipping and other changes made
        // while painting do not stay in the caller's device context.
        const int saved = dc.SaveDC();
        const bool interacting =
            State().IsInteracting() && State().GetCalculationMethod() != eCalcOrthoSection;
        if (IsClosing()) {
            // A strategy being destroyed leaves its panes alone.
        } else if (m_data->GetAbortWord() != 0 || interacting) {
            // While the user interacts, only the current pane is drawn; after an abort without
            // interaction nothing is. Orthogonal sections count as not interacting and are painted
            // in full.
            if (State().IsInteracting() && Context().IsValidPaneIndex(State().GetCurrentPane()))
                PaintPane(window, dc, State().GetCurrentPane(), updateRange);
        } else {
            if (!updateRange) {
                // The pane area is cut out of the clip region so that the fill colours just the
                // margin round it. The null selection then lifts the clipping, without which the
                // panes could not draw.
                dc.ExcludeClipRect(Context().GetPaneSetRect());
                dc.FillSolidRect(rect, Context().GetBackgroundColorRef());
                dc.SelectClipRect(nullptr);
            }
            CMIVContext::SStage* stage = Context().GetCurrentStage();
            if (stage && stage->images.GetCount() > 0)
                for (int32_t p = Context().GetPaneCount() - 1; p >= 0; --p) {
                    // Goes from the last pane to the first, so pane 0 is drawn on top where panes
                    // overlap. A partial update skips the margin fill before the loop and the
                    // pane-set background after it.
                    PaintPane(window, dc, p, updateRange);
                    painting.Advance(1.0 / Context().GetPaneCount());
                }
            if (!updateRange) {
                Context().GetPaneSet().DrawBackground(dc, State().GetCurrentPane(),
                                                      Context().GetBackgroundColorRef());
            }
        }
        dc.RestoreDC(saved);
    }
    Announce(L"Rendering ...");
    progress.Reset();
    return true;
}

// Grows the changed area to the smallest rectangle round both: (0,0,10,10) and (20,5,30,15) give
// (0,0,30,15). An empty operand is passed over, as its zero corner would otherwise stretch the
// result to the origin.
void CMIVStrategyA::AddChangedRect(const RECT& rect) {
    if (IsEmpty(rect))
        return;
    m_changedRect =
        IsEmpty(m_changedRect)
            ? rect
            : RECT{std::min(m_changedRect.left, rect.left), std::min(m_changedRect.top, rect.top),
                   std::max(m_changedRect.right, rect.right), std::max(m_changedRect.bottom, rect.bottom)};
}

void CMIVStrategyA::ArrangeCytofluorograms(const RECT& inner, int32_t channels) {
    m_arranger.LayoutInPane(inner, channels, State().GetViewOptions().cytoVisibleElements);
}

void CMIVStrategyA::PaintPane(HWND window, CDC& dc, int32_t pane, const CNDGenericRange* updateRange) {
    CMIVPane& shown = Context().GetPane(pane);
    QWidget* parent = platform::WidgetOf<QWidget>(window);
    // The device context is lent for this one drawing. It is taken off again at the end, since it
    // belongs to the caller's paint, while the parent window stays set.
    shown.SetTarget(parent, &dc);
    shown.SetState(&State());
    auto* imaging = dynamic_cast<CMIVPaneImaging*>(&shown);
    CCytofluorogramCalculator* calculator = m_data->GetCytofluorogramCalculator();
    if (imaging)
        imaging->SetCytofluorogramHistograms(calculator ? calculator->GetElementImages() : nullptr);
    shown.Draw(updateRange, nullptr);
    if (imaging) {
        AddChangedRect(imaging->GetChangedRect());
        // Taken back after the drawing, like the device context, so that the pane keeps no pointer
        // to images the calculator may replace.
        imaging->SetCytofluorogramHistograms(nullptr);
    }
    shown.SetTarget(parent, nullptr);
}

std::unique_ptr<CNDGenericRange> CMIVStrategyA::GetDisplayRange(CNDGenericRange& range) {
    if (State().GetLayoutMode() == CMIVState::kLayoutSingle) {
        auto display = std::make_unique<CNDGenericRange>();
        // The single layout needs just the first two coordinates, and fewer if the range is
        // shorter.
        for (int32_t i = 0; i < 2 && i < range.Begin().GetSize() && i < range.End().GetSize(); ++i) {
            display->Begin().Add(range.Begin()[i]);
            display->End().Add(range.End()[i]);
        }
        return display;
    }
    if (range.GetDimensionCount() <= 0)
        return nullptr;
    if (CNDMultiDimImage* image = m_viewer->GetImage()) {
        const int32_t channel = ChannelDimensionIndex(*image);
        if (channel >= 0 && channel < range.GetDimensionCount()) {
            // Changes the caller's own range, not only the copy returned, which is why UpdateRange
            // passes a copy of its range. The channel coordinate is set to 0 at both ends.
            range.Begin().SetAt(channel, 0);
            range.End().SetAt(channel, 0);
        }
    }
    return std::make_unique<CNDGenericRange>(range);
}

void CMIVStrategyA::UpdateRange(const CNDGenericRange& range, HWND window) {
    if (range.GetDimensionCount() <= 0) {
        // A range without dimensions tells nothing about what changed, so it leads to a full paint
        // only if no panes have been built yet.
        if (Context().GetPaneCount() == 0)
            m_viewer->PaintOnWindow(window, [&](CDC& dc, const RECT& client) {
                Paint(window, dc, client, nullptr);
                return client;
            });
        return;
    }
    CNDGenericRange probe(range);
    // Only tells whether there is anything to display; the range it returns is not used further.
    if (!GetDisplayRange(probe))
        return;
    // Comes first, so that results calculated from the old samples are gone before the display is
    // remade. The pending mark it may set is picked up by the Paint call below.
    ForgetScannedChannels(range);
    UpdateDisplay(&range);
    m_viewer->PaintOnWindow(window, [&](CDC& dc, const RECT& client) {
        // Emptied before each paint; PaintPane adds what the panes changed, and the sum is
        // returned to the window as the painted area.
        m_changedRect = RECT{0, 0, 0, 0};
        Paint(window, dc, client, &range);
        return m_changedRect;
    });
}

void CMIVStrategyA::ForgetScannedChannels(const CNDGenericRange& range) {
    CNDMultiDimImage* image = m_viewer->GetImage();
    const int32_t dimension = image ? ChannelDimensionIndex(*image) : -1;
    const bool known =
        dimension >= 0 && dimension < range.Begin().GetSize() && dimension < range.End().GetSize();
    // A range without a channel coordinate may have written into every channel.
    const int32_t first = known ? range.Begin()[dimension] : 0;
    // The last channel is included. The slot count lies past every channel the loop visits, so an
    // unknown range covers them all.
    const int32_t last = known ? range.End()[dimension] : CMIVStrategyData::kResultSlots;
    std::vector<CMIVStrategyCacheItem>& cache = m_data->GetCache();
    const uint32_t mask = State().GetChannelMask();
    int32_t index = 0;
    for (int32_t channel = 0; channel < CMIVStrategyData::kResultSlots && size_t(index) < cache.size();
         ++channel) {
        if (!(mask & (1u << channel)))
            continue;
        // The cache has entries for selected channels only, so index moves on only for those. With
        // mask binary 101, channel 2 is entry 1, and a range of channel 2 alone releases just that
        // one.
        CMIVStrategyCacheItem& item = cache[size_t(index++)];
        if (channel >= first && channel <= last && item.result) {
            item.Release(Context());
            m_recalculationPending = true;
        }
    }
}

// Frees what is kept between runs: overlay, ratio and table references. DropOverlay takes m_lock a
// second time inside this call.
void CMIVStrategyA::ReleaseResults() {
    const std::lock_guard lock(m_lock);
    DropOverlay();
    m_ratioResult.reset();
    GiveBackLUTReferences();
}

void CMIVStrategyA::ReleasePanes() {
    {
        const std::lock_guard lock(Context());
        // The stages go before the results they point to. The inner block ends the context's lock
        // before ReleaseResults takes m_lock; a recalculation takes them in the order context,
        // then m_lock.
        Context().Reset();
        m_data->ReleaseResultSlots();
    }
    ReleaseResults();
}

void CMIVStrategyA::ClearCache() {
    m_data->CutCache(0);
}

std::pair<int32_t, int32_t> CMIVStrategyA::PaneGrid(int32_t panes) {
    switch (panes) {
    case 0:
    case 1:
        return {1, 1};
    case 2:
        return {2, 1};
    case 3:
    case 4:
        return {2, 2};
    case 5:
    case 6:
        return {3, 2};
    case 7:
    case 8:
        return {4, 4};
    default:
        break;
    }
    // Starts from the largest square that is not too big, then adds a column, and a row if that is
    // still short. Ten panes go from 3 by 3 to 4 by 3; thirteen need the extra row and get 4 by 4.
    int32_t columns = 1;
    while ((columns + 1) * (columns + 1) <= panes)
        ++columns;
    int32_t rows = columns;
    while (columns * rows < panes) {
        ++columns;
        if (columns * rows < panes)
            ++rows;
    }
    return {columns, rows};
}

OwnedImage CMIVStrategyA::CopyToNewImage(const CString& name) {
    // Brings the stages up to date first, so the copy shows the present settings; the lock is then
    // taken to keep the stage in place during the cloning.
    Recalculate(false);
    const std::lock_guard lock(Context());
    CMIVContext::SStage* stage = Context().GetCurrentStage();
    const int32_t pane = State().GetCurrentPane();
    // The current pane's number serves as the index into the topmost stage. Null is returned when
    // there is no stage, the index lies outside it or the entry is no plain image.
    CNDMultiDimImage* shown =
        stage && pane >= 0 && pane < stage->images.GetCount() ? AsImage(stage->images.GetAt(pane)) : nullptr;
    if (!shown)
        return nullptr;
    // A clone, as the stage's image may vanish with the next recalculation while the caller keeps
    // this one.
    OwnedImage copy(shown->Clone().release());
    copy->SetNameAndComment(name, L"Copied from Viewer");
    return copy;
}

// Only moves the selected frame in the state; it neither rebuilds the stages nor paints.
void CMIVStrategyA::OnTimer(uint32_t /*identifier*/) {
    const int32_t frames = Context().GetFrameCount();
    if (frames <= 1)
        return;
    const int32_t frame = std::clamp(State().GetSelectedFrame(), 0, frames - 1);
    if (State().GetMovieWrapAround()) {
        State().SetSelectedFrame((frame + 1) % frames);
        return;
    }
    // A step of 0 counts as 1, so the movie moves even if no step was set.
    int32_t step = State().GetMovieStep() != 0 ? State().GetMovieStep() : 1;
    int32_t next = frame + step;
    if (next < 0 || next >= frames) {
        // At either end the direction turns and is remembered: with five frames, frame 4 and step
        // 1 would give 5, so the step becomes -1 and frame 3 follows. The clamp covers steps
        // larger than the whole range.
        step = -step;
        State().SetMovieStep(step);
        next = std::clamp(frame + step, 0, frames - 1);
    }
    State().SetSelectedFrame(next);
}
