// Rates without a termios constant (14400, 56000, 128000, 256000 bits/s) are set through termios2,
// whose header cannot be included beside <termios.h>.

#include "platform/serial/SerialSpeed.h"

#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

namespace platform::serial {

int SetOtherSpeed(int fd, unsigned baud) {
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return errno;
    settings.c_cflag = (settings.c_cflag & ~(CBAUD | (CBAUD << IBSHIFT))) | BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = baud;
    settings.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &settings) == 0 ? 0 : errno;
}

} // namespace platform::serial
