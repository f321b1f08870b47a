#pragma once
// What the interactors and translators of the main image window need of the window's model; the image
// window's model implements it, so that this layer needs no link to the object model above it.

#include "platform/wintypes.h"

#include <functional>
#include <memory>

class CDC;
class CROI;
class CROIs;
class CMIVContext;
class CMIVPane;
class CMIVState;
class CNDMultiDimImage;

class CMIVInteractionModel {
public:
    virtual CMIVState& GetState() = 0;
    virtual CMIVContext& GetContext() = 0;
    // The shown image while it is valid, else null.
    virtual CNDMultiDimImage* GetShownImage() = 0;
    // The number under which the n-th shown channel is labelled (CMIVState::GetEnabledChannelNumber
    // over the image's channels).
    virtual int32_t GetEnabledChannelNumber(int32_t n) = 0;
    // The first pane whose rectangle holds the point, or null.
    virtual CMIVPane* GetPaneAt(int32_t x, int32_t y) = 0;
    // Every ROI set ends its pending edit, then the pane of that index (-1 none) becomes current.
    virtual void MakePaneCurrent(int32_t index) = 0;
    virtual void UpdateGUI() = 0;
    // What the automation's refresh of the image window does.
    virtual void RefreshWindow() = 0;
    // Draws on the window's off-screen image, then shows the rectangle the painter answers; false
    // while the window has nothing to draw on.
    virtual bool PaintOnView(const std::function<RECT(CDC&, const RECT& client)>& painter) = 0;
    // Every pane takes the ROI set that the present modes of the application and the scanner pick, as
    // the next layout would: a mode may change after the last one.
    virtual void AssignROISets() = 0;
    // What a mouse drag does (the ROI interaction modes); also switches the scan-field line selection.
    virtual void SetInteractionMode(int32_t mode) = 0;

    // The modes in which the window's ROIs are not the operator's to copy or list.
    virtual bool IsScaleBarMode() const = 0;
    virtual bool IsXYZCalibrationMode() const = 0;
    virtual bool IsZoomInEnabled() const = 0;
    // Tells the operator that the field Z.In zooms into is drawn with a region tool, after a drag that
    // drew nothing while Z.In waits for it.
    virtual void TellHowToMarkTheZoomInField() = 0;

    // The regions of a ROI set change through the set's automation collection, which keeps a model of
    // each region. The set takes over an added region (and deletes it when it has no collection).
    virtual void AddROIToSet(int32_t set, CROI* roi) = 0;
    virtual void DeleteROIOfSet(int32_t set, CROI* roi) = 0;
    virtual void SelectROIsOfSet(int32_t set, const CROIs& rois, bool add) = 0;
    virtual void DeleteAllROIsOfSet(int32_t set) = 0;
    virtual void DeleteSelectedROIsOfSet(int32_t set) = 0;
    // Copies of the regions join the set.
    virtual void InsertROIsIntoSet(int32_t set, const CROIs& rois) = 0;
    // A new region of the class the scanner's present mode asks for (ROI scan, zoom-in, bleaching).
    virtual std::unique_ptr<CROI> NewRegionForScannerMode() = 0;

protected:
    ~CMIVInteractionModel() = default;
};
