/*
 * The host program's error: a message for standard error and the exit status.
 * Commands throw it; main prints "notavia: <message>" and exits with the status
 * (one of NtvExitStatus).
 */
#ifndef NTV_APP_NTVAPPERROR_H
#define NTV_APP_NTVAPPERROR_H

#include <stdexcept>
#include <string>

#include "app/NtvExitStatus.h"

class NtvAppError : public std::runtime_error {
public:
    explicit NtvAppError(const std::string &message, int status = NtvExitStatus::kBadInput)
        : std::runtime_error(message), m_status(status) {}
    int Status() const { return m_status; }

private:
    int m_status;
};

#endif
