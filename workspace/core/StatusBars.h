#pragma once
// The two status bars along the main window's bottom edge: the main one with the program's parts and
// the panel-box bar that mirrors the knob panel. Both are divided into parts by their right edges.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QStatusBar>
#include <array>
#include <vector>

class QToolButton;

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

// Its three buttons at the right end load, save and edit the templates of the knob assignment.
class CPanelBoxBar : public CPartsStatusBar {
public:
    static constexpr int kParts = 8;
    static constexpr UINT kLoadTemplateId = 2001, kEditTemplatesId = 2002, kSaveTemplateId = 2003;
    // The template menu numbers its items after this one, across both folders.
    static constexpr UINT kFirstTemplateItem = 35223;
    static constexpr UINT kTemplateNameDialogId = 432, kTemplateNameItem = 1127;
    static constexpr UINT kEditTemplatesDialogId = 603;

    explicit CPanelBoxBar(QWidget* parent = nullptr);

    // False when a button cannot be made; the bar goes on without them.
    bool CreateButtons();
    QToolButton* GetButton(UINT id) const;
    // In client coordinates: 14 x 13, vertically centred, from the right edge.
    QRect GetButtonRect(UINT id) const;
    void RepositionButtons();

    // Makes the template file the knob assignment; nothing for an empty path or without a working event
    // manager. A file that cannot be loaded is told with the request for a new default template.
    static void LoadTemplate(const CString& path);
    // The templates of the program's folder, then the user's, as a menu below the load button.
    void OnLoadTemplate();
    // Asks for a name and writes the assignment into the user's folder, asking before it overwrites.
    void OnSaveTemplate();
    void OnEditTemplates();
    // The panel's picture on the left, the template buttons on the right.
    static constexpr int GetPictureAreaWidth() { return 90; }
    static constexpr int GetButtonAreaWidth() { return 48; }
    // Eight parts of equal steps between the reserves; the step is an integer division and goes
    // negative on a bar narrower than the reserves, the parts still counted from the right edge.
    static std::vector<int> PartEdges(int left, int right);
    void SetPaneCount(int count) { m_paneCount = count; }
    int GetPaneCount() const { return m_paneCount; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_paneCount = 0;
    std::array<QToolButton*, 3> m_buttons{};
};
