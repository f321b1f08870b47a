#pragma once
// The legend field of the live parameter entries: one entry of a list of legend strings shown as up
// to three columns (a bold name, a value, a unit), another entry picked from a drop-down list. When the
// texts had to be shortened, hovering shows a popup with the full texts. The painter draws the field;
// the drop-down and the hover popup are frameless top-levels that tell the field their outcome with
// WM_NOTIFY.

#include "controls/YellowHelp.h"
#include "foundation/gui/DisplayBuffer.h"

#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

struct CLLegendString {
    CLLegendString() = default;
    CLLegendString(std::wstring legendText, int32_t legendId) : text(std::move(legendText)), id(legendId) {}
    virtual ~CLLegendString() = default;
    CLLegendString(const CLLegendString&) = default;
    CLLegendString& operator=(const CLLegendString&) = default;

    std::wstring text{};
    int32_t id = 0;
    bool showTexts = true;
    bool singleText = false;
    bool threeColumns = true;
};

using CLLegendList = std::vector<CLLegendString>;

// How the field shows its entry.
struct CLFlipTexts {
    std::wstring name{};
    std::wstring value{};
    std::wstring unit{};
};

class CLFlipDrawStrategy {
public:
    CLFlipDrawStrategy();
    virtual ~CLFlipDrawStrategy() = default;

    virtual void Draw(CDC& dc, const RECT& rect, bool pressed, bool showTexts, bool singleText,
                      bool threeColumns);
    // Drops characters until the text fits; a shortened text loses two more and ends in "..".
    std::wstring Fit(CDC& dc, const std::wstring& text, int32_t width);

    bool WereTextsShortened() const { return m_shortened; }
    CLFlipTexts& Texts() { return m_texts; }
    const CLFlipTexts& Texts() const { return m_texts; }
    const LogFont& BoldFont() const { return m_boldFont; }
    const LogFont& NormalFont() const { return m_normalFont; }
    COLORREF GetBackground() const { return m_background; }

private:
    void DrawFace(CDC& dc, const RECT& rect, bool pressed);
    void DrawColumn(CDC& dc, const std::wstring& text, const LogFont& font, RECT column, UINT align);

    bool m_shortened = false;
    LogFont m_boldFont;
    LogFont m_normalFont;
    CLFlipTexts m_texts;
    COLORREF m_background = RGB(192, 192, 192);
    COLORREF m_outline = RGB(0, 0, 0);
};

// The list of the drop-down; it tells the drop-down (code 40004) when it loses the focus, on a release
// and on Enter or Escape.
class CLFlipDownListBox : public QListWidget {
public:
    static constexpr UINT kDoneCode = 40004;

    CLFlipDownListBox(QWidget* parent, UINT id);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void TellDone();

    UINT m_id;
};

class CLFlipList : public QWidget {
public:
    static constexpr UINT kListBoxId = 40003;

    CLFlipList();

    void SetNotifyCode(UINT code) { m_closeCode = code; }
    void SetKeepActive(bool keepActive) { m_keepActive = keepActive; }
    void SetLegendList(const CLLegendList* list) { m_legends = list; }
    void SetCurrentId(int32_t id) { m_currentId = id; }
    // Opens at the screen rectangle, owned by the owner, which receives the notifications.
    bool Create(QWidget* owner, const RECT& screenRect, UINT id);

    CLFlipDownListBox* ListBox() const { return m_listBox; }
    RECT CloseButtonRect() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Fill();
    void OnSelectionChange();
    void DrawCloseButton(CDC& dc);
    void NotifyOwner(UINT code);

    UINT m_id = 0;
    UINT m_closeCode = 40002;
    int32_t m_currentId = 0;
    QPointer<QWidget> m_owner;
    bool m_keepActive = false;
    bool m_closePressedLook = false;
    bool m_closeDown = false;
    std::wstring m_caption = L"Close";
    CLFlipDownListBox* m_listBox = nullptr;
    const CLLegendList* m_legends = nullptr;
};

class CLFlipPopup : public QWidget {
public:
    CLFlipPopup();

    // Takes the texts, fonts and look of the field's painter.
    void SetLook(const CLFlipDrawStrategy& painter, bool showTexts, bool singleText);
    // Opens over the field's screen rectangle, widened to the full texts.
    bool Create(QWidget* owner, const RECT& fieldRect, UINT id);
    RECT GetWindowRect() const { return m_windowRect; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Layout(const RECT& fieldRect);
    void AskToClose();

    UINT m_id = 0;
    QPointer<QWidget> m_owner;
    COLORREF m_background = 0;
    CLFlipTexts m_texts;
    LogFont m_boldFont;
    LogFont m_normalFont;
    RECT m_columns[3]{};
    RECT m_windowRect{0, 0, 0, 0};
    POINT m_lastPoint{-1, -1};
    bool m_showTexts = true;
    bool m_singleText = false;
    CDeactivationWatch m_deactivation{[this] { AskToClose(); }};
};

class CLFlipDown : public QWidget {
public:
    static constexpr UINT kListId = 40000;
    static constexpr UINT kPopupId = 40001;
    static constexpr UINT kCloseCode = 40002;
    static constexpr int32_t kListHeight = 300;

    CLFlipDown();
    ~CLFlipDown() override;

    bool Create(const RECT& rect, QWidget* parent, UINT id);
    void SetCurrentId(int32_t id);
    int32_t GetCurrentId() const { return m_currentId; }
    void SetValueText(const std::wstring& text);
    void SetUnitText(const std::wstring& text);
    // The owner's list; it must outlive the open drop-down.
    void SetLegendList(const CLLegendList* list) { m_legends = list; }
    void SetKeepActive(bool keepActive) { m_keepActive = keepActive; }

    const CLFlipDrawStrategy* Painter() const { return m_painter.get(); }
    CLFlipList* DropDown() const { return m_list; }
    CLFlipPopup* HoverPopup() const { return m_popup; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const CLLegendString* FindLegend(int32_t id) const;
    void TakeLegend(int32_t id);
    void OpenDropDown();
    void OpenPopup();
    void OnListNotify(UINT code);
    void CloseList();
    void ClosePopup();
    void Unpress();
    RECT ScreenRect() const;

    UINT m_id = 0;
    int32_t m_selectedId = -1;
    int32_t m_lastReportedId = -2;
    bool m_keepActive = false;
    bool m_showTexts = true;
    bool m_singleText = false;
    bool m_threeColumns = true;
    bool m_pressed = false;
    std::unique_ptr<CLFlipDrawStrategy> m_painter;
    // Both close from their own handlers, so they are deleted later.
    QPointer<CLFlipList> m_list;
    QPointer<CLFlipPopup> m_popup;
    int32_t m_currentId = 0;
    const CLLegendList* m_legends = nullptr;
    CDisplayBuffer m_buffer;
};
