#pragma once
// One owner-drawn tab button of the quantification tab window. A click tells the parent through
// WM_COMMAND: the control id in the low word and, in the high word, the float command when the click
// lies in the float square at the right, else the button's own command (select or report).

#include "foundation/gui/DisplayBuffer.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QWidget>

class CQuantTabBtn : public QWidget {
public:
    static constexpr int kSelectCommand = 1230;
    static constexpr int kReportCommand = 1231;
    static constexpr int kFloatCommand = 1232;
    static constexpr int kFloatSquare = 23;
    static constexpr int kCursorId = 267;
    static constexpr COLORREF kDark = 0x372F2B;
    static constexpr COLORREF kSelectedFace = 0x2E47A7;

    CQuantTabBtn();

    // A child of the parent with the caption and control id; the command and bitmap are set first.
    void Create(QWidget* parent, const CString& caption, int controlId);
    void SetCommand(int command) { m_command = command; }
    int GetCommand() const { return m_command; }
    void SetBitmapId(int id) { m_bitmapId = id; }
    void SetSelected(int showState);
    bool IsSelected() const { return m_selected; }
    bool IsHovered() const { return m_hovered; }
    const CString& GetCaption() const { return m_caption; }
    // 23 x 23, vertically centred and as far from the right edge as from the top.
    RECT GetFloatRect() const;

    // The picture of a tab bitmap (1203 viewer, 1204 graphs, 1205 statistics), drawn in code; null for
    // other ids.
    static QImage TabBitmap(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void DrawSelectTab(CDC& dc, const RECT& client);
    void DrawReportButton(CDC& dc, const RECT& client);
    void DrawFloatSymbol(CDC& dc);

    CString m_caption;
    CDisplayBuffer m_buffer;
    bool m_hovered = false;
    bool m_floatHot = false;
    bool m_selected = false;
    int m_command = kSelectCommand;
    int m_bitmapId = 0;
};
