/*
 * Builds, lays out, paints and ends the window that an application derives from. CreateAppWindow
 * puts it into the manager's background window and runs OnCreate, which sets up the help tip, the
 * preview and progress windows and then the derived class's forms. From there a timer drives the
 * header: each tick looks up the help under the cursor, lets the application replace it and asks
 * for a repaint of those texts. Layout and paintEvent share the header height and must agree on
 * it. OnDestroy ends the timer and the preview, whether the end comes through Destroy or the
 * destructor.
 */
#include "Applications/framework/App_ApplicationFrameWnd.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/FontFactory.h"
#include "foundation/LSubject.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DisplayBuffer.h"
#include "foundation/gui/DrawHelpers.h"
#include "platform/texts/PaintedTexts.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/ProgressInfoCtrl.h"

#include <QPaintEvent>
#include <algorithm>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

RECT ClientRect(const QWidget& window) {
    return RECT{0, 0, window.width(), window.height()};
}

} // namespace

// The timer is only configured here; OnCreate starts it. Without a help tip the header height is
// 0, so the preview area begins at the window's top.
CApp_ApplicationFrameWnd::CApp_ApplicationFrameWnd(const SApplicationDescription& description,
                                                   bool withPreviewManager, bool withProgressBars,
                                                   bool withHelpTip)
    : CApp_Application(description), m_helpTip(withHelpTip ? std::make_unique<SHelpTip>() : nullptr),
      m_withPreviewManager(withPreviewManager), m_withProgressBars(withProgressBars),
      m_helpTipHeight(withHelpTip ? kHelpTipHeight : 0) {
    m_colors.Initialize();
    setObjectName(QStringLiteral("ApplicationWindow"));
    // Painted whole from the off-screen buffer: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    m_timer.setInterval(kTimerMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(kTimerId); });
}

// QWidget's destructor would delete the children too, but only after this class's members,
// m_helpTipMap among them, are gone. After Destroy the call of OnDestroy does nothing.
CApp_ApplicationFrameWnd::~CApp_ApplicationFrameWnd() {
    OnDestroy();
    // The forms leave the shared help-tip map as they go: they go while it is still there.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// The main factory is asked for at every call and wins as soon as there is one. The own factory is
// made once, on first need, and kept until the window goes, because progress bars are given its
// address.
CFontFactory& CApp_ApplicationFrameWnd::Fonts() {
    if (CFontFactory* main = CBaseDlgControl::GetMainFontFactory())
        return *main;
    if (!m_ownFonts) {
        m_ownFonts = std::make_unique<CFontFactory>();
        m_ownFonts->CreateFonts();
    }
    return *m_ownFonts;
}

// Has to run before OnCreate: InitHelpTip picks the tip's style, fonts and colours by m_titleBand
// and does so once.
void CApp_ApplicationFrameWnd::UseTitleBandHeader() {
    m_titleBand = true;
    m_helpTipHeight = kTitleBandHeight;
    m_pageColor = GetSysColor(COLOR_3DFACE);
}

// Needs m_helpTip, which OnCreate checks before the call. In the title band the background and
// both frame colours are the same grey, so no frame stands out.
void CApp_ApplicationFrameWnd::InitHelpTip() {
    m_helpTip->Init(m_titleBand ? SHelpTip::kTitleBand : SHelpTip::kFramedPanel);
    m_helpTip->m_hasFurtherText = true;
    CFontFactory& fonts = Fonts();
    if (m_titleBand) {
        m_helpTip->m_headingFont = fonts.GetFontTahoma18BoldUnderline();
        m_helpTip->m_textFont = fonts.GetFontTahoma12();
        m_helpTip->m_furtherTextFont = fonts.GetFontTahoma12();
        m_helpTip->m_backgroundColor = m_colors.GetMidGreyColor();
        m_helpTip->m_lightFrameColor = m_colors.GetMidGreyColor();
        m_helpTip->m_darkFrameColor = m_colors.GetMidGreyColor();
        m_helpTip->m_headingColor = kBlack;
        m_helpTip->m_textColor = kBlack;
        m_helpTip->m_furtherTextColor = m_colors.GetDarkRedColor();
        return;
    }
    m_helpTip->m_headingFont = fonts.GetFontTahoma20BoldSecond();
    m_helpTip->m_textFont = fonts.GetFontArial14Thin();
    m_helpTip->m_furtherTextFont = fonts.GetFontArial14SemiBold();
    m_helpTip->m_backgroundColor = m_colors.GetPaleBackgroundColor();
    m_helpTip->m_lightFrameColor = kWhite;
    m_helpTip->m_darkFrameColor = m_colors.GetFrameLineColor();
    m_helpTip->m_headingColor = m_colors.GetDarkRedColor();
    m_helpTip->m_textColor = kBlack;
    m_helpTip->m_furtherTextColor = m_colors.GetFrameLineColor();
}

bool CApp_ApplicationFrameWnd::CreateAppWindow() {
    CApp_ApplicationManager* manager = GetManager();
    QWidget* background = manager ? manager->GetBackgroundWindow() : nullptr;
    // A child window needs its parent: without a document area there is no window.
    if (!background)
        return false;
    const RECT area = ClientRect(*background);
    // Qt hides a widget when its parent changes, so the show at the end is needed. The geometry is
    // set before OnCreate because the layout there works from the window's size.
    setParent(background);
    setGeometry(ToQRect(area));
    SetDlgCtrlID(*this, kWindowId);
    if (!OnCreate()) {
        hide();
        return false;
    }
    manager->ShowApplicationWindow(this);
    // OnCreate has filled the preferred size through GetInitialSize; it stays 0 x 0 when the
    // application leaves it alone.
    manager->SetApplicationSize(m_preferredSize);
    show();
    return true;
}

bool CApp_ApplicationFrameWnd::OnCreate() {
    CString caption, text, tip;
    GetTexts(caption, text, tip);
    // The name that the main window's Window menu gives the application's page.
    setWindowTitle(QString::fromStdWString(caption.GetString()));
    if (m_helpTip) {
        InitHelpTip();
        m_helpTip->m_heading = caption;
        m_helpTip->m_text = text;
    }
    SetActive(true);
    m_helpTipMap.SetRootWindow(this, SHelpRecord{});
    if (m_withPreviewManager) {
        m_previewWindow = CreatePreviewWindow(this);
        if (!m_previewWindow)
            return false;
        SetDlgCtrlID(*m_previewWindow, kPreviewWindowId);
    }
    if (m_withProgressBars) {
        m_progressBars[0] = CreateProgressBar(this, kFirstProgressBarId);
        m_progressBars[1] = CreateProgressBar(this, kSecondProgressBarId);
    }
    // The chain stops at the first failure: if the hook fails, no forms are made and no size is
    // asked for. The layout comes after the forms because they may have moved the preview's left
    // edge.
    const bool created = OnApplicationHook() && CreateApplicationForms() && GetInitialSize(m_preferredSize);
    m_timer.start();
    // True only with a preview window, so the pointer needs no check of its own.
    if (Layout())
        m_previewWindow->show();
    return created;
}

QWidget* CApp_ApplicationFrameWnd::CreatePreviewWindow(QWidget* parent) {
    auto* window = new QWidget(parent);
    window->setGeometry(0, 0, 0, 0);
    return window;
}

CProgressInfoCtrl* CApp_ApplicationFrameWnd::CreateProgressBar(QWidget* parent, UINT id) {
    auto* bar = new CProgressInfoCtrl(parent, &Fonts());
    SetDlgCtrlID(*bar, id);
    // A run shows it: until then it would be an empty field under the preview.
    bar->hide();
    return bar;
}

// An index other than 0 or 1 gives null, as does a bar that was left out or has been deleted,
// since QPointer clears itself.
CProgressInfoCtrl* CApp_ApplicationFrameWnd::GetProgressBar(int index) const {
    return index == 0 || index == 1 ? m_progressBars[index].data() : nullptr;
}

// With a client area of 1000 x 800, left edge 100, header 105 and both bars, the preview spans 100
// to 1000 across and 105 to 770 down. Bar 1 lies right below it from 770 to 785, bar 0 at the
// bottom from 785 to 800.
bool CApp_ApplicationFrameWnd::Layout() {
    if (!m_previewWindow)
        return false;
    RECT rect = ClientRect(*this);
    rect.left = m_previewLeft;
    rect.top = m_helpTipHeight;
    if (m_automaticPreviewLayout) {
        // A left edge of 0 or less leaves the preview and the bars where they were, and tells
        // OnCreate not to show the preview.
        if (rect.left <= 0)
            return false;
        m_previewArea = rect;
        if (m_progressBars[0] || m_progressBars[1])
            m_previewArea.bottom -= 2 * kProgressBandHeight;
    }
    m_previewWindow->setGeometry(ToQRect(m_previewArea));
    m_previewWindow->update();
    // The bars are placed only as a pair, though a single one already reserves both bands. Without
    // automatic layout they hang below the kept preview area but still follow the window's width.
    if (m_progressBars[0] && m_progressBars[1]) {
        const RECT second{rect.left, m_previewArea.bottom, rect.right,
                          m_previewArea.bottom + kProgressBandHeight};
        const RECT first{rect.left, second.bottom, rect.right, second.bottom + kProgressBandHeight};
        m_progressBars[1]->setGeometry(ToQRect(second));
        m_progressBars[0]->setGeometry(ToQRect(first));
    }
    return true;
}

void CApp_ApplicationFrameWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
    update();
}

// The box is computed in paintEvent, so before the first paint it is still all zeros.
QRect CApp_ApplicationFrameWnd::GetHelpBox() const {
    return m_helpTip ? ToQRect(m_helpTipBox) : QRect();
}

void CApp_ApplicationFrameWnd::paintEvent(QPaintEvent* event) {
    CDC target(*this);
    const RECT client = ClientRect(*this);
    // The bitmap is kept from paint to paint, and only the area to paint is filled: the window clips the
    // rest away, and a fresh bitmap of the whole window for every paint costs more than the drawing.
    CDC* dc = m_paintBuffer.GetDC(target, client.right, client.bottom, COLORREF(-1));
    if (!dc)
        return;
    const QRect area = event->rect();
    // QRect's right and bottom name the last pixel inside, RECT's the first one outside: a width
    // of 100 from 0 has right() 99 and needs 100 here.
    dc->FillSolidRect(RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1}, m_pageColor);
    // With the margin of 5, a header of 105 gives a box from 5 to 100, the title band of 55 one
    // from 5 to 50.
    m_helpTipBox = RECT{client.left + kHelpTipMargin, client.top + kHelpTipMargin,
                        client.right - kHelpTipMargin, client.top + m_helpTipHeight - kHelpTipMargin};
    if (m_helpTip) {
        m_helpTip->m_box = m_helpTipBox;
        // HelpTextsRight reads m_helpTipBox, so the box must be set first.
        m_helpTip->m_textsRight = HelpTextsRight();
        // Outside the region to paint the tip's pixels would not reach the window.
        if (event->region().intersects(ToQRect(m_helpTipBox))) {
            // The band's rounded ends keep the page's colour.
            if (m_titleBand)
                m_helpTip->DrawMasked(*dc);
            else
                m_helpTip->Draw(*dc);
            // The box clips its texts: one that runs past its edge is cut for the reader.
            platform::RecordPaintedTexts(*this, ToQRect(m_helpTipBox), m_helpTip->m_painted,
                                         ToQRect(m_helpTipBox));
        }
    }
    m_paintBuffer.Flush(target, client, true);
}

// In a window 1000 wide the box ends at 995. A part of this window that starts at the top and ends
// at 300 pulls the texts in to 300; one that starts at or below the box's bottom does not count.
// The header part, ending at 1000, changes nothing.
int32_t CApp_ApplicationFrameWnd::HelpTextsRight() const {
    int32_t right = m_helpTipBox.right;
    for (const SPagePart& part : GetPageParts())
        if (part.window == this && part.area.top < m_helpTipBox.bottom)
            right = std::min(right, part.area.right);
    return right;
}

CApp_Application::SPagePart CApp_ApplicationFrameWnd::PagePart(QWidget* window, const QRect& area) {
    return SPagePart{window, RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1}};
}

CApp_Application::SPagePart CApp_ApplicationFrameWnd::HeaderPart() {
    return PagePart(this, QRect(0, 0, width(), m_helpTipHeight));
}

void CApp_ApplicationFrameWnd::OnTimer(UINT id) {
    if (id != kTimerId)
        return;
    RefreshHeader();
    OnTimerTick();
}

// The record starts empty when no help is found, or when the control is greyed and the application
// explains that itself. GetHeaderTexts then gets both texts by reference and may overwrite them;
// the base leaves them as found.
void CApp_ApplicationFrameWnd::RefreshHeader() {
    SHelpRecord record;
    bool greyed = false;
    if (!m_helpTipMap.GetRecordAtCursor(record, &greyed) || (greyed && ExplainsGreyedControls()))
        record = SHelpRecord{};
    GetHeaderTexts(record.m_caption, record.m_text);
    if (m_helpTip) {
        const RECT further = m_helpTip->SetFurtherText(record.m_caption);
        const RECT second = m_helpTip->SetSecondFurtherText(record.m_text);
        // Only the area of the two texts is repainted, which matters at twenty ticks a second.
        update(ToQRect(further).united(ToQRect(second)));
    }
    // The header is painted: its texts are the window's name for whoever reads the screen.
    const QString header = (QString::fromStdWString(record.m_caption.GetString()) + u' ' +
                            QString::fromStdWString(record.m_text.GetString()))
                               .trimmed();
    // Setting the name notifies assistive software even when it is unchanged, so this is done only
    // for a new text.
    if (accessibleName() != header)
        setAccessibleName(header);
}

// Reached from Destroy and again from the destructor; the flag makes the second call return at
// once.
void CApp_ApplicationFrameWnd::OnDestroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    // The QPointer turns null with the deletion, so a later Layout returns early instead of using
    // a dead window.
    delete m_previewWindow.data();
    m_timer.stop();
}

void CApp_ApplicationFrameWnd::Destroy() {
    OnDestroy();
    // Gone from the document area at once; the object itself goes once the event loop is back.
    hide();
    // Without its parent the window is no longer deleted along with the background window. The
    // deferred deletion lets code still on the stack finish, such as an OnTimerTick that called
    // Destroy.
    setParent(nullptr);
    deleteLater();
}

// The id at position i belongs to the name at position i. One unknown name discards the ids
// already found, so a caller never gets a shortened list with shifted positions.
std::vector<uint32_t> CApp_ApplicationFrameWnd::GetParamIds(const std::vector<CString>& names) {
    std::vector<uint32_t> ids;
    for (const CString& name : names) {
        const CLParam* param = GetOwnSubject().FindParamByName(name);
        if (!param)
            return {};
        ids.push_back(param->GetId());
    }
    return ids;
}
