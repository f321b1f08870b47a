#include "workspace/core/DescriptorBaseClass.h"

#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/PanelModes.h"
#include "workspace/core/PanelPlacement.h"
#include "workspace/core/WindowPlaces.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <map>
#include <memory>

class CDescriptorPanelView::CPanelFrame : public QWidget {
public:
    CPanelFrame(QWidget* parent, CloseNotice notice)
        : QWidget(parent, Qt::Tool), m_notice(std::move(notice)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // Panels never close themselves: their action hides them.
        // The notice comes once the event is over: its action may destroy this frame.
        event->ignore();
        if (m_notice)
            QMetaObject::invokeMethod(this, m_notice, Qt::QueuedConnection);
    }

private:
    CloseNotice m_notice;
};

namespace {

// A floating panel stays on its screen: the default place, or one kept from a larger screen, would put
// its lower part, with its Close button, out of reach. Along a direction in which it is larger than the
// screen it only keeps its start in sight.
int KeptInside(int start, int length, int first, int last) {
    if (length > last - first + 1)
        return std::max(start, first);
    return std::clamp(start, first, last + 1 - length);
}

void KeepOnScreen(QWidget& frame) {
    const QScreen* screen = QGuiApplication::screenAt(frame.geometry().center());
    if (screen == nullptr)
        screen = frame.screen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const QRect placed = frame.frameGeometry();
    const QPoint kept(KeptInside(placed.left(), placed.width(), available.left(), available.right()),
                      KeptInside(placed.top(), placed.height(), available.top(), available.bottom()));
    if (kept != placed.topLeft())
        frame.move(frame.pos() + (kept - placed.topLeft()));
}

// Keeps its window on the screen whenever it is shown or changes its size.
class CScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* frame = qobject_cast<QWidget*>(watched);
        if (frame != nullptr && frame->isWindow() &&
            (event->type() == QEvent::Show || (event->type() == QEvent::Resize && frame->isVisible())))
            KeepOnScreen(*frame);
        return false;
    }
};

// Keeps where the user leaves a panel of the kind, so that it opens there again, also at a later start.
// The place the panel was given is not his: a panel he never moved finds a new place at each opening,
// fitting the main window as it is then.
class CPlaceKeeper : public QObject {
public:
    CPlaceKeeper(std::string kind, std::shared_ptr<const QPoint> given, QObject* parent)
        : QObject(parent), m_kind(std::move(kind)), m_given(std::move(given)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* frame = qobject_cast<QWidget*>(watched);
        if (frame != nullptr && event->type() == QEvent::Move && frame->isVisible()) {
            const QPoint corner = frame->mapToGlobal(QPoint(0, 0));
            if (corner != *m_given)
                window_places::KeepPanelCorner(m_kind, POINT{corner.x(), corner.y()});
        }
        return false;
    }

private:
    std::string m_kind;
    // Shared with the descriptor, which the frame may outlive.
    std::shared_ptr<const QPoint> m_given;
};

} // namespace

CDescriptorBaseClass::CDescriptorBaseClass() {
    if (CDescriptorSurface* surface = CDescriptorSurface::Get())
        surface->AddDescriptor(this);
}

CDescriptorBaseClass::~CDescriptorBaseClass() {
    // Taken first: each removal forgets its list here.
    for (CUISupport* list : std::vector<CUISupport*>(m_lists))
        list->RemoveDescriptor(this);
    CDescriptorBaseClass::DestroyWindows();
}

void CDescriptorBaseClass::SetVisible(bool visible) {
    m_bVisible = visible;
    if (CDescriptorSurface* surface = CDescriptorSurface::Get())
        surface->UpdateDescriptorWindows();
}

bool CDescriptorBaseClass::IsWindowVisible() const {
    const QWidget* window = GetWindow();
    return window != nullptr && window->isVisible();
}

void CDescriptorBaseClass::DestroyWindows() {
    delete m_frame.data();
    m_frame = nullptr;
}

RECT CDescriptorBaseClass::GetWindowRect() const {
    const QWidget* frame = GetFrame();
    if (frame == nullptr)
        return {0, 0, 0, 0};
    const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y(), origin.x() + frame->width(), origin.y() + frame->height()};
}

void CDescriptorBaseClass::ShowWindow(int command) {
    if (QWidget* window = GetWindow())
        window->setVisible(command != kHideCommand);
}

void CDescriptorBaseClass::ApplyVisibility() {
    if (IsVisible())
        Show();
    else
        ShowWindow(kHideCommand);
}

namespace {

// The holders of CStepAside alive.
int g_stepAsideHolders = 0;

void ApplyEveryDescriptor() {
    if (CDescriptorSurface* surface = CDescriptorSurface::Get())
        surface->UpdateDescriptorWindows();
}

// Never destroyed: descriptors may go while the program's static objects are destroyed.
std::vector<CDescriptorPanelView*>& AllPanelViews() {
    static auto& all = *new std::vector<CDescriptorPanelView*>();
    return all;
}

std::map<std::string, CDescriptorPanelView::WindowsCreator>& WindowsCreators() {
    static std::map<std::string, CDescriptorPanelView::WindowsCreator> creators;
    return creators;
}

} // namespace

CDescriptorPanelView::CStepAside::CStepAside() {
    ++g_stepAsideHolders;
    ApplyEveryDescriptor();
}

CDescriptorPanelView::CStepAside::~CStepAside() {
    --g_stepAsideHolders;
    ApplyEveryDescriptor();
}

bool CDescriptorPanelView::AreSteppedAside() {
    return g_stepAsideHolders > 0;
}

bool CDescriptorPanelView::PageShowsPanels() {
    return !AreSteppedAside() && CPanelModeSource::PanelMode(kFloatingPanels) != kHideCommand;
}

CDescriptorPanelView::CDescriptorPanelView(QString caption, QSize size, std::string kind)
    : m_caption(std::move(caption)), m_size(size), m_kind(std::move(kind)) {
    AllPanelViews().push_back(this);
}

CDescriptorPanelView::~CDescriptorPanelView() {
    std::erase(AllPanelViews(), this);
    DeleteWindows();
}

const std::vector<CDescriptorPanelView*>& CDescriptorPanelView::GetAll() {
    return AllPanelViews();
}

bool CDescriptorPanelView::IsOpen(const std::string& kind) {
    return std::any_of(AllPanelViews().begin(), AllPanelViews().end(),
                       [&kind](const CDescriptorPanelView* panel) {
                           return panel->GetWindowsKind() == kind && panel->GetFrame() != nullptr;
                       });
}

CDescriptorPanelView::WindowsCreator CDescriptorPanelView::SetWindowsCreator(const std::string& kind,
                                                                             WindowsCreator creator) {
    WindowsCreator previous = std::move(WindowsCreators()[kind]);
    if (creator)
        WindowsCreators()[kind] = std::move(creator);
    else
        WindowsCreators().erase(kind);
    return previous;
}

bool CDescriptorPanelView::CreateWindows(QWidget* parent, std::optional<POINT> corner) {
    if (const std::optional<POINT> kept = window_places::FindPanelCorner(m_kind))
        corner = kept;
    m_placedWhereItCoversLeast = !corner && parent != nullptr;
    if (m_placedWhereItCoversLeast) {
        const QPoint free = PanelCornerInMainWindow(m_size, *parent);
        corner = POINT{free.x(), free.y()};
    }
    const int x = corner ? corner->x : 0, y = corner ? corner->y : 0;
    *m_givenCorner = QPoint(x, y);
    const RECT rect{x, y, x + m_size.width(), y + m_size.height()};
    SWindows windows;
    if (const auto found = WindowsCreators().find(m_kind); found != WindowsCreators().end()) {
        windows = found->second(*this, parent, rect);
    } else {
        auto* frame = new CPanelFrame(parent, [this] {
            if (m_closeNotice)
                m_closeNotice();
        });
        frame->setWindowTitle(m_caption);
        frame->setGeometry(x, y, m_size.width(), m_size.height());
        windows = {frame, new QWidget(frame)};
        windows.view->setGeometry(frame->rect());
    }
    if (windows.frame == nullptr)
        return false;
    SetFrame(windows.frame);
    windows.frame->installEventFilter(new CScreenKeeper(windows.frame));
    windows.frame->installEventFilter(new CPlaceKeeper(m_kind, m_givenCorner, windows.frame));
    m_view = windows.view;
    OnWindowsCreated();
    return true;
}

void CDescriptorPanelView::ShowFrame(bool show) {
    QWidget* frame = GetFrame();
    if (frame == nullptr)
        return;
    if (show && !frame->isVisible() && m_placedWhereItCoversLeast && frame->parentWidget() != nullptr &&
        !window_places::FindPanelCorner(m_kind)) {
        *m_givenCorner = PanelCornerInMainWindow(frame->size(), *frame->parentWidget());
        frame->setGeometry(QRect(*m_givenCorner, frame->size()));
    }
    // Opened while the page keeps the panels out of sight, the panel is one the person wants there.
    m_openedWherePanelsHide = show && !PageShowsPanels();
    frame->setVisible(show);
}

void CDescriptorPanelView::DestroyWindows() {
    if (GetFrame() != nullptr || m_view)
        OnDestroyingWindows();
    DeleteWindows();
}

void CDescriptorPanelView::DeleteWindows() {
    delete m_view.data();
    m_view = nullptr;
    CDescriptorBaseClass::DestroyWindows();
}

void CDescriptorPanelView::Show() {
    ShowWindow(IsToBeInSight() ? kShowCommand : kHideCommand);
}

bool CDescriptorPanelView::IsToBeInSight() {
    const bool panelsShown = PageShowsPanels();
    // A page that shows the panels takes such a panel back among them.
    if (panelsShown)
        m_openedWherePanelsHide = false;
    return panelsShown || m_openedWherePanelsHide;
}

bool CDescriptorPanelView::IsShownAsPanel() const {
    return CPanelModeSource::PanelMode(kFloatingPanels) == kShowCommand;
}

POINT CDescriptorPanelView::GetPosition() const {
    const QWidget* frame = GetFrame();
    if (frame == nullptr)
        return {0, 0};
    const QPoint corner = frame->mapToGlobal(QPoint(0, 0));
    return {corner.x(), corner.y()};
}

std::optional<POINT> CDescriptorPanelView::PositionToOpenAgainAt() const {
    const QWidget* frame = GetFrame();
    if (frame == nullptr ||
        (m_placedWhereItCoversLeast && frame->mapToGlobal(QPoint(0, 0)) == *m_givenCorner))
        return std::nullopt;
    return GetPosition();
}
