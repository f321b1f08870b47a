#pragma once
// The ROI decorator of the application viewers: what the next drag on a viewer does and the one-shot
// actions on its ROIs, as the decorator and the ROI tool buttons share them through parameters. The
// decorator draws the ROIs of the application's ROI set over the slice, hands the slice window's mouse
// and keys to a ROI interactor that draws, selects, moves and reshapes ROIs with the tool of the shape
// mode, offers the ROI menu on a right click, carries out the copy, paste and clearing triggers and
// publishes the set with a new stamp after each change. Its properties and grid dialogs are asked for
// by their ids alone, through the dialog hook.

#include "roi/core/ROIContext.h"
#include "viewer/appviewer/App_ViewerDecorator.h"

#include <cstdint>
#include <memory>

class CApp_ROISet;
class CROI;
class CROIContainer;
class CROIInteractor;

class CApp_ViewerDecorator_ROI : public CApp_ViewerDecorator_OneSlice {
public:
    enum EROIShapeMode : int32_t {
        eSelectAndMove = 0,
        eSelectAndRotate = 1,
        eXTSquare = 2, // a range over the full height
        eRectangle = 3,
        eEllipse = 4,
        eLine = 5,
        ePolygon = 6,
        ePoint = 7,
        ePolyline = 8,
    };
    enum ETriggerMode : int32_t {
        eTriggerNone = 0,
        eTriggerCopy = 1,
        eTriggerPaste = 2,
        eTriggerDeleteSelected = 4,
        eTriggerDeleteAll = 5,
    };

    // The flag is the applications' variant of the decorator; the profile kind passes true.
    explicit CApp_ViewerDecorator_ROI(bool flag = false);
    ~CApp_ViewerDecorator_ROI() override;

    // The parameters of shape mode, editable, can copy, can paste, trigger and ROI-set description.
    void SetSubjects(uint32_t shapeModeId, uint32_t editableId, uint32_t canCopyId, uint32_t canPasteId,
                     uint32_t triggerId, uint32_t roiSetId);
    // The optional parameters: whether the decorator is shown (when hidden it neither draws nor edits),
    // whether the menu's paste skips the per-ROI fit test, and the counter that goes up after every
    // change of the ROI list. An id of 0 means shown, skipping the test, and no counter.
    void SetStateSubjects(uint32_t shownId, uint32_t pasteWithoutFitTestId, uint32_t changeCounterId);
    // Counts a change of the ROI list in the counter parameter.
    void CountROIChange();
    // Writes the set's description with its current stamp, so that its readers compute again.
    void PublishROISet();

    void SetGeometry(const CApp_ViewerGeometry& geometry) override;
    void Draw(CDC& dc) override;
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    bool OnLButtonDown(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnMouseMove(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnLButtonUp(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnLButtonDblClk(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    // A right press selects as a left one does; its release ends a drag and opens the ROI menu.
    bool OnRButtonDown(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnRButtonUp(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnKeyDown(QWidget* window, const RECT& client, UINT key, UINT repeat, UINT flags) override;
    // The ROI tool's cursor over the slice; hidden or while the menu is open the cursor stays as it is.
    bool OnSetCursor(QWidget* window, const RECT& client, UINT hitTest, UINT message, POINT point) override;

    // The container of the ROI set, or null without a valid set.
    CROIContainer* GetROIContainer() const;
    int32_t GetShapeMode() const { return m_shapeMode; }
    // Back to selecting, also in the shape-mode parameter.
    void ResetShapeMode();
    void SetInteractionActive(bool active) { m_interactionActive = active; }
    bool IsInteractionActive() const { return m_interactionActive; }
    bool IsShown() const { return m_shown; }
    bool IsMenuOpen() const { return m_menuOpen; }

    bool GetFlag() const { return m_flag; }

private:
    CApp_ROISet* FindROISet() const;
    void SetContext();
    // Only the slice's own window: the picture's coordinates are those of that window.
    bool IsSliceWindow(QWidget* window) const;
    // Whether the slice window's mouse and keys go to the ROI interactor: shown, and that window.
    bool EditsIn(QWidget* window) const;
    bool PasteWithoutFitTest() const;
    void RunTrigger(int32_t trigger);
    // A command of the ROI menu; false when it changed nothing.
    bool RunMenuCommand(UINT command, QWidget* window);
    // The menu's changes are committed and published.
    void RunChangingCommand(UINT command, QWidget* window);
    // The dialogs on the first selected ROI; false when it was cancelled or nothing could be made.
    bool EditROIProperties(QWidget* window);
    bool InsertGridROI(QWidget* window);
    // The selected ROIs move behind the others, to the end of the list, and the selection is cleared.
    void SendSelectionToBack();
    CROI* FirstSelectedROI() const;
    // The length of one image pixel along x and y in metres, 0 without a span.
    SROIPoint MetresPerPixel() const;
    // What the tool buttons show: editable, whether copy and paste can run, the trigger used up.
    void WriteToolStates();

    bool m_flag;
    uint32_t m_shapeModeId = 0;
    uint32_t m_editableId = 0;
    uint32_t m_canCopyId = 0;
    uint32_t m_canPasteId = 0;
    uint32_t m_triggerId = 0;
    uint32_t m_roiSetId = 0;
    uint32_t m_shownId = 0;
    uint32_t m_pasteWithoutFitTestId = 0;
    uint32_t m_changeCounterId = 0;
    bool m_shown = true;
    int32_t m_shapeMode = eSelectAndMove;
    int32_t m_trigger = eTriggerNone;
    int32_t m_roiSetResource = 0;
    bool m_interactionActive = false;
    bool m_menuOpen = false;
    CROIContext m_context;
    std::unique_ptr<CROIInteractor> m_interactor;
};
