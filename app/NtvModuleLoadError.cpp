/*
 * Explains why a Windows module did not load. ImageBits classifies the file from its first bytes,
 * and Reason combines that with the error code to pick a plain sentence, or falls back on the
 * system's message as cleaned by Expand. The functions work only on what they are passed and make
 * no system calls.
 */
#include "app/NtvModuleLoadError.h"

#include <cctype>

namespace {

// Reads size bytes, lowest first: 4C 01 gives 0x014C. The caller must have checked that they lie
// within bytes.
uint32_t Little(std::string_view bytes, size_t at, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

std::string LastComponent(const std::string &path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int NtvModuleLoadError::ImageBits(std::string_view head) {
    // The DOS header names where the image header is; the machine follows "PE\0\0".
    if (head.size() < 0x40 || head.substr(0, 2) != "MZ") {
        return kNotAnImage;
    }
    const uint32_t at = Little(head, 0x3C, 4);
    // The first test keeps the subtraction from wrapping around. The 6 bytes are the 4 of the
    // signature and the 2 of the machine field read below; the signature's length is given because
    // it contains null characters.
    if (at > head.size() || head.size() - at < 6 || head.substr(at, 4) != std::string_view("PE\0\0", 4)) {
        return kNotAnImage;
    }
    switch (Little(head, at + 4, 2)) {
    case 0x014C:
        return 32;
    case 0x8664:
        return 64;
    default:
        return kOtherMachine;
    }
}

// Makes one line of a system message: "%1 is not a valid Win32 application.\r\n" with the subject
// "a.dll" becomes "a.dll is not a valid Win32 application".
std::string NtvModuleLoadError::Expand(const std::string &text, const std::string &subject) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 1 < text.size()) {
            c = text[++i];
            if (c == '0') {
                break; // the end of the message
            }
            if (std::isdigit(static_cast<unsigned char>(c))) {
                // An insert number has one or two digits, so "%12" is not read as "%1" and a 2.
                // Only insert 1 is filled in; others are dropped.
                size_t end = i + 1;
                if (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
                    ++end;
                }
                if (text.compare(i, end - i, "1") == 0) {
                    out += subject;
                }
                // An insert may carry its format between exclamation marks.
                if (end < text.size() && text[end] == '!') {
                    const size_t close = text.find('!', end + 1);
                    end = close == std::string::npos ? text.size() : close + 1;
                }
                // One short of end, since the loop's own increment moves on to it.
                i = end - 1;
                continue;
            }
            if (c == 'n' || c == 'r' || c == 't') {
                c = ' ';
            }
        }
        if (c == '\r' || c == '\n' || c == '\t') {
            c = ' ';
        }
        // Drops leading spaces and folds each run of them into one, including those made from line
        // breaks.
        if (c == ' ' && (out.empty() || out.back() == ' ')) {
            continue;
        }
        out += c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) {
        out.pop_back();
    }
    return out;
}

std::string NtvModuleLoadError::Reason(const std::string &path, uint32_t error, const std::string &systemText,
                                       int imageBits, int programBits, const std::string &programName) {
    const std::string code = " (Windows error " + std::to_string(error) + ")";
    if (error == kBadExeFormat && (imageBits == 32 || imageBits == 64) && imageBits != programBits) {
        const std::string bits = std::to_string(imageBits), own = std::to_string(programBits);
        return "it is a " + bits + "-bit module, which cannot load into a " + own + "-bit " + programName +
               "; use the " + own + "-bit module from the " + (programBits == 64 ? "x64" : "x86") +
               " folder of the archive" + code;
    }
    if (error == kBadExeFormat && imageBits == kNotAnImage) {
        return "it is not a Windows module (no DLL)" + code;
    }
    // Reached for other errors, and for a bad image that is for another machine or has the
    // program's own bitness.
    const std::string text = Expand(systemText, LastComponent(path));
    return (text.empty() ? std::string("unknown error") : text) + code;
}
