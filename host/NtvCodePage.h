/*
 * Texts between the host and the host program's files. The host's texts are bytes in
 * Windows code page 1252; score files, reports and the terminal are UTF-8.
 */
#ifndef NTV_HOST_NTVCODEPAGE_H
#define NTV_HOST_NTVCODEPAGE_H

#include <cstddef>
#include <string>
#include <string_view>

/** The host's texts are bytes in Windows code page 1252; the host program's files are UTF-8. */
class NtvCodePage {
public:
    /** Host bytes as UTF-8; the five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD. */
    static std::string ToUtf8(std::string_view hostBytes);
    /** UTF-8 as host bytes; "♭" (U+266D) and "♯" (U+266F) become the host's text tags
     *  "^flat()" and "^sharp()". Answers false, with *badOffset set to the byte offset in
     *  utf8 of the first character the code page cannot hold (or of malformed UTF-8, or of a
     *  NUL), when it cannot; hostBytes is then unspecified. */
    static bool FromUtf8(std::string_view utf8, std::string &hostBytes, size_t *badOffset = nullptr);
};

#endif
