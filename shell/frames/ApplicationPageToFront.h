#pragma once
// Brings the page of the application hosted in the document area in front of the document windows at a
// press anywhere on the application's window, and puts it behind them again at a press on one of them:
// whichever the person pressed last is in front. The application's window lies in the area's background,
// under every document window; in front, the background rises over them shaped to the page's parts and
// to what the document windows left in sight, so that they stay in sight and in reach beside the page. A
// window that opens while the page is in front opens behind it, so a scan started from the page does not
// bury it.

#include "Applications/core/App_Application.h"

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <vector>

class CWndBackground;

class CApplicationPageToFront : public QObject {
public:
    using PageParts = std::function<std::vector<CApp_Application::SPagePart>()>;

    // The page's parts are asked for as the page follows: the hosted application's, none without one;
    // so are the hints beside them, which come in front with them short of the document windows' title
    // bars, so that a window beside the page stays in reach of a press or a drag.
    CApplicationPageToFront(CWndBackground& background, PageParts pageParts, PageParts pageHints = {});
    CApplicationPageToFront(const CApplicationPageToFront&) = delete;
    CApplicationPageToFront& operator=(const CApplicationPageToFront&) = delete;

    // The page comes in front of the document windows, as at a press on it.
    void BringInFront();
    // Called at each press on the page, before it comes in front.
    void SetPressHandler(std::function<void()> pressed) { m_pressed = std::move(pressed); }
    // The document windows come in front of the page again, as for a window chosen from a menu.
    void PutBehind();
    bool IsInFront() const { return m_raised; }
    // The hosted application's window when it has a page to bring in front; null otherwise.
    QWidget* GetPageWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window whose page is in front, null for none; the one before gives up the shape it took.
    void SetPage(QWidget* page);
    // The background's shape follows the page's windows as they move, scroll and change size.
    void FollowThePage();
    void FollowLater();
    // Where the page's parts showed on the screen through the shapes they were last given, which their
    // windows keep as they move and change size: in the background's coordinates.
    QRegion InSightBefore() const;
    // Whether the object is in a document window of the area, or is one itself.
    bool IsDocumentWindow(const QObject* object) const;
    bool IsAreaWindow(const QObject* object) const;
    bool IsPartOfThePage(const QObject* object) const;

    QPointer<CWndBackground> m_background;
    PageParts m_pageParts;
    PageParts m_pageHints;
    std::function<void()> m_pressed;
    // The hosted window whose page is in front; null while the document windows are.
    QPointer<QWidget> m_page;
    // The windows that hold the page's parts, whose moves the page follows.
    std::vector<QPointer<QWidget>> m_windows;
    // Whether the background lies over the document windows, which it may still do for a moment after
    // the page's window went.
    bool m_raised = false;
    bool m_followPending = false;
};
