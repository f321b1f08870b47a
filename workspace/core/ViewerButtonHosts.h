#pragma once
// The button rows of an image viewer's frame: the column on its left and the row at its bottom. Each is
// a host window in the frame holding the bars of the viewer's template and those the operator added; a
// host gives its bars back when the viewer goes, the added ones to the hide pool. A hidden row has no
// window but keeps its bars.

#include "workspace/core/ButtonBar.h"
#include "workspace/core/DescriptorBaseClass.h"

#include <vector>

class CModel;
class CUISupport;

class CDescriptorMirellViewerButtons : public CDescriptorBaseClass, public CButtonBarStrip {
public:
    static constexpr WORD kVersion = 1;
    static constexpr int kLeftWidth = 125;
    static constexpr int kBottomHeight = 68;
    // The LUT strip beside the bottom row.
    static constexpr int kLUTWidth = 45;

    // Clears its bars.
    ~CDescriptorMirellViewerButtons() override;
    void Relayout() override { CButtonBarStrip::Relayout(); }

    // Takes over the window, a child of the viewer's frame, as its host over its part of the rectangle
    // (the frame's client coordinates; lutWidth 0 without the LUT strip), shown, with the bars laid out
    // in it.
    void CreateHost(QWidget* window, const RECT& rect, bool leftShown, int lutWidth,
                    CButtonBarEvents* events);
    void MoveHost(const RECT& rect, bool leftShown, int lutWidth);
    // The host window moves into another window of the viewer (its full-screen window and back).
    void SetParentWindow(QWidget* parent);
    // The bars' windows go, then the host window; the bars stay.
    void DestroyWindows() override;
    // The workspace whose ids the bars hold; null leaves ClearBars only deleting them.
    void SetWorkspace(CUISupport* workspace) { m_workspace = workspace; }
    CUISupport* GetWorkspace() const { return m_workspace; }
    // Appends the bars of the viewer's template, each keeping its id.
    void AddLoadedBars(ButtonBarList bars);
    // The host's screen rectangle; empty without a window.
    RECT GetHostRect() const;
    // The host window while it is one.
    QWidget* GetWindow() const override { return GetHost(); }
    void SetEditMode(bool on) { SetCustomizeMode(on); }
    // A new bar with the source's id, caption, rectangle and copies of its buttons.
    void AddBarCopy(const CDescriptorButtonBar& source);
    const std::vector<int>& GetLoadedBarIds() const { return m_loadedIds; }
    // Every bar goes: the highest-numbered bar of the workspace takes over the id of each one deleted,
    // so that the ids stay dense; those the operator added (not read from the template) go to the hide
    // pool under their ids.
    void ClearBars();

    // Version 1: the count and the bars' records; each bar read gets the workspace's next free id.
    void Serialize(CArchive& archive, CUISupport& workspace) override;
    // The host's part of the frame's rectangle.
    virtual RECT HostRect(const RECT& rect, bool leftShown, int lutWidth) const = 0;

protected:
    CDescriptorMirellViewerButtons(CModel* owner, CUISupport* workspace, Direction direction)
        : CButtonBarStrip(direction), m_workspace(workspace) {
        SetOwner(owner);
        // The view buttons latch for as long as the window shows their layout: the faint latched face
        // of the bars' own look would not tell it once the mouse is away.
        SetCheckedFaceOfStyle(true);
    }
    // Drags of large buttons are not shown.
    void BroadcastMessage(WPARAM wParam, LPARAM lParam) override;
    virtual const wchar_t* RecordSource() const = 0;
    virtual int RecordLine() const = 0;

private:
    // The bar holding the workspace's highest id, whether or not the workspace still lists this host.
    CDescriptorButtonBar* FindHighestBar() const;

    CUISupport* m_workspace;
    std::vector<int> m_loadedIds;
};

// Bars that do not fit one below the other go on in a further column, for which the column grows to
// the right.
class CDescriptorMirellViewerLeftButtons : public CDescriptorMirellViewerButtons {
public:
    CDescriptorMirellViewerLeftButtons(CModel* owner, CUISupport* workspace)
        : CDescriptorMirellViewerButtons(owner, workspace, Direction::Column) {
        SetWrap(true);
    }
    RECT HostRect(const RECT& rect, bool leftShown, int lutWidth) const override;

protected:
    const wchar_t* RecordSource() const override { return L"Ui\\DescriptorMirellViewerLeftButtons"; }
    int RecordLine() const override { return 210; }
};

// Bars that do not fit beside each other go on in a further row, for which the row grows upwards; a bar
// longer than the row goes on in a further band of its own.
class CDescriptorMirellViewerBottomButtons : public CDescriptorMirellViewerButtons {
public:
    CDescriptorMirellViewerBottomButtons(CModel* owner, CUISupport* workspace)
        : CDescriptorMirellViewerButtons(owner, workspace, Direction::Row) {
        SetWrap(true);
        SetFold(true);
    }
    RECT HostRect(const RECT& rect, bool leftShown, int lutWidth) const override;
    // The left column of the same frame, whose width the row begins after; without it the column's
    // own width.
    void SetBeside(const CDescriptorMirellViewerLeftButtons* left) { m_left = left; }

protected:
    const wchar_t* RecordSource() const override { return L"Ui\\DescriptorMirellViewerBottomButtons"; }
    int RecordLine() const override { return 213; }

private:
    const CDescriptorMirellViewerLeftButtons* m_left = nullptr;
};

// The colour-table strip along the right edge of an image viewer's frame. The frame makes its window (the
// view lies above the workspace) and hands it over; a hidden strip keeps its window.
class CDescriptorMirellLUT : public CDescriptorBaseClass {
public:
    static constexpr int kCreatedWidth = 45;
    // Beside the bottom button row the strip stands this much further left.
    static constexpr int kBesideBottomButtons = 270;

    explicit CDescriptorMirellLUT(CModel* owner) { SetOwner(owner); }
    bool IsOwnedByModel() const override { return true; }
    // Takes over the window, a child of the frame, over (right - 45, top, right, bottom) of the
    // rectangle (the frame's client coordinates), shown; false without a window.
    bool CreateLUT(QWidget* window, const RECT& rect);
    // Whether the strip is to be shown; it keeps its window while hidden.
    bool IsLUTShown() const { return IsVisible() && GetWindow() != nullptr; }
    void ShowLUT(bool show);
    // The window moves into another window of the viewer (its full-screen window and back), shown as
    // before.
    void SetParentWindow(QWidget* parent);
    // The strip at the width along the right edge of the rectangle.
    void MoveLUT(const RECT& rect, int width, bool besideBottomButtons);
    // Its screen rectangle; empty without a window.
    RECT GetLUTRect() const { return GetWindowRect(); }
};
