#pragma once
// A report list that draws its rows itself: full-row selection, a highlight that can reach the
// window's right edge, texts shortened with "..." where they do not fit, and the columns' alignment
// for texts that fit. The objective list and the ROI scan list are built on it. Each row keeps an
// item data word, a picture, a state picture (1-based, 0 for none), an overlay picture and the cut
// and drop-highlight states, as the desktop's list view does.

#include "platform/wintypes.h"
#include "workspace/hardware/ListStyles.h"

#include <QColor>
#include <QPixmap>
#include <QTreeWidget>
#include <vector>

class QFontMetrics;

// The text for the width: unchanged when it fits with the margin, else cut from the end until the rest
// and "..." fit, keeping at least one character.
QString ShortenText(const QFontMetrics& metrics, const QString& text, int width, int margin);

class CListViewExtended : public QTreeWidget {
public:
    enum ERect { kBounds, kIcon, kLabel, kStateIcon };

    // The style a subclass asks for; report view with owner drawing is forced.
    explicit CListViewExtended(DWORD style, QWidget* parent = nullptr);

    DWORD GetStyle() const { return m_style; }
    void ModifyStyle(DWORD remove, DWORD add);

    bool GetFullRowSel() const { return m_fullRowSel; }
    // Answers whether the style changed.
    bool SetFullRowSel(bool fullRowSel);
    bool GetSelectionToClientWidth() const { return m_selectionToClientWidth; }
    void SetSelectionToClientWidth(bool on) { m_selectionToClientWidth = on; }
    // The fill of unselected rows; no repaint.
    void SetTextBkColor(QColor colour) { m_textBkColour = colour; }
    // The list's own background; the icons keep blending with the system window colour.
    void SetBkColor(QColor colour);

    void SetStateImages(std::vector<QPixmap> images) { m_stateImages = std::move(images); }
    const std::vector<QPixmap>& GetStateImages() const { return m_stateImages; }
    void SetSmallImages(std::vector<QPixmap> images) { m_smallImages = std::move(images); }
    void SetNormalImages(std::vector<QPixmap> images) { m_normalImages = std::move(images); }

    void InsertColumn(int column, const QString& title, Qt::Alignment alignment, int width);
    int InsertRow(int row, const QString& text, int image, int stateImage);
    int GetRowCount() const { return topLevelItemCount(); }
    void DeleteAllRows() { clear(); }
    QString GetRowText(int row, int column) const;
    void SetRowText(int row, int column, const QString& text);
    LPARAM GetItemData(int row) const;
    void SetItemData(int row, LPARAM data);
    int GetStateImage(int row) const;
    void SetStateImage(int row, int stateImage);
    int GetOverlayImage(int row) const;
    void SetOverlayImage(int row, int overlay);
    void SetCut(int row, bool cut);
    void SetDropHighlighted(int row, bool highlighted);
    bool IsRowSelected(int row) const;
    void SelectRow(int row, bool selected);

    // Rectangles of a row in item-area co-ordinates.
    QRect GetItemRect(int row, ERect kind) const;
    // The row under the point and which part of it (LVHT_ flags), or -1.
    int HitTest(QPoint point, UINT& flags) const;
    int GetTopIndex() const;

protected:
    virtual void DrawItem(QPainter& painter, int row) const;

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTreeWidgetItem* Row(int row) const { return topLevelItem(row); }
    bool IsReportWithFullRowSel() const;
    void RepaintFocusedAndSelectedRows();
    QRect HighlightRect(int row) const;

    DWORD m_style = 0;
    bool m_fullRowSel = false;
    bool m_selectionToClientWidth = true;
    int m_clientWidth = 0;
    QColor m_textBkColour;
    QColor m_bkColour;
    std::vector<QPixmap> m_stateImages;
    std::vector<QPixmap> m_smallImages;
    std::vector<QPixmap> m_normalImages;
};
