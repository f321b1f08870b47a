#pragma once
// The one image-tool object of the application. For automation clients it hands out the fifteen tool
// objects; for the program's image-tool applications it is the tool runner: it owns one instance of
// every operation, selects one by tool id, exchanges its parameters, checks and runs it with the
// application's preview, progress and cancel objects, and keeps the result in its source image's
// experiment.

#include "Applications/core/HardwareInformationStains.h"
#include "Applications/core/ImageToolControls.h"
#include "automation/core/Model.h"
#include "automation/imagetool/ImageToolInterfaces.h"
#include "imagetools/framework/core/ImageToolOperationList.h"

#include <array>
#include <memory>

class CModelImageTool : public CModelWith<ImageTool> {
public:
    // Makes the fifteen tool objects as its children.
    CModelImageTool();
    ~CModelImageTool() override;

    // A tool object that leaves the children is forgotten: its property then answers E_FAIL.
    bool RemoveChild(CModel* child) override;

    // False, and no current operation, for an id the list has no operation of; false while a run lasts.
    bool SelectTool(int32_t toolId);
    CImageToolOperation* GetCurrentTool() const { return m_pCurrent; }
    // The operation's complete parameter set, set on it again.
    bool ReapplyParameters();
    bool SetParameters(const CLSubject& parameters);
    // The current operation's parameters back at their defaults; false without a current operation.
    bool ResetParameters();
    bool GetParameters(CLSubject& parameters) const;

    void SetViewerControl(CIToolCtrl_ViewerCtrl* viewer) { m_pViewer = viewer; }
    void SetProgress(CIToolCtrl_Progress* progress) { m_pProgress = progress; }
    void SetCancelTester(CIToolCtrl_CancelTester* tester) { m_pCancelTester = tester; }
    bool IsCancelRequested() const { return m_pCancelTester && m_pCancelTester->IsCancelRequested(); }

    // Checks the current operation against the open experiments; a pass allows one Execute.
    bool Prepare();
    // Runs the current operation into the result (at once when the result is current), shows the
    // result image in the preview and, with addToViewer, moves it into the experiment of the source image
    // the check found, where its image window selects it; why it could not is then one of the errors. A
    // cancelled run clears the preview and the result.
    bool Execute(bool addToViewer);
    // Execute's three steps, for a caller that computes on another thread: the first and the last on
    // the model's thread, RunCurrent on any, reaching the viewer only when the first step lets it.
    // Between them the model takes no other tool, parameters or run.
    bool BeginExecute(bool viewerDuringRun);
    bool RunCurrent();
    bool FinishExecute(bool ran, bool addToViewer);
    bool IsExecuting() const { return m_bExecuting; }

    // The errors and warnings of the last Prepare or Execute; whether there are errors, warnings.
    bool GetErrors(CImageToolMessageList& errors) const;
    bool GetWarnings(CImageToolMessageList& warnings) const;
    CImageToolResult& GetResult() { return m_result; }
    CHardwareInformationStains& GetStains() { return m_stains; }

    // ImageTool.
    HRESULT get_ParallelProjection(IDispatch** tool) override;
    HRESULT get_OrthoProjection(IDispatch** tool) override;
    HRESULT get_StereoProjection(IDispatch** tool) override;
    HRESULT get_SFP_Projection(IDispatch** tool) override;
    HRESULT get_LinearFiltering(IDispatch** tool) override;
    HRESULT get_GammaCorrection(IDispatch** tool) override;
    HRESULT get_ChannelCrossTalk(IDispatch** tool) override;
    HRESULT get_Calculation(IDispatch** tool) override;
    HRESULT get_ConstCalculation(IDispatch** tool) override;
    HRESULT get_BitConverter(IDispatch** tool) override;
    HRESULT get_BrightnessAndContrast(IDispatch** tool) override;
    HRESULT get_Leveling(IDispatch** tool) override;
    HRESULT get_Separation(IDispatch** tool) override;
    HRESULT get_Merging(IDispatch** tool) override;
    HRESULT get_Topology(IDispatch** tool) override;

private:
    // The tool object at that place of the creation order, as its own interface.
    HRESULT GetTool(size_t index, REFIID iid, IDispatch** tool);
    void CopyMessages();
    // Moves the result into its source's experiment; the refusal, if any, joins the errors.
    void KeepResult();

    CHardwareInformationStains m_stains;
    CImageToolOperationList m_operations;
    CImageToolOperation* m_pCurrent = nullptr;
    CImageToolResult m_result;
    // The path of the source image of the check that made the result; empty for a tool without one.
    CString m_source;
    bool m_bExecuting = false;
    CImageToolMessageList m_errors;
    CImageToolMessageList m_warnings;
    bool m_bHasErrors = false;
    bool m_bPrepared = false;
    CIToolCtrl_ViewerCtrl* m_pViewer = nullptr;
    CIToolCtrl_Progress* m_pProgress = nullptr;
    CIToolCtrl_CancelTester* m_pCancelTester = nullptr;
    std::array<CModel*, 15> m_tools{};
};
