#pragma once
// What the bleach wizards' windows share: their pages with button bars and stacked forms, command
// buttons that write a command into the wizard's "DoCommand", the page texts from the context help,
// and the scanner's minimise-time flag, application mode and timing-error reporting, which the window
// takes while it is open and gives back when it closes.

#include "Applications/bleachwizards/App_WizardInstrument.h"
#include "Applications/core/QuantSettings.h"
#include "Applications/framework/App_Application_Wizard.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/quantification/gui/App_FloatingWndRegistration.h"
#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/DialogRun.h"
#include "store/base/XML_DOMNode.h"

#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>

class CApp_FormViewCheckBox;
class CApp_ViewerDecorator_ROI;
class CLChangeManager;
class CApp_Report;
class CIPSLaserControlView;
struct SUserData;

// A trigger button writing a wizard command: the wizard's "DoCommand" is of the command's type. Its
// caption is the help key's, else the one given.
template <class Command> class TCApp_FormView_CommandTrigger : public CApp_FormView_TriggerButton {
public:
    TCApp_FormView_CommandTrigger(UINT templateId, CApp_HelpTipMap* helpTipMap, uint32_t commandId,
                                  Command value, const CString& helpKey, const CString& caption)
        : CApp_FormView_TriggerButton(templateId, helpTipMap), m_commandId(commandId), m_value(value),
          m_helpKey(helpKey), m_caption(caption) {
        SetParams(commandId, 0, int(value));
        SetHelpKey(helpKey);
    }
    void UpdateControls() override {
        CApp_FormView_TriggerButton::UpdateControls();
        if (GetHelpCaption(m_helpKey).IsEmpty())
            SetItemText(AppFormTemplates::kTriggerButton, m_caption);
    }
    void OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) override {
        if (id != int32_t(AppFormTemplates::kTriggerButton) || !IsEnabled())
            return;
        CLSubjectFullAccess access = GetFullAccess();
        if (CLSubject* subject = access.GetSubject())
            subject->SetValue(m_commandId, m_value);
    }

private:
    uint32_t m_commandId;
    Command m_value;
    CString m_helpKey;
    CString m_caption;
};

// How a wizard saves its configuration under a typed name: in a folder of that name inside the user's
// configuration folder, the main file named like it with the extension.
struct SWizardConfigurationSaving {
    const wchar_t* title;
    const wchar_t* defaultName;
    const wchar_t* overwriteQuestion;
    CString folder;
    CString extension;
    // Whether a name dialog that fails to open is reported.
    bool reportDialogFailures = false;
};
// Asks for the name in a dialog centred on the owner and, for an existing configuration (letter case
// aside), whether to overwrite it; then the writer gets the main file's path. A name that would leave
// the folder is refused and asked again.
void SaveWizardConfiguration(QWidget& owner, const SWizardConfigurationSaving& saving,
                             const std::function<bool(const CString&)>& write);

class CApp_Application_BleachWizard : public CApp_Application_Wizard, public CApp_FloatingWndRegistration {
public:
    // A bleach wizard programs the instrument for its own scans as it opens, which ends a scan that
    // runs: the person is asked first, and a scan he keeps running keeps the wizard closed.
    class SAppDescription : public CApp_Application::SAppDescription {
    public:
        using CApp_Application::SAppDescription::SAppDescription;
        bool MayOpen(const CString& name) const override;
    };

    // A command button of a bar, or with command 0 a help region over the buttons before it; the caption
    // serves when the button pool does not have the command. A new row starts 5 pixels further down. A
    // window's own button notifies the window (not the main frame) and shows the caption on the
    // wizards' button picture in the default size.
    struct SBarButton {
        UINT commandId;
        const wchar_t* helpKey;
        const wchar_t* caption;
        bool newRow = false;
        bool own = false;
    };
    static constexpr UINT kOwnButtonPicture = 678;
    // The image window's region buttons: what they draw goes into its bleach set, which the bleach step
    // takes at Run.
    static std::span<const SBarButton> RegionButtons();
    // Adds the button to the bar: the pool's button for a command the pool knows, else one made here with
    // the command's picture.
    static void AddBarButton(CApp_Button_Container_List& bar, const SBarButton& button);

    explicit CApp_Application_BleachWizard(const SApplicationDescription& description);
    ~CApp_Application_BleachWizard() override;

    // The floating graph window; null while there is none.
    CApp_QuantFrameWnd* GetGraphWindow() const { return m_graphFrame; }
    void RegisterFloatingWnd(QWidget*, int) override {}
    // The operator closed the graph window: its switch goes off, so that it stays closed.
    void UnregisterFloatingWnd(int frameId) override;

    // The user data of the main frame, empty without one.
    static SUserData GetMainUserData();
    // A wizard's report in the order that leaves nothing behind a refusal: the check says itself why
    // there is nothing to report, before any file is asked for; the chosen file is then written and
    // saved only when the writing succeeds, and opened.
    struct SReportSteps {
        std::function<bool()> check;
        std::function<bool(CApp_Report&, KetraVessamo::CXML_DOMNode&)> write;
        // The dialog that refuses an existing report and asks again, in place of confirming its
        // overwriting.
        bool neverOverwrite = false;
        // Called with the saved report's path before it is opened.
        std::function<void(const CString&)> saved = {};
    };
    static void RunReport(const SReportSteps& steps);

protected:
    CApp_PageWnd* AddPage(uint32_t stepId);
    // The bar of the buttons, those of further after them.
    CApp_Button_Container_List* CreateButtonBar(CApp_PageWnd& page, std::span<const SBarButton> buttons,
                                                std::span<const SBarButton> further = {});
    CApp_FormViewCheckBox* AddCheckBox(CApp_PageWnd& page, uint32_t valueId, uint32_t enableId,
                                       const CString& labelKey);
    // Registers the form with the wizard's change manager and stacks its window on the page.
    template <class Form> Form* PlaceForm(CApp_PageWnd& page, Form* form) {
        GetOwnChangeManager().AddObserver(form);
        form->Create(RECT{0, 0, form->width(), form->height()}, &page, m_nextFormId++);
        page.Place(form, PlacedFormWidth(*form), form->height(), false, false);
        form->show();
        return form;
    }
    template <class Command>
    void AddCommandButton(CApp_PageWnd& page, UINT templateId, uint32_t commandId, Command value,
                          const CString& helpKey, const CString& caption) {
        PlaceForm(page, new TCApp_FormView_CommandTrigger<Command>(templateId, &GetHelpTipMap(), commandId,
                                                                   value, helpKey, caption));
    }
    // The laser-line panel for the bleach intensities, with its hint in the page's description.
    CIPSLaserControlView* AddLaserView(CApp_PageWnd& page, uint32_t pageId, const CString& hintKey);
    // The ROI tool buttons on the wizard's ROI parameters, 320 x 40.
    template <class Buttons> Buttons* AddRoiButtons(CApp_PageWnd& page, Buttons* buttons) {
        const SWizardCommonIds& c = GetCommonIds();
        const uint32_t ids[7] = {c[SWizardCommonIds::eROIShapeMode], c[SWizardCommonIds::eROIIsEditable],
                                 c[SWizardCommonIds::eROICanCopy],   c[SWizardCommonIds::eROICanPaste],
                                 c[SWizardCommonIds::eShowROIs],     c[SWizardCommonIds::eROITrigger],
                                 c[SWizardCommonIds::eROISetDesc]};
        buttons->SetSubjects(ids, 0);
        GetOwnChangeManager().AddObserver(buttons);
        buttons->Create(&page, RECT{0, 0, 320, 40});
        page.Place(buttons, GetFormWidth(), 40, false, false);
        buttons->show();
        return buttons;
    }
    // The command a page wrote into "DoCommand", which is reset so that it runs once; none is 0.
    template <class Command> Command TakeCommand(uint32_t doCommandId) {
        Command command{};
        GetOwnSubject().GetValue(doCommandId, command);
        if (command > Command{})
            GetOwnSubject().SetValue(doCommandId, Command{});
        return command;
    }
    // A saved configuration chosen in the load dialog goes to the validator, whose set-up step reads it
    // while it is current.
    template <class Dialog, class Validator> void LoadConfiguration(Validator& validator) {
        Dialog dialog;
        if (RunDialog(dialog, Dialog::kTemplateId) == IDOK)
            validator.LoadConfiguration(dialog.GetSelectedConfiguration());
    }
    // Jumps to the evaluation step, which then works on images already acquired.
    void EvaluateOffline(uint32_t offlineModeId, uint32_t evaluationStep);
    // Makes the active viewer's image, scanned outside the wizard, an experiment image of the kind
    // ("FRAP", "FRAPXT") with a new measurement id and the wizard's pre-bleach and bleach counts, so
    // that the evaluation and the report take it. An image of the kind asks before its values are
    // replaced; one of another experiment is refused.
    void MakeExperimentImage(const CString& kind, uint32_t preBleachFramesId, uint32_t bleachFramesId);
    // A wizard's floating graph window: its title and size, whether its chart lists the regions, and
    // the wizard's parameters the chart is bound to.
    struct SGraphWindow {
        const wchar_t* title = L"Graph";
        SIZE size{800, 600};
        bool showROIs = true;
        SApp_QuantParamIDs ids;
    };
    // The graph window follows the wizard's switch: shown or hidden while it exists, made when the
    // switch is first on.
    void FollowGraphSwitch(uint32_t switchId, const SGraphWindow& window);
    // Where a graph window of the size opens, from the document area's top-left corner: right of the
    // wizard's page and its step buttons, so that none of the page's controls lies under the frameless
    // window, below the headers over the page and, where there is room, below the document windows there;
    // narrower and lower where the area leaves less room.
    RECT GraphPlace(SIZE size) const;
    void DestroyGraphWindow();
    // The page texts of the steps from the context help, by page id.
    void DescribePages(std::span<const wchar_t* const> keys, std::span<const uint32_t> pageIds);
    // Hands the made validator to the change manager, initialises it and takes the scanner; false when
    // the manager refuses it. A set-up the scanner cannot take yet still opens the wizard: its first step
    // tells why.
    template <class Validator> bool InstallWizardValidator(Validator& validator, SWizardCommonIds& ids) {
        if (!GetOwnChangeManager().SetValidator(&validator))
            return false;
        validator.Initialise();
        ids = validator.GetCommonIds();
        TakeScanner();
        return true;
    }
    // What closing gives back: the minimise-time flag, then, without the validator, the scanner's state.
    template <class Validator> void CloseWizard(std::unique_ptr<Validator>& validator) {
        GiveMinimizeBack();
        GetOwnChangeManager().SetValidator(nullptr);
        validator.reset();
        GiveScannerBack();
    }
    // The report's picture of the image under the handle, drawn with the viewer's channels, plane and
    // regions; false when those cannot be read (a picture that cannot be drawn is left out).
    bool AddImageToReport(CApp_Report& report, const KetraVessamo::CXML_DOMNode& brief, LONG handle,
                          const CString& title, const CString& pictureName = L"Quant_Image.jpg");
    // A copy of the statistics table that the wizard's parameter names, appended to the brief.
    bool AddStatisticToReport(KetraVessamo::CXML_DOMNode& brief, uint32_t statisticId);
    // The graph window's chart, while the window is open; false without it.
    bool AddChartToReport(CApp_Report& report, const KetraVessamo::CXML_DOMNode& brief);
    // The report of a wizard whose measurement is one tagged image (FRAP-XT, FLIP).
    struct SSingleImageReport {
        const wchar_t* kind;
        DWORD role;
        const wchar_t* caption;
        uint32_t imageDescriptionId;
        uint32_t statisticId;
        // Set to the shown image's measurement; 0 for none.
        uint32_t measurementId;
    };
    // The shown image must be of the kind, else "Invalid source image" ends without a file. When it
    // has the role, the measurement's image of that role is the picture titled with the kind and the
    // validator writes its part (its image missing also ends without a file); the statistics and the
    // chart follow, and the report is saved and opened.
    void BuildSingleImageReport(const SSingleImageReport& kind,
                                const std::function<bool(KetraVessamo::CXML_DOMNode&)>& writeValidatorPart);
    // The save dialog of the FRAP, FRAP-XT and FLIP reports: a new file gets a folder of its own named
    // like it, an existing one (whose overwriting the dialog confirmed) is written in place.
    static bool ChooseReportFile(CString& path);

    using SConfigurationSaving = SWizardConfigurationSaving;
    void SaveConfigurationAs(const SConfigurationSaving& saving,
                             const std::function<bool(const CString&)>& write) {
        SaveWizardConfiguration(*this, saving, write);
    }

    // The scanner without the minimise-time flag while the wizard is open.
    void TakeScanner();
    // The minimise-time flag back; then, once the validator has gone, application mode 0 and the timing-
    // error reporting as the window found it.
    void GiveMinimizeBack();
    void GiveScannerBack();

    std::shared_ptr<CApp_WizardInstrument> m_scanner;

private:
    QPointer<CApp_QuantFrameWnd> m_graphFrame;
    uint32_t m_graphSwitchId = 0;
    bool m_timingErrorAtOpening = false;
    UINT m_nextFormId = 100;
};

// The ROI decorator of a wizard's viewers on the wizard's region parameters, observing its change
// manager, its set published.
std::unique_ptr<CApp_ViewerDecorator_ROI> MakeWizardRoiDecorator(const SWizardCommonIds& ids,
                                                                 CLChangeManager& changes);

// Runs a scanner call whose failure must not stop the window from closing.
template <typename F> void IgnoringScannerErrors(F&& call) {
    try {
        call();
    } catch (const CLErrorPtr&) {
    }
}
