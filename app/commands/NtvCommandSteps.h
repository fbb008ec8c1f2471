/*
 * The steps that several commands of notavia take alike: opening the score file they
 * are given in the host, and showing what the host draws.
 */
#ifndef NTV_APP_COMMANDS_NTVCOMMANDSTEPS_H
#define NTV_APP_COMMANDS_NTVCOMMANDSTEPS_H

#include <cstdint>
#include <string>

class NtvHost;
class NtvHostDocument;

class NtvCommandSteps {
public:
    /* Opens the score file in the host at hostVersion; throws NtvAppError (status 2)
     * with the score file's refusal. Returns the first document. */
    static NtvHostDocument &OpenScore(NtvHost &host, const std::string &path, uint32_t hostVersion);
    /* True when the host shows the score (not a part) in page view. */
    static bool PageViewOfScore(const NtvHost &host);
    /* Prints what the host draws to standard output as text, a system at a time, so that
     * a large score is never held as text. */
    static void PrintSystems(const NtvHostDocument &document, bool pageViewOfScore);
};

#endif
