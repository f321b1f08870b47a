#pragma once
// A child window holding owner-drawn command buttons of an application: the buttons are button
// descriptors placed where the derived container's layout puts the next one. It observes the
// application's subject so that button states can follow parameters, and passes the buttons'
// notifications to its notify target unless a derived container acts on them itself.

#include "foundation/LObserverWithSubject.h"
#include "platform/NotifyHeader.h"
#include "platform/wintypes.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class CApp_HelpTipMap;
class CDescriptorControl;
struct SHelpRecord;

class CApp_Button_Container : public QWidget, public CLObserverWithSubject {
public:
    // The map is the application window's registry of windows and their help texts; may be null.
    explicit CApp_Button_Container(CApp_HelpTipMap* helpTips, QWidget* parent = nullptr);
    ~CApp_Button_Container() override;

    // A toggle button of the viewer bars: 36 x 36, the bitmap resource as its image.
    static std::unique_ptr<CDescriptorControl> MakeButtonDescriptor(UINT commandId, UINT bitmapId);
    // A standard command button of the size, wider where a word of the caption needs it, with the caption
    // as both texts and the bitmap resource as its image: the large cell (5, 5, 66, 66) from 60 pixels
    // height on, else the small (3, 3, 28, 28), smaller above a caption that takes two lines.
    // It is of the toggle type: with auto-toggle a click checks it and the next one unchecks it, each
    // reported; without, every click reports a release only.
    static std::unique_ptr<CDescriptorControl>
    MakeStandardButton(UINT commandId, SIZE size, const CString& caption, UINT bitmapId, bool autoToggle);
    // The width, at least the one given, at which each word of the button's texts stands whole in its font:
    // a caption wider than its button goes on lines at its spaces, and a word wider than the button would
    // be written smaller than its neighbours' captions.
    static LONG WidthForItsWords(const CDescriptorControl& button, LONG width);
    // Whether an application's standard button of the command auto-toggles: its command acts on the
    // latch and on the release (the instrument panel opens and closes, zoom-in scanning goes on and off).
    static bool LatchesOnItsButton(UINT commandId);

    // The window over the rectangle as a child of the parent; then the button states are refreshed.
    bool Create(QWidget* parent, const RECT& rect);
    // Places the button where GetNextButtonRect puts it and makes its window; with a help-tip map the
    // context help of the name (a help key) is attached to the button's window, and a button without a
    // caption takes the help's caption as its tip.
    CDescriptorControl* AddButton(std::unique_ptr<CDescriptorControl> button, const CString& name);
    // Every button of the command: enabled, shown state (CDescriptorControl::kStateNormal or
    // kStateChecked), visibility and caption; a button is redrawn only when something changed.
    void SetButtonState(UINT commandId, bool enabled, int state, bool visible, const CString& caption);
    void RemoveAllButtons();
    // A control of the container that context help knows by the name; with a help-tip map its
    // context help is attached to the control as to a button.
    void AddControl(QWidget* control, const CString& name);
    void SetNotifyTarget(QWidget* target) { m_notifyTarget = target; }
    void SetStatusId(uint32_t id);

    CDescriptorControl* FindButton(UINT commandId) const;
    const std::vector<std::pair<std::unique_ptr<CDescriptorControl>, CString>>& GetButtons() const {
        return m_buttons;
    }
    const std::vector<std::pair<QWidget*, CString>>& GetControls() const { return m_controls; }
    CApp_HelpTipMap* GetHelpTips() const { return m_helpTips; }
    bool IsCreated() const { return m_created; }

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    // A button's notification; true when handled. The base passes it on to the notify target.
    virtual bool OnNotify(const NMHDR& header);

protected:
    // The rectangle of the next button of that size; advances the layout.
    virtual RECT GetNextButtonRect(SIZE size) = 0;
    virtual void UpdateButtonStates() {}
    virtual void OnCreate() {}

    bool event(QEvent* event) override;

private:
    // The context help of the name (a help key); empty when none is loaded or it has no entry.
    static SHelpRecord ContextHelpOf(const CString& name);
    // The help on the window, when there are a map and a help text.
    void RegisterHelp(QWidget* window, const SHelpRecord& help);

    std::vector<std::pair<std::unique_ptr<CDescriptorControl>, CString>> m_buttons;
    std::vector<std::pair<QWidget*, CString>> m_controls;
    QPointer<QWidget> m_notifyTarget;
    uint32_t m_statusId = 0;
    CApp_HelpTipMap* m_helpTips;
    bool m_created = false;
};
