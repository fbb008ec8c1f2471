/*
 * The program writes UTF-8 (file names in messages above all). A Windows console shows
 * its own code page instead; for the program's run it is switched to UTF-8 and then put
 * back, since the console belongs to the shell that started the program. Output into a
 * file or a pipe is bytes either way; POSIX terminals are left alone.
 */
#ifndef NTV_APP_NTVCONSOLETEXT_H
#define NTV_APP_NTVCONSOLETEXT_H

/** Shows UTF-8 output as such on a Windows console while it lives. */
class NtvConsoleText {
public:
    NtvConsoleText();
    ~NtvConsoleText();
    NtvConsoleText(const NtvConsoleText &) = delete;
    NtvConsoleText &operator=(const NtvConsoleText &) = delete;

private:
    unsigned m_saved = 0; /* the console's code page before; 0 when unchanged */
};

#endif
