/*
 * Runs the start dialog in one of two modes and lists the command line options. In splash mode a
 * picture is painted and a single-shot timer closes the dialog. In start-up-screen mode the dialog
 * is only a small base on which a screen from m_makeScreen is created; that screen reports through
 * WM_NOTIFY, which event() passes to OnNotify. Every end of the hosted screen goes through
 * DestroyScreen, which fetches the chosen profile kind before the screen is deleted.
 */
#include "dialogs/StartDialogs.h"

#include "foundation/gui/WindowMessage.h"
#include "workspace/core/DualMonitorPositioning.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

constexpr LONG kScreenWidth = 590, kScreenHeight = 530, kLeastClientHeight = 502, kTopCorrection = 20;

// The picture of the start: the program's name on a dark ground.
QPixmap SplashPicture() {
    // The size of this picture also becomes the fixed size of the splash dialog.
    QPixmap picture(480, 300);
    picture.fill(QColor(20, 30, 60));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(40);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Quorvel"));
    return picture;
}

} // namespace

CDlgStartDialog::CDlgStartDialog(QWidget* parent, ScreenMaker makeScreen)
    : CDialogWindow(kId, parent), m_makeScreen(std::move(makeScreen)) {
    setWindowFlag(Qt::FramelessWindowHint);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(kSplashTimer); });
}

// Takes down a screen that is still open while the dialog, its parent, exists. After a normal end
// m_screen is already empty and nothing happens.
CDlgStartDialog::~CDlgStartDialog() {
    DestroyScreen();
}

// The height is measured after the top has been raised, so a client of 482 pixels is just enough.
// For left 400, top 300, right 500, bottom 400 the top becomes 280 and the height 120; the result
// is left 155, top 75, right 745, bottom 605, with the centre still at 450, 340.
RECT CDlgStartDialog::StartUpScreenRect(RECT client) {
    client.top -= kTopCorrection;
    const LONG height = client.bottom - client.top;
    const LONG width = client.right - client.left;
    if (height >= kLeastClientHeight)
        return client;
    RECT rect;
    rect.top = client.top - (kScreenHeight - height) / 2;
    rect.left = client.left - (kScreenWidth - width) / 2;
    rect.bottom = rect.top + kScreenHeight;
    rect.right = rect.left + kScreenWidth;
    return rect;
}

void CDlgStartDialog::Place() {
    // No main frame yet: nothing to follow.
    CDualMonitorPositioning placement;
    placement.SetFollowChoice(false);
    if (placement.IsDualMonitorDesktopFor(this)) {
        placement.PlaceWindow(this);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centres by the dialog's present size, so the size has to be fixed before Place is
        // called. A 480 x 300 splash around the point 960, 540 goes to 720, 390.
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void CDlgStartDialog::OnInitDialog() {
    if (m_mode == kModeStartUpScreen) {
        setFixedSize(100, 100);
        move(0, 0);
        Place();
        // Taken after Place, because the screen's rectangle is built around the dialog's final
        // position.
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        const RECT client{origin.x(), origin.y(), origin.x() + width(), origin.y() + height()};
        // An empty maker, or one that returns nothing, leaves the dialog without a screen.
        if (m_makeScreen && (m_screen = m_makeScreen())) {
            // The settings are handed over before Create, which already starts the screen's own
            // timer.
            m_screen->SetProfileKind(m_profileKind);
            m_screen->SetAutoStart(m_autoStart);
            m_screen->SetOption(m_screenOption);
            m_screen->Create(this, StartUpScreenRect(client));
        }
    } else if (m_mode == kModeSplash) {
        m_splash = SplashPicture();
        setFixedSize(m_splash.size());
        move(0, 0);
        Place();
        // A timer is always granted here.
        m_splashTimer = kSplashTimer;
        m_timer.start(kSplashMs);
    }
}

// The mode is set first, as painting and the timer both depend on it. The window flag and
// attributes have to be in place before show() to take effect on this showing.
void CDlgStartDialog::ShowSplash() {
    m_mode = kModeSplash;
    setWindowTitle(QStringLiteral("Quorvel"));
    setWindowModality(Qt::NonModal);
    // Keys stay with the windows the start opens.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    // Drawn before the start goes on, which runs no event loop until its first question or window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Reached from the QTimer and from a WM_TIMER message alike. Clearing m_splashTimer makes a second
// arrival harmless, since id 0 is refused, so done is called once.
void CDlgStartDialog::OnTimer(UINT id) {
    if (m_mode != kModeSplash || id != m_splashTimer || m_splashTimer == 0)
        return;
    m_timer.stop();
    m_splashTimer = 0;
    done(IDOK);
}

// The screen's timer is stopped first so that it cannot start up by itself as well. StartUp needs
// the living screen and therefore comes before DestroyScreen.
void CDlgStartDialog::StartUpAndEnd() {
    if (m_screen) {
        m_screen->StopTimer();
        m_screen->StartUp();
    }
    DestroyScreen();
    done(IDOK);
}

bool CDlgStartDialog::OnNotify(UINT id, UINT code) {
    if (m_mode != kModeStartUpScreen)
        return false;
    // The screen has already done the start-up on its own timer, so StartUp is not called again.
    if (code == CFrameStartUpScreen::kNotifyStartedItself && id == CFrameStartUpScreen::kItemStart) {
        DestroyScreen();
        done(IDOK);
        return true;
    }
    if (code != CFrameStartUpScreen::kNotifyChoice)
        return false;
    if (id == CFrameStartUpScreen::kItemCancel) {
        DestroyScreen();
        done(IDCANCEL);
    } else if (id == CFrameStartUpScreen::kItemSpecialProfile) {
        m_profileFile = m_screen ? m_screen->GetProfileFile() : CString();
        // Without a file name the kind stays open and DestroyScreen takes it from the screen, but
        // the start goes on all the same.
        if (!m_profileFile.IsEmpty()) {
            m_profileKind = kProfileSpecial;
            m_profileChosen = true;
        }
        StartUpAndEnd();
    } else if (id == CFrameStartUpScreen::kItemStart) {
        StartUpAndEnd();
    }
    // A choice from an unknown item is taken too, without any effect.
    return true;
}

void CDlgStartDialog::OnOK() {
    if (m_mode == kModeStartUpScreen) {
        StartUpAndEnd();
        return;
    }
    m_timer.stop();
    m_splashTimer = 0;
    done(IDOK);
}

void CDlgStartDialog::DestroyScreen() {
    if (!m_screen)
        return;
    // A special profile chosen in OnNotify must not be overwritten by the kind the screen reports.
    if (!m_profileChosen)
        m_profileKind = m_screen->GetProfileKind();
    m_screen->DestroyWindow();
    // The emptied pointer turns later calls, such as the one from the destructor, into no-ops.
    m_screen.reset();
}

bool CDlgStartDialog::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_TIMER) {
            OnTimer(UINT(message.WParam()));
            return true;
        }
        if (message.Message() == WM_NOTIFY) {
            if (const auto* header = ParamPointer<const NMHDR>(message.LParam()))
                Guarded([&] { OnNotify(UINT(header->idFrom), header->code); });
            // The message counts as handled even when it carried no header.
            return true;
        }
    }
    if (event->type() == QEvent::Hide)
        m_timer.stop();
    return CDialogWindow::event(event);
}

// The picture fills the whole fixed-size window, so no base painting is needed. The other mode
// paints nothing itself.
void CDlgStartDialog::paintEvent(QPaintEvent*) {
    if (m_mode != kModeSplash)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_splash);
}

CDlgCommandLineParameterUsage::CDlgCommandLineParameterUsage(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QString::fromStdWString(kCaption));
    int row = 0;
    for (const SRow& entry : Rows()) {
        AddLabel(0, QString::fromStdWString(entry.option), row, 0);
        AddLabel(0, QString::fromStdWString(entry.explanation), row, 1);
        ++row;
    }
    // After the loop, row is the first free line below the table.
    AddButton(IDOK, QStringLiteral("OK"), row, 1);
}

const std::vector<CDlgCommandLineParameterUsage::SRow>& CDlgCommandLineParameterUsage::Rows() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<SRow> rows{
        {L"", L"Command Line Parameter Usage:\n==========================="},
        {L"-Help, -?", L"Display this dialog."},
        {L"-RegisterServer", L"Register application (normally used by Setup program)."},
        {L"-UnregisterServer", L"Unregister application (normally used by Uninstall program)."},
        {L"-M:<filename>", L"Start application with <filename> as hardware configuration file\n(e.g. "
                           L"SIMULATOR.KZF, MACHINE.KZF is default)."},
        {L"-Service", L"Enable access to hardware configuration editor and\nservice tools (usage only for "
                      L"trained service people)."},
        {L"-N",
         L"Start application in uninitialized mode. In this mode the application\nis very unstable and "
         L"can't work! This option us used only for testing."},
        {L"-L:<image.xvk>", L"Start application and load <image.xvk> as a Varnok image."},
    };
    return rows;
}
