/*
 * Registers the gamma tool and builds its parts: a validator for the list of channel gammas, one
 * form per channel, the curve viewer and the forms around them. The channel list in the tool's
 * parameters is the shared state: the validator is configured with it, each channel form is
 * connected to one entry by key, and the viewer reads the whole list to draw its curves. The tool
 * sets up its parameters and validator in SetupToolParameters and assembles the forms in
 * CreateApplicationForms.
 */
#include "Applications/imagetools/App_Application_ImageTool_GammaCorrection.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/PointOperationFormTemplates.h"
#include "controls/exchange/ExchangeScrollCtrls.h"
#include "imagetools/framework/BrightnessAndContrastLUT.h"

#include <cmath>

namespace T = PointOperationFormTemplates;

namespace {

// Registration is a side effect of initialising this constant; the value itself is not used. The
// second argument, the path, is ignored because the tree id alone describes this leaf.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_GammaCorrection", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_GammaCorrection::SAppDescription>(treeId);
        });
    return true;
}();

constexpr int kSliderPoints = 7;

} // namespace

// Validator.

void CITGammaValidator::Configure(const SIds& ids, uint32_t gammaId) {
    // Stored before the base is configured, so that ReadCommon and WriteCommon already have a
    // valid id should the base call them.
    m_gammaId = gammaId;
    TCITChannelListValidator<double>::Configure(ids);
}

bool CITGammaValidator::ReadCommon(const CLSubject& subject, double& gamma) const {
    return subject.GetValue(m_gammaId, gamma);
}

bool CITGammaValidator::WriteCommon(CLSubject& subject, const double& gamma) const {
    return subject.SetValue(m_gammaId, gamma);
}

// Channel form.

CApp_FormView_ImageTool_Gamma_Channel::CApp_FormView_ImageTool_Gamma_Channel(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kGammaChannel, helpTipMap) {
    m_gammaId = GetOwnSubject().AddParamTyped(L"Gamma", 0.0);
    m_enabledId = GetOwnSubject().AddParamTyped(L"IsEnabled", true);
    // The scroll container stacks its forms by this size.
    SetScrollSizes(SIZE{width(), height()});
}

CScaleCurve CApp_FormView_ImageTool_Gamma_Channel::SliderCurve() {
    CScaleCurve curve;
    curve.SetRange(0, 100);
    // The exponents run from -1.5 to about 1.07: k = 0 gives 0.03, k = 3 gives 0.61 and k = 6
    // gives 11.79. Multiplying by 100, rounding and dividing again keeps two decimals, the
    // precision the edit shows.
    for (int k = 0; k < kSliderPoints; ++k)
        curve.AddPoint(std::round(std::pow(10.0, -1.5 + k * 3.0 / kSliderPoints) * 100.0) / 100.0);
    return curve;
}

void CApp_FormView_ImageTool_Gamma_Channel::Connect(uint32_t key, uint32_t enabledId) {
    m_key = key;
    ConnectSubjectID(key, m_gammaId);
    ConnectSubjectID(enabledId, m_enabledId);
}

void CApp_FormView_ImageTool_Gamma_Channel::SetElementPosition(int position) {
    m_position = position;
    ShowCaption();
}

void CApp_FormView_ImageTool_Gamma_Channel::ShowCaption() {
    CString caption;
    // The position counts from 0 and the caption from 1, so position 0 reads "Channel: 1".
    caption.Format(L"Channel: %d", m_position + 1);
    AppFormTemplates::SetItemText(*ItemWindow(), T::kGammaCaption, caption);
}

void CApp_FormView_ImageTool_Gamma_Channel::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    const CScaleCurve curve = SliderCurve();
    CITDlgEx_AutoElement_List::SNumEditDesc desc;
    desc.name = L"Gamma";
    desc.editId = T::kGammaEdit;
    desc.spinId = T::kGammaSpin;
    // The edit takes its limits from the slider's curve, so both controls cover the same range and
    // a change to the curve's points carries over to the edit.
    curve.GetValueRange(desc.min1, desc.max1);
    desc.min2 = desc.min1;
    desc.max2 = desc.max1;
    desc.rangeCheck = true;
    desc.decimals = 2;
    desc.step = 0.01;
    // The slider is tied to the edit it is given, so it is only added when the edit could be
    // created.
    if (CITDlgEx_Auto_ControledEdit* edit = GetAutoElementList()->AddPlainControledEdit(desc, 0, group))
        Exchanger().AddControl(CLExchangeMultiPointSlider::SInitInfo(T::kGammaSlider, false, edit, curve),
                               group);
    for (UINT id : {T::kGammaLabel, T::kGammaCaption})
        Exchanger().AddToElementGroup(group, id);
    ShowCaption();
}

// Curves.

void CApp_TransferFunctionViewer_Gamma::OnUpdate(const std::vector<uint32_t>&) {
    CLSubject* subject = Subject();
    CLSubject channels(true);
    if (!IsActive() || !subject || !subject->GetValue(GetCurveParameterId(), channels))
        return;
    // One curve per entry of the list. An entry that is absent or holds no number is drawn with
    // gamma 1.0, and a table that cannot be created ends the loop, with FinishCurves still called
    // for the curves set so far.
    SetCurveCount(channels.GetParamCount());
    for (int32_t channel = 0; channel < channels.GetParamCount(); ++channel) {
        double gamma = 1.0;
        if (const CLParam* entry = channels.GetParam(channel); !entry || !entry->GetValue(gamma))
            gamma = 1.0;
        std::unique_ptr<CNDLookUpTable> table = CreateGammaLUT(gamma, GetCurveLength(channel));
        if (!table)
            break;
        SetCurveData(channel, table.get());
    }
    FinishCurves();
}

// Application.

CApp_Application* CApp_Application_ImageTool_GammaCorrection::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_GammaCorrection(*this);
}

CApp_Application_ImageTool_GammaCorrection::CApp_Application_ImageTool_GammaCorrection(
    const SAppDescription& description)
    : CApp_Application_ImageTool_ChannelPointOperation(description) {}

bool CApp_Application_ImageTool_GammaCorrection::SetupToolParameters() {
    const bool bound = SetupChannelParameters(m_toolValidator);
    // The ids are read after SetupChannelParameters has run, and its result is kept in bound so
    // that the validator and the source image are set up even when it reports false.
    m_toolValidator.Configure({GetIds().source, GetIds().channels, GetIds().setAllChannels},
                              ParamId(L"Gamma"));
    BindSourceImage(GetIds().source);
    return bound;
}

bool CApp_Application_ImageTool_GammaCorrection::CreateApplicationForms() {
    return CreateChannelForms(
        {L"__GammaCorrectionTransferFunc", L"__GammaCorrectionAllChannels", L"__GammaCorrectionChannelEdit"},
        new CApp_TransferFunctionViewer_Gamma,
        std::make_unique<TCApp_AutoFormViewScrollContainer<CApp_FormView_ImageTool_Gamma_Channel>>(
            &GetHelpTipMap()),
        std::make_unique<CApp_PreView_Gamma>());
}
