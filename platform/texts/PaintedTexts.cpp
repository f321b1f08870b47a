/*
 * Keeps what a widget painted as dynamic properties on the widget itself, so the records live and
 * die with it and a reader needs only the property names. Texts, frames and gaps are read as a
 * copy of the list, changed and written back; pictures and upward places are built as a new list.
 * Frames and gaps pile up until forgotten, so a painter whose layout changes forgets them before
 * recording.
 */
#include "platform/texts/PaintedTexts.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace platform {

void RecordPaintedText(QWidget& widget, const QString& text, const QRect& place, int slot,
                       const QRect& clip) {
    QVariantList records = widget.property(kPaintedTextsProperty).toList();
    const auto same = std::find_if(records.begin(), records.end(), [&](const QVariant& record) {
        // Without a slot the text alone is the key, so a second place for the same text overwrites
        // the first; two equal texts need slots 0 and 1 to stay apart.
        const QVariantList fields = record.toList();
        return slot >= 0 ? fields.value(2).toInt() == slot : fields.value(0).toString() == text;
    });
    const QVariantList record{text, place, slot, clip};
    if (same != records.end())
        *same = record;
    else
        records.push_back(record);
    widget.setProperty(kPaintedTextsProperty, records);
}

void ForgetPaintedTexts(QWidget& widget) {
    // An invalid value removes a dynamic property, and the next read yields an empty list.
    widget.setProperty(kPaintedTextsProperty, QVariant());
}

void RecordPaintedTexts(QWidget& widget, const QRect& area, const QList<QPair<QString, QRect>>& texts,
                        const QRect& clip) {
    QVariantList records = widget.property(kPaintedTextsProperty).toList();
    // Those outside the widget were painted when it was larger: nothing of them shows now.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const QVariant& record) {
                                     // An area of 300 by 50 at the origin leaves a label at y 80
                                     // recorded. A null place meets no rectangle, so it is dropped
                                     // too.
                                     const QRect place = record.toList().value(1).toRect();
                                     return area.intersects(place) || !widget.rect().intersects(place);
                                 }),
                  records.end());
    // Appended without a search, so equal texts each keep a record.
    for (const auto& [text, place] : texts)
        records.push_back(QVariantList{text, place, -1, clip});
    widget.setProperty(kPaintedTextsProperty, records);
}

namespace {

void RecordOnce(QWidget& widget, const char* property, const QRect& place) {
    QVariantList places = widget.property(property).toList();
    // A repaint reports the same rectangle again; without this check the list would grow with each
    // one.
    if (!places.contains(place)) {
        places.push_back(place);
        widget.setProperty(property, places);
    }
}

} // namespace

void ForgetPaintedFrames(QWidget& widget) {
    widget.setProperty(kPaintedFramesProperty, QVariant());
    widget.setProperty(kPaintedGapsProperty, QVariant());
}

void RecordPaintedFrame(QWidget& widget, const QRect& frame) {
    RecordOnce(widget, kPaintedFramesProperty, frame);
}

void RecordPaintedGap(QWidget& widget, const QRect& gap) {
    RecordOnce(widget, kPaintedGapsProperty, gap);
}

void RecordPaintedPictures(QWidget& widget, const QList<QRect>& pictures) {
    QVariantList records;
    for (const QRect& picture : pictures)
        if (!picture.isEmpty())
            records.push_back(picture);
    widget.setProperty(kPaintedPicturesProperty, records);
}

void RecordPaintedUpwards(QWidget& widget, const QList<QRect>& places) {
    QVariantList records;
    for (const QRect& place : places)
        records.push_back(place);
    widget.setProperty(kPaintedUpwardsProperty, records);
}

} // namespace platform
