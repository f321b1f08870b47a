#pragma once
// The background of one page of the menu: the page's descriptor makes it, hides it at once and puts the
// page's buttons on it. It paints a framed button-face ground and hands every notice of its buttons on
// to its parent unchanged. Made by its class name, so that the descriptors need no link to it.

#include "platform/classlib/CObject.h"
#include "platform/wintypes.h"

#include <QWidget>

class CViewAbstractMenue : public QWidget, public CObject {
    DECLARE_DYNCREATE(CViewAbstractMenue)

public:
    CViewAbstractMenue() = default;

    // A child of the parent over the rectangle (its client coordinates); false without a parent.
    bool Create(QWidget* parent, const RECT& rect);
    // The client rectangle kept at creation.
    const RECT& GetClientRectangle() const { return m_client; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    RECT m_client{0, 0, 0, 0};
};
