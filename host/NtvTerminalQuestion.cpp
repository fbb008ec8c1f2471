/*
 * Builds the text of a question and maps a typed line back to a control. Prompt decodes the host's
 * texts and wraps the message; Answer normalises the line and looks it up by number or by button.
 * Both must get the same choices in the same order, since the printed numbers are positions in
 * that list.
 */
#include "host/NtvTerminalQuestion.h"

#include <algorithm>
#include <cctype>

#include "host/NtvCodePage.h"

namespace {

// Drops whitespace as well as case, so " Yes" and a line ending in a carriage return still match.
// The casts matter: a negative char is undefined for the cctype functions.
std::string Lower(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/* The index of the n-th button (0-based) among the choices, or -1. */
int Button(const std::vector<NtvTerminalQuestion::Choice> &choices, int n)
{
    // The check box test comes first, so n counts down on buttons alone: for check box, OK,
    // Cancel, n = 1 gives index 2.
    for (size_t i = 0; i < choices.size(); ++i)
        if (!choices[i].checkBox && n-- == 0)
            return static_cast<int>(i);
    return -1;
}

/* The characters of UTF-8 text (its bytes that begin one). */
size_t Characters(const std::string &text, size_t from, size_t to)
{
    size_t count = 0;
    for (size_t i = from; i < to; ++i)
        count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

} // namespace

std::string NtvTerminalQuestion::Wrap(const std::string &text, size_t width)
{
    // Widths 0 and 1 give room 1, which also keeps the subtraction from wrapping round.
    const size_t room = width > 1 ? width - 1 : 1;
    std::string out;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        size_t used = 0;
        for (size_t word = lineStart; word < lineEnd;) {
            const size_t space = std::min(text.find(' ', word), lineEnd);
            const size_t length = Characters(text, word, space);
            // Successive spaces give empty words, skipped here, so runs shrink to one space and
            // leading ones vanish.
            if (space > word) {
                // At width 80 room is 79: after 75 characters a 3-letter word fits (75 + 1 + 3), a
                // 4-letter one starts a new line.
                if (used > 0 && used + 1 + length > room) {
                    out += '\n';
                    used = 0;
                } else if (used > 0) {
                    out += ' ';
                    ++used;
                }
                out.append(text, word, space - word);
                used += length;
            }
            word = space + 1;
        }
        if (lineEnd >= text.size())
            break;
        out += '\n';
        lineStart = lineEnd + 1;
    }
    return out;
}

std::string NtvTerminalQuestion::Prompt(const std::string &caption, const std::string &message,
                                        const std::vector<Choice> &choices, size_t width)
{
    // The message is decoded before wrapping because Wrap counts UTF-8 characters.
    std::string text = "\n[" + NtvCodePage::ToUtf8(caption) + "]\n" + Wrap(NtvCodePage::ToUtf8(message), width) + "\n";
    for (size_t i = 0; i < choices.size(); ++i) {
        const Choice &c = choices[i];
        text += "  " + std::to_string(i + 1) + ") ";
        if (c.checkBox)
            text += std::string(c.checked ? "[x] " : "[ ] ") + NtvCodePage::ToUtf8(c.text) +
                    (c.checked ? " (ticked; choose it again to clear it)" : " (choose it to tick it)");
        else
            text += NtvCodePage::ToUtf8(c.text);
        text += "\n";
    }
    return text;
}

int32_t NtvTerminalQuestion::Answer(const std::string &line, const std::vector<Choice> &choices, std::string &hint)
{
    const std::string word = Lower(line);
    int index = -1;
    if (word == "y" || word == "yes")
        index = Button(choices, 0);
    else if (word == "n" || word == "no")
        index = Button(choices, 1);
    else if (!word.empty() && word.size() < 4 && word.find_first_not_of("0123456789") == std::string::npos) {
        // At most three digits get here, so stoi cannot overflow; 0 or a number past the list
        // leaves index at -1.
        const int n = std::stoi(word);
        if (n >= 1 && static_cast<size_t>(n) <= choices.size())
            index = n - 1;
    }
    if (index >= 0)
        return choices[static_cast<size_t>(index)].control;
    hint = "please answer with a number from 1 to " + std::to_string(choices.size());
    if (Button(choices, 1) >= 0)
        hint += ", y or yes, n or no";
    hint += " (end of input closes the question)";
    return 0;
}
