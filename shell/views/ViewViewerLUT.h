#pragma once
// The LUT strip beside the image of a viewer frame: one LUT slider per channel (slider i for channel i,
// whether its pane is shown or not) and, right of them, an axis of the samples' real-world range. The
// strip keeps the settings of sixteen channels, so that sliders made anew (when the channel count
// changes or drawing comes back after a resize) keep their windows and LUTs, and hands each channel's
// combined LUT to the image window's model.

#include "automation/core/ModelDependend.h"
#include "foundation/LSubscriber.h"
#include "imagemodel/NDLUTDescription.h"

#include <QWidget>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class CDC;
class CModelImageViewer;
class CViewViewerLUTInteractor;

class CViewViewerLUT : public QWidget, public CModelDependend, public CLSubscriber {
public:
    static constexpr int32_t kRecordCount = 16;
    static constexpr int32_t kColumnWidth = 20;
    static constexpr UINT kFirstInteractorId = 4711;
    static constexpr UINT kApplyCommand = 4713;

    CViewViewerLUT();
    ~CViewViewerLUT() override;

    // A child of the frame at the rectangle.
    bool Create(QWidget* frame, const RECT& rect);
    CModelImageViewer* GetImageViewerModel() const;

    // Off while the frame is sized or moved; switching it on applies the settings.
    void SetDrawingEnabled(bool enabled);
    bool IsDrawingEnabled() const { return m_drawingEnabled; }

    // The model's channel count, at least 1; 1 without a model.
    int32_t GetChannelCount() const;
    // The width the frame gives the strip: a column per channel and one for the axis.
    int32_t GetWidth() const;
    // Interactor i's rectangle; index n (the channel count) is the axis column; else empty.
    RECT GetInteractorRect(int32_t index) const;

    // The channel's LUT in the model, with the model's GUI update.
    void SetChannelLUT(int32_t channel, const CNDLUTDescription& table);
    // Unless forced, only when an interactor's settings changed: saves and loads the settings and
    // hands the combined LUTs to the model.
    void Apply(bool force);
    bool HasChanges();
    void SavePersistentData();
    void LoadPersistentData();

    const CLUTInteractorPersistentData& GetRecord(int32_t channel) const {
        return m_records.at(size_t(channel));
    }
    const std::vector<std::unique_ptr<CViewViewerLUTInteractor>>& GetInteractors() const {
        return m_interactors;
    }
    // The axis runs from -M to M, M the larger magnitude of the first channel's range.
    std::pair<double, double> GetAxisRange() const;
    // The interactors' life cycle of a paint: made anew for a changed channel count or drawing state.
    void UpdateInteractors();

    void OnMessage(CLSubscriptive* message) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Marks the strip busy with its sliders for a scope; nested scopes keep the mark.
    class CBusy {
    public:
        explicit CBusy(bool& flag) : m_flag(flag), m_previous(flag) { flag = true; }
        ~CBusy() { m_flag = m_previous; }
        CBusy(const CBusy&) = delete;
        CBusy& operator=(const CBusy&) = delete;

    private:
        bool& m_flag;
        bool m_previous;
    };

    void CreateInteractors();
    void DestroyInteractors();
    void DrawAxis(CDC& dc);

    std::vector<std::unique_ptr<CViewViewerLUTInteractor>> m_interactors;
    std::array<CLUTInteractorPersistentData, kRecordCount> m_records;
    bool m_drawingEnabled = true;
    bool m_busy = false;
};
