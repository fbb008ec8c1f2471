/*
 * A dialog of the module asked on the terminal: its message, its buttons and its check
 * box as numbered choices, and the answer read from what the user types.
 */
#ifndef NTV_HOST_NTVTERMINALQUESTION_H
#define NTV_HOST_NTVTERMINALQUESTION_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class NtvTerminalQuestion {
public:
    /* One control the user can choose: a button, or the check box with its state. */
    struct Choice {
        int32_t control = 0;
        std::string text; /* the control's text, in the host's bytes */
        bool checkBox = false;
        bool checked = false;
    };

    /* What the user gets to read: the caption, the message wrapped to lines of fewer than
     * width characters, and the choices numbered from 1, texts decoded from the host's
     * code page. */
    static std::string Prompt(const std::string &caption, const std::string &message,
                              const std::vector<Choice> &choices, size_t width = 80);
    /* UTF-8 text with each line broken at spaces into lines of fewer than width
     * characters; a word longer than that stands on a line of its own. */
    static std::string Wrap(const std::string &text, size_t width);
    /* The control a line chooses: its number, or y / yes (the first button), n / no (the
     * second) in any case; 0 for anything else, with hint set to what is accepted. */
    static int32_t Answer(const std::string &line, const std::vector<Choice> &choices, std::string &hint);
};

#endif
