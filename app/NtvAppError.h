/*
 * The host program's error: a message for standard error and the exit status.
 * Commands throw it; main prints "notavia: <message>" and exits with the status.
 */
#ifndef NTV_APP_NTVAPPERROR_H
#define NTV_APP_NTVAPPERROR_H

#include <stdexcept>
#include <string>

class NtvAppError : public std::runtime_error {
public:
    /* The exit statuses of notavia. */
    static constexpr int kDone = 0;           /* the command did its job; run/demo: the pick changed the score */
    static constexpr int kChangedNothing = 1; /* the pick changed nothing */
    static constexpr int kBadInput = 2;       /* bad usage or input, a file that cannot be read or written */
    static constexpr int kCannotHere = 3;     /* no module, no entry point, no display, a broken convention */

    explicit NtvAppError(const std::string &message, int status = kBadInput)
        : std::runtime_error(message), m_status(status) {}
    int Status() const { return m_status; }

private:
    int m_status;
};

#endif
