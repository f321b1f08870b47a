/*
 * Registers the application under its class name and supplies the validator, the form and the
 * suggested position that the simple graph analyser base works with. The constructor adds two
 * result parameters to the application's subject and hands their ids to the validator, which
 * writes through them after each quantification. The form is linked to the same subject, so
 * operator input and the suggested point meet in the same parameters.
 */
#include "Applications/analysers/App_Application_ZResolution.h"

#include "Applications/analysers/App_FormView_ZResolution.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantificationManager.h"
#include "automation/imagecore/ImageManager.h"
#include "imagetools/framework/CenterOfArea.h"

namespace {

constexpr UINT kFormId = 2000;

// The lambda runs during static initialisation, so the description maker is registered without a
// call from elsewhere; the bool exists only to trigger it.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        CApp_Application_ZResolution::kClassName, [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ZResolution::SAppDescription>(treeId);
        });
    return true;
}();

} // namespace

CApp_Validator_ZResolution::CApp_Validator_ZResolution(const SParamIds& ids, uint32_t maxWidthId,
                                                       uint32_t relationId)
    : CApp_Validator_SimpleGraphAnalyser(ids), m_maxWidthId(maxWidthId), m_relationId(relationId) {}

// Also null when the quantification holds a calculation of another type, because the dynamic_cast
// then fails.
CApp_QuantiCalculation_ZResolution* CApp_Validator_ZResolution::GetCalculation() const {
    CApp_Quantification* quantification = GetQuantification();
    return quantification
               ? dynamic_cast<CApp_QuantiCalculation_ZResolution*>(quantification->GetCalculation())
               : nullptr;
}

// Without a calculation nothing is quantified and both result parameters keep their values.
void CApp_Validator_ZResolution::Evaluate(CLSubject& subject) {
    if (!GetCalculation())
        return;
    Quantify();
    // No control shows the two values; they stay at zero.
    subject.SetValue(m_maxWidthId, 0.0);
    subject.SetValue(m_relationId, 0.0);
}

CApp_Application* CApp_Application_ZResolution::SAppDescription::CreateApplication() const {
    return new CApp_Application_ZResolution(*this);
}

CApp_Application_ZResolution::CApp_Application_ZResolution(const SApplicationDescription& description)
    : CApp_Application_SimpleGraphAnalyser(description) {
    CLSubject& s = GetOwnSubject();
    // Both parameters must exist before the validator is built, since it stores only their ids.
    const uint32_t maxWidth = s.AddParamTyped(L"MaxWidth", 0.0);
    const uint32_t relation = s.AddParamTyped(L"Relation", 0.0);
    m_validator = std::make_unique<CApp_Validator_ZResolution>(GetAnalyserIds(), maxWidth, relation);
    SetValidator(m_validator.get());
}

CApp_Application_ZResolution::~CApp_Application_ZResolution() {
    // The validator member is destroyed before the base class part, so the base must drop its raw
    // pointer here or it would dangle during the base's own destruction.
    SetValidator(nullptr);
}

QWidget* CApp_Application_ZResolution::CreateForm() {
    auto* form = new CApp_FormView_ZResolution(&GetHelpTipMap());
    form->ConnectParameters(GetOwnSubject());
    GetOwnChangeManager().AddObserver(form);
    // The form's own size is read first because Create takes an explicit rectangle.
    const QSize extent = form->size();
    form->Create(RECT{0, 0, extent.width(), extent.height()}, this, kFormId);
    return form;
}

// Each failed step returns before the first write, so X and Y change together or not at all. The z
// result is dropped because only the lateral point is set. One Update at the end announces both
// coordinates.
void CApp_Application_ZResolution::Suggest() {
    SImageDescription description;
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    if (!images || !GetOwnSubject().GetValueByName(L"ViewerTempImageDescription", description))
        return;
    double x = 0, y = 0, z = 0;
    if (!ComputeCenterOfArea(images->GetImage(description.firstReference), x, y, z, true))
        return;
    GetOwnSubject().SetValueByName(L"XPosition", x);
    GetOwnSubject().SetValueByName(L"YPosition", y);
    GetOwnChangeManager().Update();
}
