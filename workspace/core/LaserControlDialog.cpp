/*
 * Keeps one maker for the whole program, empty until SetMaker; Open calls it or returns a null
 * frame and panel.
 */
#include "workspace/core/LaserControlDialog.h"

namespace {

CLaserControlDialog::Maker& RegisteredMaker() {
    static CLaserControlDialog::Maker maker;
    return maker;
}

} // namespace

void CLaserControlDialog::SetMaker(Maker maker) {
    RegisteredMaker() = std::move(maker);
}

SLaserControlDialog CLaserControlDialog::Open(QWidget* owner) {
    const Maker& maker = RegisteredMaker();
    return maker ? maker(owner) : SLaserControlDialog{};
}
