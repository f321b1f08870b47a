#pragma once
// The scale-bar tool window: creates, edits and deletes the scale bars of the active image viewer (its
// ROI set of kind 20). It follows the active viewer and the ROI selection through the bus, re-reading
// the viewer and the bar each time: another image window in front closes it, while an annotation sheet
// in front leaves it waiting for its own window to come back. It never destroys itself: closing tells
// the main frame (35131, code 35267), whose action hides it; when the panel arrangement hid it for an
// image that has no place for a scale bar, a later image asks the frame to show it again (code 35269).
// Opened on a window that has no image yet, it makes the window's first bar once the image is there.

#include "dialogs/DialogWindow.h"
#include "foundation/LSubscriber.h"

#include <QRect>
#include <vector>

class CModelImageViewer;
class CNDAImage;
class CROI;
class CROIContainer;

class CDlgScalebar : public CDialogWindow, public CLSubscriber {
public:
    static constexpr UINT kId = 1265;
    static constexpr UINT kItemLength = 2398, kItemApplyLength = 2399, kItemTime = 2409,
                          kItemApplyTime = 2410, kItemLineWidth = 2405, kItemApplyLineWidth = 2407,
                          kItemAutoRescale = 2403, kItemEndMarkers = 2411, kItemSwatch = 1999,
                          kItemFontText = 2404, kItemColour = 1093, kItemFont = 1094, kItemNew = 2400,
                          kItemDelete = 2401, kItemClose = 2402, kItemProperties = 2396, kItemNoWindow = 2412,
                          kItemEditingHint = 2413, kItemAutoRescaleHint = 2414;
    static constexpr UINT kNotifyId = 35131, kClosedCode = 35267, kShowAgainCode = 35269;
    // The panel-mode kind that says whether the tool window has a place in the arrangement.
    static constexpr int kPanelKind = 5;

    explicit CDlgScalebar(QWidget* parent = nullptr);
    ~CDlgScalebar() override;

    // 5 shows the window on the active viewer, making a bar when it has none; any other command hides
    // it and leaves the viewer without a selected bar.
    void ShowWindow(int command);
    void OnMessage(CLSubscriptive* message) override;

    // "%s  %d pt": the face name and the point size at the screen's vertical resolution.
    static CString FontText(const LOGFONTW& font, int pixelsPerInch);

    double GetLength() const { return m_length; }
    bool HasTimeAxis() const { return m_timeAxis; }
    CROI* GetCurrentBar() const { return m_currentBar; }

protected:
    void OnCancel() override { Close(); }
    void OnOK() override {}
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildItems();
    // The dialog's viewer while it is still the active one, else null: a viewer that is no longer
    // active may be gone.
    CModelImageViewer* Viewer() const;
    CROIContainer* ScaleBars() const;
    CNDAImage* Image() const;
    void Redraw();
    void SelectFirstScaleBar();
    void ReadCurrentBar();
    void ShowValues();
    void ShowColour();
    // The typed values that read; a field that does not read keeps its value.
    void ReadEdits();
    void ApplyLength();
    void ApplyTime();
    void ApplyLineWidth();
    void AddBar();
    void DeleteBar();
    void ChooseColour();
    void ChooseFont();
    void Close();
    // Reads from the image whether its bars measure time, and enables the time controls by it.
    void ReadTimeAxis();
    // The buttons that act on the current bar, usable with one while bars can be added.
    void EnableBarButtons(bool enabled);
    // Why no bar can be added now (no image window in front, one without an image, or one that shows the
    // gallery); empty when one can.
    QString WhyNoBarCanBeAdded() const;
    // While no bar can be added nothing here can act: the buttons are grey and a line says why.
    void ShowWhetherItActs();
    // The bar the window makes on opening, when the image it waited for is there; whether it made it.
    bool MakeAWaitingFirstBar();
    // Moves the window where it hides neither the current bar nor its label, nor the image window's buttons
    // and the workflow bar, nor the greater part of a pane, beside the main window where the screen has
    // room and the main window has none; a window already clear of them keeps its place.
    void PlaceClearOfTheBar();
    // The active viewer's picture window; null before it was painted.
    QWidget* View() const;
    // The bar's box with room for its label on the screen, in each pane that shows it; none while the view
    // has not drawn it.
    std::vector<QRect> BarOnScreen() const;
    // The bar's size set along the diagonal of the axis given, rotated by the angle.
    void ApplyDiagonal(double x, double y, bool alongX, double rotation);

    CModelImageViewer* m_viewer = nullptr;
    CROI* m_currentBar = nullptr;
    double m_length = 0.0;
    double m_lengthMetres = 0.0;
    double m_time = 0.0;
    int32_t m_lineWidth = 2;
    bool m_autoRescale = false;
    bool m_endMarkers = true;
    bool m_timeAxis = false;
    bool m_timeChanged = false;
    bool m_lengthChanged = false;
    bool m_lineWidthChanged = false;
    bool m_busy = false;
    bool m_closedByPanelMode = false;
    // Shown on a viewer without a bar, the window still has to make its first one.
    bool m_firstBarPending = false;
    // Shown, the window still has to be laid clear of its bar once the view has drawn it; before that it
    // is laid clear of the rest once.
    bool m_placePending = false;
    bool m_placedBeforeTheBar = false;
    COLORREF m_colour = 0xFFFFFF;
    LOGFONTW m_font{};
    std::vector<QWidget*> m_timeControls;
};
