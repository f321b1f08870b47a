#pragma once
// The descriptors of the floating control panels. Each makes its mini frame and view through the maker
// its panel registers under the descriptor's class name; the differences between them are where the
// frame stands, whether the main window waits for the panel, and what a panel reads of the instrument
// first.

#include "platform/classlib/CString.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/SignalChannelsFace.h"

#include <optional>
#include <vector>

class CModel;

// A panel whose main window takes no input while it is open, a dialog to the person: it takes the
// keyboard as it shows, and Escape that none of its fields takes closes it as its Close does. The main
// window takes input again when the panel's frame goes, whoever destroys it.
class CDescriptorModalPanelView : public CDescriptorPanelView {
public:
    using CDescriptorPanelView::CDescriptorPanelView;

protected:
    void OnWindowsCreated() override;
};

class CDescriptorWelvarView : public CDescriptorPanelView {
public:
    CDescriptorWelvarView()
        : CDescriptorPanelView(QStringLiteral("Setting the Acousto-Optical Beam Splitter"), QSize(510, 405),
                               "CDescriptorWelvarView") {}
    bool IsShownAsPanel() const override { return true; }
};

class CDescriptorExpansionView : public CDescriptorPanelView {
public:
    CDescriptorExpansionView()
        : CDescriptorPanelView(QStringLiteral("Spectrum of the polarization filter wheel"), QSize(320, 320),
                               "CDescriptorExpansionView") {}
};

class CDescriptorFormatView : public CDescriptorModalPanelView {
public:
    CDescriptorFormatView()
        : CDescriptorModalPanelView(QStringLiteral("Scan Format"), QSize(295, 330), "CDescriptorFormatView") {
    }
};

class CDescriptorSpeedView : public CDescriptorModalPanelView {
public:
    CDescriptorSpeedView()
        : CDescriptorModalPanelView(QStringLiteral("Scan Format"), QSize(295, 280), "CDescriptorSpeedView") {}
};

class CDescriptorPinholeView : public CDescriptorPanelView {
public:
    CDescriptorPinholeView()
        : CDescriptorPanelView(QStringLiteral("Setting the Detection Pinhole"), QSize(320, 320),
                               "CDescriptorPinholeView") {}
};

class CDescriptorSeriesScan : public CDescriptorPanelView {
public:
    static constexpr const char* kKind = "CDescriptorSeriesScan";

    CDescriptorSeriesScan()
        : CDescriptorPanelView(QStringLiteral("Series Scan Overview"), QSize(580, 450), kKind) {}
};

class CDescriptorZPosView : public CDescriptorPanelView {
public:
    CDescriptorZPosView()
        : CDescriptorPanelView(QStringLiteral("Positioning"), QSize(295, 235), "CDescriptorZPosView") {}
};

class CDescriptorXYStageView : public CDescriptorPanelView {
public:
    CDescriptorXYStageView()
        : CDescriptorPanelView(QStringLiteral("Stage control"), QSize(510, 500), "CDescriptorXYStageView") {}
};

// The zoom panel shows and hides its view and frame itself; it has no window for the workspace to show.
class CDescriptorZoomView : public CDescriptorPanelView {
public:
    CDescriptorZoomView()
        : CDescriptorPanelView(QStringLiteral("Zoom"), QSize(270, 320), "CDescriptorZoomView") {}
    QWidget* GetWindow() const override { return nullptr; }
    // The view, then the frame, as the window manager shows floating panels now.
    void Show() override;
};

// A panel that stays where it is when the workspace moves its windows.
class CDescriptorUnmovedPanelView : public CDescriptorPanelView {
public:
    using CDescriptorPanelView::CDescriptorPanelView;
    bool MoveWindowTo(int, const RECT&) override { return true; }
    bool IsOwnedByModel() const override { return true; }
};

class CDescriptorSequentialView : public CDescriptorUnmovedPanelView {
public:
    CDescriptorSequentialView()
        : CDescriptorUnmovedPanelView(QStringLiteral("Sequential Scan"), QSize(654, 210),
                                      "CDescriptorSequentialView") {}
};

// The instrument-parameter panel: wider with detection units, higher when its button strip needs two rows
// at that width.
class CDescriptorIPSView : public CDescriptorUnmovedPanelView {
public:
    static constexpr const char* kButtonStripClass = "CIPSButtonView";

    explicit CDescriptorIPSView(bool hasDetectionUnits = false)
        : CDescriptorUnmovedPanelView(QStringLiteral("Instrument Parameter Setting"),
                                      DefaultSize(hasDetectionUnits), "CDescriptorIPSView") {}
    // The view is painted again, and its button strip shows the commands' states.
    void Refresh() override;
    // The rows a windowless strip of the registered class needs at the width; 1 without the class.
    static int ButtonRowsForWidth(int width);
    static QSize DefaultSize(bool hasDetectionUnits);
};

// The scan-field rotation's modeless dialog, made by the class name its library registers; nothing is
// made while no class of that name is registered. Shown and hidden as a floating panel is.
class CDescriptorScanFieldRotationView : public CDescriptorPanelView {
public:
    static constexpr const char* kDialogClass = "CDlgScanFieldRotation";

    CDescriptorScanFieldRotationView()
        : CDescriptorPanelView(QStringLiteral("Scan Field Rotation"), QSize()) {}
    // The dialog, a window of the parent; false when none could be made.
    bool CreateWindows(QWidget* parent);
};

// Panels without windows of their own.
class CDescriptorBleachView : public CDescriptorBaseClass {};
class CDescriptorTimeLapseView : public CDescriptorBaseClass {};

// The signal panel: a column of 130 pixels per detection channel.
class CDescriptorSignalView : public CDescriptorPanelView {
public:
    CDescriptorSignalView() : CDescriptorSignalView(QStringLiteral("Signal"), "CDescriptorSignalView") {}
    // For the channels of the model, placed as every panel is (at the corner when one is given); nothing
    // without a channel.
    void Create(QWidget* parent, CModel* model, std::optional<POINT> corner = std::nullopt);
    bool IsOwnedByModel() const override { return true; }
    const std::vector<CString>& GetChannelNames() const { return m_names; }
    bool HasFirstProperty() const { return m_bFirst; }
    bool HasSecondProperty() const { return m_bSecond; }
    // The channels, their names and the two flags, as Create read them.
    void SetUpColumns(CSignalColumnsFace& view) const;

protected:
    // The model Create read; null before.
    CSignalChannelsFace* GetChannels() const { return m_model; }

protected:
    CDescriptorSignalView(const QString& caption, std::string kind)
        : CDescriptorPanelView(caption, QSize(0, 0), std::move(kind)) {}

private:
    CSignalChannelsFace* m_model = nullptr;
    std::vector<LONG> m_channels;
    std::vector<CString> m_names;
    bool m_bFirst = false;
    bool m_bSecond = false;
};

// The extended-dynamics signal panel, made as the signal panel; as it goes, every channel leaves its
// extended dynamics.
class CDescriptorSignalViewExtDyn : public CDescriptorSignalView {
public:
    CDescriptorSignalViewExtDyn()
        : CDescriptorSignalView(QStringLiteral("Signal - Extended Dynamic"), "CDescriptorSignalViewExtDyn") {}
    ~CDescriptorSignalViewExtDyn() override { DestroyWindows(); }

protected:
    void OnDestroyingWindows() override;
};

// What the replications panel reads of the scanner and hands back to it; the scanner model offers it.
class CReplicationScannerFace {
public:
    // Of a line scan over time: the line period, the lines, the lines per page, the switch for the most
    // lines per page and the complete time.
    struct SLineTimeSettings {
        SYSTEMTIME period{};
        LONG first = 10000;
        LONG second = 1024;
        bool flag = false;
        SYSTEMTIME complete{};
    };
    // 0 none, 1 line-time mode, 3 frames, 4 stacks; others have no panel.
    virtual int GetReplicationKind() const = 0;
    virtual void GetLineTimeSettings(SLineTimeSettings& settings) const = 0;
    virtual void SetLineTimeValues(LONG first, LONG second, bool flag) = 0;
    virtual void SetLineTimeSettings(const SLineTimeSettings& settings, int mode) = 0;
    virtual void ResetReplications() = 0;

protected:
    ~CReplicationScannerFace() = default;
};

// The frames and stacks view takes the descriptor's label before its window exists.
class CReplicationsLabelFace {
public:
    virtual void SetLabel(const QString& label) = 0;

protected:
    ~CReplicationsLabelFace() = default;
};

// The replications panel of the scanner's kind of replication; its view's maker is registered under
// "CViewXTReplications" (line-time mode) or "CViewReplications" (frames and stacks).
class CDescriptorReplicationsView : public CDescriptorPanelView {
public:
    static constexpr int kWidth = 530;

    CDescriptorReplicationsView()
        : CDescriptorPanelView(QStringLiteral("T Configuration"), QSize(kWidth, 0), "CViewReplications") {}
    // The panel of the scanner's kind, placed as every panel is (at the corner when one is given); false
    // when no window was made.
    bool CreateWindows(QWidget* parent, CReplicationScannerFace& scanner,
                       std::optional<POINT> corner = std::nullopt);
    // The label of the frames and stacks views.
    const QString& GetLabel() const { return m_label; }
    // Shows view and frame only when both exist; the workspace has no window of it to show.
    void Show() override;
    QWidget* GetWindow() const override { return nullptr; }
    bool IsShownAsPanel() const override;

private:
    QString m_label;
};
