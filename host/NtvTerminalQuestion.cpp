/*
 * Turns a dialog into a numbered text menu and maps a typed line back to a control. Prompt and
 * Answer share no state, so both need the same choices in the same order for the numbers to match.
 */
#include "host/NtvTerminalQuestion.h"

#include <cctype>

#include "host/NtvCodePage.h"

namespace {

// Drops whitespace anywhere in the text, so a stray blank or carriage return does not spoil an
// answer.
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
    // n counts down only on buttons, as && skips n-- for a check box: with check box, button,
    // button, n = 1 gives index 2.
    for (size_t i = 0; i < choices.size(); ++i)
        if (!choices[i].checkBox && n-- == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::string NtvTerminalQuestion::Prompt(const std::string &caption, const std::string &message,
                                        const std::vector<Choice> &choices)
{
    std::string text = "\n[" + NtvCodePage::ToUtf8(caption) + "]\n" + NtvCodePage::ToUtf8(message) + "\n";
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
        // At most three digits get here, so stoi can neither throw nor overflow; "0" or a number
        // past the last choice leaves index at -1.
        const int n = std::stoi(word);
        if (n >= 1 && static_cast<size_t>(n) <= choices.size())
            index = n - 1;
    }
    if (index >= 0)
        return choices[static_cast<size_t>(index)].control;
    hint = "please answer with a number from 1 to " + std::to_string(choices.size());
    // The y/n words are offered only when a second button exists for n to choose.
    if (Button(choices, 1) >= 0)
        hint += ", y or yes, n or no";
    hint += " (end of input closes the question)";
    return 0;
}
