/*
 * Offers wavelet denoising under several tree ids, each of which SetupOf translates into a basis,
 * a thresholding option, a threshold and whether the user may choose the basis. That setup travels
 * through the description into the application, which writes it as the defaults, and into the
 * thumbnail creator, which runs the tool with it directly. The basis exists twice in the
 * application, as the tool's parameter and as the integer behind the combo box, and
 * KeepBasisChoice brings the two together whenever the own subject changes.
 */
#include "Applications/imagetools/App_Application_ImageTool_Wavelet_Denoising.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/VariantToolFormTemplates.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "imagetools/processing/PreviewTools.h"

namespace T = VariantToolFormTemplates;

namespace {

// The combo box's entries, in the order of EITWaveletDenoisingFilterTyp.
const wchar_t* const kBasisTexts[] = {L"Battle-Lemarie",  L"Burt-Adelson", L"Coiflet2",     L"Coiflet4",
                                      L"Coiflet6",        L"Daubechies4",  L"Daubechies6",  L"Daubechies8",
                                      L"Daubechies10",    L"Daubechies12", L"Daubechies20", L"Haar",
                                      L"Pseudocoiflet4_4"};

// Registration happens as a side effect of initialising this constant. The maker returns null for
// a tree id that SetupOf does not know.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Wavelet_Denoising",
        [](const CString& treeId, const CString&) -> std::unique_ptr<SApplicationDescription> {
            using Description = CApp_Application_ImageTool_Wavelet_Denoising::SAppDescription;
            const std::optional<SWaveletDenoisingSetup> setup = Description::SetupOf(treeId);
            if (!setup)
                return nullptr;
            return std::make_unique<Description>(*setup, treeId);
        });
    return true;
}();

} // namespace

// Form.

CApp_FormView_ImageTool_Wavelet_Denoising::CApp_FormView_ImageTool_Wavelet_Denoising(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kWaveletDenoising, helpTipMap) {
    // The first two names are those by which UpdateControls ties its controls to values, so they
    // have to be spelled alike in both places. The subject is locked once all three parameters are
    // in.
    AddOwnParam(L"Thresholding_Option", int32_t{0});
    AddOwnParam(L"rel_Threshold", 1.0);
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_Wavelet_Denoising::ObserveParameters(uint32_t optionId, uint32_t thresholdId,
                                                                  uint32_t enabledId) {
    // Same order as the constructor adds its own parameters: option, threshold, enabled.
    AddObservedIDs({optionId, thresholdId, enabledId});
}

void CApp_FormView_ImageTool_Wavelet_Denoising::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    // Radio buttons, edit and both frames go into this one group, so that they share a state.
    const int group = CreateGroup();
    GetAutoElementList()->AddRadioButtons(L"Thresholding_Option", {T::kHard, T::kSoft}, 0, group);
    SetControlValue(T::kHard, L"__WaveletDenoisingThresholdHard");
    SetControlValue(T::kSoft, L"__WaveletDenoisingThresholdSoft");
    CITDlgEx_AutoElement_List::SNumEditDesc desc;
    desc.name = L"rel_Threshold";
    desc.editId = T::kThresholdEdit;
    desc.spinId = T::kThresholdSpin;
    desc.sliderId = T::kThresholdSlider;
    desc.min1 = desc.min2 = 0;
    desc.max1 = desc.max2 = kLargestThreshold;
    desc.rangeCheck = true;
    // Two decimals are just enough to show one step of 0.01; a finer step would need more decimals
    // to be visible in the edit.
    desc.decimals = 2;
    desc.step = 0.01;
    GetAutoElementList()->AddPlainControledEdit(desc, T::kThresholdGroup, group);
    SetControlValue(T::kThresholdGroup, L"__WaveletDenoisingThreshold");
    Exchanger().AddToElementGroup(group, T::kThresholdGroup);
    Exchanger().AddToElementGroup(group, T::kThresholdingGroup);
}

// Thumbnail.

CNDILToolCPWavelet_Denoising::SParameters CPreviewImageCreating_Wavelet_Denoising::ToolParameters() const {
    CNDILToolCPWavelet_Denoising::SParameters parameters;
    // Filters along the first two axes and leaves out the third. Basis, threshold and option come
    // from the leaf's setup, so thumbnails of different leaves differ as their results do.
    parameters.axes = {true, true, false};
    parameters.basis = m_setup.basis;
    parameters.threshold = m_setup.threshold;
    parameters.option = m_setup.option;
    return parameters;
}

std::unique_ptr<CNDMultiDimImage> CPreviewImageCreating_Wavelet_Denoising::CreatePreview() {
    CPreviewImageSource* source = GetImageSource();
    if (!source || !source->GetReduced() || !ITChannelLists::ChannelCount(source->GetSource()))
        return nullptr;
    CNDILToolCPWavelet_Denoising tool;
    tool.SetParameters(ToolParameters());
    std::unique_ptr<CNDMultiDimImage> denoised = RunPreviewTool(tool);
    if (!denoised)
        return nullptr;
    // The overlay works on a bare pointer to denoised, which therefore stays owned here until the
    // preview image has been made.
    CNDILPreviewTool_Overlay overlay;
    overlay.SetPreviewContext(GetContext());
    overlay.AddImage(denoised.get());
    return overlay.GetPreviewImage();
}

// Description.

std::optional<SWaveletDenoisingSetup>
CApp_Application_ImageTool_Wavelet_Denoising::SAppDescription::SetupOf(const CString& treeId) {
    // Used by the general tool and by a basis name without a number; numbered leaves take theirs
    // from the table below.
    constexpr double kPlainThreshold = 20.0;
    constexpr int32_t kSoft = CNDILToolCPWavelet_Denoising::kSmooth;
    if (treeId == L"__FilterWaveletTool")
        return SWaveletDenoisingSetup{eITHaar, kSoft, kPlainThreshold, true};
    static const std::pair<const wchar_t*, EITWaveletDenoisingFilterTyp> kBases[] = {
        {L"__Haar", eITHaar},
        {L"__Daubechies", eITDaubechies_10},
        {L"__Pseudocoiflet", eITPseudocoiflet_4_4}};
    // A leaf's number is its place in this table counted from 1, so inserting or reordering
    // entries changes what existing tree ids mean. "__Haar4" gives index 3 and the threshold 5.0,
    // "__Haar10" gives 60.0, and "__Haar11" matches nothing and ends in nullopt.
    static constexpr double kLeafThresholds[] = {0.1, 0.5, 1.0, 5.0, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0};
    for (const auto& [name, basis] : kBases) {
        if (treeId == name)
            return SWaveletDenoisingSetup{basis, kSoft, kPlainThreshold, false};
        for (size_t leaf = 0; leaf < std::size(kLeafThresholds); ++leaf) {
            CString leafId;
            leafId.Format(L"%s%d", name, int(leaf + 1));
            if (treeId == leafId)
                return SWaveletDenoisingSetup{basis, kSoft, kLeafThresholds[leaf], false};
        }
    }
    return std::nullopt;
}

CApp_Application* CApp_Application_ImageTool_Wavelet_Denoising::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Wavelet_Denoising(*this);
}

CPreviewImageCreating*
CApp_Application_ImageTool_Wavelet_Denoising::SAppDescription::CreatePreviewCreator() const {
    return new CPreviewImageCreating_Wavelet_Denoising(m_setup);
}

// Application.

CApp_Application_ImageTool_Wavelet_Denoising::CApp_Application_ImageTool_Wavelet_Denoising(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true), m_setup(description.GetSetup()) {
    // Starts equal to the setup's basis, which SetDefaultState also writes to the tool's
    // parameter, so the two agree until one of them is changed.
    m_basisChoiceId = GetOwnSubject().AddParamTyped(L"BasisChoice", int32_t{m_setup.basis});
}

bool CApp_Application_ImageTool_Wavelet_Denoising::SetupToolParameters() {
    // Kept as a member because SetDefaultState and KeepBasisChoice need it later; it has to be
    // looked up before either uses it.
    m_basisId = ParamId(L"Basis");
    const uint32_t source = ParamId(L"Source_Image");
    GetParamValidator().AddImageRule(source, true);
    BindSourceImage(source);
    return source != 0;
}

bool CApp_Application_ImageTool_Wavelet_Denoising::SetDefaultState() {
    // Each result is stored before they are combined, so a failed write does not keep the later
    // ones from being tried.
    const bool basis = Write(m_basisId, m_setup.basis);
    const bool option = Write(ParamId(L"Thresholding_Option"), m_setup.option);
    const bool threshold = Write(ParamId(L"rel_Threshold"), m_setup.threshold);
    return basis && option && threshold;
}

bool CApp_Application_ImageTool_Wavelet_Denoising::CreateApplicationForms() {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    bool created = true;
    // Only the general tool's setup has this flag set; for the other leaves the tree has already
    // fixed the basis.
    if (m_setup.basisChoice) {
        auto* bases = new CApp_FormViewComboBox_Predefined(false, &GetHelpTipMap());
        CApp_FormViewComboBox_Predefined::SInitInfo info;
        // The combo box edits the integer copy, not the tool's basis itself; KeepBasisChoice casts
        // the number to the enum and passes it on, which is why the order of kBasisTexts matters.
        info.valueId = m_basisChoiceId;
        info.enableId = enabled;
        info.labelHelpKey = L"__WaveletDenoisingBasis";
        for (const wchar_t* text : kBasisTexts)
            info.entries.push_back(text);
        bases->SetInitInfo(info);
        created = AddForm(bases);
    }
    auto* wavelet = new CApp_FormView_ImageTool_Wavelet_Denoising(&GetHelpTipMap());
    wavelet->ObserveParameters(ParamId(L"Thresholding_Option"), ParamId(L"rel_Threshold"), enabled);
    created = AddToolForm(wavelet) && created;
    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}

void CApp_Application_ImageTool_Wavelet_Denoising::OnOwnSubjectChanged() {
    CApp_Application_ImageTool::OnOwnSubjectChanged();
    KeepBasisChoice();
}

// Decides which of the two values moved by comparing the tool's basis with m_lastBasis, the value
// on which both last agreed. If that was Haar, the basis is still Haar and the choice is Coiflet2,
// the user chose, and Coiflet2 is written to the tool. If the basis is no longer Haar, it was
// changed from elsewhere and the choice follows it.
void CApp_Application_ImageTool_Wavelet_Denoising::KeepBasisChoice() {
    const int32_t basis = int32_t(Read<EITWaveletDenoisingFilterTyp>(m_basisId, m_setup.basis));
    const int32_t chosen = Read<int32_t>(m_basisChoiceId, basis);
    // With both sides equal there is nothing to write and no update to run, so a further call
    // after a successful write ends here.
    if (chosen == basis) {
        m_lastBasis = basis;
        return;
    }
    // Tested first, so the tool's parameter wins when both values have changed since they last
    // agreed.
    if (basis != m_lastBasis) {
        m_lastBasis = basis;
        Write(m_basisChoiceId, basis);
    } else {
        m_lastBasis = chosen;
        Write(m_basisId, EITWaveletDenoisingFilterTyp(chosen));
    }
    // Reached only after one side was written, to let the rest of the application take up the new
    // value.
    RunUpdate();
}
