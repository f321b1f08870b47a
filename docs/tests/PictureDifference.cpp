// Tells whether two pictures of a window differ markedly: both are reduced to a few dozen cells a side,
// so that a text drawn in another font or a clock's digits vanish, and the share of cells whose colour
// differs clearly is compared with a limit. Exits 0 for alike, 1 for markedly different, 2 when a
// picture cannot be read.
// Usage: picture-difference <committed.png> <drawn.png>

#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr int kCellsAcross = 48;
// A cell differs clearly when one of its colours is this far apart (of 255).
constexpr int kColourStep = 48;
// Markedly different: more than this share of the cells differ, or another shape of the window.
constexpr double kDifferingShare = 0.03;
constexpr double kAspectTolerance = 0.05;

QImage Reduced(const QImage& picture, int width, int height) {
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture-difference <committed.png> <drawn.png>\n");
        return 2;
    }
    const QImage committed(QString::fromLocal8Bit(argv[1])), drawn(QString::fromLocal8Bit(argv[2]));
    for (const auto& [picture, name] : {std::pair{&committed, argv[1]}, std::pair{&drawn, argv[2]}})
        if (picture->isNull()) {
            std::fprintf(stderr, "%s is no picture that can be read\n", name);
            return 2;
        }
    const double committedAspect = double(committed.width()) / committed.height();
    const double drawnAspect = double(drawn.width()) / drawn.height();
    if (std::abs(committedAspect / drawnAspect - 1.0) > kAspectTolerance) {
        std::printf("%dx%d against %dx%d: another shape\n", committed.width(), committed.height(),
                    drawn.width(), drawn.height());
        return 1;
    }
    const int height = std::max(1, int(kCellsAcross / committedAspect + 0.5));
    const QImage a = Reduced(committed, kCellsAcross, height), b = Reduced(drawn, kCellsAcross, height);
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < kCellsAcross; ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            differing += std::abs(p.red() - q.red()) > kColourStep ||
                         std::abs(p.green() - q.green()) > kColourStep ||
                         std::abs(p.blue() - q.blue()) > kColourStep;
        }
    const double share = double(differing) / (kCellsAcross * height);
    std::printf("%d of %d cells differ (%.1f %%)\n", differing, kCellsAcross * height, 100.0 * share);
    return share > kDifferingShare ? 1 : 0;
}
