#pragma once
// The two status bars along the main window's bottom edge: the main one with the program's parts and
// the panel-box bar that mirrors the knob panel. Both are divided into parts by their right edges.

#include "platform/classlib/CString.h"

#include <QStatusBar>
#include <vector>

// A status bar whose parts end at given right edges; each part shows a text.
class CPartsStatusBar : public QStatusBar {
public:
    explicit CPartsStatusBar(QWidget* parent = nullptr);

    void SetParts(std::vector<int> rightEdges);
    const std::vector<int>& GetParts() const { return m_edges; }
    // A part that does not exist takes no text.
    void SetPartText(int part, const CString& text);
    CString GetPartText(int part) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> m_edges;
    std::vector<CString> m_texts;
};

class CEnhStatusBar : public CPartsStatusBar {
public:
    using CPartsStatusBar::CPartsStatusBar;
    // Five parts ending 400, 350, 300, 200 and 20 pixels left of the right edge.
    static std::vector<int> PartEdges(int right);
};

class CPanelBoxBar : public CPartsStatusBar {
public:
    static constexpr int kParts = 8;

    using CPartsStatusBar::CPartsStatusBar;
    // The panel's picture on the left, the template buttons on the right.
    static constexpr int GetPictureAreaWidth() { return 90; }
    static constexpr int GetButtonAreaWidth() { return 48; }
    // Eight parts of equal steps between the reserves; the step is an integer division and goes
    // negative on a bar narrower than the reserves, the parts still counted from the right edge.
    static std::vector<int> PartEdges(int left, int right);
    void SetPaneCount(int count) { m_paneCount = count; }
    int GetPaneCount() const { return m_paneCount; }

private:
    int m_paneCount = 0;
};
