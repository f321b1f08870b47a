/*
 * Draws two strips divided into parts and keeps their texts in step with messages from the
 * program's bus. A shared base holds the right edges and the texts. The progress strip records
 * each progress message and shows a bar and a text once an operation has run longer than a delay.
 * The knob strip reads handler names from the event manager into its panes, turns mouse releases
 * into a floating control or a menu, and loads, saves and edits assignment templates through three
 * buttons. Floating windows report back to the knob strip, which alone closes them and clears its
 * pointers. Parts and pane count must be set before any pane can be hit.
 */
#include "workspace/core/StatusBars.h"

#include "Applications/core/GloProgress.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/EventManagerFace.h"
#include "automation/core/HardwareFace.h"
#include "automation/core/KnobMessages.h"
#include "automation/core/PanelboxFace.h"
#include "automation/core/UserEnvironment.h"
#include "automation/hardware/HardwareModelMessages.h"
#include "devices/logical/EventHandlerBase.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/Path.h"
#include "platform/DialogHook.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "platform/texts/PaintedTexts.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/TemplateFolders.h"

#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr QSize kButtonSize{14, 13};
constexpr UINT kNoticeStyle = 0x800;
constexpr UINT kLoadFailedStyle = 0x841;
constexpr UINT kOverwriteStyle = 0x882;

// The position of an entry in the table below is also the index of its button in m_buttons, so the
// table and that array must keep the same length.
struct SButtonPlace {
    UINT id;
    int fromRight; // the button's left edge left of the right edge
    const wchar_t* tip;
};

// Save, load, edit from left to right.
constexpr std::array kButtonPlaces{
    SButtonPlace{CPanelBoxBar::kSaveTemplateId, 48, L"Save control panel configuration as template"},
    SButtonPlace{CPanelBoxBar::kLoadTemplateId, 32, L"Load control panel template"},
    SButtonPlace{CPanelBoxBar::kEditTemplatesId, 16, L"Edit control panel templates"},
};

// An error that carries no message object ends the operation without a box; the check also keeps
// the dereference below from running on nothing.
void ShowError(const CLErrorPtr& error) {
    if (error.GetMessage())
        ShowMessageBox(error->GetText().Str(), nullptr, kNoticeStyle);
}

// Kind 21 is the program's folder; every other value gives the user's.
CString PanelTemplatesFolder(DWORD kind) {
    return kind == 21 ? CAppEnvironment::GetInstance().GetPanelboxTemplatesPath()
                      : CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder();
}

// A steady clock never jumps when the system time is changed, so the difference of two readings is
// a true duration.
uint64_t SteadyMilliseconds() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

} // namespace

CPartsStatusBar::CPartsStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

// Texts of parts that remain are kept and new parts start empty. m_texts must be exactly as long
// as m_edges, because painting indexes both with the same number.
void CPartsStatusBar::SetParts(std::vector<int> rightEdges) {
    m_edges = std::move(rightEdges);
    m_texts.resize(m_edges.size());
    update();
}

void CPartsStatusBar::SetPartText(int part, const CString& text) {
    if (part < 0 || size_t(part) >= m_texts.size())
        return;
    m_texts[size_t(part)] = text;
    update();
}

CString CPartsStatusBar::GetPartText(int part) const {
    return part >= 0 && size_t(part) < m_texts.size() ? m_texts[size_t(part)] : CString();
}

// Adds the margin that painting takes off on both sides plus one spare pixel: a text 50 pixels
// wide needs 50 + 8 + 1 = 59.
int CPartsStatusBar::PartWidthFor(const CString& text) const {
    return fontMetrics().horizontalAdvance(QString::fromStdWString(text.GetString())) + 2 * kTextMargin + 1;
}

void CPartsStatusBar::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    QPainter painter(this);
    // Every paint records its texts anew, so the records of the previous paint are dropped first;
    // otherwise texts that have since changed or gone would still be listed.
    platform::ForgetPaintedTexts(*this);
    int left = 0;
    for (size_t part = 0; part < m_edges.size(); ++part) {
        const QRect cell(left, 1, m_edges[part] - left, height() - 2);
        // Parts too narrow for a frame are skipped, as are those of negative width when an edge
        // lies left of the one before.
        if (cell.width() > 2) {
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(palette().color(QPalette::WindowText));
            const QString text = QString::fromStdWString(m_texts[part].GetString());
            QRect place;
            painter.drawText(cell.adjusted(kTextMargin, 0, -kTextMargin, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             text, &place);
            if (!text.isEmpty())
                platform::RecordPaintedText(*this, text, place, int(part));
        }
        // Moves on for skipped parts too, so the next part still starts at its neighbour's edge.
        left = m_edges[part];
    }
}

// An empty clock is replaced by the steady one, since calling an empty std::function throws. A
// caller's own clock decides when the delay has passed.
CEnhStatusBar::CEnhStatusBar(QWidget* parent, Clock clock)
    : CPartsStatusBar(parent), m_clock(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {
    Subscribe(typeid(TM_GLO_Progress), kSubscribeDecoupled);
}

CEnhStatusBar::~CEnhStatusBar() {
    // The subscription ends before the progress control goes, so that message handling is not left
    // subscribed on a bar that is being taken apart.
    Unsubscribe(typeid(TM_GLO_Progress));
    DestroyProgress();
}

bool CEnhStatusBar::Create(DWORD features, int progressPane, int secondPane) {
    m_features = features;
    m_progressPane = progressPane;
    m_secondPane = secondPane;
    return CreateProgress();
}

std::vector<int> CEnhStatusBar::PartEdges(int right) {
    // For right = 1000 the edges are 600, 650, 700, 800 and 980, so the first part takes all the
    // width that is left over.
    return {right - 400, right - 350, right - 300, right - 200, right - 20};
}

bool CEnhStatusBar::CreateProgress() {
    // Without the feature there is nothing to make, which counts as success; a second call keeps
    // the existing control.
    if ((m_features & kFeatureProgress) == 0 || m_progress != nullptr)
        return true;
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    // A starting place only: Create does not call PlaceProgress, so this geometry holds until the
    // next SetParts or resize. Both corners belong to the rectangle, which makes it 201 x 17.
    m_progress->setGeometry(QRect(QPoint(100, 2), QPoint(300, 18)));
    m_progress->hide();
    return true;
}

void CEnhStatusBar::DestroyProgress() {
    // Deleting a child widget also takes it out of its parent's list, so Qt does not delete it
    // again. The null pointer lets CreateProgress make a new one.
    delete m_progress;
    m_progress = nullptr;
}

// Does nothing until both the control and the parts exist, so SetParts and Create may come in
// either order. With the edges 600, 650, 700, 800, 980 and progress pane 4, the bar runs from x
// 100 to 980 - 420 = 560, which is inside the first part.
void CEnhStatusBar::PlaceProgress() {
    const std::vector<int>& edges = GetParts();
    if ((m_features & kFeatureProgress) == 0 || m_progress == nullptr || m_progressPane < 0 ||
        size_t(m_progressPane) >= edges.size())
        return;
    const QRect client = rect();
    m_progress->setGeometry(QRect(QPoint(100, client.top() + 2),
                                  QPoint(edges[size_t(m_progressPane)] - 420, client.bottom() - 2)));
    m_progress->update();
}

// Hides the base function rather than overriding it: a call through a CPartsStatusBar pointer or
// reference sets the parts but leaves the progress bar where it is.
void CEnhStatusBar::SetParts(std::vector<int> rightEdges) {
    CPartsStatusBar::SetParts(std::move(rightEdges));
    PlaceProgress();
}

void CEnhStatusBar::resizeEvent(QResizeEvent* event) {
    CPartsStatusBar::resizeEvent(event);
    PlaceProgress();
}

// Without the feature or the control, m_progressShown stays false, and so SetPaneTextEx never
// shortens a text.
void CEnhStatusBar::SetProgress(int32_t position, int32_t range) {
    if ((m_features & kFeatureProgress) == 0 || m_progress == nullptr)
        return;
    if (position == -1) {
        m_progress->hide();
        m_progressShown = false;
        return;
    }
    // A range of 0 or less keeps the former one; a QProgressBar set to 0..0 would turn into a busy
    // indicator. The range is set before the value because QProgressBar ignores a value outside
    // its range.
    if (range > 0 && (m_progress->minimum() != 0 || m_progress->maximum() != range))
        m_progress->setRange(0, range);
    if (m_progress->isHidden())
        m_progress->show();
    m_progressShown = true;
    if (m_progress->value() != position)
        m_progress->setValue(position);
}

void CEnhStatusBar::SetPaneTextEx(const CString& text, int pane) {
    // The progress bar starts at x 100 over the first part, where ShowProgress writes its text, so
    // a long text would run beneath it. "Loading templates" becomes "Loading temp..".
    CString shown = text;
    if (m_progressShown && text.GetLength() > kShortTextLength)
        shown = text.Left(kShortTextLength) + L"..";
    // Compares the shortened text, the one that is stored, so a repeated long text causes no
    // second paint.
    if (GetPartText(pane) == shown)
        return;
    SetPartText(pane, shown);
    // Paints at once instead of waiting for the event loop, which may not get a turn while a long
    // operation is running.
    repaint();
}

// Copies a message into m_record and lets ShowProgress decide what becomes visible. No timer is
// involved: the delay is tested only when a message gets past the check for repeats.
void CEnhStatusBar::OnMessage(CLSubscriptive* message) {
    const auto* progress = dynamic_cast<const TM_GLO_Progress*>(message);
    if (progress == nullptr)
        return;
    std::lock_guard lock(m_recordLock);
    SProgressRecord& record = m_record;
    // Drops a message that would change nothing. Start and done messages always pass, because they
    // begin the timing and trigger the reset even when their numbers equal the last ones.
    if (!progress->IsStart() && !progress->IsDone() && record.start >= progress->GetMinimum() &&
        record.end == progress->GetMaximum() && record.position == progress->GetPosition() &&
        record.text == progress->GetText() && record.done == progress->IsDone())
        return;
    record.start = progress->MeasuredStart(record.start);
    record.end = progress->GetMaximum();
    record.position = progress->GetPosition();
    record.text = progress->GetText();
    record.done = progress->IsDone();
    // Only a start message arms the display and sets the time from which the delay is counted;
    // later messages of the same operation leave both alone.
    if (progress->IsStart()) {
        record.pending = true;
        record.startTime = m_clock();
    }
    // Called with m_recordLock held, and ShowProgress takes it again. The mutex must therefore
    // stay recursive, or this thread would block itself.
    ShowProgress();
}

void CEnhStatusBar::ShowProgress() {
    std::lock_guard lock(m_recordLock);
    SProgressRecord& record = m_record;
    // The delay must be exceeded: at 400 ms nothing shows yet, at 401 ms it does. A done message
    // never opens the bar, so a short operation passes without a flicker.
    if (record.pending && m_clock() - record.startTime > kProgressDelay && !record.done) {
        // Shifts the values so that the bar starts at 0: start 10, end 60 and position 35 give 25
        // of 50. This comes before the text, since it sets the flag that makes SetPaneTextEx
        // shorten it.
        SetProgress(record.position - record.start, record.end - record.start);
        SetPaneTextEx(record.text, 0);
    }
    // Runs even if the bar never appeared, so "Ready" also replaces whatever text stood there
    // before a short operation. Clearing pending keeps later messages invisible until the next
    // start.
    if (record.done) {
        SetProgress(-1, -1);
        SetPaneTextEx(L"Ready", 0);
        record.pending = false;
        record.done = false;
        record.startTime = 0;
    }
}

// The reserves are 100 on the left and 53 on the right. For left 0 and right 1000 the step is 847
// / 7 = 121 and the edges run 100, 221, 342 and so on to 947. A remainder of the division widens
// the first part: right 1003 gives the same step but a first edge at 103.
std::vector<int> CPanelBoxBar::PartEdges(int left, int right) {
    const int a = GetPictureAreaWidth() + 10;
    const int b = GetButtonAreaWidth() + 5;
    const int step = (right - b - a - left) / 7;
    std::vector<int> edges;
    for (int n = kParts - 1; n >= 0; --n)
        edges.push_back(right - b - n * step);
    return edges;
}

bool CPanelBoxBar::CreateButtons() {
    for (size_t i = 0; i < kButtonPlaces.size(); ++i) {
        if (m_buttons[i] == nullptr)
            m_buttons[i] = new QToolButton(this);
        QToolButton* button = m_buttons[i];
        const UINT id = kButtonPlaces[i].id;
        // The id doubles as the object name, so a button can also be found among the bar's
        // children by its number.
        button->setObjectName(QString::number(id));
        button->setToolTip(QString::fromWCharArray(kButtonPlaces[i].tip));
        button->setAutoRaise(true);
        // The id is captured by value because the loop variable is gone when the click comes. Any
        // id other than load and save leads to the editor.
        connect(button, &QToolButton::clicked, this, [this, id] {
            if (id == kLoadTemplateId)
                OnLoadTemplate();
            else if (id == kSaveTemplateId)
                OnSaveTemplate();
            else
                OnEditTemplates();
        });
        button->show();
    }
    // New buttons have no useful place yet, and no resize need follow, so they are placed here.
    RepositionButtons();
    return true;
}

// Null for an unknown id and also before CreateButtons has run; OnLoadTemplate allows for that.
QToolButton* CPanelBoxBar::GetButton(UINT id) const {
    for (size_t i = 0; i < kButtonPlaces.size(); ++i)
        if (kButtonPlaces[i].id == id)
            return m_buttons[i];
    return nullptr;
}

// rect().right() + 1 is the width, as QRect's right edge is its last pixel. On a bar of 1000 x 20
// the load button gets x 1000 - 32 = 968 and y (20 - 13) / 2 + 1 = 4. An unknown id gives an empty
// rectangle.
QRect CPanelBoxBar::GetButtonRect(UINT id) const {
    const int top = (height() - kButtonSize.height()) / 2 + 1;
    for (const SButtonPlace& place : kButtonPlaces)
        if (place.id == id)
            return QRect(QPoint(rect().right() + 1 - place.fromRight, top), kButtonSize);
    return {};
}

void CPanelBoxBar::RepositionButtons() {
    for (size_t i = 0; i < kButtonPlaces.size(); ++i)
        if (m_buttons[i] != nullptr)
            m_buttons[i]->setGeometry(GetButtonRect(kButtonPlaces[i].id));
}

void CPanelBoxBar::resizeEvent(QResizeEvent* event) {
    CPartsStatusBar::resizeEvent(event);
    RepositionButtons();
}

void CPanelBoxBar::LoadTemplate(const CString& path) {
    CEventManagerFace* manager = CEventManagerFace::GetReady();
    if (path.IsEmpty() || manager == nullptr)
        return;
    try {
        manager->RunPaused([&] { manager->LoadAssignment(path); });
    } catch (const CLErrorPtr&) {
        // The error's own text is replaced by a fixed one that names the path.
        ShowMessageBox(L"Cannot load " + path.Str() +
                           L" as your default template.\n\nPlease set a new default panelbox template !",
                       nullptr, kLoadFailedStyle);
    }
}

// Builds one menu from two folders. paths holds the file of each item in menu order, so the chosen
// id alone leads back to the file, even if both folders have a template of the same name.
void CPanelBoxBar::OnLoadTemplate() {
    CEventManagerFace* manager = CEventManagerFace::Get();
    const CString current = manager != nullptr ? manager->GetAssignmentFile() : CString();
    const CString extension = CAppEnvironment::GetInstance().GetPanelboxExtension();
    std::vector<platform::MenuItem> menu;
    std::vector<CString> paths;
    for (DWORD kind : {DWORD(21), DWORD(22)}) {
        const CString folder = PanelTemplatesFolder(kind);
        for (const CString& name : TemplateNames(folder, extension)) {
            const CString path = TemplateFile(folder, name, extension);
            // The check mark goes to the file in use. Case is ignored because the same file may be
            // spelled differently in the two paths.
            const UINT flags = path.CompareNoCase(current) == 0 ? platform::MF_CHECKED : 0;
            paths.push_back(path);
            // The path is already in the list when the id is made, so the first item is 35224, not
            // 35223. Choosing 35226 picks paths[2] below.
            menu.push_back({kFirstTemplateItem + UINT(paths.size()), name.Str(), flags, {}});
        }
    }
    QToolButton* button = GetButton(kLoadTemplateId);
    // Without the button the menu opens at the bar's own top left corner.
    const QPoint corner =
        button != nullptr ? button->mapToGlobal(button->rect().bottomLeft()) : mapToGlobal(QPoint());
    const UINT chosen = platform::TrackPopupMenu(menu, {corner.x(), corner.y()});
    // Also catches 0, the result of a menu closed without a choice.
    if (chosen <= kFirstTemplateItem || chosen > kFirstTemplateItem + paths.size())
        return;
    LoadTemplate(paths[chosen - kFirstTemplateItem - 1]);
    RefreshKnobTexts();
}

void CPanelBoxBar::RefreshKnobTexts() {
    RefreshKnobPanes();
    CModelHardwareFace::RefreshPanelbox();
}

void CPanelBoxBar::OnSaveTemplate() {
    // The record carries the suggested name into the dialog and the entered one out of it.
    platform::DialogRecord record{{kTemplateNameItem, L"ControlPanelTemplate"}};
    if (platform::DoModalDialog(kTemplateNameDialogId, record) != IDOK)
        return;
    const CString name(record[kTemplateNameItem].c_str());
    // The name is one file in the user's folder, never a path of its own.
    if (!IsPlainFileName(name)) {
        ShowMessageBox(L"The template name cannot be used for a file.", nullptr, kNoticeStyle);
        return;
    }
    const CString path = TemplateFile(CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder(), name,
                                      CAppEnvironment::GetInstance().GetPanelboxExtension());
    // The question is asked only if the file exists; any answer but the first button leaves the
    // file as it was.
    if (FileExists(path) && ShowMessageBox(L"Do you really want to overwrite the template ?", nullptr,
                                           kOverwriteStyle) != kMessageBoxFirstButton)
        return;
    CEventManagerFace* manager = CEventManagerFace::GetReady();
    if (manager == nullptr)
        return;
    try {
        manager->RunPaused([&] { manager->SaveAssignment(path); });
    } catch (const CLErrorPtr& error) {
        ShowError(error);
    }
}

void CPanelBoxBar::OnEditTemplates() {
    platform::DialogRecord record;
    try {
        // The dialog refreshes this bar's knob texts after a load.
        platform::DoModalDialog(kEditTemplatesDialogId, record, platform::HandleOf(this));
    } catch (const CLErrorPtr& error) {
        ShowError(error);
    }
}

namespace {

constexpr COLORREF kPaneHighlight = RGB(245, 243, 241);
constexpr COLORREF kPressedText = RGB(255, 0, 0);
constexpr COLORREF kNoticeBackground = RGB(191, 189, 186);
constexpr COLORREF kNoticeText = RGB(0, 60, 0);
constexpr int kMenuBelowPoint = 20;

// A static inside the function is made on first use, so a creator may be registered during static
// initialisation, whatever the order of the source files.
CPanelBoxBar::KnobViewCreator& KnobViews() {
    static CPanelBoxBar::KnobViewCreator creator;
    return creator;
}

// Runs one of the bar's handlers: an error of the program is shown and ends the operation.
template <class Body> void Guarded(Body&& body) {
    try {
        body();
    } catch (const CLErrorPtr& error) {
        ShowError(error);
    }
}

} // namespace

CDeactivationPopup::CDeactivationPopup(QWidget* owner, std::function<void()> onDeactivated)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_onDeactivated(std::move(onDeactivated)) {}

void CDeactivationPopup::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Queued with the popup as context: a popup already replaced by another says nothing.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        QMetaObject::invokeMethod(
            this, [notify = m_onDeactivated] { notify(); }, Qt::QueuedConnection);
}

void CPanelBoxBar::SetKnobViewCreator(KnobViewCreator creator) {
    KnobViews() = std::move(creator);
}

CPanelBoxBar::CPanelBoxBar(QWidget* parent) : CPartsStatusBar(parent) {
    Subscribe(typeid(TM_APP_PanelBoxConfigurationChanged), kSubscribeDecoupled);
    Subscribe(typeid(TM_APP_PanelBoxExecutionPrevented), kSubscribeDecoupled);
    // Without tracking, Qt sends move events only while a button is held, and the hover highlight
    // would not follow the mouse.
    setMouseTracking(true);
    std::unique_ptr<CObject> picture(CRuntimeClass::CreateObject("CViewPanelBoxBitmap"));
    // The object is made by class name, so it may be missing or no widget. In either case
    // m_picture stays null, and unique_ptr deletes an object that is not a widget.
    if (auto* view = dynamic_cast<QWidget*>(picture.get())) {
        // From here the bar owns the view as its Qt parent; if unique_ptr kept it too, it would be
        // deleted twice.
        picture.release();
        view->setParent(this);
        view->setGeometry(kPictureRect);
        view->show();
        m_picture = view;
    }
}

CPanelBoxBar::~CPanelBoxBar() {
    Unsubscribe(typeid(TM_APP_PanelBoxConfigurationChanged));
    Unsubscribe(typeid(TM_APP_PanelBoxExecutionPrevented));
    CloseKnobControl();
    CloseInfoWindow();
}

// Each pane starts at its left neighbour's edge and ends one pixel before its own: edges 100 and
// 221 give pane 1 the pixels 100 to 220. An unknown pane gives an empty rectangle, which holds no
// point and repaints nothing.
QRect CPanelBoxBar::PaneRect(int pane) const {
    const std::vector<int>& edges = GetParts();
    if (pane < 0 || size_t(pane) >= edges.size())
        return {};
    const int left = pane == 0 ? 0 : edges[size_t(pane) - 1];
    return QRect(QPoint(left, 0), QPoint(edges[size_t(pane)] - 1, height() - 1));
}

// Searches m_paneCount panes, not all parts. The count starts at 0, so nothing is hit until
// SetPaneCount is called.
int CPanelBoxBar::HitTestPane(QPoint point) const {
    for (int pane = 0; pane < m_paneCount; ++pane)
        if (PaneRect(pane).contains(point))
            return pane;
    return -1;
}

// Reads the names anew from the event manager. Pane 0 is left out because the picture covers it,
// so knob 0 writes to pane 1. Knobs beyond the last part are ignored by SetPartText.
void CPanelBoxBar::RefreshKnobPanes() {
    Guarded([&] {
        CEventManagerFace* manager = CEventManagerFace::Get();
        const LONG count = manager != nullptr ? manager->GetAssignmentCount() : 0;
        for (LONG knob = 0; knob < count; ++knob) {
            CKnobHandlerFace* handler = manager->GetHandler(knob);
            SetPartText(int(knob) + 1, handler != nullptr ? handler->GetName() : CString());
        }
        update();
    });
}

void CPanelBoxBar::paintEvent(QPaintEvent* event) {
    // Passes over CPartsStatusBar's painting on purpose of layout: that one would draw the same
    // texts left-aligned beneath the centred ones.
    QStatusBar::paintEvent(event);
    QPainter painter(this);
    for (int pane = 0; pane < int(GetParts().size()); ++pane) {
        const QRect cell = PaneRect(pane).adjusted(0, 1, 0, -1);
        if (cell.width() <= 2)
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        const CString name = pane > 0 ? GetPartText(pane) : CString();
        if (name.IsEmpty())
            continue;
        // The fill lies one pixel inside the frame and comes before the text, so it covers
        // neither. A pressed pane has the same highlight as a hovered one and differs by its red
        // text.
        if (pane == m_pressedPane || pane == m_hoveredPane)
            painter.fillRect(cell.adjusted(1, 1, -1, -1), ToQColor(kPaneHighlight));
        painter.setPen(pane == m_pressedPane ? ToQColor(kPressedText) : QColor(Qt::black));
        painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdWString(name.Str()));
    }
}

void CPanelBoxBar::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int pane = HitTestPane(point);
    // Excludes both -1, no pane, and pane 0, which has no knob.
    if (pane > 0) {
        if (event->button() == Qt::LeftButton) {
            m_pressedPane = pane;
            update(PaneRect(pane));
            OpenKnobControl(pane, point);
            // A knob that opened nothing does not stay pressed.
            if (m_knobFrame == nullptr)
                OnNotify(kKnobControlViewId, kKnobControlDeactivated);
        } else if (event->button() == Qt::RightButton) {
            ShowKnobMenu(pane, point);
        }
    }
    CPartsStatusBar::mouseReleaseEvent(event);
}

void CPanelBoxBar::mouseMoveEvent(QMouseEvent* event) {
    const int pane = HitTestPane(event->position().toPoint());
    // Names are read again only when the mouse enters another pane, not on each pixel it moves.
    if (pane != m_hoveredPane) {
        m_hoveredPane = pane;
        RefreshKnobPanes();
    }
    CPartsStatusBar::mouseMoveEvent(event);
}

void CPanelBoxBar::leaveEvent(QEvent* event) {
    // No move event follows once the mouse has left, so the highlight would otherwise stay.
    m_hoveredPane = -1;
    RefreshKnobPanes();
    CPartsStatusBar::leaveEvent(event);
}

// Returns without a frame if there is no assignment, handling is restricted, the knob has no
// handler or no creator is registered. The caller recognises this by m_knobFrame being null.
void CPanelBoxBar::OpenKnobControl(int pane, QPoint point) {
    CEventManagerFace* manager = CEventManagerFace::Get();
    if (manager == nullptr || manager->GetAssignmentCount() < 1 || manager->IsExecutionRestricted())
        return;
    CKnobHandlerFace* handler = manager->GetHandler(pane - 1);
    if (handler == nullptr || !KnobViews())
        return;
    // One frame at most is open; the old one must go before m_knobFrame is overwritten.
    CloseKnobControl();
    Guarded([&] {
        SKnobInfo info;
        handler->GetKnobInfo(info);
        auto* frame =
            new CDeactivationPopup(this, [this] { OnNotify(kKnobControlViewId, kKnobControlDeactivated); });
        m_knobFrame = frame;
        // Above and right of the click, kept on the screen.
        const QSize size =
            info.controlKind == kHorizontalPanningControl ? kKnobControlSize.transposed() : kKnobControlSize;
        QRect place(mapToGlobal(point) - QPoint(0, size.height()), size);
        if (const QScreen* screen = this->screen()) {
            const QRect available = screen->availableGeometry();
            // The upper limit is applied first and the lower last, so on a screen smaller than the
            // frame the left and top edges stay visible. With a screen of 0 to 1919 and a width of
            // 110, a click at x 1900 gives 1809.
            place.moveLeft(
                std::max(available.left(), std::min(place.left(), available.right() - size.width())));
            place.moveTop(
                std::max(available.top(), std::min(place.top(), available.bottom() - size.height())));
        }
        frame->setGeometry(place);
        frame->show();
        if (QWidget* view = KnobViews()(info.controlKind, *handler, *frame)) {
            view->setObjectName(QString::number(kKnobControlViewId));
            view->setGeometry(frame->rect());
            view->show();
        }
        // The frame must become active first, or it could never lose the activation that closes
        // it.
        frame->activateWindow();
    });
}

// Leaves m_pressedPane alone, since OpenKnobControl calls this after the new pane has been marked;
// OnNotify clears the mark. deleteLater keeps the frame alive until control is back in the event
// loop.
void CPanelBoxBar::CloseKnobControl() {
    // Its own notice may be what closes it.
    if (m_knobFrame != nullptr) {
        m_knobFrame->hide();
        m_knobFrame->deleteLater();
    }
    m_knobFrame = nullptr;
}

bool CPanelBoxBar::OnNotify(UINT id, UINT code) {
    if (id == kKnobControlViewId && code == kKnobControlDeactivated) {
        CloseKnobControl();
        // Remembered before the reset, as the pane to repaint is known only from this number.
        const int pressed = m_pressedPane;
        m_pressedPane = -1;
        update(PaneRect(pressed));
    }
    return true;
}

// Item ids are built from positions in handlers and in the step table, and are turned back into
// positions after the choice. Both ranges must therefore stay apart and handlers must live until
// the end.
void CPanelBoxBar::ShowKnobMenu(int pane, QPoint point) {
    CEventManagerFace* manager = CEventManagerFace::Get();
    if (pane <= 0 || manager == nullptr || manager->GetAssignmentCount() < 1)
        return;
    Guarded([&] {
        const LONG knob = pane - 1;
        const CKnobHandlerFace* current = manager->GetHandler(knob);
        const std::vector<CEventManagerFace::HandlerEntry> handlers = manager->GetHandlers();
        std::vector<platform::MenuItem> handlerMenu;
        for (size_t n = 0; n < handlers.size(); ++n) {
            const bool checked = current != nullptr && handlers[n].second->GetName() == current->GetName();
            handlerMenu.push_back({kFirstHandlerItem + UINT(n) + 1,
                                   handlers[n].second->GetName().Str(),
                                   checked ? platform::MF_CHECKED : 0u,
                                   {}});
        }
        const CModelHardwareFace* hardware = CModelHardwareFace::Get();
        const bool hasPanelBox = hardware != nullptr && hardware->GetPanelbox() != nullptr &&
                                 hardware->GetPanelbox()->HasPanelBox();
        std::vector<platform::MenuItem> menu;
        LONG entries = 0;
        if (hasPanelBox) {
            std::vector<platform::MenuItem> sensitivityMenu;
            if (const CPanelBoxSelectivityArray* table = manager->GetSelectivityTable(knob)) {
                // No entry is checked unless GetSelectivity supplies an index.
                LONG selected = -1;
                manager->GetSelectivity(knob, selected);
                entries = table->GetSize();
                for (LONG i = 0; i < entries; ++i)
                    sensitivityMenu.push_back({kFirstSensitivityItem + UINT(i),
                                               table->GetAt(i).text.Str(),
                                               i == selected ? platform::MF_CHECKED : 0u,
                                               {}});
            }
            menu.push_back({0, L"Configuration", 0, std::move(handlerMenu)});
            menu.push_back({0, {}, platform::MF_SEPARATOR, {}});
            menu.push_back({0, L"Sensitivity", 0, std::move(sensitivityMenu)});
        } else {
            // Without a panel box the handlers are the menu itself, with no submenu, and entries
            // stays 0, so no id can count as a sensitivity.
            menu = std::move(handlerMenu);
        }
        const QPoint corner = mapToGlobal(point + QPoint(0, kMenuBelowPoint));
        const UINT chosen = platform::TrackPopupMenu(menu, {corner.x(), corner.y()});
        // Each id belongs to the part of this menu that made it.
        if (chosen > kFirstHandlerItem && chosen <= kFirstHandlerItem + handlers.size())
            ChooseHandler(pane, handlers[chosen - kFirstHandlerItem - 1]);
        else if (chosen >= kFirstSensitivityItem && chosen < kFirstSensitivityItem + UINT(entries))
            ChooseSensitivity(knob, LONG(chosen - kFirstSensitivityItem));
    });
}

// Relies on ShowKnobMenu for a manager that is not null and for catching errors. The knob number
// is checked again because the assignment may have changed while the menu was open.
void CPanelBoxBar::ChooseHandler(int pane, const CEventManagerFace::HandlerEntry& choice) {
    CEventManagerFace* manager = CEventManagerFace::Get();
    const LONG knob = pane - 1;
    if (choice.second != nullptr && knob < manager->GetAssignmentCount() &&
        manager->GetHandler(knob) != choice.second) {
        manager->RunPaused([&] { manager->SetAssignment(knob, choice.first); });
        RefreshKnobPanes();
    }
    CModelHardwareFace::RefreshPanelbox();
}

// Ordinary entries are selected with 0 steps. An "others" entry first asks for its values; if that
// dialog is cancelled, the entry is still selected, with the steps it already had.
void CPanelBoxBar::ChooseSensitivity(LONG knob, LONG index) {
    CEventManagerFace* manager = CEventManagerFace::Get();
    CPanelBoxSelectivityArray* table = manager->GetSelectivityTable(knob);
    if (table == nullptr)
        return;
    StructSelectivity entry = table->GetAt(index);
    if (!CPanelBoxSelectivityArray::IsOthers(entry.text)) {
        manager->SetSelectivity(knob, index, 0);
        return;
    }
    platform::DialogRecord record{
        {kSelectivityFactorItem, QString::number(table->GetValuePerStep(), 'g', 15).toStdWString()},
        {kSelectivityMaximumItem, std::to_wstring(table->GetMaxSteps())},
        {kSelectivityMinimumItem, std::to_wstring(table->GetMinSteps())},
        {kSelectivityUnitItem, table->GetUnit().Str()},
        {kSelectivityStepsItem, std::to_wstring(entry.steps)},
    };
    if (platform::DoModalDialog(kSelectivityDialogId, record) == IDOK) {
        const double perTurn = QString::fromStdWString(record[kSelectivityValueItem]).toDouble();
        entry.text = CPanelBoxSelectivityArray::OthersText(perTurn, table->GetUnit());
        entry.steps = QString::fromStdWString(record[kSelectivityStepsItem]).toInt();
        // entry is a copy, so the new text and steps reach the table only through this call.
        table->SetAt(index, entry);
    }
    manager->SetSelectivity(knob, index, entry.steps);
}

// If reason 3 opens the notice and reason 1 follows a second later, the text of reason 3 stays and
// the full time starts again. A new text needs CloseInfoWindow first, which clears m_info.
void CPanelBoxBar::ShowExecutionPrevented(LONG reason) {
    if (m_info == nullptr) {
        m_info = new CPanelBoxInfoWnd(this, kNoticeTime, reason);
        m_info->show();
    }
    m_info->StartTimer();
}

void CPanelBoxBar::CloseInfoWindow() {
    // Its own timer closes it.
    if (m_info != nullptr) {
        m_info->hide();
        // The window's own timer handler is still on the call stack here, so it must not be
        // deleted at once.
        m_info->deleteLater();
    }
    m_info = nullptr;
}

void CPanelBoxBar::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_APP_PanelBoxConfigurationChanged*>(message) != nullptr)
        RefreshKnobPanes();
    else if (const auto* prevented = dynamic_cast<TM_APP_PanelBoxExecutionPrevented*>(message))
        ShowExecutionPrevented(prevented->m_nReason);
}

CPanelBoxInfoWnd::CPanelBoxInfoWnd(CPanelBoxBar* owner, int displayTime, LONG reason)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_owner(owner), m_displayTime(displayTime),
      m_text(ReasonText(reason)), m_timer(new QTimer(this)) {
    // The size comes first because the centring below uses rect(). On an available area of 1920 x
    // 1080 the window goes to 959 - 189 = 770 and 539 - 49 = 490.
    resize(kSize);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // Centred on the monitor of the main window.
    if (const QScreen* screen = owner->screen())
        move(screen->availableGeometry().center() - rect().center());
}

CString CPanelBoxInfoWnd::ReasonText(LONG reason) {
    switch (reason) {
    case 1:
        return L"The control panel is not initialized";
    case 2:
        return L"The control panel is not dispatching";
    case 3:
        return L"The control panel is temporary disabled";
    case 4:
        return L"The selected panel is not reserved";
    // Covers 0 and every code not listed.
    default:
        return L"An error occurs to the control panel";
    }
}

void CPanelBoxInfoWnd::StartTimer() {
    // Starting a running QTimer restarts it with the full time.
    m_timer->start(m_displayTime);
}

void CPanelBoxInfoWnd::OnTimer() {
    m_timer->stop();
    m_owner->CloseInfoWindow();
}

void CPanelBoxInfoWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(kNoticeBackground));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    // Leaves a grey rim around a white box of 365 x 85 at (7, 7).
    painter.drawRoundedRect(QRectF(rect().adjusted(7, 7, -8, -8)), 10, 10);
    QFont font(QStringLiteral("Tahoma"));
    // A size in pixels keeps the text in proportion to the window, whose size is fixed in pixels
    // too.
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ToQColor(kNoticeText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdWString(m_text.Str()));
}
