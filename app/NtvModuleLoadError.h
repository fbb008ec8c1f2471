/*
 * The message of a module that Windows would not load: which architecture the file is
 * built for when that is the reason, else the system's own text with its inserts filled.
 */
#ifndef NTV_APP_NTVMODULELOADERROR_H
#define NTV_APP_NTVMODULELOADERROR_H

#include <cstdint>
#include <string>
#include <string_view>

/** Words the failure of LoadLibrary for a user. */
class NtvModuleLoadError {
public:
    /* Windows' error for an image that is no program of this process's kind. */
    static constexpr uint32_t kBadExeFormat = 193;

    /* What the first bytes of a file say it is: 32 or 64 (an x86 or x86-64 image),
     * kOtherMachine (an image for another processor), kNotAnImage (no Windows image). */
    static constexpr int kNotAnImage = 0;
    static constexpr int kOtherMachine = -1;
    static int ImageBits(std::string_view head);

    /* The reason after "cannot load the module PATH: ", ending in "(Windows error N)".
     * systemText is the system's message for error with its inserts unexpanded; "%1"
     * stands for the file, named by its last component. */
    static std::string Reason(const std::string &path, uint32_t error, const std::string &systemText, int imageBits,
                              int programBits, const std::string &programName);

    /* text with "%1" replaced by subject, every other insert ("%2", "%3!s!") removed, "%%"
     * as "%", line breaks as spaces, and the trailing period and blanks cut. */
    static std::string Expand(const std::string &text, const std::string &subject);
};

#endif
