#pragma once
// A page of items placed at fixed points, laid out anew for a width narrower than its own: items that sit
// side by side go below each other where their row does not fit, groups narrow to the width with their
// items flowed inside them, combo boxes shrink to their longest entry and fields, bars and lists to the
// room left. What lies below a row that grew moves down with it.

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

class CPageFlow {
public:
    // Remembers the items' places as they stand: the page's own layout, which a wide room gets back.
    explicit CPageFlow(QWidget& page);

    // Lays the items out for the width and gives the page the size that holds them.
    void FitTo(int width);
    // Items the page made since (on its first showing) join its layout, laid out for the last width.
    void Refit();
    const QWidget& GetPage() const { return m_page; }
    // The page's size in its own layout.
    QSize GetNaturalSize() const { return m_naturalSize; }

private:
    struct SPlace {
        QWidget* item;
        QRect place;
    };
    // Takes the items the page made since into its own layout, at their places; whether there were any.
    bool TakeNewItems();

    QWidget& m_page;
    std::vector<SPlace> m_places;
    QSize m_naturalSize;
    int m_width;
};
