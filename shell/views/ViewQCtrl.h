#pragma once
// The table pane of a quantification window: a form (template 646) whose one control, the statistics
// grid 1360, covers it whole; the window's model fills the grid when the pane is made and at every GUI
// update of the model.

#include "automation/core/ModelDependend.h"
#include "foundation/LSubscriber.h"
#include "platform/wintypes.h"

#include <QWidget>
#include <functional>

class CGXGridTable;

class CViewQCtrl : public QWidget, public CModelDependend, public CLSubscriber {
public:
    static constexpr UINT kTemplateId = 646;
    static constexpr UINT kGridId = 1360;

    explicit CViewQCtrl(QWidget* parent = nullptr);
    ~CViewQCtrl() override;

    CGXGridTable& GetGrid() const { return *m_grid; }
    // The model fills the grid, then the handler set is told.
    void OnInitialUpdate();
    void SetOnFilled(std::function<void()> filled) { m_filled = std::move(filled); }
    // The width that shows every column of the grid whole beside its rows' scroll bar.
    int WidthShowingEveryColumn() const;
    // The largest width up to the one given that shows the grid's leading groups of columns whole, each
    // group a channel's: from a column its first row names to the next such; the width given where every
    // column fits, none where not even the first group does.
    int WidthShowingWholeGroupsWithin(int width) const;
    void OnMessage(CLSubscriptive* message) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The grid's width beside its columns: its rows' header and scroll bar, and its frame.
    int WidthBesideTheColumns() const;

    CGXGridTable* m_grid;
    std::function<void()> m_filled;
};
