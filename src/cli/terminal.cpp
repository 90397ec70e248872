/*
 * Prompts on the controlling terminal and reads one line with echo off, restoring the earlier
 * terminal settings before returning.
 */
#include "cli/terminal.h"

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace quillory::cli {

std::optional<QString> readSecretFromTerminal(const QString& prompt) {
    // /dev/tty is used so the secret is read from the terminal even when stdin is redirected;
    // without a terminal nothing is returned.
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const QByteArray text = prompt.toLocal8Bit();
    [[maybe_unused]] auto written = ::write(fd, text.constData(), static_cast<size_t>(text.size()));

    termios saved{};
    const bool isTerminal = ::tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        // Echo is off, but ECHONL still echoes the newline so the cursor leaves the prompt line.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    QByteArray line;
    char ch = 0;
    bool gotAny = false;
    while (::read(fd, &ch, 1) == 1) {
        gotAny = true;
        if (ch == '\n')
            break;
        line.append(ch);
    }
    if (isTerminal)
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    ::close(fd);
    // No byte at all, as at immediate end of input, gives nothing; an empty line gives an empty
    // string. A trailing \r from CRLF input is dropped.
    if (!gotAny)
        return std::nullopt;
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

} // namespace quillory::cli
