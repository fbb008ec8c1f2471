/*
 * Holds a command's words and hands them out one at a time, with m_next as the cursor. A caller
 * loops while Done is false, calls Take for a word, and then Value or Path when that word is an
 * option that needs a value. Take splits "--name=value" and leaves the value pending; Value
 * consumes it, and the next Done or Take throws if it is still there. The static parsers turn
 * value text into numbers and name the option in their messages.
 */
#include "app/NtvAppArgs.h"

#include <cctype>

#include "app/NtvAppError.h"
#include "app/NtvHelp.h"

NtvAppArgs::NtvAppArgs(int argc, char **argv, int first) {
    for (int i = first; i < argc; ++i) {
        m_words.emplace_back(argv[i]);
    }
}

void NtvAppArgs::CheckNoValue() {
    if (m_hasPendingValue) {
        throw NtvAppError(m_pendingOption + " takes no value: \"" + m_pendingOption + "=" + m_pendingValue + "\"",
                          NtvExitStatus::kBadInput);
    }
}

bool NtvAppArgs::Done() {
    // Checked before the end test, so that a value on the very last option, as in "--undo=no", is
    // refused instead of ending the loop quietly.
    CheckNoValue();
    return m_next >= m_words.size();
}

std::string NtvAppArgs::Take() {
    CheckNoValue();
    // at() throws std::out_of_range past the end, so Done must have returned false first.
    std::string word = m_words.at(m_next++);
    size_t equals = word.find('=');
    // Only words beginning with "--" are split, so an operand such as "a=b.json" stays whole. The
    // first '=' counts: "--out=a=b" gives the option "--out" and the value "a=b".
    if (word.rfind("--", 0) == 0 && equals != std::string::npos) {
        m_pendingValue = word.substr(equals + 1);
        // A separate flag, because "--out=" leaves a value that is empty yet was given.
        m_hasPendingValue = true;
        word.resize(equals);
        m_pendingOption = word;
    }
    return word;
}

std::string NtvAppArgs::Value(const std::string &option) {
    if (m_hasPendingValue) {
        m_hasPendingValue = false;
        return m_pendingValue;
    }
    if (m_next >= m_words.size()) {
        throw NtvAppError(option + " needs a value", NtvExitStatus::kBadInput);
    }
    // The word is taken whatever it looks like: in "--out --undo", "--undo" becomes the value.
    return m_words[m_next++];
}

std::string NtvAppArgs::Path(const std::string &option) {
    std::string path = Value(option);
    if (path.empty()) {
        throw NtvAppError(option + " \"\": a file name is needed", NtvExitStatus::kBadInput);
    }
    return path;
}

bool NtvAppArgs::AsksForHelp() const {
    for (const std::string &word : m_words) {
        if (word == "--help" || word == "-h") {
            return true;
        }
    }
    return false;
}

uint32_t NtvAppArgs::ParseVersion(const std::string &option, const std::string &text) {
    // "0x" alone is too short to count as hex, so it is read as decimal and refused at the 'x'.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    size_t pos = hex ? 2 : 0;
    uint64_t value = 0;
    if (pos >= text.size()) {
        throw NtvAppError(option + " \"" + text + "\": not a number (write a version as 0x10000000)",
                          NtvExitStatus::kBadInput);
    }
    for (; pos < text.size(); ++pos) {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        int digit = std::isdigit(c) ? c - '0' : (hex && std::isxdigit(c)) ? std::tolower(c) - 'a' + 10 : -1;
        if (digit < 0) {
            throw NtvAppError(option + " \"" + text + "\": not a " + (hex ? "hex" : "decimal") + " number",
                              NtvExitStatus::kBadInput);
        }
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        // Tested after each digit, so value is below 2^32 before the next multiplication and the
        // 64-bit sum cannot overflow.
        if (value > 0xFFFFFFFFull) {
            throw NtvAppError(option + " \"" + text + "\": larger than 32 bits", NtvExitStatus::kBadInput);
        }
    }
    // No host has a version this small: a number like 2011 is the host's year.
    if (!hex && value >= 1980 && value <= 2099) {
        const char *version = NtvHelp::VersionOfYear(static_cast<int>(value));
        throw NtvAppError(option + " \"" + text + "\": a year, not a version" +
                              (version ? std::string(": Notavia ") + text + " is " + option + " " + version
                                       : std::string(" (notavia help run lists the versions of the host years)")),
                          NtvExitStatus::kBadInput);
    }
    return static_cast<uint32_t>(value);
}

int32_t NtvAppArgs::ParseInt(const std::string &option, const std::string &text, int32_t minimum,
                             int32_t maximum) {
    size_t pos = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        pos = 1;
    }
    int64_t value = 0;
    if (pos >= text.size()) {
        throw NtvAppError(option + " \"" + text + "\": not a number", NtvExitStatus::kBadInput);
    }
    for (; pos < text.size(); ++pos) {
        if (!std::isdigit(static_cast<unsigned char>(text[pos]))) {
            throw NtvAppError(option + " \"" + text + "\": not a number", NtvExitStatus::kBadInput);
        }
        value = value * 10 + (text[pos] - '0');
        // Stopping here keeps a long run of digits from overflowing. The value, negated or not, is
        // already outside int32_t, so the range check below refuses it.
        if (value > (int64_t{1} << 32)) {
            break;
        }
    }
    value = negative ? -value : value;
    if (value < minimum || value > maximum) {
        throw NtvAppError(option + " \"" + text + "\": out of range " + std::to_string(minimum) + " to " +
                              std::to_string(maximum),
                          NtvExitStatus::kBadInput);
    }
    return static_cast<int32_t>(value);
}

void NtvAppArgs::Unknown(const std::string &command, const std::string &word) {
    throw NtvAppError(command + ": unknown argument \"" + word + "\" (notavia help " + command + " lists the options)",
                      NtvExitStatus::kBadInput);
}
