// The shared pool's threads made at the start let an image conversion split over them run while the
// process has no descriptor left.

#include "shell/app/PooledThreads.h"

#include <QImage>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Lowers the process's limit to its lowest free descriptor, so that no new one can be made; the limit it
// had.
rlimit UseUpDescriptors() {
    int free = 0;
    while (fcntl(free, F_GETFD) != -1)
        ++free;
    rlimit before{};
    getrlimit(RLIMIT_NOFILE, &before);
    const rlimit lowered{rlim_t(free), before.rlim_max};
    setrlimit(RLIMIT_NOFILE, &lowered);
    return before;
}

// A picture large enough that its conversion is split over the pool's threads.
int ConvertPictureWithoutDescriptors() {
    QImage picture(1024, 1024, QImage::Format_Grayscale8);
    picture.fill(7);
    const rlimit normal = UseUpDescriptors();
    const QImage converted = picture.convertToFormat(QImage::Format_ARGB32);
    // The leak check at the end reads the process's threads through a file.
    setrlimit(RLIMIT_NOFILE, &normal);
    return converted.pixel(1023, 1023) == qRgb(7, 7, 7) ? 0 : 1;
}

TEST(PooledThreadsTest, AnImageConvertedOverThePoolWhileShortOfDescriptorsIsConverted) {
    EXPECT_EXIT(
        {
            MakePooledThreadsAhead();
            std::exit(ConvertPictureWithoutDescriptors());
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
