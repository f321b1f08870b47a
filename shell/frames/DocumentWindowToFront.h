#pragma once
// Brings a document window in front of the others at a press anywhere on it, its picture included. The
// document area raises a window only when it becomes the active one: the active image window that a
// quantification's window opened over stays behind that window at a click on its picture, where the
// person draws the regions.

#include <QObject>

class CDocumentWindowToFront : public QObject {
public:
    CDocumentWindowToFront();
    CDocumentWindowToFront(const CDocumentWindowToFront&) = delete;
    CDocumentWindowToFront& operator=(const CDocumentWindowToFront&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
