/*
 * Keeps file names, program arguments and environment values as byte strings, UTF-8 on Windows,
 * and turns them into what the system's calls take. On Windows a name goes out through Wide, built
 * on ToUtf16, to the wide-character functions, and text from the system comes back through Narrow
 * and ToUtf8; elsewhere the bytes pass unchanged. The functions share no state of their own and
 * need no order of calls. Failures are reported as the wrapped call does, except that Replace
 * returns the error code itself.
 */
#include "host/NtvFileNames.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "host/NtvUtf8.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

#if defined(_WIN32)
std::wstring Wide(const std::string &utf8) {
    const std::u16string units = NtvFileNames::ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

// The cast reads the wide characters in place as UTF-16 units, which needs both types to have the
// same size; the assertion below stops the build otherwise.
std::string Narrow(const wchar_t *wide, size_t length) {
    return NtvFileNames::ToUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(wide), length));
}

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows names are UTF-16");

/* The errno value closest to a Windows error of a file operation. */
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
        return EINVAL;
    default:
        return EIO;
    }
}
#endif

} // namespace

// Malformed input never fails the call: each byte that starts no valid sequence becomes one
// U+FFFD. Reserving one unit per byte is enough, since even a four-byte sequence gives only two
// units.
std::u16string NtvFileNames::ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        size_t length = 0;
        // The smallest code the sequence length may carry; a smaller one is an overlong form. E0
        // 80 80 decodes to 0, below 0x800, and is refused.
        uint32_t code = 0, least = 0;
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        // Tested before the loop so that a sequence cut off by the end of the input is not read
        // past it.
        bool valid = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            valid = IsContinuation(next);
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid || code < least || code > 0x10FFFF) {
            out += kReplacement;
            // Steps over one byte only, so that valid text after a broken lead survives: E2 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // Splits the code into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
            // bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 | (code >> 10));
            out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

std::string NtvFileNames::ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        uint32_t code = utf16[i];
        // Only a high surrogate directly followed by a low one is joined, D83D DE00 back to
        // 0x1F600; a lone one goes to Append as it is.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        NtvUtf8::Append(out, code);
    }
    return out;
}

std::vector<std::string> NtvFileNames::Arguments(int argc, char **argv) {
    std::vector<std::string> words;
#if defined(_WIN32)
    int count = 0;
    // The wide command line is split afresh because argv holds the words in the ANSI code page,
    // which cannot express every name. argv serves only if the split fails.
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) {
            words.push_back(Narrow(wide[i], wcslen(wide[i])));
        }
        // The array and its strings are one block, released by this single call once the words are
        // copied.
        LocalFree(wide);
        return words;
    }
#endif
    for (int i = 0; i < argc; ++i) {
        words.emplace_back(argv[i]);
    }
    return words;
}

// An unset variable gives nullopt, which callers can tell from one set to an empty string.
std::optional<std::string> NtvFileNames::Environment(const char *name) {
#if defined(_WIN32)
    const wchar_t *value = _wgetenv(Wide(name).c_str());
    if (!value) {
        return std::nullopt;
    }
    return Narrow(value, wcslen(value));
#else
    const char *value = std::getenv(name);
    if (!value) {
        return std::nullopt;
    }
    return std::string(value);
#endif
}

std::string NtvFileNames::ProgramFile() {
#if defined(_WIN32)
    // Long names need more than MAX_PATH: grow until the name fits (the system cuts it
    // to the buffer and answers the buffer's size then).
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::wstring buffer(size, L'\0');
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) {
            return {};
        }
        if (length < size) {
            return Narrow(buffer.data(), length);
        }
    }
    return {};
#else
    std::string buffer(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return {};
    }
    // readlink writes no terminating zero, so its count alone tells where the name ends.
    buffer.resize(static_cast<size_t>(length));
    return buffer;
#endif
}

std::filesystem::path NtvFileNames::Path(const std::string &name) {
#if defined(_WIN32)
    // Built from wide text because a path made from a narrow string would be read in the ANSI code
    // page.
    return std::filesystem::path(Wide(name));
#else
    return std::filesystem::path(name);
#endif
}

std::string NtvFileNames::Name(const std::filesystem::path &path) {
#if defined(_WIN32)
    const std::wstring &wide = path.native();
    return Narrow(wide.data(), wide.size());
#else
    return path.native();
#endif
}

std::FILE *NtvFileNames::Open(const std::string &name, const char *mode) {
#if defined(_WIN32)
    return _wfopen(Wide(name).c_str(), Wide(mode).c_str());
#else
    return std::fopen(name.c_str(), mode);
#endif
}

int NtvFileNames::OpenDescriptor(const std::string &name, int flags, int mode) {
#if defined(_WIN32)
    return _wopen(Wide(name).c_str(), flags, mode);
#else
    return ::open(name.c_str(), flags, static_cast<mode_t>(mode));
#endif
}

int NtvFileNames::Stat(const std::string &name, Status &status) {
#if defined(_WIN32)
    return _wstat64(Wide(name).c_str(), &status);
#else
    return ::stat(name.c_str(), &status);
#endif
}

// Returns 0 or an errno value, so callers need not read errno. An existing target file is
// replaced; a move to another volume is not turned into a copy but fails, with EXDEV on Windows
// too.
int NtvFileNames::Replace(const std::string &from, const std::string &to) {
#if defined(_WIN32)
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    return ErrnoOf(GetLastError());
#else
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#endif
}

int NtvFileNames::Remove(const std::string &name) {
#if defined(_WIN32)
    return _wremove(Wide(name).c_str());
#else
    return std::remove(name.c_str());
#endif
}
