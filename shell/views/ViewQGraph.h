#pragma once
// One graph pane of a quantification window: the model's pane drawn flicker-free, the marker slider
// under its x labels in the model's range mode, and a context menu that sends the graph to the
// annotation or the experiment, exports it or prints it.

#include "automation/core/ModelDependend.h"
#include "foundation/LSubscriber.h"
#include "foundation/gui/DisplayBuffer.h"

#include <QWidget>
#include <memory>

class CLRangeControl;
class CModelQuantificationViewer;

class CViewQGraph : public QWidget, public CModelDependend, public CLSubscriber {
public:
    static constexpr UINT kSliderId = 4711;
    // The context menu's commands.
    static constexpr UINT kSendToAnnotation = 36130;
    static constexpr UINT kSendToDocument = 36132;
    static constexpr UINT kPrint = 36135;
    static constexpr UINT kExport = 36137;
    // Runs the quantification of the image window's current images again.
    static constexpr UINT kAnalyse = 36138;

    explicit CViewQGraph(QWidget* parent = nullptr);
    ~CViewQGraph() override;

    void SetGraphIndex(int32_t index) { m_graphIndex = index; }
    int32_t GetGraphIndex() const { return m_graphIndex; }
    // Null before the first paint in range mode.
    CLRangeControl* GetSlider() const { return m_slider.get(); }
    CModelQuantificationViewer* GetQuantificationViewer() const;

    void OnMessage(CLSubscriptive* message) override;
    void OnCommand(UINT id);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool InRangeMode() const;
    void Draw();
    // Creates the slider at the model's rectangle or moves it there; hides it unless the model wants it.
    void PlaceSlider(CModelQuantificationViewer& model);
    void LoadSliderValues(CModelQuantificationViewer& model);
    void OnRangeChanged(UINT code);
    void ShowContextMenu(const QPoint& at);
    void ActivateModel() const;

    std::unique_ptr<CLRangeControl> m_slider;
    CDisplayBuffer m_buffer;
    int32_t m_graphIndex = 0;
    RECT m_dragRect{0, 0, 0, 0};
};
