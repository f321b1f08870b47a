#pragma once
// The base of applications that lead the user through numbered steps. The step logic is a wizard
// validator that the subclass installs on the application's subject; this window builds the rest
// around its parameters: a text view with a page per step, the Restart and Next buttons, hint bubbles,
// previews and a scan observer that turns the scan engine's messages into subject values. Subclasses
// supply the validator (InstallValidator) and the pages (CreatePages).

#include "Applications/framework/App_ApplicationFrameWnd.h"
#include "Applications/framework/App_ButtonContainers.h"
#include "Applications/framework/App_PageWnd.h"
#include "Applications/framework/App_SeriesSettingKeeper.h"
#include "Applications/framework/App_TextView.h"
#include "Applications/framework/App_Validator_Wizard.h"
#include "workspace/core/DescriptorBaseClass.h"

#include <QPointer>
#include <QTabBar>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

class CApp_PreView;
class CApp_PreViewManager;
class CApp_ScanStopObserver;
class CApp_ViewerDecorator;
class CIToolCtrl_ProgressCtrlRef;
class CNDLUTAttachment;

struct SWizardViewOptions {
    bool showStepButtons = true;
    // 0 no header, 1 the description, 2 "Step n of m" and the description.
    int32_t headerMode = 2;
};

class CApp_Application_Wizard : public CApp_ApplicationFrameWnd {
public:
    static constexpr UINT kTextViewId = 2;
    static constexpr UINT kPageContainerId = 3;
    static constexpr UINT kStepButtonsId = 5;
    static constexpr SIZE kStepButtonsSize{160, 50};
    static constexpr int32_t kExtraWidth = 200;

    explicit CApp_Application_Wizard(const SApplicationDescription& description);
    ~CApp_Application_Wizard() override;

    // Only before the window is made.
    void SetViewOptions(const SWizardViewOptions& options) { m_options = options; }
    // The display the scans' progress goes to; null for none.
    void SetProgressSource(CIToolCtrl_ProgressCtrlRef* display);
    // Null without a text view.
    CApp_PreViewManager* GetPreviewManager() const;
    // A preview of the image parameter in the text view's preview window under the title; with LUTs in
    // the attachment the preview shows those and, with writeBackLUTs, stores them with the image; a
    // decorator given draws over its slices in place of the layout's own.
    bool AddPreview(uint32_t imageDescriptionId, const CString& title, const CNDLUTAttachment& luts,
                    bool writeBackLUTs, CApp_ViewerDecorator* decorator = nullptr);
    // The preview, connected by the caller, shown the same way; the wizard keeps it.
    bool AddPreviewView(std::unique_ptr<CApp_PreView> preview, const CString& title,
                        CApp_ViewerDecorator* decorator = nullptr);
    // The help key's text in the context help; empty without one.
    static CString ContextHelpText(const CString& key);
    // A hint beside the window over its whole height, with the help key's context help as its text.
    void AddWindowHint(QWidget* window, CApp_Wiz_UI_DescriptionMap::SDescription& description,
                       const CString& helpKey);
    // A hint beside the last row of the container's buttons, shown while the button added last is.
    void AddButtonHint(CApp_Button_Container_List& buttons,
                       CApp_Wiz_UI_DescriptionMap::SDescription& description, const CString& helpKey);
    // Asks for the file of an XML report: a new name makes a folder of that name and yields the file
    // inside it; a report is never overwritten. False when the user cancels.
    static bool AskReportFileName(CString& fileName);

    void PublishStatus(CLSubject& target) override;
    // Gives back what the wizard took (ReleaseWizard) while the manager holding its records is still
    // there; the window itself goes later.
    void Destroy() override;

    CApp_TextView* GetTextView() const { return m_textView; }
    CApp_ObserverDialogCtrl_PageWnd* GetPageContainer() const { return m_pages.get(); }
    // The column whole, with the help box and the step's title over it.
    std::vector<SPagePart> GetPageParts() const override;
    // The step's hint bubbles beside the column.
    std::vector<SPagePart> GetPageHints() const override;
    CApp_Buttons_Wizard* GetStepButtons() const { return m_stepButtons; }
    CApp_ScanStopObserver* GetScanObserver() const { return m_scanObserver.get(); }
    const std::vector<std::unique_ptr<CApp_PreView>>& GetPreviews() const { return m_previews; }
    const SWizardCommonIds& GetCommonIds() const { return m_commonIds; }
    CApp_Wiz_UI_DescriptionMap& GetDescriptions() { return m_descriptions; }
    CApp_PageLayout& GetPageLayout() { return *m_pageLayout; }
    int32_t GetFormWidth() const { return m_formWidth; }
    // The width a form takes in the column: a form laid out wider than the column keeps its width, so
    // that none of its controls or frames is cut off.
    int32_t PlacedFormWidth(const QWidget& form) const { return std::max(m_formWidth, form.width()); }
    // A window of the subclass whose bottom follows the client area.
    void SetSideWindow(QWidget* window) { m_sideWindow = window; }

protected:
    // Creates and installs the validator, lets it initialise and copies its common ids; false stops the
    // window's creation.
    virtual bool InstallValidator(SWizardCommonIds& ids) = 0;
    // Builds one page per user-interface id into the page container and fills the step descriptions.
    virtual bool CreatePages() = 0;
    // What the window gives back when it closes: its validator and what it took from the instrument.
    virtual void ReleaseWizard() {}
    // Runs ReleaseWizard once: from Destroy, or from the derived destructor for a window deleted
    // without it; then the scan mode and time series the person had when the wizard opened come back, and
    // the panels that stood aside.
    void ReleaseOnce();

    bool OnApplicationHook() override;
    bool CreateApplicationForms() override;
    bool GetInitialSize(SIZE& size) override;
    void resizeEvent(QResizeEvent* event) override;
    // The document area's room follows the step shown.
    void OnOwnSubjectChanged() override;
    // Follows the size of the document area, which the window may be taller than.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The room the step shown needs: without step buttons its page's forms whole, however tall the other
    // steps' pages are, so that a short step scrolls nothing and its preview keeps to the document area.
    SIZE CurrentStepExtent();
    // The preview ends where the document area does while the window is scrolled to its top, so that
    // its image is whole in sight however tall the steps' forms make the window.
    void FitPreviewToTheArea();

    std::unique_ptr<CApp_PageLayout> m_pageLayout;
    std::unique_ptr<CApp_ObserverDialogCtrl_PageWnd> m_pages;
    int32_t m_formWidth = 330;
    CApp_Wiz_UI_DescriptionMap m_descriptions;
    std::vector<std::unique_ptr<CApp_PreView>> m_previews;
    std::unique_ptr<CApp_ScanStopObserver> m_scanObserver;
    SWizardCommonIds m_commonIds;
    QPointer<QWidget> m_sideWindow;
    QPointer<CApp_TextView> m_textView;
    QPointer<CApp_Buttons_Wizard> m_stepButtons;
    CIToolCtrl_ProgressCtrlRef* m_progressSource = nullptr;
    SWizardViewOptions m_options;
    bool m_released = false;
    CApp_SeriesSettingKeeper m_personsSeries;
    // The acquisition panels left open stand aside while the steps show, and come back as they go.
    std::optional<CDescriptorPanelView::CStepAside> m_panelsAside;
    SIZE m_extent{0, 0};
};
