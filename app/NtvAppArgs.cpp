#include "app/NtvAppArgs.h"

#include <cctype>

#include "app/NtvAppError.h"

NtvAppArgs::NtvAppArgs(int argc, char **argv, int first) {
    for (int i = first; i < argc; ++i) {
        m_words.emplace_back(argv[i]);
    }
}

std::string NtvAppArgs::Take() {
    if (m_hasPendingValue) {
        throw NtvAppError("an option does not take a value: \"" + m_pendingValue + "\"", 2);
    }
    std::string word = m_words.at(m_next++);
    size_t equals = word.find('=');
    if (word.rfind("--", 0) == 0 && equals != std::string::npos) {
        m_pendingValue = word.substr(equals + 1);
        m_hasPendingValue = true;
        word.resize(equals);
    }
    return word;
}

std::string NtvAppArgs::Value(const std::string &option) {
    if (m_hasPendingValue) {
        m_hasPendingValue = false;
        return m_pendingValue;
    }
    if (Done()) {
        throw NtvAppError(option + " needs a value", 2);
    }
    return m_words[m_next++];
}

uint32_t NtvAppArgs::ParseVersion(const std::string &option, const std::string &text) {
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    size_t pos = hex ? 2 : 0;
    uint64_t value = 0;
    if (pos >= text.size()) {
        throw NtvAppError(option + " \"" + text + "\": not a number", 2);
    }
    for (; pos < text.size(); ++pos) {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        int digit = std::isdigit(c) ? c - '0' : (hex && std::isxdigit(c)) ? std::tolower(c) - 'a' + 10 : -1;
        if (digit < 0) {
            throw NtvAppError(option + " \"" + text + "\": not a " + (hex ? "hex" : "decimal") + " number", 2);
        }
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFull) {
            throw NtvAppError(option + " \"" + text + "\": larger than 32 bits", 2);
        }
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
        throw NtvAppError(option + " \"" + text + "\": not a number", 2);
    }
    for (; pos < text.size(); ++pos) {
        if (!std::isdigit(static_cast<unsigned char>(text[pos]))) {
            throw NtvAppError(option + " \"" + text + "\": not a number", 2);
        }
        value = value * 10 + (text[pos] - '0');
        if (value > (int64_t{1} << 32)) {
            break;
        }
    }
    value = negative ? -value : value;
    if (value < minimum || value > maximum) {
        throw NtvAppError(option + " \"" + text + "\": out of range " + std::to_string(minimum) + " to " +
                              std::to_string(maximum),
                          2);
    }
    return static_cast<int32_t>(value);
}

void NtvAppArgs::Unknown(const std::string &command, const std::string &word) {
    throw NtvAppError("notavia " + command + ": unknown argument \"" + word + "\"", 2);
}
