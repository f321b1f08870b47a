/*
 * Puts new annotation sheets and the pending shape of the current sheet under command control. The
 * base class holds the whole flow of the shape buttons: it finds the sheet, decides whether the
 * button is offered or pressed, and refreshes the viewer after a press. The derived classes add
 * just the test for their kind of shape and the matching toggle call. No command keeps the pending
 * shape itself; it is read from the sheet on each query, so buttons of different kinds agree.
 */
#include "commands/cmd/AnnotationCommands.h"

#include "commands/cmd/ApplicationModels.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"
#include "render3d/core/annotation/ModelAnnotations.h"

CCmdCreateAnnotationDoc::CCmdCreateAnnotationDoc() {
    m_sDescription = L"CCmdCreateAnnotationDoc";
}

bool CCmdCreateAnnotationDoc::CanExecute(const NMHDR*) {
    return !TheApplication().IsBusy();
}

void CCmdCreateAnnotationDoc::Execute(bool) {
    if (CModelAnnotations* annotations = TheApplication().GetAnnotations())
        annotations->CreateAnnotation(CString());
}

CCmdAnnotationNewShape::CCmdAnnotationNewShape(const wchar_t* description) {
    m_sDescription = description;
}

CModelAnnotation* CCmdAnnotationNewShape::CurrentAnnotation() {
    CModelAnnotation* annotation = TheApplication().GetCurrentAnnotations();
    // The result comes from the viewer, not straight from the application, so a sheet without a
    // viewer counts as no current sheet.
    CModelAnnotationViewer* viewer = annotation ? annotation->GetViewer() : nullptr;
    return viewer ? viewer->GetAnnotation() : nullptr;
}

bool CCmdAnnotationNewShape::IsOwnPending(const CModelAnnotation& annotation) const {
    const CDrawObject* pending = annotation.GetPendingObject();
    return pending && IsOwnKind(*pending);
}

bool CCmdAnnotationNewShape::CanExecute(const NMHDR*) {
    if (TheApplication().IsBusy())
        return false;
    CModelAnnotation* annotation = CurrentAnnotation();
    if (!annotation || annotation->GetDrawList().GetGrabbed())
        return false;
    // A pending rectangle disables the line and text buttons but leaves the rectangle button
    // enabled, so that a second press can still reach the toggle.
    return !annotation->GetPendingObject() || IsOwnPending(*annotation);
}

void CCmdAnnotationNewShape::Execute(bool) {
    CModelAnnotation* annotation = CurrentAnnotation();
    if (!annotation)
        return;
    // The toggle comes first because the refresh has to see the new pending state.
    Toggle(*annotation);
    annotation->GetViewer()->UpdateGUI();
}

bool CCmdAnnotationNewShape::IsChecked(const NMHDR*) {
    const CModelAnnotation* annotation = CurrentAnnotation();
    return annotation && IsOwnPending(*annotation);
}

bool CCmdAnnotationNewLine::IsOwnKind(const CDrawObject& shape) const {
    return shape.IsLineObject();
}

void CCmdAnnotationNewLine::Toggle(CModelAnnotation& annotation) const {
    annotation.ToggleNewLine();
}

bool CCmdAnnotationNewRect::IsOwnKind(const CDrawObject& shape) const {
    return shape.IsRectObject();
}

void CCmdAnnotationNewRect::Toggle(CModelAnnotation& annotation) const {
    annotation.ToggleNewRect();
}

bool CCmdAnnotationNewText::IsOwnKind(const CDrawObject& shape) const {
    return shape.IsTextObject();
}

void CCmdAnnotationNewText::Toggle(CModelAnnotation& annotation) const {
    annotation.ToggleNewText();
}
