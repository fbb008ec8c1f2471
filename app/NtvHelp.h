/*
 * The host program's help: the overview (notavia --help), one page per command
 * (notavia help COMMAND, notavia COMMAND --help), the exit statuses and the host
 * versions of the host's years.
 */
#ifndef NTV_APP_NTVHELP_H
#define NTV_APP_NTVHELP_H

#include <string>

class NtvHelp {
public:
    /* The overview: usage of every command and the exit statuses. */
    static std::string Overview();
    /* The page of one command; empty when there is no such command. */
    static std::string Command(const std::string &name);
    /* The usage line of one command ("notavia render SCORE ..."); empty when there is no
     * such command. */
    static std::string Usage(const std::string &name);
    /* "notavia 1.0". */
    static std::string Version();
    /* The host version of a host year ("0x10000000" for 2011), or null when unknown. */
    static const char *VersionOfYear(int year);
};

#endif
