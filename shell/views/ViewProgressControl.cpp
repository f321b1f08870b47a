/*
 * Shows the state of a long operation and feeds its bar from TM_GLO_Progress messages. SetMode
 * comes first, then OnCreate, which makes the bar and picks caption and clip; SetProgress does
 * nothing until the bar exists. OnMessage copies a message into m_progress under the lock and
 * calls Update, which decides by the clock whether the bar and the detail text change now. No
 * timer runs here, so a value held back is simply replaced by the next message's.
 */
#include "shell/views/ViewProgressControl.h"

#include "Applications/core/FontFactory.h"
#include "Applications/core/GloProgress.h"
#include "commands/core/ProgressView.h"
#include "platform/Folders.h"
#include "platform/dc/DC.h"
#include "controls/AnimateCtrl.h"
#include "shell/views/GuardedHandler.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <chrono>
#include <string>

namespace {

// The unsigned form of -1: a current value one below the start, say 9 - 10, arrives as this and is
// skipped.
constexpr uint32_t kNoPosition = 0xFFFFFFFF;
constexpr UINT kLineFormat = DT_SINGLELINE | DT_VCENTER;

uint64_t SteadyMilliseconds() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

int32_t Width(const RECT& rect) {
    return rect.right - rect.left;
}

// Without a usable font the device context keeps the one selected before, so the text appears in
// the font of the line above.
void SelectFactoryFont(CDC& dc, const CFont* font) {
    if (font && font->HasHandle())
        dc.SelectFont(font->GetLogFont());
}

} // namespace

CViewProgressControl::CViewProgressControl(QWidget* parent, CFontFactory* fonts, Clock clock)
    : QWidget(parent), m_fonts(fonts), m_clock(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {
    setFocusPolicy(Qt::StrongFocus);
    Subscribe(typeid(TM_GLO_Progress), kSubscribeDecoupled);
}

CViewProgressControl::~CViewProgressControl() {
    Unsubscribe(typeid(TM_GLO_Progress));
}

void CViewProgressControl::OnCreate() {
    // A second call keeps the bar and its value and sets just the caption, clip and cursor again.
    if (!m_bar) {
        m_bar = new QProgressBar(this);
        m_bar->setGeometry(30, 140, 340, 20);
        m_bar->setTextVisible(false);
        m_bar->setValue(0);
        m_bar->setStyleSheet(QStringLiteral("QProgressBar { background: rgb(220,220,220); border: none; }"
                                            "QProgressBar::chunk { background: rgb(7,233,129); }"));
        m_bar->show();
    }
    switch (m_operation) {
    case kProgressLoading:
        m_caption = L"Loading";
        StartAnimation(kLoadingClip);
        break;
    case kProgressSaving:
        m_caption = L"Saving";
        StartAnimation(kSavingClip);
        break;
    case kProgressPrinting:
        m_caption = L"Printing";
        break;
    default:
        m_caption.Empty();
        break;
    }
    setCursor(Qt::WaitCursor);
}

std::filesystem::path CViewProgressControl::ClipFile(UINT clip) {
    return platform::ShareDir() / "AVI" / (std::to_string(clip) + ".avi");
}

void CViewProgressControl::StartAnimation(UINT clip) {
    if (!m_animation) {
        m_animation = new CAnimateCtrl(this);
        m_animation->setGeometry(kAnimationRect.left, kAnimationRect.top, Width(kAnimationRect),
                                 kAnimationRect.bottom - kAnimationRect.top);
        m_animation->show();
    }
    // A missing clip leaves the control empty.
    if (m_animation->Open(ClipFile(clip)))
        m_animation->Play(0, -1, -1);
}

void CViewProgressControl::SetProgress(uint32_t position, int32_t range) {
    if (!m_bar || position == kNoPosition)
        return;
    // The range goes first because QProgressBar ignores a value outside it. A range of 0 is held
    // back: 0 to 0 would turn the bar into a busy indicator.
    if (range > 0 && (m_bar->minimum() != 0 || m_bar->maximum() != range))
        m_bar->setRange(0, range);
    if (m_bar->isHidden())
        m_bar->show();
    if (m_bar->value() != int(position))
        m_bar->setValue(int(position));
}

void CViewProgressControl::SetDetailText(const CString& text) {
    if (text == m_detail)
        return;
    m_detail = text;
    update(
        QRect(kDetailRect.left, kDetailRect.top, Width(kDetailRect), kDetailRect.bottom - kDetailRect.top));
}

CString CViewProgressControl::ShownDetail(const CString& text, int32_t textWidth) {
    if (textWidth < Width(kDetailRect))
        return text;
    const std::wstring& full = text.Str();
    const size_t slash = full.rfind(L'/');
    return slash == std::wstring::npos ? text : CString(L"\\ .. " + full.substr(slash + 1));
}

void CViewProgressControl::OnMessage(CLSubscriptive* message) {
    const auto* progress = dynamic_cast<const TM_GLO_Progress*>(message);
    if (!progress)
        return;
    // Update locks again while this lock is held, which is why the mutex is recursive.
    std::lock_guard lock(m_lock);
    m_progress.start = progress->MeasuredStart(m_progress.start);
    m_progress.end = progress->GetMaximum();
    m_progress.current = progress->GetPosition();
    m_progress.text = progress->GetText();
    m_progress.finished = progress->IsDone();
    // The start sets the display time to now, so the first value waits out a full interval.
    // Without a start message active stays false, and nothing shows before the finish.
    if (progress->IsStart()) {
        m_progress.active = true;
        m_progress.lastDisplay = m_clock();
    }
    Update();
}

void CViewProgressControl::Update() {
    std::lock_guard lock(m_lock);
    const uint64_t now = m_clock();
    // With the last display at 1000, a message at 1400 changes nothing and one at 1401 does.
    if (m_progress.active && now - m_progress.lastDisplay > kDisplayInterval) {
        SetProgress(uint32_t(m_progress.current - m_progress.start), m_progress.end - m_progress.start);
        SetDetailText(m_progress.text);
        m_progress.lastDisplay = now;
    }
    if (m_progress.finished) {
        // Value 1 in a range of 0 to 1 fills the bar whatever the real limits were, and regardless
        // of the interval.
        SetProgress(1, 1);
        SetDetailText(m_progress.text);
        m_progress.active = false;
        m_progress.finished = false;
        m_progress.lastDisplay = 0;
        // Unlike update, repaint draws at once and does not wait for the event loop, so the
        // finished state shows even if the thread stays busy afterwards.
        repaint();
    }
}

void CViewProgressControl::paintEvent(QPaintEvent*) {
    Guarded([this] {
        CDC dc(static_cast<QPaintDevice&>(*this));
        const RECT client{0, 0, width(), height()};
        const int level = dc.SaveDC();
        dc.SelectPen(LogPen{PS_SOLID, 0, RGB(0, 0, 0)});
        dc.SelectBrush(LogBrush{false, RGB(255, 67, 72)});
        dc.Rectangle(client);
        dc.SelectPen(LogPen{PS_SOLID, 0, RGB(255, 255, 255)});
        dc.SelectBrush(LogBrush{false, RGB(255, 255, 255)});
        dc.Rectangle(RECT{client.left, client.top + 25, client.right, client.bottom - 25});
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkColor(RGB(255, 255, 255));
        SelectFactoryFont(dc, m_fonts ? m_fonts->GetFontArial22() : nullptr);
        dc.DrawText(L"Please Wait ... ",
                    RECT{client.left + 30, client.top + 40, client.left + 200, client.top + 70}, kLineFormat);
        SelectFactoryFont(dc, m_fonts ? m_fonts->GetFontArial14Bold() : nullptr);
        dc.DrawText(m_caption.Str(),
                    RECT{client.left + 30, client.top + 75, client.left + 200, client.top + 95}, kLineFormat);
        SelectFactoryFont(dc, m_fonts ? m_fonts->GetFontMSSansSerif8() : nullptr);
        // Measured after the detail font is selected, since the width has to be that of the font
        // the text is drawn in.
        const CString shown = ShownDetail(m_detail, dc.GetTextExtent(m_detail.Str()).cx);
        dc.DrawText(shown.Str(), kDetailRect, kLineFormat | DT_CENTER);
        dc.RestoreDC(level);
    });
}

void CViewProgressControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape closes the parent, not just this panel, and is used up here even when there is no
        // parent.
        if (QWidget* parent = parentWidget())
            parent->close();
        return;
    }
    QWidget::keyPressEvent(event);
}
