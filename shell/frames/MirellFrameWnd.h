#pragma once
// The base of the frames that show a document's windows: ties the frame to the window model it shows
// and owns their one close procedure. A close request does not close the widget: it asks the save
// question where the last window of a changed experiment goes, then hands a recorded close command to
// the command logic, which closes the window model.

#include "automation/core/ModelDependend.h"
#include "workspace/core/DescriptorBaseClass.h"

#include <QWidget>

class CModelDocument;
class CModelView;

class CMirellFrameWnd : public QWidget, public CModelDependend, public CDocumentFrameFace {
public:
    explicit CMirellFrameWnd(QWidget* parent = nullptr) : QWidget(parent) {}
    // The main frame's workspace loses the viewer descriptor of this frame.
    ~CMirellFrameWnd() override;

    // The close procedure with the command queued; the derived frames call it for a close request.
    virtual bool CloseFrame() { return CloseDocumentWindow(false); }

    // True when the close command was issued (run at once or queued), false when the window stays
    // open: refused during a modal macro, or the operator kept it (the save question's Cancel, a
    // cancelled save dialog, a failed save). A document among the answered is not asked again.
    bool CloseDocumentWindow(bool immediately, const AnsweredDocuments& answered = {});
    bool CloseWithConfirmation() override { return CloseDocumentWindow(true); }
    // The workspace closes every document at once when the application closes: the window's
    // experiment is asked about whichever of its windows comes first, before any window closes.
    bool AskBeforeClosingAll(AnsweredDocuments& answered) override;
    bool CloseAnswered(const AnsweredDocuments& answered) override {
        return CloseDocumentWindow(true, answered);
    }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Whether the frame's window is the one in front of its document area, or stands alone. A strip
    // button's release comes after the command its press ran, and the main window's activation reaches
    // every frame: only the frame in front then takes the active view, or the close and the commands of
    // the window in front would act on another.
    bool IsInFront() const;
    // Tells the operator that no window closes while a macro runs modally; false when none runs.
    static bool RefuseWhileMacroRuns();

private:
    // The answer to the save question of the document, unless it is among the answered; false when
    // the window is to stay open.
    bool OfferToSave(CModelDocument* document, const AnsweredDocuments& answered);
    void Reactivate();
};
