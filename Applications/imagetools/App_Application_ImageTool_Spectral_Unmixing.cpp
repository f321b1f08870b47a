/*
 * Runs the unmixing of stains in a lambda scan. A validator judges the source image and feeds the
 * spectrum graph, free functions turn a measured spectrum into stain records, and the application
 * connects both to its forms. They share the application's own subject, whose parameter ids the
 * constructor and SetupToolParameters collect in m_ids before the validator gets its copy. User
 * actions arrive as a number in "Command", which OnOwnSubjectChanged resets and passes to AddStain
 * or EditMatrix. OnApplicationHook fills the stain ids and the decorator, so it has to succeed
 * before forms and commands use them.
 */
#include "Applications/imagetools/App_Application_ImageTool_Spectral_Unmixing.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/HardwareInformationStains.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetools/App_Application_ImageTool_Crosstalk.h"
#include "Applications/imagetools/App_Application_ImageTool_PointUnmixing.h"
#include "Applications/imagetools/App_FormView_ImageTool_Spectral_Unmixing.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "Applications/imagetools/ITSliderEdits.h"
#include "Applications/quantification/App_QuantiCalculation_StackProfile.h"
#include "Applications/quantification/App_Validator_Quantification.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/imagetool/ModelImageTool.h"
#include "automation/reports/App_ROISet.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/processing/ImageToolSpectralUnmixing.h"
#include "imagetools/processing/NDILToolCPSpectralUnmixing.h"
#include "platform/DialogHook.h"
#include "roi/core/ROIAttachmentSlicePositions.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_ViewerDecorator_PointPosition.h"
#include "viewer/appviewer/App_ViewerLayouter_Graph.h"
#include "workspace/core/MessageBox.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>

namespace {

// The flag exists for the sake of its initialiser, which runs during static initialisation and
// registers the maker under the application's name. The maker ignores its second argument.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Spectral_Unmixing", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_Spectral_Unmixing::SAppDescription>(treeId);
        });
    return true;
}();

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
namespace F = SpectralUnmixingFormTemplates;

constexpr UINT kStopBoxStyle = SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kIconError;

} // namespace

// --- validator ---

CITSpectralUnmixingValidator::CITSpectralUnmixingValidator() = default;
// Defined here because the header only forward-declares the type held by m_quantification, and a
// unique_ptr needs the complete type to delete it.
CITSpectralUnmixingValidator::~CITSpectralUnmixingValidator() = default;

// Takes a copy of the ids, so an id filled in later would not reach Check: the caller completes
// the structure first. While the source id is 0, Check returns at once.
void CITSpectralUnmixingValidator::Configure(const SIds& ids) {
    m_ids = ids;
    CountChange();
}

// Looks the source up by name, asks it for a lambda dimension and derives the state of graph and
// application from the answer. The two validity flags are cleared here but not set: with a lambda
// dimension they keep their value, so this check cannot switch on what another rule switched off.
void CITSpectralUnmixingValidator::Check() {
    CLSubject* subject = GetSubject();
    if (!subject || !m_ids.source)
        return;
    FollowViewedImage(*subject);
    CString name;
    subject->GetValue(m_ids.source, name);
    const CImageAnalyser image(ITChannelLists::FindSourceImage(name));
    uint32_t stride = 0, steps = 0;
    // The validity test comes first, so an unusable image leaves steps at 0 and counts as having
    // no lambda dimension.
    const bool lambda =
        image.IsImageValid() && image.GetDimensionStrideAndSize(NDKind::Lambda, stride, steps);
    // Without a valid image the last way of showing the graph is kept.
    if (image.IsImageValid())
        subject->SetValue(m_ids.graphShowOption,
                          lambda ? App_Quantification::eGraphCurves : App_Quantification::eGraphBars);
    // A single lambda step is not enough, because SpectralStains::Records gives nothing for fewer
    // than two values.
    subject->SetValue(m_ids.canExportSpectrum, lambda && steps > 1);
    if (!lambda) {
        subject->SetValue(m_ids.dataValid, false);
        subject->SetValue(m_ids.validAndEditAllowed, false);
    }
    UpdateOutputGraph(*subject, lambda);
}

// Passes three gates in turn: the change count of the quantification, the viewed image, and that
// image's value range. Each gate remembers the new state before the next one is tried, so the
// scale is written once for a new range and later checks leave a manual scaling alone.
void CITSpectralUnmixingValidator::FollowViewedImage(CLSubject& subject) {
    const CLParam* quantification = subject.FindParamById(m_ids.quantificationDescription);
    if (!quantification || quantification->GetChangeCount() == m_seenQuantificationChange)
        return;
    m_seenQuantificationChange = quantification->GetChangeCount();
    SImageDescription viewed;
    subject.GetValue(m_ids.viewerImageDescription, viewed);
    if (viewed == m_seenImage)
        return;
    m_seenImage = viewed;
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    const CImageAnalyser image(images ? images->GetImage(viewed.firstReference) : nullptr);
    if (!image.IsImageValid())
        return;
    const CQuantityRange& range = image.GetImage()->GetDescription()->GetSampleDescription().GetRange();
    if (range == m_seenRange)
        return;
    m_seenRange = range;
    // Reads the whole scale first and replaces just the two y limits, so its other settings
    // survive the write.
    SApp_ScaleParams scale;
    subject.GetValue(m_ids.scaleParam, scale);
    scale.m_yLow = range.GetMinimum().GetValue();
    scale.m_yHigh = range.GetMaximum().GetValue();
    subject.SetValue(m_ids.scaleParam, scale);
}

// Creates the quantification on the first call, when the ids and the subject are known, and reuses
// it afterwards. It keeps the ids it was created with: a later Configure does not reach it.
void CITSpectralUnmixingValidator::UpdateOutputGraph(CLSubject& subject, bool lambda) {
    if (!m_quantification) {
        using SDescription = TCApp_QuantiCalculationWithParamDescription<CApp_QuantiCalculation_StackProfile,
                                                                         std::vector<unsigned long>>;
        m_quantification = std::make_unique<CApp_SubValidator_QuantOneSingleImage>();
        m_quantification->SetParamIds(m_ids.viewerImageDescription, m_ids.roiSet, m_ids.coordinatePosition,
                                      m_ids.quantificationDescription, 0);
        m_quantification->Attach(&subject);
        // The spectrum of each region along the spectral dimension.
        m_quantification->AddCalculationDescription(
            SDescription(std::vector<unsigned long>{NDKind::Lambda, NDKind::Channel}));
    }
    m_quantification->Validate();
    const CApp_Quantification* quantification = m_quantification->GetQuantification();
    if (!quantification)
        return;
    // Starts from an empty subject each time, so a source without a lambda dimension, or without a
    // first element, replaces the previous chart with nothing instead of leaving it in the graph.
    CLSubject graph(true);
    if (const uint32_t first = quantification->FindElementInfo(0, 0); lambda && first != 0)
        graph.AddParamTyped<uint32_t>(L"Chart", first);
    subject.SetValue(m_ids.outputGraph, graph);
}

// --- stains from a measured spectrum ---

namespace SpectralStains {

int32_t SubSteps(double spacing) {
    // Written as a negated comparison so that a NaN spacing also ends here with one step.
    if (!(spacing > 8e-9))
        return 1;
    // The factor is about one further step per 8 nm: 10 nm gives 1.25 + 1 = 2.25, cut to 2, and 20
    // nm gives 3.5, cut to 3. The limit is applied before the cast, so a huge spacing cannot
    // overflow the integer.
    return int32_t(std::min(spacing * 124999999.99999999 + 1.0, 25.0));
}

// Spreads the values evenly from `first` to `last` and repeats each value over its sub-steps
// without interpolating. For {50, 100, 200} from 500 to 520 nm the spacing is 10 nm, which makes 2
// sub-steps: 500 and 505 get 0.25, 510 and 515 get 0.5, 520 and 525 get 1. The sub-steps of the
// last value thus lie beyond `last`.
std::vector<SStainSpectrumPoint> Records(const std::vector<uint32_t>& values, double first, double last) {
    const size_t n = values.size();
    const uint32_t largest = n ? *std::max_element(values.begin(), values.end()) : 0;
    // A spectrum whose largest value is 0 would give NaN intensities.
    if (n < 2 || largest == 0)
        return {};
    // n values span n - 1 intervals; the test above has already excluded n = 1, which would divide
    // by zero.
    const int32_t subSteps = SubSteps((last - first) / double(n - 1));
    std::vector<SStainSpectrumPoint> records;
    for (size_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < subSteps; ++j) {
            const double fraction = (double(i) + double(j) / subSteps) / double(n - 1);
            const double nm = (first + fraction * (last - first)) * 1e9;
            // Adding 0.5 before the cast rounds a positive wavelength to the nearest whole
            // nanometre.
            records.push_back({int32_t(nm + 0.5), double(values[i]) / largest});
        }
    return records;
}

int32_t SlotForNewStain(const std::vector<CString>& names) {
    // Stops before the last slot, which is the fallback anyway. Adding 1 on the left, rather than
    // subtracting it from the unsigned size, keeps an empty list from wrapping around.
    for (size_t slot = 0; slot + 1 < names.size(); ++slot)
        if (names[slot].IsEmpty() || names[slot] == F::kFreeSlot)
            return int32_t(slot);
    // With eight named stains this is 7, so the new stain takes the place of the last one. An
    // empty list gives -1, which is no usable index: callers need at least one slot.
    return int32_t(names.size()) - 1;
}

} // namespace SpectralStains

// --- application ---

CApp_Application* CApp_Application_ImageTool_Spectral_Unmixing::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Spectral_Unmixing(*this);
}

// Creates the parameters and keeps the ids of most of them. "QuantificationDescription" and
// "ScaleParam" are looked up again by name in SetupToolParameters, so a renamed parameter has to
// change in both places.
CApp_Application_ImageTool_Spectral_Unmixing::CApp_Application_ImageTool_Spectral_Unmixing(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true) {
    CLSubject& subject = GetOwnSubject();
    subject.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
    m_ids.outputGraph = subject.AddParamTyped(L"OutputGraph", CLSubject());
    m_viewerImageDescriptionId = subject.AddParamTyped(L"ViewerImageDescription", SImageDescription{});
    m_thirdDimensionId = subject.AddParamTyped(L"ThirdDimension", CROIAttachmentSlicePositions{});
    m_xId = subject.AddParamTyped(L"ViewerXPosition", 0.5);
    m_yId = subject.AddParamTyped(L"ViewerYPosition", 0.5);
    m_roiSetId = subject.AddParamTyped(L"ROI_SetDesc", SROISetDescription{});
    m_numPointsId = subject.AddParamTyped(L"NumPoints", int32_t{0});
    m_maxPointsId = subject.AddParamTyped(L"MaxPoints", int32_t{1});
    m_radiusId = subject.AddParamTyped(L"ROIRadius", int32_t{10});
    m_commandId = subject.AddParamTyped(L"Command", int32_t{0});
    m_ids.graphShowOption = subject.AddParamTyped(L"GraphShowOption", App_Quantification::eGraphCurves);
    m_ids.canExportSpectrum = subject.AddParamTyped(L"CanExportSpectrum", false);
    subject.AddParamTyped(L"BargraphStatus", false);
    subject.AddParamTyped(L"CBSelectGraph", CString(L"Line Graph"));
    subject.AddParamTyped(L"ScaleParam", SApp_ScaleParams{});
    subject.AddParamTyped(L"DummyNumber", int32_t{1});
    m_channelNumberId = subject.AddParamTyped(L"ChannelNumber", int32_t{1});
}

// Takes the validator out of the parameter validator before deleting it, and the decorator off the
// change manager's observers before its member is destroyed, so that neither is left holding a
// dangling pointer.
CApp_Application_ImageTool_Spectral_Unmixing::~CApp_Application_ImageTool_Spectral_Unmixing() {
    GetParamValidator().SetSubValidator(nullptr);
    m_toolValidator.reset();
    if (m_decorator)
        GetOwnChangeManager().RemoveObserver(m_decorator.get());
}

bool CApp_Application_ImageTool_Spectral_Unmixing::OnApplicationHook() {
    if (!CApp_Application_ImageTool::OnApplicationHook())
        return false;
    RunUpdate();
    // Both lists grow together, so one index means the same stain in m_stainIds and m_selectedIds.
    // EditMatrix and CreateApplicationForms depend on that.
    for (int32_t slot = 0; slot < CImageTool_SpectralUnmixing::kStainCount; ++slot) {
        m_stainIds.push_back(ParamId(CImageTool_SpectralUnmixing::FormatStainName(slot)));
        m_selectedIds.push_back(ParamId(CImageTool_SpectralUnmixing::FormatStainSelectedName(slot)));
    }
    m_decorator = std::make_unique<CApp_ViewerDecorator_PointPosition_Points>(kCommandAddStain);
    m_decorator->SetParameterIds(GetBaseIds().dataAtMousePosition, m_xId, m_yId, m_roiSetId,
                                 m_thirdDimensionId, m_commandId, m_maxPointsId, m_radiusId);
    GetOwnChangeManager().AddObserver(m_decorator.get());
    m_decorator->UpdateWithoutIds();
    return true;
}

// Completes m_ids, which already holds the ids of the output graph, the graph option and the
// export flag from the constructor.
bool CApp_Application_ImageTool_Spectral_Unmixing::SetupToolParameters() {
    m_ids.source = ParamId(L"Source_Image");
    m_ids.roiSet = m_roiSetId;
    m_ids.coordinatePosition = ParamId(L"ViewerCoorPositionID");
    m_ids.scaleParam = ParamId(L"ScaleParam");
    m_ids.quantificationDescription = ParamId(L"QuantificationDescription");
    m_ids.viewerImageDescription = m_viewerImageDescriptionId;
    m_ids.validAndEditAllowed = GetBaseIds().validAndEditAllowed;
    m_ids.dataValid = GetBaseIds().dataValid;
    m_toolValidator = std::make_unique<CITSpectralUnmixingValidator>();
    GetParamValidator().SetSubValidator(m_toolValidator.get());
    GetParamValidator().AddImageRule(m_ids.source, true, 0, 0, false, 0, m_viewerImageDescriptionId);
    // The stains are told apart along the wavelength: the channels of a scan are no spectrum.
    GetParamValidator().NeedDimensions(m_ids.source, L"a lambda scan",
                                       {NDKind::X, NDKind::Y, NDKind::Lambda});
    // Comes after the last assignment to m_ids, because the validator works on a copy.
    m_toolValidator->Configure(m_ids);
    BindSourceImage(m_ids.source);
    return m_ids.source != 0;
}

// Builds the column of forms and then the preview. Results are combined with the call on the left
// of &&, so a form that fails does not keep the following ones from being created, yet the method
// still reports the failure.
bool CApp_Application_ImageTool_Spectral_Unmixing::CreateApplicationForms() {
    const uint32_t enabledId = GetBaseIds().validAndEditAllowed;
    auto* radius = new CApp_FormViewSliderEdit(true, false, &GetHelpTipMap());
    CApp_FormViewSliderEdit::SInitInfo radiusInfo =
        ITSliderEdits::WholeNumbers(m_radiusId, {1, 1000, 1, 1000, 1}, enabledId, L"__Lumarest_ROI_Size");
    radiusInfo.unitText = L"Voxels";
    radius->SetInitInfo(radiusInfo);
    bool created = AddForm(radius);

    auto* stains = new CApp_FormView_ImageTool_Spectral_Unmixing(&GetHelpTipMap());
    // The stain form observes the name and the selection of every slot, besides the channel
    // number, the enabled state, the rescale option and the command.
    std::vector<uint32_t> observed{m_channelNumberId};
    for (size_t slot = 0; slot < m_stainIds.size(); ++slot) {
        observed.push_back(m_stainIds[slot]);
        observed.push_back(m_selectedIds[slot]);
    }
    for (const uint32_t id : {enabledId, ParamId(L"ChannelWiseRescale"), m_commandId})
        observed.push_back(id);
    stains->AddObservedIDs(observed);
    created = AddToolForm(stains) && created;

    auto* addStain = new CApp_FormView_TriggerButton(false, &GetHelpTipMap());
    // Tied to canExportSpectrum and not to the general enabled state, so the button follows the
    // validator's test for a lambda dimension of more than one step.
    addStain->SetParams(m_commandId, m_ids.canExportSpectrum, kCommandAddStain);
    addStain->SetHelpKey(L"__Lumarest_AddStain");
    created = AddForm(addStain) && created;
    AddPreviewForms(true);
    AddResetApplyForm();
    return CreateSourcePreview(nullptr, m_viewerImageDescriptionId, true, m_decorator.get(),
                               MakeSpectraGraph(*this)) &&
           created;
}

// Runs on changes of the own subject and acts when "Command" is not 0. Resetting the command
// changes the subject again; such a nested call reads 0 and returns.
void CApp_Application_ImageTool_Spectral_Unmixing::OnOwnSubjectChanged() {
    CApp_Application_ImageTool::OnOwnSubjectChanged();
    const int32_t command = Read<int32_t>(m_commandId);
    if (command == 0)
        return;
    // Back to 0 before it runs: a command that opens a dialog cannot run twice.
    Write(m_commandId, int32_t{0});
    if (command == kCommandAddStain)
        AddStain();
    else if (command == kCommandEditMatrix)
        EditMatrix();
    // Also reached for an unknown command number, which is reset without further effect.
    RunUpdate();
}

// Returns the names in slot order and keeps empty ones, so an index in the result is a slot
// number.
std::vector<CString> CApp_Application_ImageTool_Spectral_Unmixing::StainNames() const {
    std::vector<CString> names;
    for (const uint32_t id : m_stainIds)
        names.push_back(Read<CString>(id));
    return names;
}

// Calculates the matrix for the selected stains, stores it in the crosstalk application's record
// and moves the tree selection there. Without a model, a source image or that record it returns
// silently; a failed calculation shows its messages and leaves the record as it was.
void CApp_Application_ImageTool_Spectral_Unmixing::EditMatrix() {
    CModelImageTool* model = GetModel();
    const CNDMultiDimImage* image = ITChannelLists::FindSourceImage(Read<CString>(m_ids.source));
    CApp_ApplicationManager* manager = GetManager();
    CApp_PersistentInformation_Crosstalk* crosstalk =
        CApp_Application_ImageTool_Crosstalk::FindRecord(manager);
    if (!model || !image || !crosstalk)
        return;
    const std::vector<CString> names = StainNames();
    // Zero-initialised, so a slot without a selection id counts as not selected.
    bool selected[CImageTool_SpectralUnmixing::kStainCount] = {};
    for (size_t slot = 0; slot < m_selectedIds.size(); ++slot)
        selected[slot] = Read<bool>(m_selectedIds[slot]);
    CImageToolMessageList messages;
    CNDILToolCPSpectralUnmixing tool(&model->GetStains());
    tool.SetNotifier(&messages);
    if (!tool.CalculateMatrix(*image, names.data(), selected, int32_t(names.size()),
                              Read<bool>(ParamId(L"ChannelWiseRescale")))) {
        // Joins the collected messages, one to a line; the fixed text covers a failure that
        // reported nothing.
        std::wstring text;
        for (const SImageToolMessage& message : messages)
            text += (text.empty() ? L"" : L"\n") + std::wstring(message.text.GetString());
        ShowMessageBox(text.empty() ? L"Unknown Error !" : text, L"Image Tool", kStopBoxStyle);
        return;
    }
    // The record is filled completely before the tree selection changes, so what opens at the
    // crosstalk path finds the new matrix.
    crosstalk->m_matrix = tool.GetParameters().matrix;
    int32_t columns = 0, rows = 0;
    crosstalk->m_matrix.GetSize(columns, rows);
    crosstalk->m_tracingMethod = e_ITCManualMatrixInput;
    // The stain count is taken from the matrix itself, whose rows stand for the stains, and not
    // from the number of slots.
    crosstalk->m_stainNumber = rows;
    manager->GetSubjectFullAccess()->SetValue(
        manager->GetParamIds().applicationTreeSel,
        CString(CApp_Application_ImageTool_PointUnmixing::kCrosstalkPath));
}

// Measures the first region of the set, converts the spectrum to records, offers them to the stain
// dialog and puts the answered name into a slot. Each missing precondition ends it without a
// message and without a change.
void CApp_Application_ImageTool_Spectral_Unmixing::AddStain() {
    // The spectrum of the viewer's region along the lambda dimension.
    const CImageAnalyser image(ITChannelLists::FindSourceImage(Read<CString>(m_ids.source)));
    CApp_ROISet* set = GetROISetManager().GetObject(Read<SROISetDescription>(m_roiSetId).id);
    CROIs* regions = set ? set->GetROIContainer().GetROIs() : nullptr;
    CNDDimensionSingle lambda;
    if (!image.IsImageValid() || !regions || regions->GetCount() == 0 ||
        !image.FindDimension(NDKind::Lambda, lambda))
        return;
    const std::vector<uint32_t> spectrum = CApp_Validator_PointUnmixing::MeasureSpectrum(
        image, **regions->begin(), Read<CROIAttachmentSlicePositions>(m_thirdDimensionId));
    // The end of the wavelength range is origin plus length, in metres as Records expects.
    const std::vector<SStainSpectrumPoint> records =
        SpectralStains::Records(spectrum, lambda.GetOrigin().GetValue(),
                                lambda.GetOrigin().GetValue() + lambda.GetLength().GetValue());
    if (records.empty())
        return;
    // One line per record, such as "505 0.250000".
    std::wstring text;
    for (const SStainSpectrumPoint& record : records)
        text += fmt::format(L"{} {:.6f}\n", record.wavelength, record.value);
    platform::DialogRecord dialog{{kStainSpectrumField, text}};
    // A cancelled dialog and an empty name both leave the slots untouched.
    if (platform::DoModalDialog(kStainDialogId, dialog) != IDOK || dialog[kStainNameField].empty())
        return;
    // Just the name goes into the slot; the spectrum itself was handed to the dialog.
    const int32_t slot = SpectralStains::SlotForNewStain(StainNames());
    Write(m_stainIds[size_t(slot)], CString(dialog[kStainNameField].c_str()));
}
