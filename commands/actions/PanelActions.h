#pragma once
// Buttons that open a dialog rather than run commands: the printer selection for the active window's
// print object, and the slice chooser beside the button.

#include "commands/core/GuiAction.h"
#include "platform/print/Printing.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/PanelDescriptors.h"

#include <memory>
#include <optional>

// The printer selection on the active image window's print object. The printer and paper chosen there
// stay for the next opening and go to the printer when its Print button prints the window.
class CGUIActionPrintPreview : public CGUIAAction {
public:
    bool IsChecked(const NMHDR*) override { return false; }
    bool IsEnabled(const NMHDR*) override { return true; }
    // Without a printer only the message; else SelectAndPrint.
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
    // The dialog, whose set-up is taken however it ends; true when its Print button printed the window.
    bool SelectAndPrint();

    const std::shared_ptr<const platform::PrinterNames>& GetDeviceNames() const { return m_deviceNames; }

private:
    std::shared_ptr<const platform::PrinterSettings> m_deviceMode;
    std::shared_ptr<const platform::PrinterNames> m_deviceNames;
};

class CGUIActionSelectASlice : public CGUIAAction {
public:
    bool IsChecked(const NMHDR*) override { return false; }
    // The context's viewer can select a slice.
    bool IsEnabled(const NMHDR* context) override;
    // On a latch: the chooser centred on the sending button, for the active viewer's slices.
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
};

// The notification codes of the panels.
constexpr UINT kPanelClosedPhase = 35306;
constexpr UINT kPanelHideById = 35325;
constexpr UINT kPanelShowById = 35326;
constexpr UINT kPanelClosedViewerOptions = 35239;
constexpr UINT kProgressViewShow = 35331;
constexpr UINT kProgressViewHide = 35332;

// A panel made on its button's first latch, then only shown and hidden: on its button, on the panel's
// close code and on the hide and show notices that name its own id. The panel's help timer runs only
// while it is shown.
class CGUIActionKeptPanel : public CGUIAAction {
public:
    ~CGUIActionKeptPanel() override;
    // While the panel is in sight: a page that keeps the panels closed may hide a shown one.
    bool IsChecked(const NMHDR*) override;
    bool IsEnabled(const NMHDR*) override { return true; }
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;

protected:
    CGUIActionKeptPanel(UINT ownId, UINT closedCode, std::unique_ptr<CDescriptorPanelView> descriptor);
    // The panel's windows go; the next latch makes them again where they were.
    void DestroyPanel();

private:
    void ShowPanel(bool show);

    UINT m_nOwnId;
    UINT m_nClosedCode;
    std::unique_ptr<CDescriptorPanelView> m_pDescriptor;
    // Where the panel was when its windows went; none before, and the panel is placed as every panel is.
    std::optional<POINT> m_position;
};

class CGUIActionPhase : public CGUIActionKeptPanel {
public:
    CGUIActionPhase();
};

// The sequential-scan panel: its button switches sequential scanning on and shows the panel, its release
// and the panel's close button switch it off and hide it; the panel itself asks to be hidden, shown
// again and closed (35336) under its own id.
class CGUIActionSequential : public CGUIActionKeptPanel {
public:
    static constexpr UINT kClosedCode = 35329, kCloseById = 35336;
    CGUIActionSequential();
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
};

// The pinhole panel; its close button sends 35305.
class CGUIActionPinhole : public CGUIActionKeptPanel {
public:
    static constexpr UINT kClosedCode = 35305;
    CGUIActionPinhole();
};

// A panel made when its button is latched and destroyed when the button is released or the panel
// reports its close with the code. A latch shows it again where a page took it out of sight.
class CGUIActionClosingPanel : public CGUIAAction {
public:
    ~CGUIActionClosingPanel() override;
    // While the panel is in sight: a page that keeps the panels closed may hide an open one.
    bool IsChecked(const NMHDR*) override;
    bool IsEnabled(const NMHDR*) override { return true; }
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
    CDescriptorPanelView* GetDescriptor() const { return m_pDescriptor.get(); }

protected:
    // A panel that keeps its position opens where the last one was closed.
    CGUIActionClosingPanel(UINT ownId, UINT closedCode, bool keepsPosition = false)
        : m_nOwnId(ownId), m_nClosedCode(closedCode), m_bKeepsPosition(keepsPosition) {}
    virtual std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const = 0;
    // In the main window; false when no window was made.
    virtual bool CreateWindows(CDescriptorPanelView& descriptor) const;

private:
    UINT m_nOwnId;
    UINT m_nClosedCode;
    bool m_bKeepsPosition;
    // Where the last one was closed, for a panel that keeps its position.
    std::optional<POINT> m_position;
    std::unique_ptr<CDescriptorPanelView> m_pDescriptor;
};

// One of the two viewer-options sheets (the preferences flag chooses which): open while its button
// is latched, each closing only itself.
class CGUIActionViewerOptions : public CGUIActionClosingPanel {
public:
    explicit CGUIActionViewerOptions(bool preferences);

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;

private:
    bool m_bPreferences;
};

// The scan-format panel; it goes on its close (35026, 35339).
class CGUIActionScanSize : public CGUIActionClosingPanel {
public:
    static constexpr UINT kClosedCode = 35339;
    CGUIActionScanSize();

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
};

// The series-scan panel; it goes on its close (35078, 35309).
class CGUIActionSeriesScan : public CGUIActionClosingPanel {
public:
    static constexpr UINT kClosedCode = 35309;
    CGUIActionSeriesScan();

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
};

// The replications panel of the scanner's mode; it goes on its close (35053, 35317).
class CGUIActionTPeriode : public CGUIActionClosingPanel {
public:
    static constexpr UINT kClosedCode = 35317;
    CGUIActionTPeriode();

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
    bool CreateWindows(CDescriptorPanelView& descriptor) const override;
};

// The XY stage panel; it goes on its close (35087, 35318), which a change of the stand also sends.
class CGUIActionXYStage : public CGUIActionClosingPanel {
public:
    static constexpr UINT kClosedCode = 35318;
    CGUIActionXYStage();

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
};

// The scan-field rotation's modeless dialog: made when its button or menu entry is latched, gone when
// the button is released or the dialog asks to be closed (35105, 35322). Like a panel, a latch shows it
// again where a page took it out of sight.
class CGUIActionScanFieldRotation : public CGUIAAction {
public:
    static constexpr UINT kCloseRequestCode = 35322;

    ~CGUIActionScanFieldRotation() override;
    // While the dialog is in sight.
    bool IsChecked(const NMHDR*) override;
    bool IsEnabled(const NMHDR*) override { return true; }
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;

private:
    std::unique_ptr<CDescriptorScanFieldRotationView> m_pDescriptor;
};

// The progress view, which only the main frame's notices show and hide; its button stays disabled.
class CGUIActionProgressView : public CGUIAAction {
public:
    ~CGUIActionProgressView() override;
    bool IsChecked(const NMHDR*) override { return false; }
    bool IsEnabled(const NMHDR*) override { return false; }
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;

private:
    std::unique_ptr<CDescriptorProgressView> m_pDescriptor;
};

// The scan-speed panel; it goes on its close (35028, 35340).
class CGUIActionSpeed : public CGUIActionClosingPanel {
public:
    static constexpr UINT kClosedCode = 35340;
    CGUIActionSpeed();

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
};

// The zoom panel; it goes on its close (35033, 35308).
class CGUIActionZoom : public CGUIActionClosingPanel {
public:
    static constexpr UINT kClosedCode = 35308;
    CGUIActionZoom();

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
};

// The instrument-parameter-setting panel; it goes on its close (35007, 35312), keeping its position,
// and is hidden and shown again by the notices under its own id.
class CGUIActionIPS : public CGUIActionClosingPanel {
public:
    static constexpr UINT kClosedCode = 35312;
    CGUIActionIPS();
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
};

// The beam-splitter panel; it goes on its close (35122, 35327).
class CGUIActionWelvar : public CGUIActionClosingPanel {
public:
    static constexpr UINT kClosedCode = 35327;
    CGUIActionWelvar();

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
};

// The polarization panel; it goes on its close (35123, 35328). Its button is greyed on an instrument
// without a polarization filter wheel, as there is nothing for the panel to turn.
class CGUIActionExpansion : public CGUIActionClosingPanel {
public:
    static constexpr UINT kClosedCode = 35328;
    static constexpr LONG kPolarizationWheel = 130;
    CGUIActionExpansion();
    bool IsEnabled(const NMHDR*) override;

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
};

// The z-position panel; it goes on its close (35073, 35311).
class CGUIActionZPos : public CGUIActionClosingPanel {
public:
    static constexpr UINT kClosedCode = 35311;
    CGUIActionZPos();

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
};

// The signal panel, one column per detection unit of the signal model; it goes on its close
// (35019, 35313).
class CGUIActionSignalDlg : public CGUIActionClosingPanel {
public:
    static constexpr UINT kClosedCode = 35313;
    CGUIActionSignalDlg();

protected:
    explicit CGUIActionSignalDlg(UINT ownId) : CGUIActionClosingPanel(ownId, kClosedCode) {}
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
    bool CreateWindows(CDescriptorPanelView& descriptor) const override;
};

// The extended-dynamics signal panel; it goes on its close (35117, 35313).
class CGUIActionExtDynamicDlg : public CGUIActionSignalDlg {
public:
    CGUIActionExtDynamicDlg();

protected:
    std::unique_ptr<CDescriptorPanelView> MakeDescriptor() const override;
};
