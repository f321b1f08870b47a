/*
 * Lets a test drive mouse gestures on a 200 x 200 view and compare what they did to the ROIs. The
 * fixture sends events with QTest to the view, whose interactor holds the translator; the
 * translator supplies the tool and passes edits on to the container. Container, translator and the
 * squares a test adds share one context that carries the view's window, so the view has to exist
 * first. The translator also counts commits, which a test can read next to the ROI and selection
 * counts.
 */
#pragma once
// A shown view over a real container, with a translator that edits the container directly, as the
// application viewer does, and a tool set of its own so that no gesture outlives a test.

#include "platform/testing/QtTestApp.h"
#include "roi/core/tests/ROIFixtures.h"
#include "roi/interaction/ROIInteractionToolSet.h"
#include "roi/interaction/ROIInteractionTranslator.h"
#include "roi/interaction/ROIInteractor.h"
#include "roi/interaction/ROIViewWindow.h"

#include <QTest>

namespace roi_testing {

// Keeps plain references to the container and the view, so both must outlive it.
class CTestTranslator : public CROIInteractionTranslator {
public:
    CTestTranslator(CROIContainer& container, CROIViewWindow& view) : m_container(container), m_view(view) {}

    CROIContainer* GetContainer() override { return &m_container; }
    CROIs* GetROIs() override { return m_container.GetROIs(); }
    CROISelection* GetSelection() override { return m_container.GetSelection(); }
    CROIInteractionTool* GetTool() override {
        // The tool is looked up at each call from the shape mode and the selection, so a test
        // switches tools just by assigning shapeMode.
        return m_tools.ToolForShapeMode(shapeMode, m_container.GetSelection());
    }
    void ResetShapeMode() override { shapeMode = kShapeSelect; }
    CROI* CreateNewROI() override {
        // release() gives up ownership: the caller receives a ROI that it has to add or delete.
        return CreateROIForShapeMode(shapeMode, GetContext(), *m_container.GetROIs()).release();
    }
    // The rectangle is ignored and the whole view is marked for repainting. update() only
    // schedules the paint, which happens later in the event loop.
    void Invalidate(const RECT*) override { m_view.update(); }
    void InvalidateAll() override { m_view.update(); }
    void AddROI(CROI* roi) override { m_container.AddROI(roi); }
    void DeleteROI(CROI* roi) override {
        // The ROI leaves the list before it is deleted, so the list does not keep a pointer to
        // freed memory.
        m_container.GetROIs()->RemoveROI(roi);
        delete roi;
    }
    void SelectROIs(CROIs* rois, bool add) override { m_container.SelectROIs(*rois, add); }
    void DeselectROIs(CROIs* rois) override { m_container.DeselectROIs(rois); }
    void DeleteAll() override { m_container.DeleteAllROIs(); }
    void DeleteSelected() override { m_container.DeleteSelectedROIs(); }
    void MoveSelection(double dx, double dy) override {
        const double delta[2] = {dx, dy};
        m_container.TranslateSelection(delta);
    }
    void ScaleSelection(const double* scale, int handle) override {
        m_container.ScaleSelection(scale, handle);
    }
    void RotateSelection(double angle) override {
        // The container takes three rotation components; the angle goes into the first and the
        // other two stay 0.
        const double delta[3] = {angle, 0, 0};
        m_container.RotateSelection(delta);
    }
    void MoveVertex(int index, SROIPoint point) override { m_container.SetVertexOfSelection(index, point); }
    void CutToClipboard() override { m_container.CutSelection(); }
    void CopyToClipboard() override { m_container.CopySelection(); }
    void PasteFromClipboard(const double* offset) override { m_container.Paste(offset); }
    void DuplicateSelection(double dx, double dy) override {
        const double offset[2] = {dx, dy};
        m_container.DuplicateSelection(offset);
    }
    void SetModifying(bool on) override { modifying = on; }
    void InsertROIs(CROIs* rois) override { m_container.InsertROIs(*rois, false); }
    // Raises the container's change count and this object's own counter together, so a test can
    // tell how many times a gesture was committed.
    void CommitChange() override {
        m_container.IncrementChangeCount();
        ++commits;
        m_view.update();
    }

    int shapeMode = kShapeSelect;
    bool modifying = false;
    int commits = 0;

private:
    CROIContainer& m_container;
    CROIViewWindow& m_view;
    CROIInteractionToolSet m_tools;
};

class ROIViewTest : public platform::testing::WidgetsTest {
protected:
    static constexpr int kSize = 200;

    void SetUp() override {
        WidgetsTest::SetUp();
        m_view = std::make_unique<CROIViewWindow>();
        m_view->resize(kSize, kSize);
        m_view->show();
        m_context = Context(kSize, kSize);
        // The handle comes from the view made above. The context must be complete before it goes
        // to the container and the translator below, and AddSquare hands the same one to its ROIs.
        m_context.window = m_view->Handle();
        m_container.SetContext(m_context, true);
        m_translator = new CTestTranslator(m_container, *m_view);
        m_translator->SetContext(m_context);
        m_view->Interactor().SetTranslator(m_translator);
        // Drops the reference held since new, once the interactor has been given the translator.
        // m_translator is then a borrowed pointer and must not be used after the view is gone.
        m_translator->Release();
    }
    void TearDown() override {
        // The view goes while the container that its translator refers to still exists, and before
        // the base class tears down.
        m_view.reset();
        WidgetsTest::TearDown();
    }

    CROIInteractor& Interactor() { return m_view->Interactor(); }
    // A square ROI of the container, centred at (x, y).
    CROI* AddSquare(double x, double y, double size) {
        auto roi = ShapeROI<CPSRepSquare>(size, size, x, y);
        roi->SetContext(m_context, true);
        // The container takes over the ROI; the returned pointer is for looking at it and must not
        // be deleted by the test.
        CROI* added = roi.release();
        m_container.AddROI(added);
        return added;
    }
    SROIRect Box(CROI& roi) {
        SROIRect box;
        roi.GetBoundingBox(box);
        return box.Ordered();
    }
    void Press(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(m_view.get(), button, keys, at);
    }
    void Move(QPoint at) { QTest::mouseMove(m_view.get(), at); }
    void Release(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(m_view.get(), button, keys, at);
    }
    // Goes through the midpoint, so a tool sees two moves: from (10, 10) to (50, 30) the pointer
    // stops at (30, 20) first. The keys accompany the press and the release, not the moves.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Press(from, keys);
        Move(QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        Move(to);
        Release(to, keys);
    }
    int Count() { return m_container.GetROICount(); }
    int Selected() { return m_container.GetSelection()->GetCount(); }

    // Declared before m_view and therefore destroyed after it, which keeps the translator's
    // reference valid even if the view is still there when the fixture goes.
    CROIContainer m_container;
    CROIContext m_context;
    std::unique_ptr<CROIViewWindow> m_view;
    CTestTranslator* m_translator = nullptr;
};

} // namespace roi_testing
