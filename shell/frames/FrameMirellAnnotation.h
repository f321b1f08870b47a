#pragma once
// The window of an annotation page: rulers along its top and left edges, the page view beside them, and
// the title "Annotation: " with the document's name. The + and - keys of the number pad zoom the page;
// other keys edit the selected text box, and typing without one says how to get one.

#include "shell/frames/MirellFrameWnd.h"

#include <array>
#include <vector>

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

    // Placed in the area clear of the bars that paste onto it, then of the other windows' buttons, where
    // it can be; the view beside the rulers.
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
    // The commands of the buttons that paste onto the page: Snap of an image window, QSnap of a
    // quantification window.
    static constexpr std::array<UINT, 2> kPastingCommands{35067, 35098};

    // The bars of the area's windows that hold a button of those commands, whole: Snap with Annot. and
    // Scale beside it.
    static std::vector<const QWidget*> PastingBars(const QMdiArea& area);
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
};
