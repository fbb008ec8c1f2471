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
    /* Status 2: wrong usage; 3: a file or the module failed; 4: the module misbehaved. */
    explicit NtvAppError(const std::string &message, int status = 3)
        : std::runtime_error(message), m_status(status) {}
    int Status() const { return m_status; }

private:
    int m_status;
};

#endif
