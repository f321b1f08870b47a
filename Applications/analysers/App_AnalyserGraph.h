#pragma once
// The graph pane of an analyser window: the charts of the application's quantification, bound to its
// parameters "QuantificationDescription", "ScaleParam", "RangeParam", "MarkerOptions" and "LUTOptions";
// and a pane's picture in a report.

#include "store/base/XML_DOMDocument.h"

#include <cstdint>

class CApp_AnalyserImageView;
class CApp_QuantView_Graph;
class CApp_Report;
class CString;
class CLChangeManager;
class CLSubject;
class QWidget;

// A child of the parent, shown; the parent owns it.
CApp_QuantView_Graph* CreateAnalyserGraph(CLSubject& subject, CLChangeManager& manager, QWidget* parent);

// Right of the form's column, below the help header of the window: the image and the graph side by
// side, each half of the room, the margin between and around them.
void LayoutImageAndGraph(const QWidget& window, const QWidget& form, CApp_AnalyserImageView& image,
                         QWidget& graph, int32_t margin, int32_t top);

// The window as it is shown, linked as a JPEG picture of that file name into the report's node; false
// without a window or when the picture could not be written.
bool AddPanePicture(CApp_Report& report, const KetraVessamo::CXML_DOMNode& node, QWidget* pane,
                    const CString& fileName, const CString& caption);
