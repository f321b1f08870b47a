#pragma once
// The multiphoton laser's control dialog, as the laser views open it: the shell registers the maker of
// its frame and panel, so that views below the shell can open it.

#include <functional>

class QWidget;

struct SLaserControlDialog {
    // Null when the dialog could not be made.
    QWidget* frame = nullptr;
    QWidget* panel = nullptr;
};

class CLaserControlDialog {
public:
    // Makes and shows the dialog; the owner receives its close (code 35268) and its panel's notices.
    using Maker = std::function<SLaserControlDialog(QWidget* owner)>;

    static void SetMaker(Maker maker);
    // Nothing without a maker.
    static SLaserControlDialog Open(QWidget* owner);
};
