#pragma once
// A view that draws its pictures in panes of its own, one widget for all of them, tells where they lie:
// a window placed over the view weighs each picture by itself, as a person draws in each.

#include <QRect>
#include <vector>

class IPanedPictures {
public:
    // Where each pane shows its picture, in the view's coordinates; none while it shows none.
    virtual std::vector<QRect> PicturePlaces() const = 0;

protected:
    ~IPanedPictures() = default;
};
