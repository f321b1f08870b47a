/*
 * Runs image operations for the application and hands out the tool objects for automation. A run
 * goes through SelectTool, SetParameters, Prepare and Execute, or Execute's three steps when the
 * computing happens on another thread. These share the current operation, the result and two
 * flags: m_bPrepared lets one run start, and m_bExecuting holds off selection, parameters and
 * checks until FinishExecute. The tool objects are separate from this and are found by their place
 * in a fixed array.
 */
#include "automation/imagetool/ModelImageTool.h"

#include "automation/core/AppEnvironment.h"
#include "automation/imagetool/ModelImageToolBase.h"
#include "automation/imagetool/ModelImageToolWrappers.h"

#include <algorithm>

namespace {

// Made, and held, in this order; the properties name their place in it.
template <class Wrapper> CModel* MakeTool(CModel* parent) {
    // The array keeps a plain pointer that this class never deletes; the object's tie to the model
    // is the parent set here.
    auto* tool = new Wrapper;
    tool->SetParent(parent);
    return tool;
}

} // namespace

// Members are built in the order of their declaration: m_stains exists before m_operations takes
// its address, and m_tools comes last, so the tool objects receive a parent whose other members
// are ready.
CModelImageTool::CModelImageTool()
    : m_operations(&m_stains, CAppEnvironment::GetInstance().GetCachePath()),
      m_tools{MakeTool<CModelImageTool_ParallelProjection>(this),
              MakeTool<CModelImageTool_OrthoProjection>(this),
              MakeTool<CModelImageTool_StereoProjection>(this),
              MakeTool<CModelImageTool_SFP_Projection>(this),
              MakeTool<CModelImageTool_LinearFiltering>(this),
              MakeTool<CModelImageTool_GammaCorrection>(this),
              MakeTool<CModelImageTool_ChannelCrossTalk>(this),
              MakeTool<CModelImageTool_Calculation>(this),
              MakeTool<CModelImageTool_ConstCalculation>(this),
              MakeTool<CModelImageTool_BitConverter>(this),
              MakeTool<CModelImageTool_BrightnessAndContrast>(this),
              MakeTool<CModelImageTool_Leveling>(this),
              MakeTool<CModelImageTool_Separation>(this),
              MakeTool<CModelImageTool_Merging>(this),
              MakeTool<CModelImageTool_Topology>(this)} {}

CModelImageTool::~CModelImageTool() {
    // Done while m_tools still exists, because a removal that goes through RemoveChild writes to
    // that array.
    RemoveAllChildren();
    m_tools.fill(nullptr);
}

bool CModelImageTool::RemoveChild(CModel* child) {
    if (!CModel::RemoveChild(child))
        return false;
    // The place is emptied, not closed up, so the indices of the other tools hold: without
    // GammaCorrection at 5, Separation is still at 12.
    std::replace(m_tools.begin(), m_tools.end(), child, static_cast<CModel*>(nullptr));
    return true;
}

bool CModelImageTool::SelectTool(int32_t toolId) {
    if (m_bExecuting)
        return false;
    m_pCurrent = m_operations.FindById(toolId);
    return m_pCurrent != nullptr;
}

bool CModelImageTool::ReapplyParameters() {
    return m_pCurrent && m_pCurrent->SetParameters(m_pCurrent->GetParameterSet());
}

bool CModelImageTool::SetParameters(const CLSubject& parameters) {
    return !m_bExecuting && m_pCurrent && m_pCurrent->SetParameters(parameters);
}

bool CModelImageTool::GetParameters(CLSubject& parameters) const {
    if (!m_pCurrent)
        return false;
    parameters = m_pCurrent->GetParameters();
    return true;
}

// Needs a current operation, and overwrites both lists; a message added by the model itself must
// therefore come afterwards, as KeepResult's does.
void CModelImageTool::CopyMessages() {
    m_bHasErrors = m_pCurrent->GetErrors(m_errors);
    m_pCurrent->GetWarnings(m_warnings);
}

bool CModelImageTool::ResetParameters() {
    return m_pCurrent && m_pCurrent->SetParameters(m_pCurrent->BuildParameterSet());
}

bool CModelImageTool::Prepare() {
    if (m_bExecuting)
        return false;
    // Withdrawn first, so that a failed check cannot leave an earlier permission in force.
    m_bPrepared = false;
    if (!m_pCurrent)
        return false;
    // A current result is not checked again: its source stays the one of the check that made it.
    const bool current = m_pCurrent->IsResultCurrent(m_result);
    CSourceFindingAnalyser analyser;
    m_bPrepared = m_pCurrent->CheckParameters(analyser, m_result);
    if (!current)
        m_source = analyser.GetSource();
    CopyMessages();
    return m_bPrepared;
}

bool CModelImageTool::Execute(bool addToViewer) {
    if (!BeginExecute(true))
        return false;
    const bool ran = RunCurrent();
    return FinishExecute(ran, addToViewer);
}

bool CModelImageTool::BeginExecute(bool viewerDuringRun) {
    if (!m_bPrepared || m_bExecuting)
        return false;
    // The permission is used up here, so a second run needs another Prepare even if nothing has
    // changed.
    m_bPrepared = false;
    if (!m_pCurrent)
        return false;
    m_bExecuting = true;
    // Without the viewer as progress handler, the operation cannot reach it from a computing
    // thread; FinishExecute sets it again.
    m_pCurrent->SetProgressHandler(viewerDuringRun ? m_pViewer : nullptr);
    m_pCurrent->SetProgressContext(m_pProgress);
    m_pCurrent->SetAbortHandler(m_pCancelTester);
    // A result that is still current is kept, along with its preview. Otherwise the viewer is
    // cleared before the result, since it may be showing the image the result holds.
    if (!m_pCurrent->IsResultCurrent(m_result)) {
        if (m_pViewer)
            m_pViewer->Clear();
        m_result.Clear();
        if (m_pViewer)
            m_pViewer->BeginRun(nullptr);
    }
    return true;
}

bool CModelImageTool::RunCurrent() {
    // m_pCurrent needs no test: BeginExecute has checked it, and SelectTool refuses to change it
    // while m_bExecuting is set.
    return m_bExecuting && m_pCurrent->Run(m_result);
}

bool CModelImageTool::FinishExecute(bool ran, bool addToViewer) {
    if (!m_bExecuting)
        return false;
    // Must be reached after a failed run too, as nothing else clears this flag and the model would
    // go on refusing work.
    m_bExecuting = false;
    m_pCurrent->SetProgressHandler(m_pViewer);
    CopyMessages();
    if (ran && !IsCancelRequested()) {
        // A result that is no multi-dimensional image is neither shown nor kept, and this does not
        // count as an error.
        if (CNDMultiDimImage* image =
                m_result.GetImage() ? m_result.GetImage()->AsMultiDimImage() : nullptr) {
            if (m_pViewer)
                m_pViewer->ShowImage(image);
            if (addToViewer)
                KeepResult();
        }
    }
    if (IsCancelRequested()) {
        if (m_pViewer)
            m_pViewer->Clear();
        m_result.Clear();
    }
    // Reports the run alone: a refused delivery shows up only in GetErrors.
    return ran;
}

void CModelImageTool::KeepResult() {
    const CString refusal = DeliverToImageWindow(m_result, m_pCurrent->GetOutputFileName(), m_source, true);
    if (refusal.IsEmpty())
        return;
    // A refusal is added to the operation's own errors, under the operation's name; the result
    // itself is not cleared here.
    m_errors.push_back({m_pCurrent->GetName(), refusal});
    m_bHasErrors = true;
}

bool CModelImageTool::GetErrors(CImageToolMessageList& errors) const {
    errors = m_errors;
    return m_bHasErrors;
}

bool CModelImageTool::GetWarnings(CImageToolMessageList& warnings) const {
    warnings = m_warnings;
    return !m_warnings.empty();
}

HRESULT CModelImageTool::GetTool(size_t index, REFIID iid, IDispatch** tool) {
    // The index is not checked; each property passes a constant from 0 to 14 that must match the
    // constructor's list. The interface asked for has to derive from IDispatch for the cast to
    // hold.
    return GetChildInterface(m_tools[index], iid, reinterpret_cast<void**>(tool));
}

HRESULT CModelImageTool::get_ParallelProjection(IDispatch** tool) {
    return GetTool(0, IID_ParallelProjection, tool);
}
HRESULT CModelImageTool::get_OrthoProjection(IDispatch** tool) {
    return GetTool(1, IID_OrthoProjection, tool);
}
HRESULT CModelImageTool::get_StereoProjection(IDispatch** tool) {
    return GetTool(2, IID_StereoProjection, tool);
}
HRESULT CModelImageTool::get_SFP_Projection(IDispatch** tool) {
    return GetTool(3, IID_SFP_Projection, tool);
}
HRESULT CModelImageTool::get_LinearFiltering(IDispatch** tool) {
    return GetTool(4, IID_LinearFiltering, tool);
}
HRESULT CModelImageTool::get_GammaCorrection(IDispatch** tool) {
    return GetTool(5, IID_GammaCorrection, tool);
}
HRESULT CModelImageTool::get_ChannelCrossTalk(IDispatch** tool) {
    return GetTool(6, IID_ChannelCrossTalk, tool);
}
HRESULT CModelImageTool::get_Calculation(IDispatch** tool) {
    return GetTool(7, IID_Calculation, tool);
}
HRESULT CModelImageTool::get_ConstCalculation(IDispatch** tool) {
    return GetTool(8, IID_ConstCalculation, tool);
}
HRESULT CModelImageTool::get_BitConverter(IDispatch** tool) {
    return GetTool(9, IID_BitConverter, tool);
}
HRESULT CModelImageTool::get_BrightnessAndContrast(IDispatch** tool) {
    return GetTool(10, IID_BrightnessAndContrast, tool);
}
HRESULT CModelImageTool::get_Leveling(IDispatch** tool) {
    return GetTool(11, IID_Leveling, tool);
}
HRESULT CModelImageTool::get_Separation(IDispatch** tool) {
    return GetTool(12, IID_Separation, tool);
}
HRESULT CModelImageTool::get_Merging(IDispatch** tool) {
    return GetTool(13, IID_Merging, tool);
}
// The last place of the array: a further tool needs a larger m_tools, an entry at the end of the
// constructor's list and the index 15.
HRESULT CModelImageTool::get_Topology(IDispatch** tool) {
    return GetTool(14, IID_Topology, tool);
}
