#pragma once
// The analyses the image window attaches to what it shows: the quantification method, the overlay
// addition and the cytofluorogram's mask; and the ROI tools with their wizard.

#include "commands/cmd/ViewerCommand.h"

// Switches the window's quantification to the class's method unless it has it already.
class CCmdSetQuantificationBase : public CViewerCommand {
public:
    // What the window can quantify with the method.
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;

protected:
    CCmdSetQuantificationBase(const wchar_t* description, int32_t method)
        : CViewerCommand(description), m_nMethod(method) {}
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    int32_t m_nMethod;
};

class CCmdSetQuantificationQuantifyProfile : public CCmdSetQuantificationBase {
public:
    CCmdSetQuantificationQuantifyProfile()
        : CCmdSetQuantificationBase(L"CCmdSetQuantificationQuantifyProfile", 0) {}
    CCommand* Clone() override { return new CCmdSetQuantificationQuantifyProfile(); }
};

class CCmdSetQuantificationSumProfile : public CCmdSetQuantificationBase {
public:
    CCmdSetQuantificationSumProfile() : CCmdSetQuantificationBase(L"CCmdSetQuantificationSumProfile", 3) {}
    CCommand* Clone() override { return new CCmdSetQuantificationSumProfile(); }
};

class CCmdSetQuantificationQuantifyHistogramm : public CCmdSetQuantificationBase {
public:
    CCmdSetQuantificationQuantifyHistogramm()
        : CCmdSetQuantificationBase(L"CCmdSetQuantificationQuantifyHistogramm", 4) {}
    CCommand* Clone() override { return new CCmdSetQuantificationQuantifyHistogramm(); }
};

// Ends the quantification; what fails on the way goes to the error log and the command ends normally,
// so that the wizards that end a quantification carry on.
class CCmdSetQuantificationNone : public CCmdSetQuantificationBase {
public:
    CCmdSetQuantificationNone();
    CCommand* Clone() override { return new CCmdSetQuantificationNone(); }

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;
};

// Shows or hides the overlay addition; the option flag goes with it.
class CCmdToggleAdditionOverlay : public CViewerCommand {
public:
    CCmdToggleAdditionOverlay(bool show, uint8_t option);
    CCommand* Clone() override { return new CCmdToggleAdditionOverlay(m_bShow, m_nOption); }
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    bool m_bShow;
    uint8_t m_nOption;
};

// The cytofluorogram's mask: on or off, inverted or not, and its mode; offered with an active window.
class CCmdToggleCytoMaskEnabled : public CViewerCommand {
public:
    CCmdToggleCytoMaskEnabled() : CViewerCommand(L"CCmdToggleCytoMaskEnabled") {}
    CCommand* Clone() override { return new CCmdToggleCytoMaskEnabled(); }
    bool CanExecute(const NMHDR*) override { return ActiveViewer() != nullptr; }
    bool IsChecked(const NMHDR* context) override;

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;
};

class CCmdToggleCytoMaskInverted : public CViewerCommand {
public:
    CCmdToggleCytoMaskInverted() : CViewerCommand(L"CCmdToggleCytoMaskInverted") {}
    CCommand* Clone() override { return new CCmdToggleCytoMaskInverted(); }
    bool CanExecute(const NMHDR*) override { return ActiveViewer() != nullptr; }
    bool IsChecked(const NMHDR* context) override;

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;
};

class CCmdSetCytoMaskMode : public CViewerSettingCommand<CCmdSetCytoMaskMode, int32_t> {
public:
    explicit CCmdSetCytoMaskMode(int32_t mode);
    bool CanExecute(const NMHDR*) override { return ActiveViewer() != nullptr; }
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t mode);
};

// A ROI tool: what a mouse drag in the window does. The tools are offered when the active window's
// ROI set takes their mode; neither of them has a text of its own.
class CCmdSetROIInteractionBase : public CViewerCommand {
public:
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;

protected:
    explicit CCmdSetROIInteractionBase(int32_t mode) : CViewerCommand(L""), m_nMode(mode) {}
    void ExecuteOn(CModelImageViewer& viewer) override;
    int32_t GetMode() const { return m_nMode; }

private:
    int32_t m_nMode;
};

// The two select tools end the ROI wizard.
class CCmdSetROISelectionBase : public CCmdSetROIInteractionBase {
protected:
    using CCmdSetROIInteractionBase::CCmdSetROIInteractionBase;
    void ExecuteOn(CModelImageViewer& viewer) override;
};

template <int32_t Mode, class Base = CCmdSetROIInteractionBase> class CCmdSetROIInteraction : public Base {
public:
    CCmdSetROIInteraction() : Base(Mode) {}
    CCommand* Clone() override { return new CCmdSetROIInteraction(); }
};

using CCmdSetROIInteractionSelectAndMove = CCmdSetROIInteraction<0, CCmdSetROISelectionBase>;
using CCmdSetROIInteractionSelectAndRotate = CCmdSetROIInteraction<1, CCmdSetROISelectionBase>;
using CCmdSetROIInteractioneDefineXT = CCmdSetROIInteraction<2>;
using CCmdSetROIInteractionDefineRect = CCmdSetROIInteraction<3>;
using CCmdSetROIInteractioneDefineEllipse = CCmdSetROIInteraction<4>;
using CCmdSetROIInteractioneDefinePolygon = CCmdSetROIInteraction<6>;
using CCmdSetROIInteractionDefinePoint = CCmdSetROIInteraction<9>;

// The regions of the active window's current ROI set go.
class CCmdDeleteROIs : public CViewerCommand {
public:
    CCmdDeleteROIs() : CViewerCommand(L"CCmdDeleteROIs") {}
    CCommand* Clone() override { return new CCmdDeleteROIs(); }
    bool CanExecute(const NMHDR*) override;

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;
};

// The wizard fits a new region to what a double click hits.
class CCmdToggleROIWizard : public CViewerCommand {
public:
    CCmdToggleROIWizard() : CViewerCommand(L"CCmdToggleROIWizard") {}
    CCommand* Clone() override { return new CCmdToggleROIWizard(); }
    // Without an active window and while bleaching is enabled; else not in the select modes, and
    // otherwise while the window takes rectangles.
    bool CanExecute(const NMHDR*) override;
    bool IsChecked(const NMHDR* context) override;

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;
};
