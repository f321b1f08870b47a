#pragma once
// The ROIs of one view or set-up: the list that owns them, the selection, the image context they are
// shown in, and the editing commands of the ROI user interface with the queries that enable them. It
// counts its changes so that views know when to redraw.

#include "foundation/LValidObject.h"
#include "roi/core/ROIs.h"

#include <memory>

class CROIContainer : public CLValidObject<0> {
public:
    // The private clipboard format of copied ROIs.
    static constexpr const wchar_t* kClipboardFormat = L"ROIs";

    CROIContainer() = default;
    CROIContainer(const CROIContainer&) = delete;
    CROIContainer& operator=(const CROIContainer&) = delete;
    ~CROIContainer() override;

    CROIs* GetROIs();
    int GetROICount() { return GetROIs()->GetCount(); }
    // The external selection when one is set.
    CROISelection* GetSelection();
    void SetExternalSelection(CROISelection* selection) { m_externalSelection = selection; }
    void SetShowTracker(bool show);
    bool GetShowTracker() const { return m_showTracker; }
    void SetContext(const CROIContext& context, bool realWorldCheck);
    const CROIContext& GetContext() const { return m_context; }
    // The regions, and the handles of the selected ones unless the picture is one apart from editing.
    void Draw(CDC& dc, bool withHandles = true);
    uint32_t GetChecksum() const { return m_rois ? m_rois->GetChecksum() : 0; }
    // While held, the viewers keep using the ROI count they noted before.
    bool IsHeld() const { return m_held; }
    void SetHeld(bool held) { m_held = held; }

    virtual void SelectROIs(const CROIs& rois, bool add);
    // Null empties the selection.
    virtual void DeselectROIs(const CROIs* rois);
    virtual void ClearSelection();
    virtual void AddROI(CROI* roi);
    virtual void DeleteAllROIs();
    virtual void DeleteSelectedROIs();
    virtual bool HasSelection();
    virtual void TranslateSelection(const double* delta);
    virtual void ScaleSelection(const double* factors, int handle);
    virtual void RotateSelection(const double* delta);
    virtual void SetVertexOfSelection(int index, SROIPoint value);
    virtual bool CutSelection();
    virtual bool CanCopy();
    virtual bool CopySelection();
    virtual bool CanCut();
    // False, with nothing changed, when the clipboard holds no readable block of ROIs.
    virtual bool Paste(const double* offset);
    virtual bool CanPaste();
    virtual bool DuplicateSelection(const double* offset);
    virtual bool InsertROIs(const CROIs& rois, bool moveOutside);
    virtual bool MergeSelection();
    virtual bool MergeSelectionWithHoles();
    virtual bool SplitSelection();
    virtual bool SendSelectionToBack();
    virtual void IncrementChangeCount() { ++m_changeCount; }
    virtual bool HasChanged(bool acknowledge);
    virtual bool IsSingleSelection();
    virtual bool CanSaveROIs();
    virtual bool AllROIsRegular();
    virtual bool HasROIList() { return m_rois != nullptr; }
    virtual bool HasROIs() { return m_rois && !m_rois->IsEmpty(); }
    virtual bool AnySelectedRealWorldSizeOff();
    virtual bool AnySelectedRealWorldSizeOn();
    virtual bool IsMultipleSelection();
    virtual bool CanMergeWithHoles();
    virtual bool HasOneSelected();
    virtual bool CanSplitSelection();
    virtual bool CanSendToBack();
    virtual bool CanInvertSelection();
    virtual bool CanUninvertSelection();
    virtual int FindOutermostSelected();
    // A question the image windows put to every container: whether one of its ROIs answers it. None
    // does here.
    virtual bool AnswersQuery(int32_t /*query*/) { return false; }

private:
    CROISelection* ExistingSelection() const;
    bool ReplaceSelectionByMerge(std::unique_ptr<CROI> merged);
    // Appends the ROIs to the list, makes them the selection and moves them by the offset.
    void AdoptAsSelection(const CROIs& rois, const double* offset);

    bool m_showTracker = false;
    bool m_held = false;
    std::unique_ptr<CROIs> m_rois;
    std::unique_ptr<CROISelection> m_ownSelection;
    CROISelection* m_externalSelection = nullptr;
    CROIContext m_context;
    int32_t m_changeCount = 0;
    int32_t m_acknowledgedCount = -1;
};
