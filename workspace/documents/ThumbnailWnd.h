#pragma once
// One cell of an image preview window: a scaled picture of one image (or a bitmap in its place) with
// a label, which reacts to hovering and clicks. It knows its image only by the key text in the preview
// window's subject and makes the picture through its preview source, first showing a placeholder until
// its timer fires. A gallery button in the lower right corner selects the thumbnail by a second route.

#include "foundation/LObserver.h"
#include "platform/classlib/CString.h"

#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

class CGalleryWnd;
class CNDMultiDimImage;
class CPreviewImageCreating;
class CWnd_ImagePreView;

class CThumbnailWnd : public QWidget, public CLObserver {
public:
    struct SInitInfo {
        // The preview window's icons; not owned.
        const std::vector<QPixmap>* imageList = nullptr;
        bool selectInExperiment = false;
        std::unique_ptr<CPreviewImageCreating> previewSource;
        bool galleryButton = false;
        int iconId = 0;
        int helpId = 0;
        // 1 "Show Gallery", 2 "More Tools"; 0 no button.
        int galleryKind = 0;
    };

    static constexpr int kTimerId = 1287;
    static constexpr int kTimerMilliseconds = 100;
    static constexpr int kLabelStripHeight = 30;

    explicit CThumbnailWnd(SInitInfo info);
    ~CThumbnailWnd() override;

    // Makes the window a visible child with the id; the placeholder shows until the timer fires.
    void Create(QWidget* parent, int id);
    // Releases the preview, the source and the buffer and stops the timer.
    void Destroy();
    bool IsCreated() const { return m_created; }
    int GetId() const { return m_id; }

    void SetParamIds(uint32_t sourceId, uint32_t labelId);
    uint32_t GetSourceId() const { return m_sourceId; }
    uint32_t GetLabelId() const { return m_labelId; }

    void SetSelected(bool selected);
    void SetHovered(bool hovered);
    bool IsSelected() const { return m_selected; }
    bool IsHovered() const { return m_hovered; }
    bool IsPending() const { return m_pending; }

    QRect GetPictureRect() const;
    QRect GetGalleryButtonRect() const;
    // The part of the picture rectangle that a preview of that size fills, keeping its proportion,
    // centred; empty when both sizes are 0.
    static QRect ComputeDrawnRect(const QRect& picture, int sourceWidth, int sourceHeight);
    QRect GetDrawnRect() const { return m_drawnRect; }

    // A click on the gallery button.
    void SelectFromGallery();

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    int GetHelpIdAtPoint(const QPoint&) const { return m_helpId; }

    const CString& GetSourceText() const { return m_sourceText; }
    const CString& GetLabelText() const { return m_labelText; }
    int GetIconId() const { return m_iconId; }
    int GetOverlayIcon() const { return m_overlayIcon; }
    CNDMultiDimImage* GetPreviewImage() const { return m_preview.get(); }
    CGalleryWnd* GetGalleryButton() const { return m_gallery.get(); }
    // Runs at 100 ms while the placeholder shows; a test fires it by hand.
    QTimer& PendingTimer() { return m_timer; }
    // The drawn face, as the last paint left it.
    const QImage& GetBuffer() const { return m_buffer; }

    // The fonts of the label: a label with "/" is small, one without is semibold, larger with an icon.
    static QFont LabelFont(bool withSlash, bool withIcon, bool emphasised);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CWnd_ImagePreView* PreviewWindow() const;
    void ReadTexts();
    void Click(bool fromGallery);
    void ShowInExperiment() const;
    void OnTimer();
    void GeneratePreview();
    void RedrawBuffer();
    // Each returns where it put the picture, empty for none.
    QRect DrawPicture(QPainter& painter, const QColor& face);
    QRect DrawBitmapCentred(QPainter& painter, int id) const;
    // The title in the label strip under the picture, beside the gallery button, a bitmap's too, so that
    // no picture lies under it; one too wide for a line goes on two in the two-line font, smaller still
    // until it fits, so that it is always whole.
    void DrawLabel(QPainter& painter);

    const std::vector<QPixmap>* m_imageList;
    bool m_selectInExperiment;
    std::unique_ptr<CPreviewImageCreating> m_source;
    bool m_galleryWanted;
    int m_iconId;
    int m_helpId;
    int m_galleryKind;

    int m_overlayIcon = 0;
    std::unique_ptr<CNDMultiDimImage> m_preview;
    QRect m_drawnRect;
    std::unique_ptr<CGalleryWnd> m_gallery;
    QImage m_buffer;
    QTimer m_timer;

    uint32_t m_sourceId = 0;
    uint32_t m_labelId = 0;
    CString m_sourceText;
    CString m_labelText;
    int m_id = 0;
    bool m_created = false;

    bool m_pending = true;
    bool m_regenerate = false;
    bool m_reload = true;
    bool m_selected = false;
    bool m_selectionChanged = false;
    bool m_hovered = false;
    bool m_hoverChanged = false;
};

// The small button of a thumbnail that opens a gallery or more tools; its tip names it.
class CGalleryWnd : public QWidget {
public:
    explicit CGalleryWnd(int kind) : m_kind(kind) {}

    // Takes its text by kind and becomes a visible child of the thumbnail.
    void Create(CThumbnailWnd* parent);
    int GetKind() const { return m_kind; }
    const CString& GetText() const { return m_text; }
    // The icon of the list that the kind shows, -1 for none.
    int GetIconIndex() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_kind;
    CString m_text;
};
