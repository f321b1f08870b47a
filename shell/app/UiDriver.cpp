#include "shell/app/UiDriver.h"

#include "controls/Button.h"
#include "foundation/gui/ControlId.h"
#include "platform/texts/CutTexts.h"
#include "platform/texts/PaintedTexts.h"
#include "shell/app/WindowSystemCatchUp.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kPollIntervalMs = 20;
// How long a sub-menu may take to open after its entry is clicked, on a loaded machine under the
// sanitizers too.
constexpr int kSubMenuLimitMs = 30000;
// How long a window may take to become active once asked.
constexpr int kFocusLimitMs = 30000;

// The text as a person reads it: without the "&" of a mnemonic and the shortcut after a tab.
QString Readable(QString text) {
    const qsizetype tab = text.indexOf(u'\t');
    if (tab >= 0)
        text.truncate(tab);
    QString shown;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == u'&' && ++index == text.size())
            break;
        shown += text[index];
    }
    return shown.trimmed();
}

// A field of an answer: one line without tabs.
QString Field(QString text) {
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

QString Fields(const QStringList& fields) {
    QStringList cleaned;
    for (const QString& field : fields)
        cleaned.push_back(Field(field));
    return cleaned.join(u'\t');
}

QString Ok(const QStringList& fields = {}) {
    return fields.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + Fields(fields);
}

QString Error(const QString& why) {
    return QStringLiteral("error ") + Field(why);
}

QString ClassName(const QObject& object) {
    return QString::fromLatin1(object.metaObject()->className());
}

bool IsA(const QObject& object, const QString& className) {
    return className.isEmpty() || object.inherits(className.toLatin1().constData());
}

QString WindowName(const QString& className, const QString& title) {
    return QStringLiteral("window '%1' titled '%2'").arg(className, title);
}

QWidget* FindWindow(const QString& className, const QString& title) {
    QList<QWidget*> candidates{QApplication::activePopupWidget(), QApplication::activeModalWidget(),
                               QApplication::activeWindow()};
    candidates += QApplication::topLevelWidgets();
    for (QWidget* window : candidates)
        if (window != nullptr && window->isWindow() && window->isVisible() && IsA(*window, className) &&
            window->windowTitle().contains(title))
            return window;
    return nullptr;
}

// The window keys go to, as they go to a person's typing: with none active, the one a window manager
// would give the focus, the modal window or else the program's first window.
QWidget* KeyWindow() {
    QWidget* window = QApplication::activePopupWidget();
    if (window == nullptr)
        window = QApplication::activeModalWidget();
    if (window == nullptr)
        window = QApplication::activeWindow();
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (window == nullptr && shown->isVisible() && qobject_cast<QMainWindow*>(shown) != nullptr)
            window = shown;
    return window;
}

// A window manager gives the focus to the window a person clicks or types into; a test's own display
// may run none, and then the driver asks for it as the window manager would.
bool NeedsFocus(const QWidget& window) {
    const QWidget* modal = QApplication::activeModalWidget();
    return !window.isActiveWindow() && window.windowType() != Qt::Popup &&
           (modal == nullptr || modal == &window);
}

QList<QWidget*> VisibleWidgets(QWidget& window) {
    QList<QWidget*> widgets{&window};
    for (QWidget* child : window.findChildren<QWidget*>())
        if (child->isVisible())
            widgets.push_back(child);
    return widgets;
}

QList<QAction*> Entries(const QWidget& menu) {
    QList<QAction*> entries;
    for (QAction* action : menu.actions())
        if (action->isVisible() && !action->isSeparator())
            entries.push_back(action);
    return entries;
}

// The indexes of a list or tree a person sees in its viewport.
QModelIndexList VisibleItems(const QAbstractItemView& view) {
    QModelIndexList items;
    const QAbstractItemModel* model = view.model();
    if (model == nullptr)
        return items;
    const QRect shown = view.viewport()->rect();
    std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row)
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                if (view.visualRect(index).intersects(shown))
                    items.push_back(index);
                if (column == 0 && model->hasChildren(index))
                    collect(index);
            }
    };
    collect(view.rootIndex());
    return items;
}

QStringList TextOf(const QWidget& widget) {
    if (const auto* menu = qobject_cast<const QMenu*>(&widget)) {
        QStringList entries;
        for (const QAction* action : Entries(*menu))
            entries.push_back(Readable(action->text()));
        return entries;
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget)) {
        QStringList items;
        for (const QModelIndex& index : VisibleItems(*view))
            items.push_back(index.data(Qt::DisplayRole).toString());
        return items;
    }
    if (const auto* bar = qobject_cast<const QTabBar*>(&widget)) {
        QStringList tabs;
        for (int index = 0; index < bar->count(); ++index)
            if (bar->isTabVisible(index))
                tabs.push_back(Readable(bar->tabText(index)));
        return tabs;
    }
    // A box whose caption its panel paints beside it says the caption by name.
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return {Readable(button->text().isEmpty() ? button->accessibleName() : button->text())};
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return {Readable(label->text())};
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
        return {line->text()};
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return {combo->currentText()};
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget))
        return {spin->text()};
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        return {Readable(group->title())};
    if (const auto* edit = qobject_cast<const QTextEdit*>(&widget))
        return {edit->toPlainText()};
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget))
        return {plain->toPlainText()};
    // A window that paints its message says it after its title, by its description.
    if (widget.isWindow())
        return widget.accessibleDescription().isEmpty()
                   ? QStringList{widget.windowTitle()}
                   : QStringList{widget.windowTitle(), widget.accessibleDescription()};
    // A widget that paints its text says it by name, and what more it paints by its description.
    if (!widget.accessibleName().isEmpty())
        return widget.accessibleDescription().isEmpty()
                   ? QStringList{widget.accessibleName()}
                   : QStringList{widget.accessibleName(), widget.accessibleDescription()};
    // One that paints texts of its own without a name (a chart's labels) says what it painted.
    QStringList painted;
    for (const QVariant& record : widget.property(platform::kPaintedTextsProperty).toList())
        painted.push_back(record.toList().value(0).toString());
    return painted;
}

// What a click lands on: a widget, a menu entry or a list's item, at a point of the widget. The area is
// the part of the widget it covers, which a point given as fractions lies in.
struct Target {
    QPointer<QWidget> widget;
    QPoint point;
    bool enabled = true;
    QRect area;
    // An item of a list or tree: whether it is shown selected; a menu entry with a tick: whether it is
    // ticked.
    std::optional<bool> selected = std::nullopt;
};

// The program's owner-drawn buttons grey themselves without disabling their widget.
bool Usable(const QWidget& widget) {
    const auto* button = dynamic_cast<const CLButton*>(&widget);
    return widget.isEnabled() && (button == nullptr || button->IsEnabled());
}

// What a person sees of a button's latch: an owner-drawn button shows it by its look alone.
std::optional<bool> Checked(const QWidget& widget) {
    if (const auto* button = dynamic_cast<const CLButton*>(&widget))
        return button->GetState() == 2;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && button->isCheckable())
        return button->isChecked();
    return std::nullopt;
}

// Whether a click at the middle of the part of the widget in sight reaches it, rather than a window in
// front of it; a widget that a scrolled area has moved out of sight has no such part.
bool Reachable(QWidget& widget) {
    const QRegion shown = widget.visibleRegion();
    if (shown.isEmpty())
        return false;
    QWidget* window = widget.window();
    const QWidget* hit = window->childAt(widget.mapTo(window, shown.boundingRect().center()));
    // A window of its own, as a menu, is hit where no child of it lies.
    return hit == &widget || widget.isAncestorOf(hit) || (hit == nullptr && window == &widget);
}

// Whether every document window the widget lies in is the one in front of its document area.
bool InFront(const QWidget& widget) {
    for (const QWidget* inner = &widget; inner != nullptr && !inner->isWindow();
         inner = inner->parentWidget())
        if (const auto* window = qobject_cast<const QMdiSubWindow*>(inner); window && window->mdiArea()) {
            const QList<QMdiSubWindow*> stack = window->mdiArea()->subWindowList(QMdiArea::StackingOrder);
            if (stack.isEmpty() || stack.last() != window)
                return false;
        }
    return true;
}

// The title of the document window the widget lies in, empty outside any.
QString DocumentWindowTitle(const QWidget& widget) {
    for (const QWidget* inner = &widget; inner != nullptr && !inner->isWindow();
         inner = inner->parentWidget())
        if (const auto* window = qobject_cast<const QMdiSubWindow*>(inner); window && window->mdiArea())
            return window->windowTitle();
    return {};
}

// A selector may end in "[n]" to name the n-th of the widgets it matches, counted from 1 in the window's
// order of its widgets: a row of boxes alike, such as the detectors' Active boxes, is told apart so, and
// so are entries of one text in a list, tree or menu, such as two experiments' images of one name.
std::optional<Target> FindTarget(QWidget& window, const QString& whole) {
    static const QRegularExpression kOrdinal(QStringLiteral("\\[([1-9][0-9]*)\\]$"));
    const QRegularExpressionMatch ordinal = kOrdinal.match(whole);
    const QString selector = ordinal.hasMatch() ? whole.left(ordinal.capturedStart()) : whole;
    int skip = ordinal.hasMatch() ? ordinal.captured(1).toInt() - 1 : 0;
    const auto take = [&skip](const Target& target) -> std::optional<Target> {
        if (skip == 0)
            return target;
        --skip;
        return std::nullopt;
    };
    QString className;
    QString objectName;
    std::optional<QString> text;
    UINT controlId = 0;
    if (selector.startsWith(u'#')) {
        objectName = selector.mid(1);
    } else if (selector.startsWith(u'@')) {
        bool valid = false;
        controlId = selector.mid(1).toUInt(&valid);
        if (!valid || controlId == 0)
            return std::nullopt;
    } else {
        const qsizetype colon = selector.indexOf(u':');
        className = colon < 0 ? selector : selector.left(colon);
        if (colon >= 0)
            text = selector.mid(colon + 1);
    }
    // Of several widgets that match, the first one a click reaches; else the first one.
    std::optional<Target> covered;
    for (QWidget* widget : VisibleWidgets(window)) {
        if (!IsA(*widget, className) || (!objectName.isEmpty() && widget->objectName() != objectName) ||
            (controlId != 0 && GetDlgCtrlID(*widget) != controlId))
            continue;
        if (!text) {
            const Target all{widget, widget->rect().center(), Usable(*widget), widget->rect()};
            if (ordinal.hasMatch()) {
                if (const std::optional<Target> taken = take(all))
                    return taken;
            } else if (Reachable(*widget)) {
                return all;
            } else if (!covered) {
                covered = all;
            }
            continue;
        }
        if (qobject_cast<QMenu*>(widget) != nullptr || qobject_cast<QMenuBar*>(widget) != nullptr) {
            for (QAction* action : Entries(*widget)) {
                if (Readable(action->text()) != *text)
                    continue;
                const QRect area = qobject_cast<QMenu*>(widget) != nullptr
                                       ? static_cast<QMenu*>(widget)->actionGeometry(action)
                                       : static_cast<QMenuBar*>(widget)->actionGeometry(action);
                const std::optional<bool> ticked =
                    action->isCheckable() ? std::optional<bool>(action->isChecked()) : std::nullopt;
                if (const std::optional<Target> taken =
                        take(Target{widget, area.center(), action->isEnabled(), area, ticked}))
                    return taken;
            }
        } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
            for (int index = 0; index < bar->count(); ++index)
                if (bar->isTabVisible(index) && Readable(bar->tabText(index)) == *text) {
                    const QRect area = bar->tabRect(index);
                    return Target{bar, area.center(), bar->isEnabled() && bar->isTabEnabled(index), area};
                }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            // An entry in two lines (an icon's name under its picture) is named with a blank between them.
            for (const QModelIndex& index : VisibleItems(*view))
                if (index.data(Qt::DisplayRole).toString().replace(u'\n', u' ') == *text) {
                    // A person aims at the entry's picture and text, not at the rest of a column as wide as
                    // the widest entry.
                    QRect area = view->visualRect(index);
                    area.setWidth(std::min(area.width(), view->sizeHintForIndex(index).width()));
                    const QItemSelectionModel* selection = view->selectionModel();
                    if (const std::optional<Target> taken =
                            take(Target{view->viewport(), area.center(),
                                        view->isEnabled() && (index.flags() & Qt::ItemIsEnabled) != 0, area,
                                        selection != nullptr && selection->isSelected(index)}))
                        return taken;
                }
        }
        const QStringList shown = TextOf(*widget);
        if (shown.size() == 1 && shown.front() == *text)
            if (const std::optional<Target> taken =
                    take(Target{widget, widget->rect().center(), Usable(*widget), widget->rect()}))
                return taken;
    }
    return covered;
}

// The area of the target's widget, in its window, that lies inside every widget the area lies in.
QRect InSight(const Target& target) {
    // An entry of a list is in sight inside its viewport only, not where it runs on under a scroll bar.
    QRect shown = target.area & target.widget->rect();
    QWidget* inner = target.widget;
    for (QWidget* outer = inner->parentWidget(); outer != nullptr && !inner->isWindow();
         inner = outer, outer = outer->parentWidget())
        shown = shown.translated(inner->pos()) & outer->rect();
    // Nor is a part beyond the screen's edges.
    if (const QScreen* screen = inner->screen())
        shown &= screen->geometry().translated(-inner->mapToGlobal(QPoint(0, 0)));
    return shown.isEmpty() ? QRect() : shown;
}

QStringList Numbers(const QRect& rect) {
    return {QString::number(rect.x()), QString::number(rect.y()), QString::number(rect.width()),
            QString::number(rect.height())};
}

// A click as the window system delivers it to the widget's window.
void Click(QWidget& widget, QPoint point, Qt::MouseButton button, bool twice) {
    QWindow* window = widget.window()->windowHandle();
    if (window == nullptr)
        return;
    const QPoint at = widget.mapTo(widget.window(), point);
    if (twice)
        QTest::mouseDClick(window, button, {}, at);
    else
        QTest::mouseClick(window, button, {}, at);
}

// The point at the fractions of the target's width and height, in its widget, or none when they are not
// two numbers between 0 and 1.
std::optional<QPoint> PointIn(const Target& target, const QString& x, const QString& y) {
    bool validX = false, validY = false;
    const double fractionX = x.toDouble(&validX), fractionY = y.toDouble(&validY);
    if (!validX || !validY || fractionX < 0 || fractionX > 1 || fractionY < 0 || fractionY > 1)
        return std::nullopt;
    return target.area.topLeft() +
           QPoint(int(fractionX * (target.area.width() - 1)), int(fractionY * (target.area.height() - 1)));
}

// The mouse moved over the point with no button held: the pointer goes there, as a person's hand takes
// it, and the window under it gets the move.
void Hover(QWidget& widget, QPoint point) {
    QWindow* window = widget.window()->windowHandle();
    if (window == nullptr)
        return;
    QCursor::setPos(widget.screen(), widget.mapToGlobal(point));
    QTest::mouseMove(window, widget.mapTo(widget.window(), point));
}

// A press at the start, the mouse moved in steps with the button held, and the release at the end, as
// the window system delivers a person's drag. The path lies where the points were when the drag began:
// a widget that the drag moves (a window dragged by its title) does not carry the mouse along.
void Drag(QWidget& widget, QPoint start, QPoint end) {
    constexpr int kSteps = 10;
    const QPointer<QWidget> guarded(&widget);
    QWindow* window = widget.window()->windowHandle();
    if (window == nullptr)
        return;
    const QPoint from = widget.mapTo(widget.window(), start), to = widget.mapTo(widget.window(), end);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= kSteps && guarded; ++step)
        QTest::mouseMove(window, from + (to - from) * step / kSteps);
    if (guarded)
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

// A turn of the mouse wheel over the point by whole notches, positive away from the person: the widget
// under the point takes it first and each parent next until one accepts it, as the application passes on
// the window system's turn (one it makes itself it would not pass on).
void Wheel(QWidget& widget, QPoint point, int notches) {
    QWidget* under = widget.childAt(point);
    if (under == nullptr)
        under = &widget;
    const QPoint global = widget.mapToGlobal(point);
    for (QPointer<QWidget> receiver = under; receiver;) {
        QWheelEvent turn(receiver->mapFromGlobal(global), global, QPoint(),
                         QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        // A widget that leaves the turn to its parts (a scroll area's frame) handles it not, accepted or not.
        const bool handled = QCoreApplication::sendEvent(receiver, &turn);
        if ((handled && turn.isAccepted()) || !receiver || receiver->isWindow() ||
            receiver->testAttribute(Qt::WA_NoMousePropagation))
            return;
        receiver = receiver->parentWidget();
    }
}

// The key a character lies on, as far as the key matters to a widget; the text carries the character.
Qt::Key KeyOf(QChar c) {
    const char16_t code = c.toUpper().unicode();
    return code >= 0x20 && code < 0x7f ? Qt::Key(code) : Qt::Key_unknown;
}

void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

CUiDriver::CUiDriver(int descriptor, QObject* parent)
    : QObject(parent), m_descriptor(descriptor),
      m_reader(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)), m_poll(new QTimer(this)),
      m_catchUp(new CWindowSystemCatchUp(this)) {
    fcntl(m_descriptor, F_SETFL, fcntl(m_descriptor, F_GETFL) | O_NONBLOCK);
    fcntl(m_descriptor, F_SETFD, FD_CLOEXEC);
    m_poll->setInterval(kPollIntervalMs);
    connect(m_reader, &QSocketNotifier::activated, this, [this] { ReadCommands(); });
    // A modal window or menu that input opened runs its own loop: the answer goes once it waits there.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { SendHeldAnswer(); });
}

CUiDriver::~CUiDriver() {
    close(m_descriptor);
}

CUiDriver* CUiDriver::FromEnvironment(QObject* parent) {
    const char* value = std::getenv("VARNOK_UI_DRIVER_FD");
    if (value == nullptr)
        return nullptr;
    char* end = nullptr;
    const long descriptor = std::strtol(value, &end, 10);
    unsetenv("VARNOK_UI_DRIVER_FD");
    struct stat status {};
    if (end == value || *end != '\0' || descriptor < 0 || descriptor > INT32_MAX ||
        fstat(int(descriptor), &status) != 0 || !S_ISSOCK(status.st_mode)) {
        std::fprintf(stderr, "VARNOK_UI_DRIVER_FD names no socket: the program is not driven\n");
        return nullptr;
    }
    return new CUiDriver(int(descriptor), parent);
}

void CUiDriver::ReadCommands() {
    char buffer[4096];
    for (;;) {
        const ssize_t taken = read(m_descriptor, buffer, sizeof buffer);
        if (taken > 0) {
            m_input.append(buffer, taken);
            continue;
        }
        if (taken < 0 && errno == EINTR)
            continue;
        // The test's end is gone: nobody is left to answer.
        if (taken == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            m_reader->setEnabled(false);
        break;
    }
    RunCommands();
}

void CUiDriver::RunCommands() {
    qsizetype end = 0;
    while (!m_waiting && !m_heldAnswer && (end = m_input.indexOf('\n')) >= 0) {
        // A release of the display's pointer that the program has not read yet would land where the
        // command leads (in the menu it opens) and never reach the button pressed.
        if (!m_caughtUp) {
            if (!m_catchUp->Pending())
                m_catchUp->Await([this] {
                    m_caughtUp = true;
                    RunCommands();
                });
            return;
        }
        m_caughtUp = false;
        const QString line = QString::fromUtf8(m_input.left(end));
        m_input.remove(0, end + 1);
        Run(line.split(u'\t'));
    }
}

void CUiDriver::Answer(const QString& line) {
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t written = write(m_descriptor, bytes.constData() + sent, size_t(bytes.size() - sent));
        if (written > 0)
            sent += written;
        else if (written < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}

void CUiDriver::Deliver(const std::function<void()>& input) {
    m_heldAnswer = Ok();
    input();
    SendHeldAnswer();
}

void CUiDriver::DeliverFocused(QWidget& window, const std::function<void()>& input) {
    if (!NeedsFocus(window))
        return Deliver(input);
    window.activateWindow();
    Poll([guarded = QPointer<QWidget>(&window)] { return guarded && guarded->isActiveWindow(); },
         kFocusLimitMs,
         [this, input](bool focused) {
             if (focused)
                 Deliver(input);
             else
                 Answer(Error(QStringLiteral("the window did not take the focus")));
         });
}

void CUiDriver::SendHeldAnswer() {
    if (!m_heldAnswer)
        return;
    const QString answer = *m_heldAnswer;
    m_heldAnswer.reset();
    Answer(answer);
    // Commands sent meanwhile are run on the next pass of the loop that waits now.
    if (!m_input.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { RunCommands(); }, Qt::QueuedConnection);
}

void CUiDriver::Poll(std::function<bool()> ready, int limitMs, std::function<void(bool)> then) {
    m_waiting = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    connect(m_poll, &QTimer::timeout, this, [this, ready, deadline, then] {
        const bool happened = ready();
        if (!happened && std::chrono::steady_clock::now() < deadline)
            return;
        m_poll->stop();
        m_poll->disconnect();
        m_waiting = false;
        then(happened);
        RunCommands();
    });
    m_poll->start();
}

void CUiDriver::Run(const QStringList& fields) {
    const QString& command = fields.front();
    const auto field = [&fields](qsizetype index) { return fields.value(index); };
    const QString windowName = WindowName(field(1), field(2));

    if (command == u"wait" || command == u"gone") {
        bool valid = false;
        const int limitMs = field(3).toInt(&valid);
        if (!valid)
            return Answer(Error(QStringLiteral("no time limit in milliseconds")));
        const QString className = field(1);
        const QString title = field(2);
        const bool present = command == u"wait";
        return Poll(
            [className, title, present] { return (FindWindow(className, title) != nullptr) == present; },
            limitMs,
            [this, className, title, present, limitMs](bool happened) {
                QWidget* shown = FindWindow(className, title);
                if (!happened)
                    Answer(Error(
                        QString::fromLatin1(present ? "no %1 within %2 ms" : "%1 still shown after %2 ms")
                            .arg(WindowName(className, title))
                            .arg(limitMs)));
                else
                    Answer(present ? Ok({ClassName(*shown), shown->windowTitle()}) : Ok());
            });
    }
    if (command == u"active") {
        const QWidget* active = QApplication::activeWindow();
        return Answer(active != nullptr ? Ok({ClassName(*active), active->windowTitle()}) : Ok());
    }
    if (command == u"windows") {
        QStringList listed;
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (shown->isVisible())
                listed << ClassName(*shown) << shown->windowTitle()
                       << (shown->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"));
        return Answer(Ok(listed));
    }
    if (command == u"type" || command == u"key") {
        QWidget* target = KeyWindow();
        if (target == nullptr)
            return Answer(Error(QStringLiteral("no window takes keys")));
        QList<QKeyCombination> keys;
        for (qsizetype index = 1; command == u"key" && index < fields.size(); ++index) {
            const QKeySequence sequence = QKeySequence::fromString(fields[index], QKeySequence::PortableText);
            if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
                return Answer(Error(QStringLiteral("no key '%1'").arg(fields[index])));
            for (int part = 0; part < sequence.count(); ++part)
                keys.push_back(sequence[part]);
        }
        const QString text = field(1);
        const QPointer<QWidget> guarded(target);
        return DeliverFocused(*target, [guarded, keys, text, typing = command == u"type"] {
            for (qsizetype index = 0; index < (typing ? text.size() : keys.size()); ++index) {
                QWindow* window = guarded ? guarded->windowHandle() : nullptr;
                if (window == nullptr)
                    return;
                if (typing)
                    QTest::sendKeyEvent(QTest::Click, window, KeyOf(text[index]), QString(text[index]),
                                        Qt::NoModifier);
                else
                    QTest::keyClick(window, keys[index].key(), keys[index].keyboardModifiers());
            }
        });
    }

    QWidget* found = FindWindow(field(1), field(2));
    if (found == nullptr)
        return Answer(Error(QStringLiteral("no visible %1").arg(windowName)));
    if (command == u"close") {
        // After the answer: the close may ask a question first, in a loop of its own.
        QMetaObject::invokeMethod(found, &QWidget::close, Qt::QueuedConnection);
        return Answer(Ok());
    }
    if (command == u"widgets") {
        QStringList listed;
        for (QWidget* widget : VisibleWidgets(*found))
            if (widget != found)
                listed << ClassName(*widget) << widget->objectName() << TextOf(*widget).join(u' ');
        return Answer(Ok(listed));
    }
    if (command == u"painted") {
        QStringList painted;
        for (QWidget* widget : VisibleWidgets(*found))
            for (const QVariant& record : widget->property(platform::kPaintedTextsProperty).toList()) {
                const QVariantList parts = record.toList();
                const QRect place = parts.value(1).toRect().translated(widget->mapTo(found, QPoint(0, 0)));
                painted << parts.value(0).toString() << QString::number(place.x())
                        << QString::number(place.y()) << QString::number(place.width())
                        << QString::number(place.height());
            }
        return Answer(Ok(painted));
    }
    if (command == u"texts") {
        QStringList shown;
        for (QWidget* widget : VisibleWidgets(*found))
            for (const QString& text : TextOf(*widget))
                if (!text.trimmed().isEmpty())
                    shown << text;
        return Answer(Ok(shown));
    }
    if (command == u"screenshot" || command == u"seen") {
        const bool seen = command == u"seen";
        const QString path = field(seen ? 4 : 3);
        if (!QDir::isAbsolutePath(path))
            return Answer(Error(QStringLiteral("the picture's path is not absolute")));
        QPixmap picture;
        if (seen) {
            const std::optional<Target> target = FindTarget(*found, field(3));
            if (!target)
                return Answer(Error(QStringLiteral("no '%1' in the %2").arg(field(3), windowName)));
            const QRect shown = InSight(*target);
            if (shown.isEmpty())
                return Answer(Error(QStringLiteral("'%1' is out of sight").arg(field(3))));
            // The window system's pixels: what the window last put on the screen, which a grab would
            // paint afresh and so show even when the window never did.
            picture = found->screen()->grabWindow(found->winId(), shown.x(), shown.y(), shown.width(),
                                                  shown.height());
        } else {
            picture = found->grab();
        }
        return Answer(picture.save(path, "PNG") ? Ok() : Error(QStringLiteral("cannot write ") + path));
    }
    if (command == u"menu") {
        if (found->findChild<QMenuBar*>() == nullptr)
            return Answer(Error(QStringLiteral("%1 has no menu bar").arg(windowName)));
        return OpenMenu(field(3).split(u'/'), field(1), field(2), 0);
    }
    if (command == u"text" || command == u"enabled") {
        if (fields.size() <= 3) {
            return Answer(command == u"text"
                              ? Ok(TextOf(*found))
                              : Ok({found->isEnabled() ? QStringLiteral("1") : QStringLiteral("0")}));
        }
        const std::optional<Target> target = FindTarget(*found, field(3));
        if (!target)
            return Answer(Error(QStringLiteral("no '%1' in the %2").arg(field(3), windowName)));
        if (command == u"enabled")
            return Answer(Ok({target->enabled ? QStringLiteral("1") : QStringLiteral("0")}));
        return Answer(Ok(TextOf(*target->widget)));
    }
    if (command == u"cut") {
        if (fields.size() <= 3)
            return Answer(Ok(platform::CutTexts(*found)));
        const std::optional<Target> target = FindTarget(*found, field(3));
        if (!target)
            return Answer(Error(QStringLiteral("no '%1' in the %2").arg(field(3), windowName)));
        return Answer(Ok(platform::CutTexts(*target->widget)));
    }
    if (command == u"geometry") {
        const std::optional<Target> target = FindTarget(*found, field(3));
        if (!target)
            return Answer(Error(QStringLiteral("no '%1' in the %2").arg(field(3), windowName)));
        const QRect whole(target->widget->mapTo(target->widget->window(), target->area.topLeft()),
                          target->area.size());
        return Answer(Ok(Numbers(whole) + Numbers(InSight(*target))));
    }
    if (command == u"front") {
        const std::optional<Target> target = FindTarget(*found, field(3));
        if (!target)
            return Answer(Error(QStringLiteral("no '%1' in the %2").arg(field(3), windowName)));
        return Answer(Ok({InFront(*target->widget) ? QStringLiteral("1") : QStringLiteral("0")}));
    }
    if (command == u"under") {
        const std::optional<Target> target = FindTarget(*found, field(3));
        if (!target)
            return Answer(Error(QStringLiteral("no '%1' in the %2").arg(field(3), windowName)));
        QPoint point = target->point;
        if (fields.size() > 4) {
            const std::optional<QPoint> at = PointIn(*target, field(4), field(5));
            if (!at)
                return Answer(Error(QStringLiteral("no point at '%1' '%2'").arg(field(4), field(5))));
            point = *at;
        }
        QWidget* window = target->widget->window();
        const QWidget* hit = window->childAt(target->widget->mapTo(window, point));
        if (hit == nullptr)
            hit = window;
        return Answer(
            Ok({ClassName(*hit), hit->objectName(), TextOf(*hit).value(0), DocumentWindowTitle(*hit)}));
    }
    if (command == u"checked") {
        const std::optional<Target> target = FindTarget(*found, field(3));
        if (!target)
            return Answer(Error(QStringLiteral("no '%1' in the %2").arg(field(3), windowName)));
        const std::optional<bool> checked = target->selected ? target->selected
                                            : target->widget ? Checked(*target->widget)
                                                             : std::nullopt;
        if (!checked)
            return Answer(Error(QStringLiteral("'%1' has no latch").arg(field(3))));
        // A latch that no click reaches, covered or out of view, is one a person neither sees nor sets.
        if (!Reachable(*target->widget))
            return Answer(Error(QStringLiteral("'%1' is out of reach").arg(field(3))));
        return Answer(Ok({*checked ? QStringLiteral("1") : QStringLiteral("0")}));
    }
    if (command == u"click") {
        const std::optional<Target> target = FindTarget(*found, field(3));
        if (!target)
            return Answer(Error(QStringLiteral("no '%1' in the %2").arg(field(3), windowName)));
        const QString button = fields.size() > 4 ? field(4) : QStringLiteral("left");
        if (button != u"left" && button != u"right" && button != u"double")
            return Answer(Error(QStringLiteral("no button '%1'").arg(button)));
        Target at = *target;
        if (fields.size() > 5) {
            const std::optional<QPoint> point = PointIn(at, field(5), field(6));
            if (!point)
                return Answer(Error(QStringLiteral("no point at '%1' '%2'").arg(field(5), field(6))));
            at.point = *point;
        }
        return DeliverFocused(*found, [at, button] {
            if (at.widget)
                Click(*at.widget, at.point, button == u"right" ? Qt::RightButton : Qt::LeftButton,
                      button == u"double");
        });
    }
    if (command == u"drag") {
        const std::optional<Target> target = FindTarget(*found, field(3));
        if (!target)
            return Answer(Error(QStringLiteral("no '%1' in the %2").arg(field(3), windowName)));
        // The drag may end in another window: the held button keeps the events with the widget where it
        // went down, as the window system does.
        std::optional<Target> destination = target;
        if (fields.size() > 8) {
            QWidget* other = FindWindow(field(8), field(9));
            if (other == nullptr)
                return Answer(Error(QStringLiteral("no visible %1").arg(WindowName(field(8), field(9)))));
            destination = FindTarget(*other, field(10));
            if (!destination)
                return Answer(Error(
                    QStringLiteral("no '%1' in the %2").arg(field(10), WindowName(field(8), field(9)))));
        }
        const std::optional<QPoint> start = PointIn(*target, field(4), field(5));
        const std::optional<QPoint> end = PointIn(*destination, field(6), field(7));
        if (!start || !end)
            return Answer(Error(QStringLiteral("no points from '%1' '%2' to '%3' '%4'")
                                    .arg(field(4), field(5), field(6), field(7))));
        const QPointer<QWidget> widget = target->widget;
        const QPoint to = widget->mapFromGlobal(destination->widget->mapToGlobal(*end));
        return DeliverFocused(*found, [widget, from = *start, to] {
            if (widget)
                Drag(*widget, from, to);
        });
    }
    if (command == u"hover") {
        const std::optional<Target> target = FindTarget(*found, field(3));
        if (!target)
            return Answer(Error(QStringLiteral("no '%1' in the %2").arg(field(3), windowName)));
        QPoint at = target->point;
        if (fields.size() > 4) {
            const std::optional<QPoint> point = PointIn(*target, field(4), field(5));
            if (!point)
                return Answer(Error(QStringLiteral("no point at '%1' '%2'").arg(field(4), field(5))));
            at = *point;
        }
        const QPointer<QWidget> widget = target->widget;
        return DeliverFocused(*found, [widget, at] {
            if (widget)
                Hover(*widget, at);
        });
    }
    if (command == u"wheel") {
        const std::optional<Target> target = FindTarget(*found, field(3));
        if (!target)
            return Answer(Error(QStringLiteral("no '%1' in the %2").arg(field(3), windowName)));
        const std::optional<QPoint> point = PointIn(*target, field(4), field(5));
        bool whole = false;
        const int notches = field(6).toInt(&whole);
        if (!point || !whole)
            return Answer(Error(QStringLiteral("no point at '%1' '%2' or no notches '%3'")
                                    .arg(field(4), field(5), field(6))));
        const QPointer<QWidget> widget = target->widget;
        return DeliverFocused(*found, [widget, at = *point, notches] {
            if (widget)
                Wheel(*widget, at, notches);
        });
    }
    Answer(Error(QStringLiteral("no command '%1'").arg(command)));
}

void CUiDriver::OpenMenu(QStringList path, const QString& windowClass, const QString& title, int depth) {
    QWidget* window = FindWindow(windowClass, title);
    QWidget* menu = window != nullptr ? window->findChild<QMenuBar*>() : nullptr;
    // Each deeper menu is the pop-up its entry opened.
    if (depth > 0)
        menu = QApplication::activePopupWidget();
    const QString entry = path.value(depth);
    const std::optional<Target> target =
        menu != nullptr ? FindTarget(*menu, QStringLiteral(":") + entry) : std::nullopt;
    if (!target || !target->enabled) {
        CloseMenus();
        return Answer(
            Error(QString::fromLatin1(target ? "the entry '%1' is disabled" : "no entry '%1' in the menu")
                      .arg(entry)));
    }
    if (depth + 1 == path.size()) {
        const Target at = *target;
        return Deliver([at] {
            if (at.widget)
                Click(*at.widget, at.point, Qt::LeftButton, false);
        });
    }
    QWidget* opener = target->widget;
    Click(*target->widget, target->point, Qt::LeftButton, false);
    // The next entry's menu is open once a pop-up other than the one clicked is shown.
    const auto open = [opener] {
        QWidget* popup = QApplication::activePopupWidget();
        return popup != nullptr && popup != opener;
    };
    Poll(open, kSubMenuLimitMs, [this, path, windowClass, title, depth](bool opened) {
        if (opened)
            return OpenMenu(path, windowClass, title, depth + 1);
        CloseMenus();
        Answer(Error(QStringLiteral("the menu '%1' did not open").arg(path.value(depth))));
    });
}
