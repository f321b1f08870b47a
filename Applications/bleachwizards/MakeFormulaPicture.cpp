// Writes the acceptor-bleach efficiency formula as the reports' equation picture, drawn by the wizard's
// own formula drawing and saved through the program's JPEG export, so that no image file is kept in
// the sources.
#include "Applications/bleachwizards/FretFormulas.h"
#include "foundation/JPGSupport.h"

#include <QGuiApplication>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeFormulaPicture <FRET_Eff.jpg>\n");
        return 2;
    }
    const char* path = argv[1];
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    const QImage formula = DrawFretEfficiencyFormula().convertToFormat(QImage::Format_RGB888);
    // Blue-green-red, top row first.
    std::vector<unsigned char> pixels(size_t(formula.width()) * formula.height() * 3);
    for (int y = 0; y < formula.height(); ++y) {
        const uchar* line = formula.constScanLine(y);
        for (int x = 0; x < formula.width(); ++x) {
            unsigned char* pixel = &pixels[(size_t(y) * formula.width() + x) * 3];
            pixel[0] = line[x * 3 + 2];
            pixel[1] = line[x * 3 + 1];
            pixel[2] = line[x * 3];
        }
    }
    if (!CJPGSupport::WriteJPEG(path, formula.width(), formula.height(), pixels.data(), 3, 0, true)) {
        std::fprintf(stderr, "MakeFormulaPicture: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
