/*
 * The version words the host knows for each record tag: the words that the kinds of
 * records of that tag send with their record calls. A call with another word asks for a
 * layout the host does not serve for that tag; a real host would misread the buffer, so
 * the stand-in refuses it (NtvHost counts the refusals).
 *
 * Tags are known exactly, or by family where an owner record names the tag's low half
 * (raw texts "tx", name positions and drum staves "ot" and O 02, shape notes D 15).
 * A tag the host does not know at all is plain bytes and takes any word.
 */
#ifndef NTV_HOST_NTVHOSTVERSIONWORDS_H
#define NTV_HOST_NTVHOSTVERSIONWORDS_H

#include <cstdint>

class NtvHostVersionWords {
public:
    /* Whether the host knows which words the tag's kinds send. */
    static bool Knows(uint32_t tag);
    /* Whether a record call of this tag may carry this word (always, for unknown tags). */
    static bool Accepts(uint32_t tag, int32_t version);
};

#endif
