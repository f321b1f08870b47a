#pragma once
// Where a widget that paints texts of its own (an owner-drawn button, a card's title) put each of them, for
// the check of texts a person cannot read whole (CutTexts.h), which cannot see into a painter.

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>

class QWidget;

namespace platform {

// The property such a widget keeps its painted texts in: a QVariantList of QVariantList{text (QString),
// place (QRect, in the widget's coordinates, as the painter's bounding rectangle gives it), slot (int),
// clip (QRect, the painter's clip, null for none)}.
inline constexpr char kPaintedTextsProperty[] = "paintedTexts";
// Records the text as painted at the place, within the clip where the painter clips it, replacing an
// earlier record of the same text or, with the slot given, the text painted in that slot before.
void RecordPaintedText(QWidget& widget, const QString& text, const QRect& place, int slot = -1,
                       const QRect& clip = QRect());
// Forgets the texts recorded, for a painter about to paint a set of texts that changes with what it shows.
void ForgetPaintedTexts(QWidget& widget);

// Replaces the texts recorded in the area (those reaching into it) by these, for a painter that
// has just painted the area anew, several texts alike among them (a chart's tick labels), within the clip
// where the painter clips them; those recorded outside the widget, when it was larger, go too.
void RecordPaintedTexts(QWidget& widget, const QRect& area, const QList<QPair<QString, QRect>>& texts,
                        const QRect& clip = QRect());

// The property a widget keeps the frames it paints around parts of itself in (a group's box, its content
// area): a QVariantList of QRect, in its coordinates. The text of a widget inside it that lies on one of
// their lines is cut by it.
inline constexpr char kPaintedFramesProperty[] = "paintedFrames";
// Forgets the frames recorded, and the gaps in them, for a painter about to paint them all again.
void ForgetPaintedFrames(QWidget& widget);
void RecordPaintedFrame(QWidget& widget, const QRect& frame);

// The property a widget keeps the gaps it leaves in the lines of the frames it paints in (the gap a
// group's title stands in, in its box's top edge): a QVariantList of QRect, in its coordinates. A frame's
// line runs through no text there.
inline constexpr char kPaintedGapsProperty[] = "paintedGaps";
void RecordPaintedGap(QWidget& widget, const QRect& gap);

// The property a widget keeps the pictures it paints in (a card's picture): a QVariantList of QRect, in
// its coordinates. A text it paints that meets one of them stands on the picture, where a person cannot
// read it.
inline constexpr char kPaintedPicturesProperty[] = "paintedPictures";
// Replaces the pictures recorded by these (empty ones left out), for a painter that has just painted
// the widget anew.
void RecordPaintedPictures(QWidget& widget, const QList<QRect>& pictures);

// The property a widget keeps the places of the texts it paints upwards in (a quarter turn, read from
// bottom to top, as a graph's title beside its value axis): a QVariantList of QRect, in its coordinates,
// each the place of a painted text. Such a text is read along its height, which what lies around the
// widget must leave in sight whole.
inline constexpr char kPaintedUpwardsProperty[] = "paintedUpwards";
// Replaces the places recorded by these, for a painter that has just painted the widget anew.
void RecordPaintedUpwards(QWidget& widget, const QList<QRect>& places);

} // namespace platform
