#pragma once
// The show command that windows of a kind get while an analysis application runs (the window manager
// answers it); the workspace's docking panels ask it when they apply their visibility.

class CPanelModeSource {
public:
    static constexpr int kShow = 5;
    // The kinds the image viewers ask for: every viewer, and the active one.
    static constexpr int kViewerFrames = 1;
    static constexpr int kActiveViewerFrame = 2;
    // The kinds the docking panels ask for.
    static constexpr int kHardwareStatus = 6;
    static constexpr int kDocumentTree = 7;

    virtual int GetPanelMode(int kind) const = 0;

    // The registered source's mode for the kind; 5 (shown) without one.
    static int PanelMode(int kind);
    // Whether a window of the kind is shown: bit 0 or bit 2 of its mode.
    static bool IsShown(int kind) { return (PanelMode(kind) & kShow) != 0; }
    static void Register(const CPanelModeSource* source);
    static const CPanelModeSource* GetRegistered();

protected:
    ~CPanelModeSource() = default;
};
