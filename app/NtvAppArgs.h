/*
 * The command line of one host-program command: the words after the command's name,
 * taken in order. Options are "--name" or "--name value"; values may also be written
 * "--name=value". An option that takes no value refuses one ("--undo=no"). Every misuse
 * throws NtvAppError with the usage status (2).
 */
#ifndef NTV_APP_NTVAPPARGS_H
#define NTV_APP_NTVAPPARGS_H

#include <cstdint>
#include <string>
#include <vector>

class NtvAppArgs {
public:
    NtvAppArgs(std::vector<std::string> words) : m_words(std::move(words)) {}
    NtvAppArgs(int argc, char **argv, int first);

    /* True when every word was taken; throws when the last option was given a value
     * it does not take. */
    bool Done();
    /* The next word; it is an option when it begins with "--". */
    std::string Take();
    /* The value of the option just taken (its "=value" part or the next word). */
    std::string Value(const std::string &option);
    /* A value that names a file: refused when empty. */
    std::string Path(const std::string &option);

    /* True when a word asks for help ("--help" or "-h"). */
    bool AsksForHelp() const;

    /* Hex with 0x or decimal, a full 32-bit unsigned value; a decimal that reads as a
     * year ("2011") is refused with the version of that year. */
    static uint32_t ParseVersion(const std::string &option, const std::string &text);
    /* A decimal integer in [minimum, maximum]. */
    static int32_t ParseInt(const std::string &option, const std::string &text, int32_t minimum, int32_t maximum);
    [[noreturn]] static void Unknown(const std::string &command, const std::string &word);

private:
    /* Refuses a value given to the option taken before, which takes none. */
    void CheckNoValue();

    std::vector<std::string> m_words;
    size_t m_next = 0;
    std::string m_pendingOption;
    std::string m_pendingValue;
    bool m_hasPendingValue = false;
};

#endif
