/*
 * Shows an annotation page as a window of the document area, with rulers along its top and left
 * edges and the page's view beside them. RegisterAsAnnotationFrames has to run first, as
 * descriptors get their frames through the creator it sets; Create then places the window, makes
 * the view and activates the page. The document is reached through the model at each use, and
 * without one the frame paints nothing and passes keys on. Keys go to the zoom or to the
 * document's selection, and window activation tells the view and the surface which page is in
 * front.
 */
#include "shell/frames/FrameMirellAnnotation.h"

#include "controls/Button.h"
#include "foundation/gui/ControlId.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"
#include "shell/frames/FrameMain.h"
#include "shell/views/ViewAnnotation.h"
#include "workspace/core/DescriptorMirellAnnotation.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/PanelPlacement.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

// The rulers' strips and the view's offset beside them.
constexpr int kRulerDepth = 9;
// One more than kRulerDepth: the strips fill pixels 0 to 8, their edge line lies on 9 and the view
// starts at 10.
constexpr int kViewOffset = 10;
constexpr int kTickSpacing = 11;
// Ticks end at the edge line, so a smaller start is a longer tick: from 3 to 9 for long ones, from
// 6 to 9 for short ones.
constexpr int kLongTickStart = 3;
constexpr int kShortTickStart = 6;
constexpr int kZoomStep = 10;
const QColor kRulerColor(192, 192, 192);
// Said when keys are typed on the page while no text box takes them.
constexpr char16_t kHowToWrite[] =
    u"No text box is chosen to write in: click into one, or add one with Text from the page's menu "
    u"(right mouse button).";

} // namespace

// Strong focus lets the page take the keyboard by click and by Tab; without focus keyPressEvent
// would not be called.
CFrameMirellAnnotation::CFrameMirellAnnotation(CModel* model) {
    SetModel(model);
    setFocusPolicy(Qt::StrongFocus);
}

void CFrameMirellAnnotation::RegisterAsAnnotationFrames() {
    CDescriptorMirellAnnotation::SetFrameCreator([](CDescriptorMirellAnnotation& descriptor) -> QWidget* {
        const CFrameMain* main = CFrameMain::GetMainFrame();
        // Owned here until Create succeeds, so a failed frame is destroyed; release() then passes
        // it to the caller.
        auto frame = std::make_unique<CFrameMirellAnnotation>(descriptor.GetModel());
        if (!frame->Create(main ? main->GetMdiArea() : nullptr, kMinClientWidth, kMinClientHeight))
            return nullptr;
        return frame.release();
    });
}

// Null when there is no model or it is of another kind, so users of the result have to check it.
CModelAnnotationViewer* CFrameMirellAnnotation::GetAnnotationViewer() const {
    return dynamic_cast<CModelAnnotationViewer*>(GetModel());
}

CModelAnnotation* CFrameMirellAnnotation::GetAnnotationDocument() const {
    const CModelAnnotationViewer* viewer = GetAnnotationViewer();
    return viewer ? viewer->GetAnnotation() : nullptr;
}

bool CFrameMirellAnnotation::Create(QMdiArea* area, int cx, int cy) {
    const int width = std::max(cx, kMinClientWidth);
    const int height = std::max(cy, kMinClientHeight);
    setWindowTitle(QStringLiteral("Mirell Viewer"));
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(this);
        // A sub-window made by addSubWindow would delete itself, and this frame with it, on
        // closing. With the attribute off, closing only hides it.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->show();
        // A page keeps its size and its title bar: it does not take over the maximised state of the
        // window that was in front.
        if (sub->isMaximized())
            sub->showNormal();
        // The sub-window's frame comes on top of the client area the page needs, whole, as the page does
        // not scroll; it goes where it leaves the bars that paste onto it in sight, then the other windows'
        // buttons.
        const QSize whole = QSize(width, height) + sub->size() - size();
        // The difference between the sub-window's size and the page's is the border and title bar.
        // If they take 8 by 34 pixels, a page of 400 by 300 needs a window of 408 by 334.
        sub->setGeometry(QRect(DocumentWindowCorner(whole, *area, *sub, PastingBars(*area)), whole));
    } else {
        resize(width, height);
        show();
    }
    m_view = new CViewAnnotation(this);
    // The resizes above came before there was a view, so its first place is set here. RECT takes
    // edges, so this is the same area that resizeEvent sets by width and height.
    m_view->Create(GetModel(), RECT{kViewOffset, kViewOffset, this->width(), this->height()});
    setWindowTitle(Title());
    Activate();
    return true;
}

// Collects the parents of the buttons whose command pastes. A bar with two such buttons is listed
// twice.
std::vector<const QWidget*> CFrameMirellAnnotation::PastingBars(const QMdiArea& area) {
    std::vector<const QWidget*> bars;
    for (const CLButton* button : area.findChildren<CLButton*>()) {
        const UINT command = GetDlgCtrlID(*button);
        if (std::find(kPastingCommands.begin(), kPastingCommands.end(), command) != kPastingCommands.end())
            bars.push_back(button->parentWidget());
    }
    return bars;
}

QString CFrameMirellAnnotation::Title() const {
    const CModelAnnotation* document = GetAnnotationDocument();
    return document ? QStringLiteral("Annotation: ") + QString::fromStdWString(document->GetName().Str())
                    : QString();
}

void CFrameMirellAnnotation::Activate() {
    if (m_view)
        m_view->SetFrameActive(true);
    // The surface, when there is one, activates the page, so that it knows the current viewer; the
    // viewer is called directly only without a surface.
    if (CDescriptorSurface* surface = CDescriptorSurface::Get())
        surface->ActivateViewer(this);
    else if (CModelAnnotationViewer* viewer = GetAnnotationViewer())
        viewer->Activate();
}

void CFrameMirellAnnotation::DrawRulers(QPainter& painter) {
    const int w = width();
    const int h = height();
    painter.fillRect(QRect(0, 0, w, kRulerDepth), kRulerColor);
    painter.fillRect(QRect(0, 0, kRulerDepth, h), kRulerColor);
    painter.setPen(Qt::black);
    painter.drawLine(kRulerDepth, 0, kRulerDepth, h);
    painter.drawLine(0, kRulerDepth, w, kRulerDepth);
    // Every second tick is long: i = 0 gives a long one at x = 9, 11 a short one at 20, 22 a long
    // one at 31. The limit keeps the last tick within the window.
    for (int i = 0; i <= w - kViewOffset; i += kTickSpacing)
        painter.drawLine(i + kRulerDepth, i % (2 * kTickSpacing) == 0 ? kLongTickStart : kShortTickStart,
                         i + kRulerDepth, kRulerDepth);
    for (int i = 0; i <= h - kViewOffset; i += kTickSpacing)
        painter.drawLine(i % (2 * kTickSpacing) == 0 ? kLongTickStart : kShortTickStart, i + kRulerDepth,
                         kRulerDepth, i + kRulerDepth);
    if (!m_view)
        return;
    const POINT marker = m_view->GetMarker();
    // A negative x means that there is no mouse position to mark.
    if (marker.x < 0)
        return;
    // The mouse's place on both rulers.
    painter.setPen(Qt::red);
    painter.drawLine(0, marker.y, kRulerDepth, marker.y);
    painter.drawLine(marker.x, 0, marker.x, kRulerDepth);
}

void CFrameMirellAnnotation::paintEvent(QPaintEvent*) {
    if (!GetAnnotationDocument())
        return;
    const QString title = Title();
    // Compared at each paint, so a renamed document gets its new title with the next repaint, and
    // an unchanged title is not set again.
    if (windowTitle() != title)
        setWindowTitle(title);
    QPainter painter(this);
    DrawRulers(painter);
}

void CFrameMirellAnnotation::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizes also arrive while Create is still placing the window, before the view exists.
    if (m_view)
        m_view->setGeometry(kViewOffset, kViewOffset, width() - kViewOffset, height() - kViewOffset);
}

void CFrameMirellAnnotation::keyPressEvent(QKeyEvent* event) {
    CModelAnnotation* document = GetAnnotationDocument();
    if (!document || !m_view) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    // Only the keypad's keys zoom; plus and minus of the main keyboard are typed as text. From a
    // zoom of 100, plus gives 90 and minus 110.
    if (keypad && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
        // Plus enlarges the page: a smaller divisor.
        m_view->SetZoom(document->GetDrawList().GetZoom() +
                        (event->key() == Qt::Key_Plus ? -kZoomStep : kZoomStep));
    } else if (!EditSelection(*document, *event)) {
        if (IsTyping(*event))
            TellHowToWrite();
        QWidget::keyPressEvent(event);
        return;
    }
    m_view->update();
    event->accept();
}

// Arrow keys and Shift alone carry no text, and Return or Ctrl with a letter gives a control
// character, so none of these brings up the hint.
bool CFrameMirellAnnotation::IsTyping(const QKeyEvent& event) {
    const QString text = event.text();
    return std::any_of(text.begin(), text.end(), [](QChar character) { return character.isPrint(); });
}

void CFrameMirellAnnotation::TellHowToWrite() {
    // At the pointer when it is over the page, else at the page's middle.
    const QPoint pointer = m_view->mapFromGlobal(QCursor::pos());
    const QPoint at = m_view->rect().contains(pointer) ? pointer : m_view->rect().center();
    QToolTip::showText(m_view->mapToGlobal(at), QString::fromUtf16(kHowToWrite), m_view);
}

bool CFrameMirellAnnotation::EditSelection(CModelAnnotation& document, const QKeyEvent& event) {
    // The editing codes of the shapes; typed characters go as characters, so that '%' and the
    // apostrophe are not taken for the arrow keys' codes.
    constexpr UINT kBackspace = 8;
    constexpr UINT kReturn = 13;
    // 37 is also the character code of '%' and 39 that of the apostrophe.
    constexpr UINT kLeft = 37;
    constexpr UINT kRight = 39;
    switch (event.key()) {
    case Qt::Key_Backspace:
        return document.HandleKey(kBackspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return document.HandleKey(kReturn);
    case Qt::Key_Left:
        return document.HandleKey(kLeft);
    case Qt::Key_Right:
        return document.HandleKey(kRight);
    default:
        break;
    }
    bool edited = false;
    // HandleCharacter stands before the ||, so that each character is delivered; the other way
    // round, the first one taken would keep the rest from the document. A key without text gives
    // false.
    for (const QChar character : event.text())
        edited = document.HandleCharacter(wchar_t(character.unicode())) || edited;
    return edited;
}

bool CFrameMirellAnnotation::event(QEvent* event) {
    // Activation of the main window can reach several pages, and only the one in front may make
    // itself current. Both events still go on to the base class.
    if (event->type() == QEvent::WindowActivate && IsInFront())
        Activate();
    else if (event->type() == QEvent::WindowDeactivate && m_view)
        m_view->SetFrameActive(false);
    return CMirellFrameWnd::event(event);
}
