#pragma once
// Qt's update of a widget leaves out the widgets in it that paint all of themselves, which it takes to be
// unchanged. Where a shape or a copied move brings pixels into sight that no widget painted for that place,
// each widget of the tree is asked.

#include <QRegion>

class QWidget;

// The widget and every shown widget inside it, in its window, repaint what they cover of the region, given
// in the widget's coordinates.
void UpdateWidgetTree(QWidget& root, const QRegion& region);
