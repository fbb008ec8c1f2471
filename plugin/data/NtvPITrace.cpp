/*
 * Writes trace lines to standard error; Write asks Enabled at every call, so a change of
 * NOTAVIA_TRACE takes effect at the next message.
 */
#include "plugin/data/NtvPITrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool NtvPITrace::Enabled()
{
    const char *value = std::getenv("NOTAVIA_TRACE");
    return value && *value && std::strcmp(value, "0") != 0;
}

void NtvPITrace::Write(const char *file, int line, const char *message)
{
    if (!Enabled())
        return;
    std::fprintf(stderr, "%s:%d: %s\n", file ? file : "?", line, message ? message : "");
}
