// The commands of the image view's ROI menu: clipboard and ROI files through the window's interactor,
// the editing tools, properties and grid on the ROI set of the current pane.

#include "shell/views/ViewViewer.h"

#include "automation/windows/ModelImageViewer.h"
#include "dialogs/DlgEditROI.h"
#include "dialogs/DlgROIGrid.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "platform/DialogHook.h"
#include "render3d/scene/MIVPaneImaging.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIAttachmentLaserLines.h"
#include "roi/core/ROIDialogValues.h"
#include "roi/core/ROIGrid.h"
#include "roi/interaction/ROIInteractor.h"
#include "viewer/miv/InteractionTranslatorCmdROI.h"
#include "viewer/miv/MIVInteractor.h"

using roi_dialog_values::RoundedToHundredths;
using roi_dialog_values::WholeNanometreMicrons;

namespace {

// The thinnest line a grid proposes, in image pixels.
constexpr double kMinimumLineWidth = 2.0;

// Real-world length of one pixel along the dimension, in metres; 0 without it.
double PixelLength(const CNDAImage* image, int32_t dimension) {
    // Null at any stage, including a description with too few dimensions, makes the length below
    // 0.0 instead of an access out of range.
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    const CNDDimensionSingle* single = description && description->GetDimensionCount() > dimension
                                           ? description->GetDimension(dimension)
                                           : nullptr;
    return single && single->GetSize() > 0 ? single->GetStepSize() : 0.0;
}

// Binds the interactor to the ROI set of the model's current pane, in the pane's image context when
// it has one; false without a current set.
bool BindToCurrentSet(CModelImageViewer& model, CROIInteractor& rois) {
    CModelROISet* active = model.GetActiveROISetModel();
    if (!active || !active->GetContainer())
        return false;
    // Release gives up the reference that came with new. The raw pointer stays usable in the lines
    // below only because the interactor now holds the translator.
    auto* translator = new CInteractionTranslatorCmdROI;
    rois.SetTranslator(translator);
    translator->Release();
    translator->SetModel(static_cast<CMIVInteractionModel*>(&model));
    translator->SetROISet(active->GetID());
    CROIContext context;
    const auto* pane = dynamic_cast<const CMIVPaneImaging*>(model.GetCurrentPane());
    if (pane && pane->PrepareROIContext(context))
        translator->SetContext(context);
    return true;
}

// Carries over these two kinds of attachment and no other. A kind the source lacks is skipped, so
// the target keeps what it had.
void CopyAttachments(const CROI& from, CROI& to) {
    CROIAttachmentAOTF aotf;
    if (from.GetAttachment(aotf))
        to.SetAttachment(aotf, true);
    CROIAttachmentChaserAOTF chaser;
    if (from.GetAttachment(chaser))
        to.SetAttachment(chaser, true);
}

} // namespace

// Dimension 0 scales x and dimension 1 scales y, and the result is in metres: 2 pixels at a step
// of 100 nm give 2e-7. Without an image or a step size both coordinates are 0.
SROIPoint CViewViewer::PixelsToRealWorld(double x, double y) const {
    CModelImageViewer* model = GetImageViewerModel();
    const CNDAImage* image = model ? model->GetImage() : nullptr;
    return {x * PixelLength(image, 0), y * PixelLength(image, 1)};
}

// Takes micrometres, not metres, so it is not the plain inverse of PixelsToRealWorld: 0.5 at a
// step of 100 nm gives 5 pixels. A length of 0 answers 0 instead of dividing by it.
SROIPoint CViewViewer::MicronsToPixels(double x, double y) const {
    CModelImageViewer* model = GetImageViewerModel();
    const CNDAImage* image = model ? model->GetImage() : nullptr;
    const auto pixels = [image](double microns, int32_t dimension) {
        const double length = PixelLength(image, dimension);
        return length > 0.0 ? microns * 1e-6 / length : 0.0;
    };
    return {pixels(x, 0), pixels(y, 1)};
}

// Clipboard and file commands go to the window's own interactor, which must exist. The others work
// on a temporary interactor bound to the current pane's set, and the ones that break out of the
// switch share the commit at the end.
void CViewViewer::OnROICommand(UINT id) {
    CModelImageViewer* model = GetImageViewerModel();
    if (!model)
        return;
    if (id == kROICopy || id == kROIPaste || id == kROIOpen || id == kROISaveSelected || id == kROISaveAll) {
        if (CInteractor* interactor = GetInteractor())
            OnROITransferCommand(id, *interactor);
        return;
    }
    CROIInteractor rois;
    if (!BindToCurrentSet(*model, rois))
        return;
    switch (id) {
    case kROIGroup:
        rois.Group();
        break;
    case kROIGroupAsBagel:
        rois.GroupAsBagel();
        break;
    case kROIUngroup:
        rois.Ungroup();
        break;
    case kROIDelete:
        rois.DeleteSelected();
        break;
    // One call serves both commands, the id giving the flag. It returns here, so neither
    // CommitChange nor PublishGUIUpdate below runs for it.
    case kROIDisableAutoScaling:
    case kROIEnableAutoScaling:
        rois.EnableAutoScaling(id == kROIEnableAutoScaling);
        return;
    case kROIProperties:
    case kROIInsertGrid: {
        // Only the head of the selection is edited or used as the grid's source. With nothing
        // selected no dialog opens and the command counts as unchanged.
        CROISelection* selection = rois.GetSelection();
        CROI* first = selection ? selection->GetHead() : nullptr;
        const bool changed =
            first && (id == kROIProperties ? ShowROIProperties(*first) : InsertGridROI(*first, rois));
        // A cancelled dialog still refreshes the interface but must not commit, since the set is
        // as it was.
        if (!changed) {
            PublishGUIUpdate();
            return;
        }
        break;
    }
    default:
        return;
    }
    rois.CommitChange();
    PublishGUIUpdate();
}

// Whatever is not copy, paste or open is taken as a save, so the caller has to filter the ids
// first. The interface is refreshed even when a file dialog is cancelled.
void CViewViewer::OnROITransferCommand(UINT id, CInteractor& interactor) {
    if (id == kROICopy) {
        interactor.OnCopy();
    } else if (id == kROIPaste) {
        interactor.OnPaste();
    } else if (id == kROIOpen) {
        platform::FileDialogOptions options{
            .open = true, .title = L"Open", .filter = L"ROI-File (*.roi) | *.roi||"};
        options.owner = GetHandle();
        if (std::wstring path; platform::DoFileDialog(options, path) == IDOK)
            interactor.OnOpen(CString(path));
    } else {
        platform::FileDialogOptions options{
            .open = false, .title = L"Save As", .filter = L"Roi-File (*.roi) | *.roi||"};
        options.defaultExtension = L"ROI";
        options.owner = GetHandle();
        options.overwritePrompt = true;
        options.pathMustExist = true;
        // Saving needs CMIVInteractor. The pointer is tested before the dialog call, so another
        // kind of interactor never asks the user for a path.
        auto* viewer = dynamic_cast<CMIVInteractor*>(&interactor);
        if (std::wstring path; viewer && platform::DoFileDialog(options, path) == IDOK)
            viewer->SaveROIs(CString(path), id == kROISaveSelected);
    }
    PublishGUIUpdate();
}

// The dialog works in micrometres and the ROI in metres, hence the factors 1e6 and 1e-6. Returns
// false on cancel, before any setter has run, so the caller can skip the commit.
bool CViewViewer::ShowROIProperties(CROI& roi) {
    // A ROI without a second dimension shows no height, and keeps its own.
    const bool hasArea = roi.m_yEditable;
    const SROIPoint position = roi.GetRealWorldPosition(), size = roi.GetRealWorldSize();
    CDlgEditROI::SValues shown{roi.GetName(),
                               roi.GetColour(),
                               WholeNanometreMicrons(position.x),
                               WholeNanometreMicrons(position.y),
                               WholeNanometreMicrons(size.x),
                               hasArea ? WholeNanometreMicrons(size.y) : 0.0};
    CModelImageViewer* model = GetImageViewerModel();
    if (hasArea && model && model->GetImage()) {
        // The perimeter is rounded after its conversion to micrometres. The area is rounded first
        // and then scaled to square metres: 12.346 becomes 12.35 and then 1.235e-11.
        shown.perimeter = RoundedToHundredths(roi.GetMeasure().GetValue() * 1e6);
        shown.area.SetFromUnitText(RoundedToHundredths(roi.GetArea()) * 1e-12, L"m\u00b2");
    }
    CDlgEditROI dialog(shown);
    if (dialog.DoModal(GetHandle()) != IDOK)
        return false;
    const CDlgEditROI::SValues& values = dialog.GetValues();
    roi.SetName(values.name);
    roi.SetColour(values.colour);
    // The dialog edits a single colour, so confirming it also replaces separate fill and hatch
    // colours.
    roi.m_fillColour = roi.m_hatchColour = values.colour;
    roi.SetRealWorldPosition(values.positionX * 1e-6, values.positionY * 1e-6);
    // Without a second dimension the dialog was given a height of 0.0, so the height read before
    // it opened is written back instead.
    roi.SetRealWorldSize(values.sizeX * 1e-6, hasArea ? values.sizeY * 1e-6 : size.y);
    return true;
}

bool CViewViewer::InsertGridROI(CROI& source, CROIInteractor& rois) {
    // Two pixels expressed in metres, for each axis on its own: at a step of 100 nm the proposed
    // line is 0.2 micrometres wide.
    const SROIPoint minimum = PixelsToRealWorld(kMinimumLineWidth, kMinimumLineWidth);
    const SROIPoint size = source.GetRealWorldSize();
    const double minimumX = WholeNanometreMicrons(minimum.x), minimumY = WholeNanometreMicrons(minimum.y);
    const auto proposal = roi_dialog_values::ProposeROIGrid(
        WholeNanometreMicrons(size.x), WholeNanometreMicrons(size.y), minimumX, minimumY);
    // Horizontal lines are stacked along y, so they take countAlongY and the height; vertical
    // lines take countAlongX and the width.
    CDlgROIGrid dialog(
        {.horizontal = {proposal.countAlongY, proposal.distance, minimumY, WholeNanometreMicrons(size.y)},
         .vertical = {proposal.countAlongX, proposal.distance, minimumX, WholeNanometreMicrons(size.x)}});
    if (dialog.DoModal(GetHandle()) != IDOK)
        return false;
    const CDlgROIGrid::SValues& values = dialog.GetValues();
    // The spacing of vertical lines is measured along x and that of horizontal lines along y,
    // which fixes the order of the arguments here and for the widths.
    const SROIPoint distance = MicronsToPixels(values.vertical.distance, values.horizontal.distance);
    const SROIPoint width = MicronsToPixels(values.vertical.width, values.horizontal.width);
    std::unique_ptr<CROI> grid = CreateGridROI(source, values.horizontalLines, values.verticalLines,
                                               distance.x, distance.y, width.x, width.y);
    CROIs* list = rois.GetROIs();
    if (!grid || !list)
        return false;
    // The number is fetched before the grid joins the list, and the colour is derived from that
    // same number.
    const LONG number = list->GetFreeNumber();
    grid->SetNumber(number, true);
    grid->SetName(CString());
    grid->SetColour(ROIColourOfNumber(number));
    CopyAttachments(source, *grid);
    // Ownership passes to the interactor here; on the early return above the unique_ptr still
    // deletes the grid.
    rois.AddROI(grid.release());
    return true;
}
