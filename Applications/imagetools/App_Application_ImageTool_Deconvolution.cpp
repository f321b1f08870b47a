/*
 * Runs one of three deconvolution methods, fixed when the tool is opened by the tree leaf that was
 * chosen. The leaf's position becomes the method number, which travels through the description
 * into the application, then into the "Method" parameter and the choice of slider range.
 * SetupToolParameters collects the ids that validator and forms rely on, so it has to come before
 * CreateApplicationForms. The button for making a PSF just sets a flag; OnOwnSubjectChanged turns
 * it into a change of the manager's tree selection.
 */
#include "Applications/imagetools/App_Application_ImageTool_Deconvolution.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormView_SourceImage.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "numerics/core/ScaleCurve.h"

#include <cmath>
#include <string>

namespace {

constexpr double kSmallestRegularisation = 0.0001;

const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Deconvolution",
        [](const CString& treeId, const CString&) -> std::unique_ptr<SApplicationDescription> {
            const wchar_t* const kLeaves[] = {L"__PseudoInverseFilter1", L"__PseudoInverseFilter2",
                                              L"__WienerFilter"};
            // The index in kLeaves is the method number, so the order must agree with the cases of
            // RegularisationOf: "__WienerFilter" is 2 and gets the maximum 0.01. Another leaf
            // yields no description.
            for (int32_t method = 0; method < 3; ++method)
                if (treeId == kLeaves[method])
                    return std::make_unique<CApp_Application_ImageTool_Deconvolution::SAppDescription>(
                        method, treeId);
            return nullptr;
        });
    return true;
}();

} // namespace

CApp_Application_ImageTool_Deconvolution::SRegularisation
CApp_Application_ImageTool_Deconvolution::RegularisationOf(int32_t method) {
    switch (method) {
    case 1:
        return {0.1, L"__RegularisationPseudoInverse2"};
    case 2:
        return {0.01, L"__RegularisationWienerFilter"};
    // Method 0 and every number without a case of its own end here.
    default:
        return {0.011, L"__RegularisationPseudoInverse1"};
    }
}

// Validator.

void CApp_Application_ImageTool_Deconvolution::CValidator::Configure(const SIds& ids) {
    m_ids = ids;
    m_configured = true;
    CountChange();
}

void CApp_Application_ImageTool_Deconvolution::CValidator::Check() {
    CLSubject* subject = GetSubject();
    CString source, psf;
    // Until Configure has supplied the ids, the check leaves the subject alone.
    if (!m_configured || !subject || !subject->GetValue(m_ids.source, source) ||
        !subject->GetValue(m_ids.psf, psf))
        return;
    double value = 0;
    if (!subject->GetValue(m_ids.regularisation, value))
        return;
    // -0.2 becomes 0, 1.7 becomes 1 and 0.005 stays. Not a number needs its own test, because it
    // is not less than 0 and std::min would return it unchanged.
    const double kept = std::isnan(value) || value < 0 ? 0.0 : std::min(value, 1.0);
    // Not a number differs from every value, itself included.
    if (kept != value)
        subject->SetValue(m_ids.regularisation, kept);
}

// Application.

CApp_Application* CApp_Application_ImageTool_Deconvolution::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Deconvolution(*this);
}

CApp_Application_ImageTool_Deconvolution::CApp_Application_ImageTool_Deconvolution(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true), m_method(description.GetMethod()) {
    m_ids.useSelectedImage = GetOwnSubject().AddParamTyped(L"UseSelectedImage", false);
    m_ids.generatePSF = GetOwnSubject().AddParamTyped(L"GeneratePSF", false);
}

CApp_Application_ImageTool_Deconvolution::~CApp_Application_ImageTool_Deconvolution() {
    // The member validator is destroyed before the base part, so its address is taken out of the
    // parameter validator first.
    GetParamValidator().SetSubValidator(nullptr);
}

bool CApp_Application_ImageTool_Deconvolution::SetupToolParameters() {
    m_ids.source = ParamId(L"Source_Image");
    m_ids.psf = ParamId(L"PSF_Image");
    m_ids.regularisation = ParamId(L"Regularisation1");
    GetParamValidator().AddImageRule(m_ids.source, true);
    // The PSF rule also gets the id of "UseSelectedImage", and just the source is passed to
    // BindSourceImage, so the two images are chosen separately.
    GetParamValidator().AddImageRule(m_ids.psf, true, m_ids.useSelectedImage);
    GetParamValidator().KeepOwnChoice(m_ids.psf);
    BindSourceImage(m_ids.source);
    m_toolValidator.Configure(m_ids);
    GetParamValidator().SetSubValidator(&m_toolValidator);
    return m_ids.source && m_ids.psf && m_ids.regularisation;
}

bool CApp_Application_ImageTool_Deconvolution::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // Kept in a local so that the method is written even when the base reports a failure.
    const bool method = Write(ParamId(L"Method"), m_method);
    const bool requests = Write(m_ids.useSelectedImage, false) && Write(m_ids.generatePSF, false);
    return base && method && requests;
}

bool CApp_Application_ImageTool_Deconvolution::CreateApplicationForms() {
    const uint32_t editAllowed = GetBaseIds().editAllowed;
    auto* psf = new CApp_FormView_SourceImage(&GetHelpTipMap());
    psf->SetCaption(L"PSF Data");
    psf->SetHelpKey(L"__PSFDataSource");
    psf->Connect(m_ids.psf, GetBaseIds().imageList, m_ids.useSelectedImage, editAllowed);
    bool created = AddForm(psf);

    auto* generate = new CApp_FormView_ImageTool_DoButton(&GetHelpTipMap());
    generate->SetCommandName(L"__ButtonGeneratePSF");
    generate->ObserveParameters(m_ids.generatePSF, editAllowed);
    created = AddToolForm(generate) && created;

    const SRegularisation regularisation = RegularisationOf(m_method);
    m_regularisationForm = new CApp_FormViewSliderEdit(true, false, &GetHelpTipMap());
    CApp_FormViewSliderEdit::SInitInfo info{};
    info.editMin = info.sliderMin = 0;
    // The edit field's range ends at 100 for each method, while the slider ends at the method's
    // own maximum, for example 0.1 for method 1.
    info.editMax = 100;
    info.sliderMax = regularisation.maximum;
    info.integerValues = 1;
    info.decimals = 2;
    info.step = 0.01;
    info.valueId = m_ids.regularisation;
    info.enableId = editAllowed;
    info.unitText = L"%";
    info.helpKey = regularisation.helpKey;
    CScaleCurve curve;
    // A logarithmic scale has no place for 0, so the curve starts at a small positive value
    // although the slider's minimum is 0.
    curve.CreateLogarithmic(kSmallestRegularisation, regularisation.maximum, true);
    m_regularisationForm->SetInitInfo(info, curve);
    created = AddForm(m_regularisationForm) && created;

    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}

void CApp_Application_ImageTool_Deconvolution::OnOwnSubjectChanged() {
    if (Read<bool>(m_ids.generatePSF)) {
        // Cleared before the switch, so that a nested call finds no request and does not switch
        // again.
        Write(m_ids.generatePSF, false);
        SwitchToPSFGenerator();
    }
    CApp_Application_ImageTool::OnOwnSubjectChanged();
}

std::optional<CString> CApp_Application_ImageTool_Deconvolution::SiblingPath(const CString& path,
                                                                             const wchar_t* leaf) {
    const std::wstring text = path.GetString();
    const size_t last = text.rfind(L'\\');
    // "Group\__WienerFilter" with the leaf "__GeneratePSF" gives "Group\__GeneratePSF"; the
    // separator is kept by last + 1. A path without a separator, or with its last one at the very
    // start, has no group and gives nothing.
    if (last == std::wstring::npos || last == 0)
        return std::nullopt;
    return CString((text.substr(0, last + 1) + leaf).c_str());
}

void CApp_Application_ImageTool_Deconvolution::SwitchToPSFGenerator() {
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    const uint32_t id = manager->GetParamIds().applicationTreeSel;
    CString path;
    manager->GetSubject().GetValue(id, path);
    // The selection belongs to the manager's subject, not to the tool's own. If the path has no
    // group, the selection stays as it is.
    if (const std::optional<CString> sibling = SiblingPath(path, L"__GeneratePSF"))
        manager->GetSubjectFullAccess()->SetValue(id, *sibling);
}
