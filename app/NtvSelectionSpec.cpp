/*
 * Turns the text of a selection argument into a host region in two stages. Parse reads one or two
 * ends through ParseEnd and Number, which share a cursor that moves right through the text, and
 * checks what can be judged without a score: syntax, order and number ranges. ToRegion later
 * checks the parsed values against the score's size and fills in slots that were not given. Errors
 * in both stages are thrown with the whole text quoted.
 */
#include "app/NtvSelectionSpec.h"

#include <cctype>

#include "app/NtvAppError.h"

namespace {

// The two defaults differ because slots count from 1, which frees 0, while list 0 is a real staff
// list and needs a negative mark.
struct EndSpec {
    int16_t measure = 0;
    int16_t slot = 0;   // 0: not given
    int16_t list = -1;  // -1: not given
};

[[noreturn]] void Malformed(const std::string &text, const std::string &why) {
    throw NtvAppError("--select \"" + text + "\": " + why + " (expected M[:SLOT][-M[:SLOT]], SLOT as N or N@LIST)",
                      NtvExitStatus::kBadInput);
}

/* A decimal number of at most 5 digits in [minimum, 32767] at text[pos]; advances pos. */
int16_t Number(const std::string &text, size_t &pos, int minimum, const char *what) {
    size_t start = pos;
    long value = 0;
    // Stopping after six digits keeps value at 999999 or less, so it cannot overflow: 1234567
    // stops at 123456 and is refused as out of range.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && pos - start < 6) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == start) {
        Malformed(text, std::string("a number is missing for the ") + what);
    }
    if (value < minimum || value > 32767) {
        Malformed(text, std::string("the ") + what + " " + std::to_string(value) + " is out of range");
    }
    return static_cast<int16_t>(value);
}

// A list is read only behind a slot, so in "5@3" the cursor stops at "@3" and Parse refuses the
// rest.
EndSpec ParseEnd(const std::string &text, size_t &pos) {
    EndSpec end;
    end.measure = Number(text, pos, 1, "measure");
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        end.slot = Number(text, pos, 1, "slot");
        if (pos < text.size() && text[pos] == '@') {
            ++pos;
            end.list = Number(text, pos, 0, "staff list");
        }
    }
    return end;
}

} // namespace

NtvSelectionSpec NtvSelectionSpec::Parse(const std::string &text) {
    size_t pos = 0;
    EndSpec start = ParseEnd(text, pos);
    // With no second end, this copy makes "2:4" run from measure 2 to 2 and from slot 4 to 4.
    EndSpec end = start;
    bool hasEnd = false;
    if (pos < text.size() && text[pos] == '-') {
        ++pos;
        end = ParseEnd(text, pos);
        hasEnd = true;
    }
    if (pos != text.size()) {
        Malformed(text, "unexpected \"" + text.substr(pos) + "\"");
    }
    if (hasEnd && (start.slot == 0) != (end.slot == 0)) {
        Malformed(text, "give slots at both ends or at neither");
    }
    /* An end without its own list is in the start's list; an end in another list is
     * allowed (the host hands such selections over), slots then are not compared. */
    const int16_t startList = start.list < 0 ? 0 : start.list;
    const int16_t endList = hasEnd && end.list >= 0 ? end.list : startList;
    if (end.measure < start.measure) {
        Malformed(text, "the end measure lies before the start measure");
    }
    // "2:3-4:1" is refused, "2:3-4:1@1" is not; with no slots given both are 0 and pass.
    if (endList == startList && end.slot < start.slot) {
        Malformed(text, "the end slot lies above the start slot");
    }
    NtvSelectionSpec parsed;
    parsed.m_text = text;
    parsed.m_list = startList;
    parsed.m_endList = endList;
    parsed.m_startMeasure = start.measure;
    parsed.m_endMeasure = end.measure;
    parsed.m_startSlot = start.slot;
    parsed.m_endSlot = end.slot;
    return parsed;
}

NtvHostRegion NtvSelectionSpec::ToRegion(int16_t lastMeasure, int16_t lastSlot) const {
    // Parse has ensured that the start measure is not after the end, so testing the end covers
    // both.
    if (m_endMeasure > lastMeasure) {
        throw NtvAppError("--select \"" + m_text + "\": the score has " + std::to_string(lastMeasure) +
                              " measures",
                          NtvExitStatus::kBadInput);
    }
    if (m_endSlot > lastSlot) {
        throw NtvAppError("--select \"" + m_text + "\": staff list " + std::to_string(m_list) + " has " +
                              std::to_string(lastSlot) + " slots",
                          NtvExitStatus::kBadInput);
    }
    // For "2-4" and a lastSlot of 5 the region runs from slot 1 to slot 5 in measures 2 to 4.
    NtvHostRegion region{};
    region.start.list = m_list;
    region.start.slot = m_startSlot ? m_startSlot : 1;
    region.start.measure = m_startMeasure;
    region.start.position = 0;
    region.end.list = m_endList;
    region.end.slot = m_endSlot ? m_endSlot : lastSlot;
    region.end.measure = m_endMeasure;
    region.end.position = NTV_END_OF_MEASURE;
    return region;
}
