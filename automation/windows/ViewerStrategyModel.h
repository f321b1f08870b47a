#pragma once
// The image-window model as the strategies see it: the shown image, its state and context, the
// channel tables as table images of the catalogue, and the window's off-screen image to paint on.

#include "imagemodel/KeptLUTTables.h"
#include "imagemodel/NDAImage.h"
#include "render3d/core/MIVViewerModel.h"

#include <utility>

class CModelImageViewer;

class CViewerStrategyModel : public CMIVViewerModel {
public:
    // The parts of the image whose change asks for a recalculation: its samples too, since a series
    // scans its frames into the image the window shows and a tool may write its result in place without
    // anything else of the image changing.
    static constexpr uint32_t kSignatureParts = CNDAImage::kCheckSumData | CNDAImage::kCheckSumCreation |
                                                CNDAImage::kCheckSumGeometry | CNDAImage::kCheckSumSamples;

    explicit CViewerStrategyModel(CModelImageViewer& viewer) : m_viewer(viewer) {}
    CViewerStrategyModel(const CViewerStrategyModel&) = delete;
    CViewerStrategyModel& operator=(const CViewerStrategyModel&) = delete;
    // Gives every table back to the catalogue.
    ~CViewerStrategyModel();

    CNDMultiDimImage* GetImage() override;
    // Another image, new samples, other drawn tables, changed regions or a state that differs from the
    // drawn one since the last calculation; the drawn state then takes the current one.
    bool NeedsRecalculation() override;
    // Whether a change was reported since the last call: the views that derive their results from the
    // window's calculation calculate anew.
    bool TakeReportedChange() { return std::exchange(m_changeReported, false); }
    uint32_t TakeImageSignature(const CNDMultiDimImage& image) override;
    void RefreshImageReference() override;
    // The drawn table of the channel with as many entries as the image's samples have values.
    CNDLookUpTable* GetChannelLUT(int32_t channel) override;
    CDBLUTSubset& GetLUTSubset() override;
    CMIVState& GetState() override;
    CMIVContext& GetContext() override;
    bool IsApplicationBusy() override;
    bool IsScaleBarMode() override;
    // No workspace option reaches the model yet.
    bool GetShowUnderflow() override { return false; }
    // False unless the handle names a viewer window.
    bool PaintOnWindow(HWND window, const std::function<RECT(CDC&, const RECT&)>& painter) override;
    void RefreshWindow() override;

private:
    bool HasChanged();
    // The image's signature over all its parts; 0, after warning the user, when it cannot be read.
    static uint32_t GetSignature(const CNDMultiDimImage* image);

    CModelImageViewer& m_viewer;
    const CNDMultiDimImage* m_calculatedImage = nullptr;
    // The image whose signature the last check took and has not handed over yet, and that signature.
    const CNDMultiDimImage* m_signedImage = nullptr;
    uint32_t m_signature = 0;
    bool m_changeReported = false;
    // The drawn table of each channel.
    CKeptLUTTables m_tables;
};
