#pragma once
// The two kinds of section pane: a slice view cuts the section of every channel through the cursor and
// shows the channels overlaid in their table colours; a chart shows, for a single-plane image, each
// channel's intensity profile along the cursor line in the table's brightest colour.

#include "imagemodel/OwnedImage.h"
#include "imagetools/processing/core/OrthoSlicing.h"
#include "viewer/sectioning/Wnd_Sectioning_Pane.h"

class CPreviewContext;

class CWnd_Sectioning_SliceView : public CWnd_Sectioning_Pane {
public:
    explicit CWnd_Sectioning_SliceView(QWidget* parent = nullptr);
    ~CWnd_Sectioning_SliceView() override;

protected:
    void OnDraw(CDC& dc) override;

private:
    // The section of each channel; the sub-images themselves when no section can be cut.
    OwnedImage CutSections(bool stack);

    std::unique_ptr<CPreviewContext> m_preview;
    SOrthoSlicingParameters m_settings;
    // The picture drawn last, kept until the next drawing.
    OwnedImage m_drawn;
};

class CWnd_Sectioning_Chart : public CWnd_Sectioning_Pane {
public:
    explicit CWnd_Sectioning_Chart(QWidget* parent = nullptr);

protected:
    void OnDraw(CDC& dc) override;
};
