/*
 * Lets one decorator, and the interactor linked to it, serve several viewers. Each viewer owns an
 * interface that keeps its window and image geometry and hands them to the shared decorator just
 * before use. A change count in the interface tells the interactor when that geometry is out of
 * date. In the other direction, NotifyChanged reaches the interfaces as observers, and each
 * redraws its own picture. The one-slice decorator is its own interactor and writes the values
 * under the mouse to a parameter.
 */
#include "viewer/appviewer/App_ViewerDecorator.h"

#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_Viewer.h"
#include "viewer/appviewer/App_ViewerCursors.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QWidget>

// An invalid target is treated as none. OnTargetChanged runs only if the target or its change
// count differs, and after both are stored, because overrides call GetTarget.
void CApp_ViewerInteractor::SetTarget(CApp_ViewerDecoratorInterface* target) {
    if (!CLValidObject<1>::IsValidChecked(target))
        target = nullptr;
    const uint32_t changeCount = target ? target->GetChangeCount() : 0;
    if (target == m_target && changeCount == m_seenChangeCount)
        return;
    m_target = target;
    m_seenChangeCount = changeCount;
    OnTargetChanged();
}

// Catches geometry changes of a target that has stayed the same, so mouse handlers call it before
// they use the rectangle.
void CApp_ViewerInteractor::Refresh() {
    CApp_ViewerDecoratorInterface* target = GetTarget();
    if (target && target->GetChangeCount() != m_seenChangeCount) {
        m_seenChangeCount = target->GetChangeCount();
        OnTargetChanged();
    }
}

CApp_ViewerDecoratorInterface* CApp_ViewerInteractor::GetTarget() {
    if (!CLValidObject<1>::IsValidChecked(m_target))
        m_target = nullptr;
    return m_target;
}

// The manager works on a plain pointer to the subject, so the subject has to be created first.
CApp_ViewerDecorator::CApp_ViewerDecorator()
    : m_subject(std::make_unique<CLSubject>()),
      m_manager(std::make_unique<CLChangeManager>(m_subject.get(), nullptr)) {
    m_counterId = m_subject->AddParamTyped<int>(L"Dummy", 0);
}

// Clears the back pointers directly, because SetDecorator(nullptr) would erase from m_interfaces
// while this loop walks it. Without this, an interface that outlives the decorator would keep a
// dangling pointer.
CApp_ViewerDecorator::~CApp_ViewerDecorator() {
    for (CApp_ViewerDecoratorInterface* linked : m_interfaces)
        linked->m_decorator = nullptr;
}

// The counter's value has no meaning of its own; a new one gives the manager a change to report to
// the observers.
void CApp_ViewerDecorator::NotifyChanged() {
    ++m_counter;
    m_subject->SetValue(m_counterId, m_counter);
    RunUpdate();
}

void CApp_ViewerDecorator::RunUpdate() {
    m_manager->Update(nullptr);
}

void CApp_ViewerDecorator::AddObserver(CLObserver* observer) {
    m_manager->AddObserver(observer);
}

void CApp_ViewerDecorator::RemoveObserver(CLObserver* observer) {
    m_manager->RemoveObserver(observer);
}

CApp_ViewerInteractor* CApp_ViewerDecorator::GetLink() {
    if (!CLValidObject<0>::IsValid(m_link))
        m_link = nullptr;
    return m_link;
}

CApp_ViewerDecoratorInterface::~CApp_ViewerDecoratorInterface() {
    SetDecorator(nullptr);
}

// Skips 0 on wrap-around, since SetTarget uses 0 as the count for having no target.
void CApp_ViewerDecoratorInterface::CountChange() {
    if (++m_changeCount == 0)
        m_changeCount = 1;
}

void CApp_ViewerDecoratorInterface::SetWindow(CApp_ViewerWnd* window) {
    if (window == m_geometry.m_window)
        return;
    m_geometry.m_window = window;
    CountChange();
}

// Equal values are ignored here and in the other setters; otherwise each update of the viewer
// would make the interactor process its target anew.
void CApp_ViewerDecoratorInterface::SetImageRect(const RECT& rect) {
    if (rect == m_geometry.m_imageRect)
        return;
    m_geometry.m_imageRect = rect;
    CountChange();
}

void CApp_ViewerDecoratorInterface::SetImageGeometry(const CQuantityRange& xRange,
                                                     const CQuantityRange& yRange, SIZE pixelSize) {
    if (xRange == m_geometry.m_xRange && yRange == m_geometry.m_yRange &&
        pixelSize.cx == m_geometry.m_pixelSize.cx && pixelSize.cy == m_geometry.m_pixelSize.cy)
        return;
    m_geometry.m_xRange = xRange;
    m_geometry.m_yRange = yRange;
    m_geometry.m_pixelSize = pixelSize;
    CountChange();
}

// Keeps both sides of the link in step: an interface is in the decorator's list exactly while it
// points to that decorator. The old link is undone first, so setting the same decorator again
// makes no duplicate entry. Null only unlinks, as the destructor does.
void CApp_ViewerDecoratorInterface::SetDecorator(CApp_ViewerDecorator* decorator) {
    if (!CLValidObject<1>::IsValidChecked(decorator))
        decorator = nullptr;
    if (CLValidObject<1>::IsValidChecked(m_decorator)) {
        std::erase(m_decorator->m_interfaces, this);
        m_decorator->RemoveObserver(this);
        // The interactor is released only if it serves this interface; one that has moved on to
        // another viewer keeps its target.
        CApp_ViewerInteractor* interactor = m_decorator->GetLink();
        if (interactor && interactor->GetTarget() == this)
            interactor->SetTarget(nullptr);
    }
    m_decorator = decorator;
    if (decorator) {
        decorator->m_interfaces.push_back(this);
        decorator->AddObserver(this);
    }
}

CApp_ViewerDecorator* CApp_ViewerDecoratorInterface::GetDecorator() {
    if (!CLValidObject<1>::IsValidChecked(m_decorator))
        return nullptr;
    // The decorator may have served another viewer last, so it receives this one's geometry on
    // every access.
    m_decorator->SetGeometry(m_geometry);
    return m_decorator;
}

void CApp_ViewerDecoratorInterface::Draw(CDC& dc) {
    if (CApp_ViewerDecorator* decorator = GetDecorator())
        decorator->Draw(dc);
}

// GetDecorator has already passed on the geometry when the interactor learns of its new target.
CApp_ViewerInteractor* CApp_ViewerDecoratorInterface::ConnectInteractor() {
    CApp_ViewerDecorator* decorator = GetDecorator();
    CApp_ViewerInteractor* interactor = decorator ? decorator->GetLink() : nullptr;
    if (interactor)
        interactor->SetTarget(this);
    return interactor;
}

void CApp_ViewerDecoratorInterface::GetValueAt(CApp_StatusBarWnd::SPositionalData& result, double x, double y,
                                               bool withCoordinates) {
    if (CLValidObject<1>::IsValidChecked(m_viewer))
        m_viewer->GetValueAt(result, x, y, withCoordinates);
}

// Whatever changed, the redraw is confined to this viewer's picture.
void CApp_ViewerDecoratorInterface::OnUpdate(const std::vector<uint32_t>&) {
    if (CLValidObject<0>::IsValid(m_geometry.m_window))
        m_geometry.m_window->RedrawRectNow(m_geometry.m_imageRect);
}

CApp_ViewerDecorator_OneSlice::CApp_ViewerDecorator_OneSlice() {
    SetLink(this);
}

// Called for its side effect: GetDecorator pushes the target's geometry into this object, which is
// decorator and interactor in one.
void CApp_ViewerDecorator_OneSlice::OnTargetChanged() {
    if (CApp_ViewerDecoratorInterface* target = GetTarget())
        target->GetDecorator();
}

void CApp_ViewerDecorator_OneSlice::SetDataAtMouseId(uint32_t id) {
    m_dataAtMouseId = id;
    if (id != 0)
        AddObservedID(id);
}

void CApp_ViewerDecorator_OneSlice::OnMouseAt(CDC&, POINT point) {
    CApp_ViewerDecoratorInterface* target = GetTarget();
    const RECT& image = GetGeometry().m_imageRect;
    const LONG width = image.right - image.left;
    const LONG height = image.bottom - image.top;
    // The size check also protects the divisions below from a zero width or height.
    if (!target || width < 1 || height < 1)
        return;
    // Beside the picture no point is under the pointer, as when it has left the window.
    if (!PtInRect(image, point)) {
        OnMouseLeave();
        return;
    }
    CApp_StatusBarWnd::SPositionalData data;
    // Turns the pixel into fractions of the picture: with the left edge at 100 and a width of 200,
    // x = 150 gives 0.25.
    target->GetValueAt(data, double(point.x - image.left) / width, double(point.y - image.top) / height,
                       true);
    m_dataAtMouse = data;
    WriteDataAtMouse();
}

// Still asks the viewer for data, but without coordinates, so the entry for the last point under
// the mouse is replaced.
void CApp_ViewerDecorator_OneSlice::OnMouseLeave() {
    CApp_ViewerDecoratorInterface* target = GetTarget();
    if (!target)
        return;
    CApp_StatusBarWnd::SPositionalData data;
    target->GetValueAt(data, 0.0, 0.0, false);
    m_dataAtMouse = data;
    WriteDataAtMouse();
}

void CApp_ViewerDecorator_OneSlice::WriteDataAtMouse() {
    if (m_dataAtMouseId == 0)
        return;
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    if (CLSubject* subject = access.GetSubject())
        subject->SetValue(m_dataAtMouseId, m_dataAtMouse);
}

// Refresh comes first so that the hit test uses the current image rectangle. The move counts as
// handled even if the point lies outside the client or the widget is no viewer window.
bool CApp_ViewerDecorator_OneSlice::OnMouseMove(QWidget* window, const RECT& client, UINT, POINT point) {
    Refresh();
    auto* viewerWindow = dynamic_cast<CApp_ViewerWnd*>(window);
    if (viewerWindow && PtInRect(client, point))
        viewerWindow->DrawOnWindow([&](CDC& dc) {
            dc.IntersectClipRect(client);
            OnMouseAt(dc, point);
        });
    return true;
}

bool CApp_ViewerDecorator_OneSlice::OnSetCursor(QWidget* window, const RECT& client, UINT, UINT,
                                                POINT point) {
    Refresh();
    const bool overPicture = PtInRect(client, point) && PtInRect(GetGeometry().m_imageRect, point);
    // The 0 matches no case in AppViewerCursor and so yields the arrow beside the picture.
    if (window)
        window->setCursor(AppViewerCursor(overPicture ? IDC_APP_VIEWER_PICTURE : 0));
    return true;
}
