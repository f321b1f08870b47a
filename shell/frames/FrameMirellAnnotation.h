#pragma once
// The window of an annotation page: rulers along its top and left edges, the page view beside them, and
// the title "Annotation: " with the document's name. The + and - keys of the number pad zoom the page;
// other keys edit the selected text box, and typing without one says how to get one.

#include "shell/frames/MirellFrameWnd.h"

class CModelAnnotation;
class CModelAnnotationViewer;
class CViewAnnotation;
class QKeyEvent;
class QMdiArea;

class CFrameMirellAnnotation : public CMirellFrameWnd {
public:
    // The client area the page needs beside the rulers.
    static constexpr int kMinClientWidth = 420;
    static constexpr int kMinClientHeight = 594;

    explicit CFrameMirellAnnotation(CModel* model);

    // The frames the workspace makes for annotation pages are of this class.
    static void RegisterAsAnnotationFrames();

    void SetCascadeOffset(int offset) { m_cascadeOffset = offset; }
    // Placed in from the area's top-right corner by the cascade offset; the view beside the rulers.
    bool Create(QMdiArea* area, int cx, int cy);
    CViewAnnotation* GetView() const { return m_view; }
    // "Annotation: " and the document's name; empty without a document.
    QString Title() const;

    void UpdateFromModel() override { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    CModelAnnotationViewer* GetAnnotationViewer() const;
    CModelAnnotation* GetAnnotationDocument() const;
    void Activate();
    // The key edits the selected shape; false when it took none.
    static bool EditSelection(CModelAnnotation& document, const QKeyEvent& event);
    // Whether the key writes a character.
    static bool IsTyping(const QKeyEvent& event);
    // Typing that no text box took: a tip over the page says how to get one.
    void TellHowToWrite();
    // The ticks of a ruler of that length: long every 22 pixels, short at the 11 between.
    void DrawRulers(QPainter& painter);

    CViewAnnotation* m_view = nullptr;
    int m_cascadeOffset = 0;
};
