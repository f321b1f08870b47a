/*
 * Supplies a three-step wizard with its parameters, step validators and pages. InstallValidator
 * attaches the validator to the wizard's subject and initialises it, which adds the parameters and
 * then creates the steps that use their ids. CreatePages builds a page and a description for each
 * step, under the same page ids that the step validators carry, and needs the preview parameter to
 * exist by then.
 */
#include "Applications/framework/testing/TestWizard.h"

#include "Applications/core/ImageDescription.h"
#include "imagemodel/NDLUTAttachment.h"

namespace {

// Asks a boolean parameter of the subject whether the wizard may go forward, so a test opens or
// blocks the step by setting that parameter.
class StepTwo : public CApp_WizSubValidator {
public:
    StepTwo(uint32_t uiId, uint32_t doneId) : CApp_WizSubValidator(uiId), m_doneId(doneId) {}
    bool CanLeaveForward() override {
        bool done = false;
        // A parameter that cannot be read blocks the step just as false does.
        return GetSubject()->GetValue(m_doneId, done) && done;
    }

private:
    uint32_t m_doneId;
};

} // namespace

bool CTestWizardValidator::AddOwnParameters() {
    m_stepTwoDoneId = GetSubject()->AddParamTyped(L"TestStepTwoDone", true);
    m_previewImageId = GetSubject()->AddParamTyped(L"TestPreviewImage", SImageDescription());
    return m_stepTwoDoneId != 0 && m_previewImageId != 0;
}

bool CTestWizardValidator::CreateStepValidators() {
    // The expected numbers are the steps' 1-based positions, which BuildStepTables uses as step
    // ids. A refused step returns 0, so the comparison fails and the remaining steps are not
    // added.
    return AddStepValidator(std::make_unique<CApp_WizSubValidator>(kFirstPage)) == 1 &&
           AddStepValidator(std::make_unique<StepTwo>(kFirstPage + 1, m_stepTwoDoneId)) == 2 &&
           AddStepValidator(std::make_unique<CApp_WizSubValidator>(kFirstPage + 2)) == 3;
}

bool CTestWizardValidator::BuildStepTables(std::vector<uint32_t>& stepOrder,
                                           std::vector<uint32_t>& accessibleSteps) {
    // Counted so that a test can tell whether the tables were built anew.
    ++m_tableBuilds;
    stepOrder = {1, 2, 3};
    accessibleSteps = stepOrder;
    return true;
}

CTestWizard::CTestWizard(const SApplicationDescription& description, const SWizardViewOptions& options)
    : CApp_Application_Wizard(description) {
    SetViewOptions(options);
}

bool CTestWizard::InstallValidator(SWizardCommonIds& ids) {
    // The order matters: Initialise adds parameters through GetSubject, which is null until the
    // validator is attached.
    if (!GetOwnChangeManager().SetValidator(&m_validator) || !m_validator.Initialise())
        return false;
    ids = m_validator.GetCommonIds();
    return true;
}

bool CTestWizard::CreatePages() {
    CApp_ObserverDialogCtrl_PageWnd* container = GetPageContainer();
    const auto addPage = [container](uint32_t id) {
        auto* page = new CApp_PageWnd(int(id));
        container->AddPage(page);
        return page;
    };
    const uint32_t first = CTestWizardValidator::kFirstPage;
    CApp_PageWnd* choose = addPage(first);
    m_checkBox = new QCheckBox(QStringLiteral("Sample is mounted"), choose);
    m_checkBox->resize(GetFormWidth(), 40);
    choose->AddWindow(m_checkBox);
    m_hiddenLabel = new QLabel(QStringLiteral("Only for experts"), choose);
    m_hiddenLabel->resize(GetFormWidth(), 30);
    choose->AddWindow(m_hiddenLabel);
    m_hiddenLabel->hide();
    // Indexing creates the description when the page has none yet.
    auto& chooseText = GetDescriptions()[first];
    chooseText.text = L"Prepare the sample";
    AddWindowHint(m_checkBox, chooseText, L"__TestWizard_Mounted");
    // The hint is registered although its label was hidden above.
    AddWindowHint(m_hiddenLabel, chooseText, L"__TestWizard_Experts");

    CApp_PageWnd* scan = addPage(first + 1);
    auto* scanLabel = new QLabel(QStringLiteral("Scan the sample"), scan);
    scanLabel->resize(GetFormWidth(), 60);
    scan->AddWindow(scanLabel);
    auto& scanText = GetDescriptions()[first + 1];
    scanText.text = L"Scan an overview";
    scanText.preview = true;
    // The id is 0 until the validator has added its own parameters, so the pages have to be
    // created after InstallValidator.
    AddPreview(m_validator.GetPreviewImageId(), L"Overview", CNDLUTAttachment(), true);

    CApp_PageWnd* report = addPage(first + 2);
    auto* reportLabel = new QLabel(QStringLiteral("Write the report"), report);
    reportLabel->resize(GetFormWidth(), 60);
    report->AddWindow(reportLabel);
    GetDescriptions()[first + 2].text = L"Write the report";
    return true;
}
