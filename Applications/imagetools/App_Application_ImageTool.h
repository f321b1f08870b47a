#pragma once
// The base of the image-tool applications. It binds one tool operation of the image-tool runner to the
// application's subject (the operation's parameters become parameters of the subject, connected by
// name), keeps the shared checks in a parameter validator, offers the Preview, Cancel and Reset/Apply
// forms, and runs the operation on the GUI thread with progress and Cancel: a preview puts the result
// under the temporary-image handle for the "Result" view, an apply keeps it in the experiment and
// records the run's macro lines. Tools add their own parameters, forms and validators.

#include "Applications/core/App_Application.h"
#include "Applications/framework/App_ApplicationFrameWnd.h"
#include "Applications/imagetool_forms/core/ITParamValidator.h"
#include "foundation/LSubjectConnector.h"
#include "imagetools/framework/core/ImageToolOperation.h"

#include <functional>
#include <memory>

class CApp_FormView_ImageTool;
class CApp_PageWnd;
class CApp_TabDialogCtrl_PageWnd;
class QTabBar;
class CApp_PreView;
class CApp_PreView_ChannelPointOperation;
class CApp_PreView_Image;
class CApp_PreViewManager;
class CApp_FormView_ImageTool_DoButton;
class CLFormViewEx;
class CApp_UpdateGUISubsrciption;
class CApp_ViewerDecorator;
class CApp_ViewerLayouter;
class CModelImageTool;
class CIToolCtrl_CancelTester;

class CApp_Application_ImageTool : public CApp_ApplicationFrameWnd {
public:
    // An image tool's description: it names the tool operation and creates the application.
    class SAppDescription : public SImageToolDescription {
    public:
        using SImageToolDescription::SImageToolDescription;
    };

    // The base parameters' ids, in the order they are added.
    struct SBaseIds {
        uint32_t prevApply = 0;
        uint32_t autoPreview = 0;
        uint32_t operationBreak = 0;
        uint32_t dataValid = 0;
        uint32_t editAllowed = 0;
        uint32_t validAndEditAllowed = 0;
        uint32_t previewStatusOriginal = 0;
        uint32_t previewStatusCalc = 0;
        uint32_t coordinatePosition = 0;
        uint32_t channels = 0;
        uint32_t showTwoViews = 0;
        uint32_t dataAtMousePosition = 0;
        uint32_t tempImageDescription = 0;
        uint32_t tempProgress = 0;
        uint32_t tempPreviewStatus = 0;
        uint32_t globalResetCount = 0;
        uint32_t imageList = 0;
        uint32_t outputFileName = 0;
    };

    static constexpr int kStableTicksForPreview = 9;
    static constexpr size_t kOutputNameLength = 17;

    CApp_Application_ImageTool(const SImageToolDescription& description, bool withResultPreview);
    ~CApp_Application_ImageTool() override;

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    // 1: preview, 2: apply; ignored while a run lasts.
    void OnApply(bool preview) override;
    void PublishStatus(CLSubject& target) override;
    // The manager's reset: the operation's defaults, the chosen images kept, the result cleared.
    void OnReset() override;
    // A closing asked for during a run waits until the run returns.
    void Destroy() override;
    // The header and the column of forms with the tool's fields and its Preview and Apply: a panel
    // opened over the page leaves them in sight where it can, and a press on the window brings them in
    // front of an image window that the person called over them.
    std::vector<SPagePart> GetPageParts() const override;

    // The tool's short name as a file name: blanks become "_", brackets and path characters go, "&"
    // becomes "And", at most 17 characters, cut after a whole word.
    static CString MakeOutputFileName(const CString& shortName);

    const SBaseIds& GetBaseIds() const { return m_ids; }
    int GetOperationId() const { return m_operationId; }
    bool IsRunning() const { return m_running; }
    CITParamValidator& GetParamValidator() { return m_validator; }
    CApp_FormView_ImageTool_DoButton* GetCancelForm() const { return m_cancelForm; }
    QWidget* GetPreviewForm() const;
    // The tabbed viewers of the window ("Preview", "Result"); null before the window exists.
    CApp_PreViewManager* GetPreviewManager() const;
    CApp_PreView_Image* GetResultPreview() const { return m_resultPreview.get(); }
    CApp_PreView_ChannelPointOperation* GetAdjustedPreview() const { return m_adjustedPreview.get(); }
    // The model of the runs; null without one.
    static CModelImageTool* GetModel();

protected:
    bool OnApplicationHook() override;
    bool GetInitialSize(SIZE& size) override;
    void OnTimerTick() override;
    void GetHeaderTexts(CString& label, CString& value) override;
    bool ExplainsGreyedControls() const override;
    void OnOwnSubjectChanged() override;

    // Binds the tool's source parameters and validators; true on success.
    virtual bool SetupToolParameters() = 0;
    // After the set-up and every reset; the base switches the automatic preview off.
    virtual bool SetDefaultState();
    virtual void OnOperationFinished(bool /*succeeded*/) {}
    // Whether the operation computes on a worker thread while the program answers the operator; only
    // for an operation that reaches no window and reads its source only as it starts.
    virtual bool ComputesInBackground() const { return false; }
    // Where the run's result view is shown (true) or the source view again (false); the preview
    // manager takes this over.
    virtual void ShowResultView(bool result);
    QWidget* CreatePreviewWindow(QWidget* parent) override;

    // The automatic-preview box (optional), the Preview form and the hidden Cancel form in its place.
    void AddPreviewForms(bool withAutoPreview);
    void AddResetApplyForm();
    // The tool's calculated preview (made and connected by the tool, may be null) beside a preview of
    // the image of the description parameter, titled "Original" and "Preview", as the "Preview" view,
    // with the decorator (not owned, may be null) over both; a viewer given as `above` (taken over) is
    // stacked over them in a splitter layout. True once shown.
    bool CreateSourcePreview(CApp_PreView* calculated, uint32_t imageDescriptionId, bool reduceToWindow,
                             CApp_ViewerDecorator* decorator = nullptr, CApp_ViewerLayouter* above = nullptr);
    // The source preview shows the image of its description parameter now, not at its next change.
    void ShowSourceAtOnce();
    // The source preview beside `adjusted`, which the application keeps: both follow the image of the
    // description parameter, `adjusted` maps its channels through the settings of the channel list.
    bool CreateAdjustedPreview(std::unique_ptr<CApp_PreView_ChannelPointOperation> adjusted,
                               uint32_t imageDescriptionId, uint32_t channelsId);
    // The extent of a window that shows the whole form built from the template; false for a template
    // that is none of the image tools' or the framework's.
    static bool MeasureFormSize(UINT templateId, SIZE& size);
    // Connects the form's ids, registers it, creates it under the previous form and shows it.
    bool AddToolForm(CApp_FormView_ImageTool* form);
    // A new page behind a tab whose caption and tip are the help key's.
    static CApp_PageWnd& AddTabPage(CApp_TabDialogCtrl_PageWnd& pages, const wchar_t* helpKey);
    // The form at its template's size below the page's windows, observing the application's subject.
    bool AddToPage(CApp_PageWnd& page, CLFormViewEx* form);
    // A tool form's own parameters connected first.
    bool AddToolFormToPage(CApp_PageWnd& page, CApp_FormView_ImageTool* form);
    // The tab control's selection shows its page; a selection of -1 (no tab) changes nothing.
    static void FollowTabs(QTabBar& tabs, CApp_TabDialogCtrl_PageWnd& pages);
    // A form already given its parameters: registered, created under the previous form and shown.
    template <class Form> bool AddForm(Form* form) {
        GetOwnChangeManager().AddObserver(form);
        return PlaceForm(form);
    }
    // With an id, takes the experiment tree's image into that text parameter now and at each change.
    void BindSourceImage(uint32_t id);
    uint32_t ParamId(const CString& name) const;
    template <typename T> bool Write(uint32_t id, const T& value) {
        return GetOwnSubject().SetValue(id, value);
    }
    template <typename T> T Read(uint32_t id, T fallback = T()) const {
        const_cast<CApp_Application_ImageTool*>(this)->GetOwnSubject().GetValue(id, fallback);
        return fallback;
    }
    void RunUpdate() { GetOwnChangeManager().Update(); }

private:
    bool PrepareOperation();
    void RunOperation(bool preview);
    // The run's shared steps around the execution: the forms disabled and the Cancel button shown
    // while it lasts, the macro lines of an apply; false when it failed.
    bool ExecuteWith(CModelImageTool& model, CIToolCtrl_CancelTester& tester, bool preview, bool& cancelled,
                     const std::function<bool()>& execute);
    void RecordMacroLines(CModelImageTool& model);
    // The forms enabled again and the preview form back once a run has ended, however it ended.
    void UnlockFormsAfterRun();
    void ShowProgressBars(bool show);
    void SetDoProcessing(int value);
    void ShowPreviewForm(bool preview);
    bool PlaceForm(CLFormViewEx* form);
    void DoReset();
    // The "Result" view shows nothing and the temporary handle lets go of its image.
    void ReleaseShownResult();
    // A shown result that leaves its experiment is let go at once: the view would keep a picture of an
    // image that is gone, and its stored data would live on until the next run.
    void OnImageRemoved(CNDAImage* image);
    // The result preview in its "Result" view; false without a preview manager.
    bool CreateResultPreview();
    // What waited for the run's end.
    void RunPending();

    class CImageRemovalWatch;

    int m_operationId;
    bool m_withResultPreview;
    SBaseIds m_ids;
    CITParamValidator m_validator;
    uint32_t m_sourceImageId = 0;
    CImageToolOperationParameter m_operationParams;
    std::unique_ptr<CLSubjectConnector> m_operationConnector;
    std::unique_ptr<CApp_UpdateGUISubsrciption> m_guiUpdate;
    int32_t m_tempImageHandle;
    std::unique_ptr<CImageRemovalWatch> m_removalWatch;
    int32_t m_lastResetCount = 0;
    uint32_t m_countAtLastRun = 0;
    uint32_t m_countAtLastTick = 0;
    int m_stableTicks = 0;
    bool m_running = false;
    // Of the run going on: whether it is a Preview rather than an Apply.
    bool m_runIsPreview = false;
    bool m_resetPending = false;
    bool m_destroyPending = false;
    // The column of forms.
    int32_t m_formTop = 0;
    int32_t m_formWidth = 0;
    QPointer<QWidget> m_previewForm;
    CApp_FormView_ImageTool_DoButton* m_cancelForm = nullptr;
    // The viewers of the preview manager show these; the manager goes first.
    std::unique_ptr<CApp_PreView_Image> m_sourcePreview;
    std::unique_ptr<CApp_PreView_Image> m_resultPreview;
    std::unique_ptr<CApp_PreView_ChannelPointOperation> m_adjustedPreview;
};
