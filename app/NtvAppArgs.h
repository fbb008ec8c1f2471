/*
 * The command line of one host-program command: the words after the command's name,
 * taken in order. Options are "--name" or "--name value"; values may also be written
 * "--name=value". Every misuse throws NtvAppError with the usage status (2).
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

    bool Done() const { return m_next >= m_words.size(); }
    /* The next word; it is an option when it begins with "--". */
    std::string Take();
    /* The value of the option just taken (its "=value" part or the next word). */
    std::string Value(const std::string &option);

    /* Hex with 0x or decimal, a full 32-bit unsigned value. */
    static uint32_t ParseVersion(const std::string &option, const std::string &text);
    /* A decimal integer in [minimum, maximum]. */
    static int32_t ParseInt(const std::string &option, const std::string &text, int32_t minimum, int32_t maximum);
    [[noreturn]] static void Unknown(const std::string &command, const std::string &word);

private:
    std::vector<std::string> m_words;
    size_t m_next = 0;
    std::string m_pendingValue;
    bool m_hasPendingValue = false;
};

#endif
