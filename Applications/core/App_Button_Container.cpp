/*
 * Builds command buttons, lays them out and carries their notifications. A descriptor is made and
 * sized first, then AddButton asks the derived layout for its place, takes ownership and creates
 * its window. Clicks come back as window messages, which bring the descriptor up to date before
 * the notification goes to OnNotify. In the other direction, a change of the status parameter
 * calls UpdateButtonStates, where a derived container can set the buttons anew.
 */
#include "Applications/core/App_Button_Container.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_HelpTipMap.h"
#include "Applications/core/FontFactory.h"
#include "controls/Button.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/DescriptorControl.h"

#include <QImage>

#include <algorithm>
#include <string>

CApp_Button_Container::CApp_Button_Container(CApp_HelpTipMap* helpTips, QWidget* parent)
    : QWidget(parent), CLObserverWithSubject(true), m_helpTips(helpTips) {}

CApp_Button_Container::~CApp_Button_Container() {
    // The windows are deleted while the descriptors and this widget still exist; the QWidget base,
    // which deletes remaining child widgets, is destroyed only after the members.
    RemoveAllButtons();
}

std::unique_ptr<CDescriptorControl> CApp_Button_Container::MakeButtonDescriptor(UINT commandId,
                                                                                UINT bitmapId) {
    auto button = std::make_unique<CDescriptorControl>();
    button->SetCommandId(commandId);
    button->SetType(CLButton::TypeToggle);
    button->SetImageKind(CDescriptorControl::kImageBitmap);
    button->SetRect(RECT{0, 0, 36, 36});
    button->SetBitmap(bitmapId, RECT{3, 3, 33, 33});
    return button;
}

bool CApp_Button_Container::LatchesOnItsButton(UINT commandId) {
    constexpr UINT kInstrumentPanel = 35007, kZoomIn = 35074;
    return commandId == kInstrumentPanel || commandId == kZoomIn;
}

namespace {

// The room a caption keeps on either side to the button's edges: its inset, anchored at the button's
// lower right corner.
constexpr LONG kCaptionMargin = 2;

// The text's extent in the button's font.
SIZE ExtentOnTheButton(const CDescriptorControl& button, const std::wstring& text) {
    // The one-pixel image only provides a device context, so text can be measured before the
    // button has a window. Without a font handle the context's own font is measured.
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC measure(probe);
    if (const CFont* font = button.GetFont(); font->HasHandle())
        measure.SelectFont(font->GetLogFont());
    return measure.GetTextExtent(text);
}

// The small picture's cell at the top left of a button of the size: (3, 3, 28, 28) above a caption of one
// line at the button's foot. A caption too wide for one line takes two, which leave the picture less room
// than that on a button of the default 48 pixels' height: it is drawn smaller above them, a pixel clear.
RECT SmallPictureCell(const CDescriptorControl& button, SIZE size) {
    constexpr LONG kInset = 3, kSide = 25, kLineGap = 1;
    const SIZE line = ExtentOnTheButton(button, button.GetText().GetString());
    // On a button 48 high with a line height of 15, a caption on two lines leaves 48 - 2 - 2 * 16
    // - 3 - 1 = 10 pixels, so the cell is (3, 3, 13, 13).
    const LONG room = line.cx + 2 * kCaptionMargin <= size.cx
                          ? kSide
                          : size.cy - kCaptionMargin - 2 * (line.cy + kLineGap) - kInset - 1;
    // Tall lines can make the room negative; the picture then shrinks to an empty cell instead of
    // an inverted rectangle.
    const LONG side = std::clamp<LONG>(room, 0, kSide);
    return RECT{kInset, kInset, kInset + side, kInset + side};
}

} // namespace

// The widest word decides, not the whole caption. With a width of 48, a word of 50 pixels gives 50
// + 2 * 2 = 54, while one of 40 leaves 48.
LONG CApp_Button_Container::WidthForItsWords(const CDescriptorControl& button, LONG width) {
    LONG needed = width;
    for (const CString* text : {&button.GetText(), &button.GetSubText()}) {
        const std::wstring caption = text->GetString();
        for (size_t start = 0; start < caption.size();) {
            // The last word has no space after it, so its end is the caption's length; the next
            // start then lies past the end and stops the loop. Doubled spaces give empty words,
            // which add only the margins.
            const size_t space = std::min(caption.find(L' ', start), caption.size());
            const LONG word = ExtentOnTheButton(button, caption.substr(start, space - start)).cx;
            needed = std::max(needed, word + 2 * kCaptionMargin);
            start = space + 1;
        }
    }
    return needed;
}

std::unique_ptr<CDescriptorControl> CApp_Button_Container::MakeStandardButton(UINT commandId, SIZE size,
                                                                              const CString& caption,
                                                                              UINT bitmapId,
                                                                              bool autoToggle) {
    auto button = std::make_unique<CDescriptorControl>();
    button->SetCommandId(commandId);
    button->SetType(CLButton::TypeToggle);
    button->SetImageKind(CDescriptorControl::kImageBitmap);
    button->SetText(caption);
    button->SetSubText(caption);
    // Texts and font have to be set before the next two lines, which measure the captions from the
    // button itself.
    button->SetFont(CBaseDlgControl::GetMainOrSharedFontFactory().GetFontTahoma12Bold());
    const SIZE wide{WidthForItsWords(*button, size.cx), size.cy};
    // The small cell is worked out from the widened size, since the extra width may let the
    // caption fit on one line.
    const RECT cell = size.cy >= 60 ? RECT{5, 5, 66, 66} : SmallPictureCell(*button, wide);
    button->SetBitmapKind1(0, cell);
    button->SetBitmap(bitmapId, cell);
    button->SetTextFormat(3);
    button->SetTextColor(0);
    button->SetSubTextColor(0);
    button->SetEnabled(true);
    button->SetAutoToggle(autoToggle);
    button->AddExtraId(0);
    button->SetButtonFlag(1);
    // Only the size matters here; AddButton replaces the origin with the layout's.
    button->SetRect(RECT{0, 0, wide.cx, wide.cy});
    return button;
}

bool CApp_Button_Container::Create(QWidget* parent, const RECT& rect) {
    setParent(parent);
    setGeometry(ToQRect(NormalizedRect(rect)));
    show();
    // Set before OnCreate, so that code run from there already sees the container as created. The
    // states come last, so that they reach the buttons OnCreate added.
    m_created = true;
    OnCreate();
    UpdateButtonStates();
    return true;
}

CDescriptorControl* CApp_Button_Container::AddButton(std::unique_ptr<CDescriptorControl> button,
                                                     const CString& name) {
    const RECT size = button->GetRect();
    // The call advances the layout, so it is made exactly once per button.
    const RECT rect = GetNextButtonRect(SIZE{size.right - size.left, size.bottom - size.top});
    button->SetRect(rect);
    const SHelpRecord help = ContextHelpOf(name);
    // A button that shows a picture only names itself in its tip; the help box tells what it does.
    if (button->GetText().IsEmpty())
        button->SetTip(help.m_caption);
    // The descriptor lives on the heap, so this pointer stays valid when the vector grows, until
    // RemoveAllButtons deletes the button.
    CDescriptorControl* added = button.get();
    m_buttons.emplace_back(std::move(button), name);
    if (added->CreateButton(this, rect))
        added->UpdateButton();
    RegisterHelp(added->GetWindow(), help);
    return added;
}

SHelpRecord CApp_Button_Container::ContextHelpOf(const CString& name) {
    SHelpRecord help;
    if (const CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager())
        manager->GetContextHelpText(name, help.m_caption, help.m_text);
    return help;
}

void CApp_Button_Container::RegisterHelp(QWidget* window, const SHelpRecord& help) {
    if (m_helpTips && window && !help.IsEmpty())
        m_helpTips->AddWindow(window, help);
}

void CApp_Button_Container::SetButtonState(UINT commandId, bool enabled, int state, bool visible,
                                           const CString& caption) {
    // Several buttons may share a command, so the loop does not stop at the first match, unlike
    // FindButton.
    for (auto& [button, name] : m_buttons) {
        if (button->GetCommandId() != commandId)
            continue;
        bool changed = false;
        if (button->IsEnabled() != enabled) {
            button->SetEnabled(enabled);
            changed = true;
        }
        if (button->GetState() != state) {
            button->SetState(state);
            changed = true;
        }
        // Visibility acts on the window directly and does not count as a change that needs a
        // redraw.
        if (QWidget* window = button->GetWindow())
            window->setVisible(visible);
        // The caption replaces both texts, so a button that shows only a picture needs an empty
        // caption here to stay that way.
        if (button->GetText() != caption || button->GetSubText() != caption) {
            button->SetText(caption);
            button->SetSubText(caption);
            changed = true;
        }
        if (changed)
            button->UpdateButton();
    }
}

void CApp_Button_Container::RemoveAllButtons() {
    // Each window is deleted through its descriptor, so this has to come before the descriptors
    // are cleared.
    for (auto& [button, name] : m_buttons)
        button->DeleteWindow();
    m_buttons.clear();
}

void CApp_Button_Container::AddControl(QWidget* control, const CString& name) {
    // The container keeps only the pointer: the control is not placed by the layout, and
    // RemoveAllButtons leaves it alone.
    m_controls.emplace_back(control, name);
    RegisterHelp(control, ContextHelpOf(name));
}

void CApp_Button_Container::SetStatusId(uint32_t id) {
    // Zero means no status parameter, and OnUpdate then never refreshes the states.
    m_statusId = id;
    if (id != 0)
        AddObservedID(id);
}

CDescriptorControl* CApp_Button_Container::FindButton(UINT commandId) const {
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(), [commandId](const auto& entry) {
        return entry.first->GetCommandId() == commandId;
    });
    return found == m_buttons.end() ? nullptr : found->first.get();
}

void CApp_Button_Container::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLObserverWithSubject::OnUpdate(changedIds);
    if (m_statusId != 0 && std::find(changedIds.begin(), changedIds.end(), m_statusId) != changedIds.end())
        UpdateButtonStates();
}

bool CApp_Button_Container::OnNotify(const NMHDR& header) {
    // The guarded pointer turns null when the target widget is destroyed; the notification is then
    // dropped but still counts as handled.
    if (m_notifyTarget)
        SendNotify(m_notifyTarget, header.hwndFrom, header.idFrom, header.code);
    return true;
}

bool CApp_Button_Container::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_NOTIFY) {
        const NMHDR& header = *ParamPointer<NMHDR>(message.LParam());
        // The click latched or released the button's window by itself: its descriptor takes that state
        // first, so that the state the notification leads to shows, as a one-shot command's return to
        // normal within the same update.
        if (header.code == CLButton::CLBN_CHECKED || header.code == CLButton::CLBN_RELEASED)
            if (CDescriptorControl* button = FindButton(UINT(header.idFrom)))
                button->TakeShownState();
        OnNotify(header);
    }
    // Window messages end here with result 0, whatever their kind and whatever OnNotify returned;
    // other events went to QWidget above.
    message.SetResult(0);
    return true;
}
