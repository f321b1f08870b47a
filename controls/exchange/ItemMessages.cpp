/*
 * Connects an item's signals, chosen by its widget class, to the window messages that an exchange
 * window dispatches. Each connection holds its own copy of a sender, whose guarded pointers turn
 * null when a widget is deleted. The item's id is read at the time of sending, not when
 * connecting. A widget of a class not handled here is marked as connected but sends nothing.
 */
#include "controls/exchange/ItemMessages.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/SliderScrollCode.h"
#include "foundation/gui/ControlId.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QSlider>

namespace {

constexpr char kConnectedProperty[] = "varnokItemMessages";
constexpr char kGroupProperty[] = "varnokGroupStart";

// Sends the item's messages to its window while both live.
class ItemSender {
public:
    ItemSender(QWidget& item, QWidget& window) : m_item(&item), m_window(&window) {}

    void Command(UINT code) const {
        if (m_item)
            SendMessage(m_window, WM_COMMAND, MAKEWPARAM(WORD(Id()), WORD(code)),
                        PointerParam(m_item.data()));
    }
    void Notify(UINT code) const {
        if (!m_item)
            return;
        SendNotify(m_window, m_item, Id(), code);
    }
    void Scroll(bool vertical, UINT code, int position) const {
        // The position is cut to 16 bits: 70000 arrives as 4464.
        if (m_item)
            SendMessage(m_window, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(position)),
                        PointerParam(m_item.data()));
    }

private:
    UINT Id() const { return GetDlgCtrlID(*m_item); }

    QPointer<QWidget> m_item;
    QPointer<QWidget> m_window;
};

class EditFocusFilter : public QObject {
public:
    // The edit is the parent, so the filter is deleted along with it.
    EditFocusFilter(QLineEdit& edit, ItemSender sender) : QObject(&edit), m_sender(sender) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            m_sender.Command(EN_SETFOCUS);
        else if (event->type() == QEvent::FocusOut)
            m_sender.Command(EN_KILLFOCUS);
        // False passes the event on; true would keep the edit from handling its focus.
        return false;
    }

private:
    ItemSender m_sender;
};

} // namespace

void ConnectItemMessages(QWidget& item, QWidget& window) {
    if (item.property(kConnectedProperty).toBool())
        return;
    // Guards against a second connection, which would send each message twice. The mark names no
    // window, so the first window given stays the receiver.
    item.setProperty(kConnectedProperty, true);
    const ItemSender sender(item, window);
    if (auto* edit = qobject_cast<QLineEdit*>(&item)) {
        edit->installEventFilter(new EditFocusFilter(*edit, sender));
    } else if (auto* slider = qobject_cast<QSlider*>(&item)) {
        const bool vertical = slider->orientation() == Qt::Vertical;
        // valueChanged also follows a setValue from code, so code that moves the thumb quietly has
        // to block the signals.
        QObject::connect(slider, &QSlider::valueChanged, slider, [sender, vertical](int position) {
            sender.Scroll(vertical, SB_THUMBTRACK, position);
        });
        QObject::connect(slider, &QSlider::sliderReleased, slider,
                         [sender] { sender.Notify(NM_RELEASEDCAPTURE); });
    } else if (auto* bar = qobject_cast<QScrollBar*>(&item)) {
        const bool vertical = bar->orientation() == Qt::Vertical;
        QObject::connect(bar, &QScrollBar::actionTriggered, bar, [sender, vertical, bar](int action) {
            // actionTriggered comes before value() changes; sliderPosition() already has the new
            // place.
            sender.Scroll(vertical, ScrollCodeOfSliderAction(action), bar->sliderPosition());
        });
        QObject::connect(bar, &QScrollBar::sliderReleased, bar, [sender, vertical, bar] {
            sender.Scroll(vertical, SB_THUMBPOSITION, bar->sliderPosition());
            sender.Scroll(vertical, SB_ENDSCROLL, 0);
        });
    } else if (auto* list = qobject_cast<QListWidget*>(&item)) {
        QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                         [sender] { sender.Command(LBN_SELCHANGE); });
    } else if (auto* combo = qobject_cast<QComboBox*>(&item)) {
        // activated comes from a user's choice only, even of the item already shown; setting the
        // index in code sends nothing.
        QObject::connect(combo, &QComboBox::activated, combo, [sender] { sender.Command(CBN_SELCHANGE); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(&item)) {
        QObject::connect(button, &QAbstractButton::clicked, button, [sender] { sender.Command(BN_CLICKED); });
    }
}

void SetGroupStart(QWidget& item, bool start) {
    item.setProperty(kGroupProperty, start);
}

bool IsGroupStart(const QWidget& item) {
    // An item never marked has no such property; its invalid variant reads as false.
    return item.property(kGroupProperty).toBool();
}
