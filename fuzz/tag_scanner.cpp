/*
 * The tag scanner: plain text, white space and same text over any raw strings.
 *
 * Input: one byte giving the plain-text buffer's length (0 taken as 1), then raw text A
 * up to the first zero byte, then raw text B up to the next. The plain text must end
 * inside its buffer and be no longer than the raw text (a tag is never replaced by more
 * than it takes), white space must agree with the plain text, and same text must be
 * reflexive and symmetric.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/NtvFuzzHost.h"
#include "plugin/model/NtvPIText.h"

namespace {

bool AllSpace(const char *text)
{
    for (; *text; ++text)
        if (!std::strchr(" \t\n\v\f\r", *text))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (NtvFuzzStartHost(0x11000000), true);
    (void)started;
    if (size < 1)
        return 0;
    const int32_t length = data[0] == 0 ? 1 : data[0];
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const size_t restSize = size - 1;
    const size_t aSize = strnlen(rest, restSize);
    const std::string a(rest, aSize);
    const std::string b = aSize < restSize ? std::string(rest + aSize + 1, strnlen(rest + aSize + 1, restSize - aSize - 1))
                                           : std::string();

    NtvPIText first, second;
    first.RawText().SetText(a.c_str());
    second.RawText().SetText(b.c_str());

    /* The whole plain text, and the same cut to the input's buffer length. */
    std::vector<char> whole(a.size() + 1, '\x7f');
    first.PlainText(whole.data(), static_cast<int32_t>(whole.size()));
    NtvFuzzCheck(std::memchr(whole.data(), 0, whole.size()) != nullptr, "plain text is terminated");
    const size_t plainSize = std::strlen(whole.data());
    NtvFuzzCheck(plainSize <= a.size(), "plain text is no longer than the raw text");

    std::vector<char> cut(static_cast<size_t>(length) + 8, '\x7f');
    first.PlainText(cut.data(), length);
    NtvFuzzCheck(cut[static_cast<size_t>(length) - 1] == 0, "a cut plain text ends inside its buffer");
    NtvFuzzCheck(cut[static_cast<size_t>(length)] == '\x7f', "nothing is written past the buffer");
    NtvFuzzCheck(std::strncmp(cut.data(), whole.data(), static_cast<size_t>(length) - 1) == 0,
                 "a cut plain text is the start of the whole");

    NtvFuzzCheck(first.IsWhiteSpace() == (AllSpace(whole.data()) ? 1 : 0), "white space follows the plain text");
    NtvFuzzCheck(first.SameText(first) == 1, "a text is the same as itself");
    NtvFuzzCheck(first.SameText(second) == second.SameText(first), "same text is symmetric");
    return 0;
}
