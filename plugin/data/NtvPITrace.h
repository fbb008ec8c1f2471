/*
 * The trace hook: significant steps call NTVPI_TRACE with a message. In a release
 * build it does nothing; in a debug build it writes "file:line: message" to standard
 * error when the environment variable NOTAVIA_TRACE is set to a nonempty value other
 * than 0 (the host program sets it for --trace).
 */
#ifndef NTV_PLUGIN_DATA_NTVPITRACE_H
#define NTV_PLUGIN_DATA_NTVPITRACE_H

class NtvPITrace {
public:
    static void Write(const char *file, int line, const char *message);
    static bool Enabled();
};

#if defined(NTV_DEBUG)
#define NTVPI_TRACE(message) NtvPITrace::Write(__FILE__, __LINE__, (message))
#else
#define NTVPI_TRACE(message) ((void)0)
#endif

#endif
