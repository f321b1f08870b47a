#pragma once
// The window model that shows an annotation page: it prints the page and pastes snapshots of other
// windows into it. Closing the window closes the annotation.

#include "automation/core/AnnotationViewerFace.h"
#include "automation/windows/ModelView.h"
#include "render3d/core/PrintItem.h"

#include <memory>

class CModelAnnotation;

class CModelAnnotationViewer : public CModelView, public CPrintableViewer, public CAnnotationViewerFace {
    DECLARE_DYNAMIC(CModelAnnotationViewer)
public:
    explicit CModelAnnotationViewer(CModelAnnotation* annotation);
    ~CModelAnnotationViewer() override;

    CModelAnnotation* GetAnnotation() const;
    // Closes the annotation; a viewer without one closes alone.
    void CloseModel() override;
    // Its frame follows every GUI update.
    bool NeedsGUIUpdate() const override { return true; }
    // CAnnotationViewerFace
    void ActivateView() override { Activate(); }

    // Pastes the item's picture, its width rounded up to a multiple of 8.
    void InsertSnapshot(CPrintItem& item);
    // The page at 210 x 297 mm (1000 x 1000 tenths of a millimetre without an annotation).
    std::unique_ptr<CMirellPrintObject> CreatePrintObject();
    // The page stretched into the rectangle.
    bool DrawContents(CDC& dc, const RECT& rect);

    // CPrintableViewer: the page has no panes.
    bool DrawForPrint(CDC& dc, const RECT& area) override { return DrawContents(dc, area); }
    bool DrawCurrentPaneForPrint(CDC& dc, const RECT& area) override { return DrawContents(dc, area); }
};
