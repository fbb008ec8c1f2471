/*
 * UTF-8 encoding of one code point, shared by the host's text conversions (code page,
 * file names).
 */
#ifndef NTV_HOST_NTVUTF8_H
#define NTV_HOST_NTVUTF8_H

#include <cstdint>
#include <string>

class NtvUtf8 {
public:
    /* Appends code (at most 0x10FFFF; surrogates are encoded as they are) to out in one
     * to four bytes. */
    static void Append(std::string &out, uint32_t code);
};

#endif
