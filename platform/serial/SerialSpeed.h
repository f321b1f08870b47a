#pragma once
// Sets a line rate that termios names no constant for; 0 or errno.

namespace platform::serial {

int SetOtherSpeed(int fd, unsigned baud);

} // namespace platform::serial
