/*
 * Lets the user bound each channel's intensities from below and above, by hand, for all channels
 * together or by a suggestion from the histogram. The bounds, fractions from 0 to 1, live in the
 * subject's "Channels" list. CITThresholdValidator rebuilds that list for a new image, answers the
 * suggestion flags and spreads an edited bound, while the channel forms edit it and the histogram
 * viewer draws it. The thumbnail shares SuggestBounds with the validator but needs no form.
 * SetupToolParameters has to complete the ids before CreateApplicationForms connects forms to
 * them.
 */
#include "Applications/imagetools/App_Application_ImageTool_Threshold.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_PageWnd.h"
#include "Applications/imagetool_forms/PointOperationFormTemplates.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/framework/ImageToolThreshold.h"
#include "imagetools/processing/HistogramData.h"
#include "imagetools/processing/ImageHistogramCache.h"
#include "imagetools/processing/NDILToolCPThreshold.h"
#include "imagetools/processing/PreviewTools.h"
#include "platform/UiHooks.h"

#include <QAbstractButton>
#include <QTabBar>

namespace T = PointOperationFormTemplates;

namespace {

constexpr UINT kContainerId = 10;
constexpr int32_t kReducedBins = 2;
// Converts a threshold counted in bins to the 0 to 1 scale of the bounds: bin 51 becomes 0.2 and
// bin 255 becomes 1.
constexpr double kBinScale = 1.0 / 255.0;
constexpr int32_t kPageSpacing = 5;

// Initialised during static initialisation, which registers the maker under the application's
// name; the value itself carries no information.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Threshold", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_Threshold::SAppDescription>(treeId);
        });
    return true;
}();

bool ReadDomain(const CLSubject& list, int index, double& minimum, double& maximum) {
    return CImageTool_Threshold::GetChannelDomain(list, index, minimum, maximum);
}

// The tab control and its pages, placed in the column of forms as one form.
class CPageArea : public CApp_FormView_ImageTool {
public:
    explicit CPageArea(CApp_HelpTipMap* helpTipMap) : CApp_FormView_ImageTool(0, helpTipMap) {}
};

} // namespace

// Validator.

void CITThresholdValidator::Configure(const SIds& ids) {
    // The copied ids are what Check works on; a source id of 0 makes it return without touching
    // the subject.
    m_ids = ids;
    CountChange();
}

// Gives one entry per channel of the image's histograms, empty for a channel whose histogram is
// missing or cannot be reduced. The whole vector is empty when there is no image or no histograms,
// so callers must compare its size before indexing by channel. An option other than
// kVarianceOption selects the entropy method.
std::vector<std::optional<double>> CITThresholdValidator::SuggestBounds(CNDMultiDimImage* image,
                                                                        int32_t option) {
    std::vector<std::optional<double>> bounds;
    const CImageHist* histograms = image ? GetImageHistograms(nullptr, image) : nullptr;
    if (!histograms)
        return bounds;
    std::unique_ptr<CHistAlgoBase> method;
    if (option == kVarianceOption)
        method = std::make_unique<CHistAlgoVariance>();
    else
        method = std::make_unique<CHistAlgoEntropy>();
    for (int32_t channel = 0; channel < histograms->GetChannelCount(); ++channel) {
        const SHistogramData* counted = histograms->GetHistogram(channel);
        const std::unique_ptr<SHistogramData> reduced = counted ? counted->Rebin(kReducedBins) : nullptr;
        // An empty entry is pushed as well, because the position in the vector is the channel
        // number.
        bounds.push_back(
            reduced ? std::optional<double>(method->ComputeThreshold(*reduced, 1, -1, -1) * kBinScale)
                    : std::nullopt);
    }
    return bounds;
}

// Replaces one bound per channel in `list` and keeps the other: a suggestion of 0.2 for the lower
// bound turns (0, 0.9) into (0.2, 0.9). It changes the caller's copy alone, so Check still has to
// write the list back. The subject must exist, which Check has tested before.
void CITThresholdValidator::ApplySuggestion(CNDMultiDimImage* image, CLSubject& list, bool lower) const {
    int32_t option = 0;
    GetSubject()->GetValue(m_ids.suggestOption, option);
    // Shows the wait cursor until the method returns, including the early return below.
    const platform::WaitCursor wait;
    const std::vector<std::optional<double>> bounds = SuggestBounds(image, option);
    // A count that differs from the list's means the suggestions cannot be matched to entries by
    // index, so none is applied.
    if (bounds.empty() || int(bounds.size()) != list.GetParamCount())
        return;
    for (int channel = 0; channel < list.GetParamCount(); ++channel) {
        double minimum = 0;
        double maximum = 1;
        // A channel without a suggestion or without a readable domain keeps its bounds; the others
        // are still processed.
        if (!bounds[size_t(channel)] || !ReadDomain(list, channel, minimum, maximum))
            continue;
        (lower ? minimum : maximum) = *bounds[size_t(channel)];
        CImageTool_Threshold::SetChannelDomain(list, channel, minimum, maximum);
    }
}

// Finds the channel whose bounds should be spread, by comparing the list with m_lastWritten. If
// all channels stood at (0, 1) and channel 1 now reads (0.3, 1), the result is 1. With several
// differences the first one wins, and with none channel 0 is the source. Both lists need the same
// number of entries, which Check ensures.
int CITThresholdValidator::EditedEntry(const CLSubject& list) const {
    for (int channel = 0; channel < list.GetParamCount(); ++channel) {
        double minimum = 0, maximum = 0, lastMinimum = 0, lastMaximum = 0;
        const bool read = ReadDomain(list, channel, minimum, maximum);
        const bool before = ReadDomain(m_lastWritten, channel, lastMinimum, lastMaximum);
        if (read != before || minimum != lastMinimum || maximum != lastMaximum)
            return channel;
    }
    return 0;
}

// Works on a local copy of the channel list in a fixed order: fit it to the image, apply requested
// suggestions, then spread one channel's bounds. A bound suggested in this pass can therefore be
// spread in the same pass. If any parameter cannot be read, nothing is changed.
void CITThresholdValidator::Check() {
    CLSubject* subject = GetSubject();
    CString name;
    CLSubject list(true);
    bool setAllMin = false, setAllMax = false, suggestMin = false, suggestMax = false;
    if (!m_ids.source || !subject || !subject->GetValue(m_ids.source, name) ||
        !subject->GetValue(m_ids.channels, list) || !subject->GetValue(m_ids.setAllMin, setAllMin) ||
        !subject->GetValue(m_ids.setAllMax, setAllMax) || !subject->GetValue(m_ids.suggestMin, suggestMin) ||
        !subject->GetValue(m_ids.suggestMax, suggestMax))
        return;
    // Collects whether a step touched the list or a flag, so that the list is written back at most
    // once, at the end.
    bool written = false;
    CNDMultiDimImage* image = ITChannelLists::FindSourceImage(name);
    const std::optional<uint32_t> channels = ITChannelLists::ChannelCount(image);
    // Without a channel count both lists are emptied. m_imageName stays, but an image that returns
    // under the same name still gets a new list, because its channel count no longer matches the
    // empty one.
    if (!channels) {
        list = CLSubject(true);
        m_lastWritten = CLSubject(true);
        written = true;
    } else if (name != m_imageName || int(*channels) != list.GetParamCount()) {
        // Bounds belong to one image: a new name or another channel count discards them and gives
        // each channel the template's entry.
        list = CLSubject(true);
        for (uint32_t channel = 0; channel < *channels; ++channel)
            list.AddParamTyped(ITChannelLists::EntryName(int32_t(channel)),
                               CImageTool_Threshold::GetChannelTemplate());
        // Makes the fresh entries the reference for EditedEntry, so that they do not count as
        // edits.
        m_lastWritten = list;
        m_imageName = name;
        written = true;
    }
    // A command is answered even when there is nothing to suggest for.
    for (const auto& [requested, id, lower] :
         {std::tuple{suggestMin, m_ids.suggestMin, true}, std::tuple{suggestMax, m_ids.suggestMax, false}}) {
        if (!requested)
            continue;
        if (channels)
            ApplySuggestion(image, list, lower);
        // The suggestion flags are one-time commands and are cleared here, unlike the two "set
        // all" flags, which stay on until someone switches them off.
        subject->SetValue(id, false);
        written = true;
    }
    // EditedEntry reads both lists by the same index, hence the test for equal counts.
    if (list.GetParamCount() > 0 && m_lastWritten.GetParamCount() == list.GetParamCount() &&
        (setAllMin || setAllMax)) {
        double sourceMinimum = 0;
        double sourceMaximum = 1;
        // If the source channel's bounds cannot be read, nothing is spread and the reference list
        // stays as it is.
        if (ReadDomain(list, EditedEntry(list), sourceMinimum, sourceMaximum)) {
            for (int channel = 0; channel < list.GetParamCount(); ++channel) {
                double minimum = 0;
                double maximum = 1;
                if (!ReadDomain(list, channel, minimum, maximum))
                    continue;
                // Each flag spreads its own bound. With just setAllMin on and a source of (0.3,
                // 0.8), a channel at (0.1, 0.9) becomes (0.3, 0.9).
                CImageTool_Threshold::SetChannelDomain(list, channel, setAllMin ? sourceMinimum : minimum,
                                                       setAllMax ? sourceMaximum : maximum);
            }
            // Renewed after spreading, so the next edit is the difference that EditedEntry finds.
            // While both flags are off, edits do not renew it; switching a flag on later thus
            // spreads the first channel changed in the meantime.
            m_lastWritten = list;
            written = true;
        }
    }
    if (written)
        subject->SetValue(m_ids.channels, list);
}

// Channel form.

CApp_FormView_ImageTool_Threshold_Channel::CApp_FormView_ImageTool_Threshold_Channel(
    bool upperBound, CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kThresholdChannel, helpTipMap), m_upperBound(upperBound) {
    // Values that hold until Connect ties the two parameters to the container's.
    m_maximumId = GetOwnSubject().AddParamTyped(L"MaximumValue", int32_t{255});
    m_enabledId = GetOwnSubject().AddParamTyped(L"IsEnabled", true);
    // The scroll container stacks its forms by this size.
    SetScrollSizes(SIZE{width(), height()});
}

// Binds the form to one entry of the channel list: `key` becomes the parent under which the
// bound's name is looked up, and the form remembers it as its key.
void CApp_FormView_ImageTool_Threshold_Channel::Connect(uint32_t key, uint32_t maximumId,
                                                        uint32_t enabledId) {
    m_key = key;
    MapParentID(key);
    ConnectSubjectID(maximumId, m_maximumId);
    ConnectSubjectID(enabledId, m_enabledId);
}

// Called when the form is made and again when the container moves it, so the caption follows the
// position.
void CApp_FormView_ImageTool_Threshold_Channel::SetElementPosition(int position) {
    m_position = position;
    ShowCaption();
}

// Positions count from 0 and the caption from 1: position 0 reads "Channel: 1".
void CApp_FormView_ImageTool_Threshold_Channel::ShowCaption() {
    CString caption;
    caption.Format(L"Channel: %d", m_position + 1);
    AppFormTemplates::SetItemText(*ItemWindow(), T::kBoundCaption, caption);
}

// Sets up the edit field, spin button and slider for one bound. The form serves both pages;
// m_upperBound alone decides whether it edits "DomainMax" or "DomainMin".
void CApp_FormView_ImageTool_Threshold_Channel::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    CITDlgEx_AutoElement_List::SNumEditDesc desc;
    desc.name = m_upperBound ? L"DomainMax" : L"DomainMin";
    desc.editId = T::kBoundEdit;
    desc.spinId = T::kBoundSpin;
    desc.sliderId = T::kBoundSlider;
    // The stored bound runs from 0 to 1; the range shown to the user is set apart from it in
    // UpdateControlStates.
    desc.min1 = desc.min2 = 0;
    desc.max1 = desc.max2 = 1;
    desc.rangeCheck = true;
    desc.step = 1.0;
    m_edit = GetAutoElementList()->AddPlainControledEdit(desc, 0, group);
    Exchanger().AddToElementGroup(group, T::kBoundCaption);
    ShowCaption();
    // Called directly because m_edit exists only from here on, and the shown range has to match
    // the image from the start.
    UpdateControlStates();
}

// Fits the shown range to the image's maximum intensity while the stored bound stays between 0 and
// 1. Before UpdateControls has created m_edit, just the group state is updated.
void CApp_FormView_ImageTool_Threshold_Channel::UpdateControlStates() {
    int32_t maximum = 0;
    if (m_edit && GetOwnSubject().GetValue(m_maximumId, maximum)) {
        CLExchangeNumEditCtrl::SNumEditInfo numbers;
        m_edit->GetNumEditInfo(numbers);
        // An unchanged maximum skips the exchange, so the control is not rewritten on each state
        // update.
        if (numbers.shownMax != double(maximum)) {
            numbers.shownMin = 0;
            numbers.shownMax = double(maximum);
            m_edit->SetNumEditInfo(numbers);
            m_edit->Exchange(true);
        }
    }
    UpdateGroupState();
}

// Channel-form container.

CApp_AutoFormViewScrollContainer_Threshold::CApp_AutoFormViewScrollContainer_Threshold(
    bool upperBound, CApp_HelpTipMap* helpTips)
    : CApp_AutoFormViewScrollContainer(helpTips), m_upperBound(upperBound) {
    // A parameter of the container's own, to which CreateForm connects the channel forms. The
    // maximum thus travels from the application through the container to each form.
    m_maximumId = GetOwnSubject().AddParamTyped(L"MaximumValue", int32_t{255});
}

void CApp_AutoFormViewScrollContainer_Threshold::Connect(uint32_t listId, uint32_t maxIntensityId,
                                                         uint32_t enabledId) {
    CApp_AutoFormViewScrollContainer::Connect(listId, enabledId);
    ConnectSubjectID(maxIntensityId, m_maximumId);
}

// Answers 0 for a form of another type, so 0 must not be the key of a channel entry.
uint32_t CApp_AutoFormViewScrollContainer_Threshold::GetFormKey(CLFormViewEx* form) const {
    const auto* channel = dynamic_cast<const CApp_FormView_ImageTool_Threshold_Channel*>(form);
    return channel ? channel->GetElementKey() : 0;
}

// Connects the form before placing it, and passes the container's own maximum id rather than the
// application's.
CLFormViewEx* CApp_AutoFormViewScrollContainer_Threshold::CreateForm(uint32_t key, int position) {
    auto* form = new CApp_FormView_ImageTool_Threshold_Channel(m_upperBound, GetHelpTips());
    form->Connect(key, m_maximumId, GetEnabledId());
    form->SetElementPosition(position);
    return form;
}

void CApp_AutoFormViewScrollContainer_Threshold::SetFormPosition(CLFormViewEx* form, int position) {
    if (auto* channel = dynamic_cast<CApp_FormView_ImageTool_Threshold_Channel*>(form))
        channel->SetElementPosition(position);
}

// Histogram frame.

CApp_FormView_ImageTool_Threshold_Position::CApp_FormView_ImageTool_Threshold_Position(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormViewPosition(T::kThresholdHistogram, helpTipMap) {
    // Build fills the item window and reports the size that the form then takes on.
    SIZE size{0, 0};
    T::Build(T::kThresholdHistogram, *ItemWindow(), size);
    resize(size.cx, size.cy);
}

// Stores the id of the logarithm option, which CreateViewer passes on and OnControlChanged writes;
// it therefore has to run before CreateViewer.
void CApp_FormView_ImageTool_Threshold_Position::SetInitInfo(const SInitInfo& info) {
    m_logId = info.logId;
    CApp_FormViewPosition::SetInitInfo({info.enableId, info.labelText, info.helpKey});
}

// Creates the viewer, gives it its ids, registers it as an observer and places it in the frame.
// Start comes last, because it triggers the first update, and that needs the ids and a change
// manager.
CApp_TransferFunctionViewer_Threshold*
CApp_FormView_ImageTool_Threshold_Position::CreateViewer(CLChangeManager& manager, uint32_t sourceId,
                                                         uint32_t channelsId, uint32_t enabledId) {
    auto* viewer = new CApp_TransferFunctionViewer_Threshold;
    viewer->setObjectName(QStringLiteral("ThresholdHistogram"));
    viewer->SetParameterIds(sourceId, channelsId, m_logId, enabledId);
    manager.AddObserver(viewer);
    AttachChild(viewer);
    viewer->Start();
    return viewer;
}

void CApp_FormView_ImageTool_Threshold_Position::UpdateControls() {
    CApp_FormViewPosition::UpdateControls();
    Exchanger().AddButton(T::kLogarithmic, GetElementGroup());
}

// Copies the state of the logarithm box to its parameter. Other controls are ignored, and so is
// the box when no parameter id was given.
void CApp_FormView_ImageTool_Threshold_Position::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    auto* box = dynamic_cast<QAbstractButton*>(GetDlgItem(*ItemWindow(), T::kLogarithmic));
    if (UINT(id) != T::kLogarithmic || !box || m_logId == 0)
        return;
    GetFullAccess()->SetValue(m_logId, box->isChecked());
}

// Algorithm form.

CApp_FormView_ImageTool_Threshold_Advanced::CApp_FormView_ImageTool_Threshold_Advanced(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kThresholdAdvanced, helpTipMap) {
    m_enabledId = GetOwnSubject().AddParamTyped(L"IsEnabled", true);
    m_optionId = GetOwnSubject().AddParamTyped(L"Option", int32_t{0});
    GetOwnSubject().SetLocked(true);
}

// An enabledId of 0 leaves the form on its own "IsEnabled", which starts as true.
void CApp_FormView_ImageTool_Threshold_Advanced::Connect(uint32_t optionId, uint32_t enabledId) {
    ConnectSubjectID(optionId, m_optionId);
    if (enabledId != 0)
        ConnectSubjectID(enabledId, m_enabledId);
}

void CApp_FormView_ImageTool_Threshold_Advanced::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    // The order of the buttons determines the option's value, so it has to agree with the
    // kVarianceOption that SuggestBounds tests for.
    BindRadioButtons<int32_t>(m_optionId, {T::kEntropy, T::kVariance}, 0);
    SetControlValue(T::kEntropy, L"__ThresholdEntropy");
    SetControlValue(T::kVariance, L"__ThresholdVariance");
    SetControlValue(T::kAlgorithmGroup, L"__ThresholdAdvanced");
    Exchanger().AddToElementGroup(group, T::kAlgorithmGroup);
    // The template contains buttons for which there is no method here; they are hidden where they
    // exist.
    for (UINT id : {T::kUnusedAlgorithm1, T::kUnusedAlgorithm2, T::kUnusedAlgorithm3})
        if (QWidget* item = GetDlgItem(*ItemWindow(), id))
            item->hide();
}

// Histogram viewer.

void CApp_TransferFunctionViewer_Threshold::SetParameterIds(uint32_t sourceId, uint32_t channelsId,
                                                            uint32_t logId, uint32_t enabledId) {
    m_sourceId = sourceId;
    m_channelsId = channelsId;
    m_logId = logId;
    m_enabledId = enabledId;
    // An id of 0 means "not given" and is not observed.
    for (uint32_t id : {sourceId, channelsId, logId, enabledId})
        if (id != 0)
            AddObservedID(id);
}

// Activates the viewer before the update, since OnUpdate returns at once for an inactive one.
void CApp_TransferFunctionViewer_Threshold::Start() {
    SetActive(true);
    UpdateWithoutIds();
}

// Reads everything anew whichever id has changed. It returns without drawing if the viewer is
// inactive, no valid change manager is there or a parameter cannot be read.
void CApp_TransferFunctionViewer_Threshold::OnUpdate(const std::vector<uint32_t>&) {
    CLChangeManager* manager = GetChangeManager();
    CLSubject* subject = CLChangeManager::IsValid(manager) ? manager->GetSubject() : nullptr;
    CLSubject channels(true);
    CString name;
    bool logarithmic = false;
    if (!IsActive() || !subject || !subject->GetValue(m_channelsId, channels) ||
        !subject->GetValue(m_sourceId, name) || !subject->GetValue(m_logId, logarithmic))
        return;
    // ReadThresholdRanges is given a subject that contains the list under "Channels", as the
    // application's subject does, so the bare list is wrapped first.
    CLSubject work(true);
    work.AddParamTyped(L"Channels", channels);
    SThresholdRangeList ranges;
    CImageToolMessageList messages;
    // If the ranges cannot be read, the previous intervals and image stay and are repainted; the
    // collected messages are not shown.
    if (CImageTool_Threshold::ReadThresholdRanges(ranges, work, messages)) {
        GetIntervals() = ranges;
        SetImage(ITChannelLists::FindSourceImage(name), logarithmic);
    }
    repaint();
}

// Thumbnail.

std::unique_ptr<CNDMultiDimImage> CPreviewImageCreating_Threshold::CreatePreview() {
    CPreviewImageSource* source = GetImageSource();
    CNDMultiDimImage* image = source ? source->GetSource() : nullptr;
    const std::optional<uint32_t> channels = ITChannelLists::ChannelCount(image);
    if (!source || !source->GetReduced() || !channels)
        return nullptr;
    SThresholdRangeList ranges;
    const std::vector<std::optional<double>> bounds =
        CITThresholdValidator::SuggestBounds(image, CITThresholdValidator::kVarianceOption);
    // A channel without a suggestion gets no range, so the channel number is stored in the range
    // and not derived from its position.
    for (size_t channel = 0; channel < bounds.size(); ++channel)
        if (bounds[channel]) {
            ranges.emplace_back();
            // The bin itself, as a whole number, is the lower bound.
            ranges.back().Set(uint32_t(channel), double(int32_t(*bounds[channel] * 255.0)) * kBinScale, 1.0);
        }
    CNDILToolCPThreshold tool;
    tool.SetParameters(&ranges, false);
    std::unique_ptr<CNDMultiDimImage> thresholded = RunPreviewTool(tool);
    if (!thresholded)
        return nullptr;
    // The overlay receives a bare pointer; `thresholded` is declared before it and therefore
    // outlives it.
    CNDILPreviewTool_Overlay overlay;
    overlay.SetPreviewContext(GetContext());
    overlay.AddImage(thresholded.get());
    return overlay.GetPreviewImage();
}

// Application.

CApp_Application* CApp_Application_ImageTool_Threshold::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Threshold(*this);
}

CPreviewImageCreating* CApp_Application_ImageTool_Threshold::SAppDescription::CreatePreviewCreator() const {
    return new CPreviewImageCreating_Threshold;
}

// Creates the parameters that the tool itself does not bring along. The ids of "Source_Image" and
// "Channels" are looked up later, in SetupToolParameters.
CApp_Application_ImageTool_Threshold::CApp_Application_ImageTool_Threshold(const SAppDescription& description)
    : CApp_Application_ImageTool(description, false) {
    CLSubject& subject = GetOwnSubject();
    m_ids.maxIntensity = subject.AddParamTyped(L"MaxIntensity", int32_t{0});
    m_ids.setAllMax = subject.AddParamTyped(L"SetAllChannelsMax", false);
    m_ids.setAllMin = subject.AddParamTyped(L"SetAllChannelsMin", false);
    m_ids.suggestOption = subject.AddParamTyped(L"SuggestOption", int32_t{0});
    m_ids.suggestMax = subject.AddParamTyped(L"SuggestMax", false);
    m_ids.suggestMin = subject.AddParamTyped(L"SuggestMin", false);
    m_ids.isLog = subject.AddParamTyped(L"IsLog", false);
    m_ids.viewerImageDescription = subject.AddParamTyped(L"ViewerImageDescription", SImageDescription{});
}

// Destroys the two containers first, while the other members and the base class with its change
// manager still exist.
CApp_Application_ImageTool_Threshold::~CApp_Application_ImageTool_Threshold() {
    m_upperForms.reset();
    m_lowerForms.reset();
}

// Looks up the tool's two parameters and sets up validation: the image rule is given the ids for
// the maximum intensity and the viewed image, and the threshold validator runs as sub-validator.
// Fails if the source or the channel list has no id.
bool CApp_Application_ImageTool_Threshold::SetupToolParameters() {
    m_ids.source = ParamId(L"Source_Image");
    m_ids.channels = ParamId(L"Channels");
    GetParamValidator().AddImageRule(m_ids.source, true, 0, m_ids.maxIntensity, false, 0,
                                     m_ids.viewerImageDescription);
    // The values are matched to the fields of SIds by position, so their order has to follow that
    // structure.
    m_toolValidator.Configure({m_ids.source, m_ids.channels, m_ids.setAllMin, m_ids.setAllMax,
                               m_ids.suggestOption, m_ids.suggestMin, m_ids.suggestMax});
    GetParamValidator().SetSubValidator(&m_toolValidator);
    BindSourceImage(m_ids.source);
    return m_ids.source != 0 && m_ids.channels != 0;
}

// Resets what the base class does not know about. The base result is kept apart, so the writes run
// even if the base fails, though a failed write skips those after it. The suggestion flags are
// missing here because the validator clears them itself.
bool CApp_Application_ImageTool_Threshold::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    const bool written = Write(m_ids.setAllMax, false) && Write(m_ids.setAllMin, false) &&
                         Write(m_ids.suggestOption, int32_t{0});
    return base && written;
}

// Builds the page for one bound: the options form on top, below it a frame with the scrolling
// channel forms. The caller has to keep the returned container, which is registered as an observer
// and whose scroll widget sits in the frame.
std::unique_ptr<CApp_AutoFormViewScrollContainer_Threshold>
CApp_Application_ImageTool_Threshold::AddBoundPage(bool upper) {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    CApp_PageWnd* page = &AddTabPage(m_pages, upper ? L"__ThresholdDomainMax" : L"__ThresholdDomainMin");
    // Only the lower page offers the suggestion's button.
    auto* options = new CApp_FormViewCheckBox(true, !upper, &GetHelpTipMap());
    CApp_FormViewCheckBox::SInitInfo info;
    // The box and the button write flags that CITThresholdValidator::Check reads; nothing is
    // calculated here.
    info.valueId = upper ? m_ids.setAllMax : m_ids.setAllMin;
    info.enableId = enabled;
    info.groupText = L"Options";
    info.checkBoxHelpKey = L"__ThresholdAllChannels";
    info.buttonId = upper ? m_ids.suggestMax : m_ids.suggestMin;
    info.buttonHelpKey = L"__ThresholdSuggest";
    options->SetInitInfo(info);
    AddToPage(*page, options);

    auto* frame = new CApp_FormViewPosition(AppFormTemplates::kPositionSmall, &GetHelpTipMap());
    frame->SetInitInfo({enabled, CString(), L"__ThresholdChannels"});
    AddToPage(*page, frame);
    auto container = std::make_unique<CApp_AutoFormViewScrollContainer_Threshold>(upper, &GetHelpTipMap());
    // Connected before it is registered and created, so the ids are in place when the first
    // channel forms are made.
    container->Connect(m_ids.channels, m_ids.maxIntensity, enabled);
    GetOwnChangeManager().AddObserver(container.get());
    QWidget* scroll = container->Create(frame->ItemWindow(), frame->GetChildRect(), kContainerId);
    frame->AttachChild(scroll);
    return container;
}

// Stacks the histogram, the tab area and the buttons, then creates the preview. The tab area is
// sized after its three pages are filled, because its size depends on them.
bool CApp_Application_ImageTool_Threshold::CreateApplicationForms() {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    auto* histogram = new CApp_FormView_ImageTool_Threshold_Position(&GetHelpTipMap());
    // Has to come before CreateViewer, which uses the logarithm id stored here.
    histogram->SetInitInfo({enabled, m_ids.isLog, CString(), L"__ThresholdHistogramFunc"});
    bool created = AddForm(histogram);
    m_histograms = histogram->CreateViewer(GetOwnChangeManager(), m_ids.source, m_ids.channels, enabled);

    const int32_t wide = AppFormTemplates::FromDialogUnits(0, 0, 188, 0).right;
    const int32_t narrow = AppFormTemplates::FromDialogUnits(0, 0, 170, 0).right;
    auto* area = new CPageArea(&GetHelpTipMap());
    // The pages' forms and tabs hand their help to the window's help map as they are made, which takes
    // only windows that lie in the window: the area is the window's from the start.
    area->setParent(this);
    m_tabs = new QTabBar(area->ItemWindow());
    SetDlgCtrlID(*m_tabs, kTabControlId);
    // A provisional size; the final one is set once the pages are known.
    m_tabs->setGeometry(0, 0, 100, 100);
    m_pages.Tabs().Attach(area->ItemWindow(), m_tabs);
    FollowTabs(*m_tabs, m_pages);
    // Centres the narrower forms: (188 - 170) / 2 leaves 9 dialog units on either side, calculated
    // here in pixels.
    m_pages.SetPageMargins((wide - narrow) / 2, kPageSpacing);
    // The order of these calls is the order of the tabs, so page 0, selected below, is the one
    // with the lower bounds.
    m_lowerForms = AddBoundPage(false);
    m_upperForms = AddBoundPage(true);
    CApp_PageWnd* advancedPage = &AddTabPage(m_pages, L"__ThresholdAdvanced");
    auto* advanced = new CApp_FormView_ImageTool_Threshold_Advanced(&GetHelpTipMap());
    advanced->Connect(m_ids.suggestOption, enabled);
    created = AddToPage(*advancedPage, advanced) && created;

    SIZE size = m_pages.GetPagesSize();
    // Wide enough for every tab's caption: the bar would otherwise scroll its last tabs out of sight.
    size.cx = std::max<LONG>({size.cx, wide, m_tabs->sizeHint().width()});
    m_pages.RegisterTabTips(&GetHelpTipMap());
    area->resize(size.cx, size.cy);
    m_tabs->setGeometry(0, 0, size.cx, size.cy);
    // Added after resizing, so the column of forms receives the area with its final size.
    created = AddForm(area) && created;
    m_pages.Tabs().Layout();
    m_pages.Tabs().SelectPage(0);
    m_tabs->show();

    AddResetApplyForm();
    // Stands to the left of &&, so the preview is created even if a form failed before.
    created = CreateAdjustedPreview(std::make_unique<CApp_PreView_Threshold>(), m_ids.viewerImageDescription,
                                    m_ids.channels) &&
              created;
    return created && m_lowerForms && m_upperForms;
}
