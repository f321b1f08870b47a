#pragma once
// The annotation sheet's buttons: a new sheet, and the shape (line, rectangle, text box) the next click
// on the current sheet places. None has a statement of its own; each is recorded as a comment.

#include "commands/core/Command.h"

class CDrawObject;
class CModelAnnotation;

class CCmdCreateAnnotationDoc : public CCommand {
public:
    CCmdCreateAnnotationDoc();
    CCommand* Clone() override { return new CCmdCreateAnnotationDoc(); }
    // Not while a scan, a bleach or a job runs.
    bool CanExecute(const NMHDR*) override;
    // A new sheet named after the collection's running number.
    void Execute(bool mode) override;
};

// Offered while the current sheet has nothing selected and either no shape pending or one of the
// command's kind; a press toggles the pending shape, which shows the button pressed.
class CCmdAnnotationNewShape : public CCommand {
public:
    bool CanExecute(const NMHDR*) override;
    void Execute(bool mode) override;
    bool IsChecked(const NMHDR*) override;

protected:
    explicit CCmdAnnotationNewShape(const wchar_t* description);
    virtual bool IsOwnKind(const CDrawObject& shape) const = 0;
    virtual void Toggle(CModelAnnotation& annotation) const = 0;

private:
    // The application's current sheet while it is still open, or null.
    static CModelAnnotation* CurrentAnnotation();
    bool IsOwnPending(const CModelAnnotation& annotation) const;
};

class CCmdAnnotationNewLine : public CCmdAnnotationNewShape {
public:
    CCmdAnnotationNewLine() : CCmdAnnotationNewShape(L"CCmdAnnotationNewLine") {}
    CCommand* Clone() override { return new CCmdAnnotationNewLine(); }

protected:
    bool IsOwnKind(const CDrawObject& shape) const override;
    void Toggle(CModelAnnotation& annotation) const override;
};

class CCmdAnnotationNewRect : public CCmdAnnotationNewShape {
public:
    CCmdAnnotationNewRect() : CCmdAnnotationNewShape(L"CCmdAnnotationNewRect") {}
    CCommand* Clone() override { return new CCmdAnnotationNewRect(); }

protected:
    bool IsOwnKind(const CDrawObject& shape) const override;
    void Toggle(CModelAnnotation& annotation) const override;
};

class CCmdAnnotationNewText : public CCmdAnnotationNewShape {
public:
    CCmdAnnotationNewText() : CCmdAnnotationNewShape(L"CCmdAnnotationNewText") {}
    CCommand* Clone() override { return new CCmdAnnotationNewText(); }

protected:
    bool IsOwnKind(const CDrawObject& shape) const override;
    void Toggle(CModelAnnotation& annotation) const override;
};
