/*
 * Builds the chart pane of an analyser, shares the window's free room between image and charts,
 * and saves a pane as a picture for a report. The chart finds its data through parameter ids
 * looked up by name, so the parameters must exist in the subject before it is created.
 */
#include "Applications/analysers/App_AnalyserGraph.h"

#include "Applications/analysers/App_AnalyserImageView.h"

#include "Applications/quantification/gui/App_QuantView_Graph.h"
#include "automation/reports/App_Report.h"
#include "foundation/LChangeManager.h"
#include "foundation/LParam.h"
#include "foundation/LSubject.h"

#include <QPixmap>
#include <QWidget>
#include <algorithm>

namespace {

// Gives 0 for a name the subject does not have, so a missing parameter raises no error here.
uint32_t IdOf(const CLSubject& subject, const wchar_t* name) {
    const CLParam* param = subject.FindParamByName(name);
    return param ? param->GetId() : 0;
}

} // namespace

CApp_QuantView_Graph* CreateAnalyserGraph(CLSubject& subject, CLChangeManager& manager, QWidget* parent) {
    auto* graph = new CApp_QuantView_Graph(false, false);
    SApp_QuantParamIDs ids;
    ids.QuantificationDescription = IdOf(subject, L"QuantificationDescription");
    ids.ScaleParam = IdOf(subject, L"ScaleParam");
    ids.RangeParam = IdOf(subject, L"RangeParam");
    ids.MarkerOptions = IdOf(subject, L"MarkerOptions");
    ids.LUTOptions = IdOf(subject, L"LUTOptions");
    graph->BindToApplication(ids);
    manager.AddObserver(graph);
    graph->Create(parent);
    graph->show();
    return graph;
}

bool AddPanePicture(CApp_Report& report, const KetraVessamo::CXML_DOMNode& node, QWidget* pane,
                    const CString& fileName, const CString& caption) {
    CString temporary;
    // The picture goes to a temporary file first; the report gets that path together with the name
    // the picture is to have.
    if (!pane || !report.GetTempFileName(temporary))
        return false;
    if (!pane->grab().save(QString::fromStdWString(temporary.Str()), "JPG"))
        return false;
    return report.AddImageLink(node, CApp_Report::kImages, CString(), temporary, fileName, caption);
}

void LayoutImageAndGraph(const QWidget& window, const QWidget& form, CApp_AnalyserImageView& image,
                         QWidget& graph, int32_t margin, int32_t top) {
    // Margin 10, a form 300 wide, a window of 1100 by 700 and top 50 give left 320, right 1090,
    // bottom 690 and middle 705. The image spans 320 to 705, the graph starts at 710 and is 380
    // wide. The max calls keep a small window from giving negative sizes.
    const int32_t left = 2 * margin + form.width();
    const int32_t right = std::max(left, window.width() - margin);
    const int32_t bottom = std::max(top, window.height() - margin);
    const int32_t middle = left + (right - left) / 2;
    image.MoveTo(RECT{left, top, middle, bottom});
    graph.setGeometry(middle + margin / 2, top, std::max(0, right - middle - margin / 2), bottom - top);
}
