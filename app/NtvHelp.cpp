/*
 * Builds the program's help texts from one table of pages and a few shared blocks. Overview walks
 * the whole table, while Usage and Command look up one page by name. Command adds a shared block
 * when the page's usage text mentions the matching option, so the usage strings steer what is
 * printed as well as being shown. Nothing is printed here: the methods return text, and the tables
 * are constants.
 */
#include "app/NtvHelp.h"

#include <cctype>
#include <cstring>

#ifndef NTV_PROGRAM_VERSION
// Used when the build defines no version; Version then returns "notavia unknown".
#define NTV_PROGRAM_VERSION "unknown"
#endif

namespace {

// The version is kept as text because it is only shown in messages, never computed with.
struct Year {
    int year;
    const char *version;
};

/* The host's releases by year and the interface version each passes. */
const Year kYears[] = {
    {2010, "0x0F000000"},
    {2011, "0x10000000"},
    {2012, "0x11000000"},
};

// Shown in the overview and on the pages of commands that pick; the other pages get the shorter
// text in Command. The numbers repeat those of NtvExitStatus, so a change there must be made here
// too.
const char *const kExitStatus = "Exit status:\n"
                                "  0  the command did its job; for run and demo: the pick changed the score\n"
                                "  1  the pick changed nothing (the question was answered no, the first system\n"
                                "     already shows full names, the item was disabled, the command reported a failure,\n"
                                "     the pick's edit left every record as it was)\n"
                                "  2  bad usage or bad input, including a file that cannot be read or written\n"
                                "     (standard output too)\n"
                                "  3  the program cannot do its job here: the module does not load or lacks an entry\n"
                                "     point, no display for a question (Windows), the module broke the calling\n"
                                "     convention\n";

// Added to each page whose usage names --host-version. The years and versions are also in kYears,
// and the default is spelled out, so these must be changed together. The decimal example is the
// same number as the hex one: 0x10000000 is 16^7, or 268435456.
const char *const kHostVersion =
    "  --host-version V    the host interface version the host passes to the module, hex with 0x\n"
    "                      (0x10000000) or decimal (268435456); default 0x11000000. Host years:\n"
    "                        Notavia 2010  0x0F000000\n"
    "                        Notavia 2011  0x10000000 (full names by the measure's two bits)\n"
    "                        Notavia 2012  0x11000000\n"
    "                      older hosts pass 0x08000000 to 0x0E000000\n";

// Added to the pages whose usage names --select, which are run and menu.
const char *const kSelect =
    "  --select M[:SLOT][-M[:SLOT]]\n"
    "                      the selection: measures M (from 1) and slots SLOT (from 1) of staff list 0;\n"
    "                      SLOT@LIST takes the slot of staff list LIST; \"5\" is measure 5, every slot;\n"
    "                      \"2:1-4:2\" measures 2 to 4, slots 1 and 2. Without it the pick has no selection\n";

// Continues the kSelect block, so it is indented like that text and names no option of its own.
// Only a page that both names --select and picks gets it: that is run, while menu takes a single
// selection.
const char *const kSeveralSelections =
    "                      Several selections parted by commas (\"9,33,57\") are picked in turn, each\n"
    "                      its own undo step, every question answered as --answer says; the run\n"
    "                      changed the score when any pick did, and --undo undoes the last pick\n";

// Added to each page whose usage contains "FILE". The leading line break sets it off from the
// option list.
const char *const kFiles =
    "\nNo output may name a file the command reads (run's --out may name SCORE). A character\n"
    "device or a pipe that a program reads named as an output (/dev/null, /dev/stdout) is\n"
    "written directly, where all or none cannot hold; any other file that is not a regular\n"
    "file is refused.\n";

// One command's help. The strings are pasted together by Overview and Command, so each has to keep
// the form that those two expect.
struct Page {
    // At most 9 characters, and 8 to leave a gap: Overview pads with 9 minus the length, which is
    // unsigned and would wrap around for a longer name.
    const char *name;
    // Begins in lower case and has no full stop: Overview lists it as it is, and Command
    // capitalises it and adds the stop.
    const char *summary;
    // May run over several lines, but Overview shows only the first. An option left out here also
    // loses its shared block on the page.
    const char *usage;
    // Either empty or ending in a line break, since Command appends the next block directly after
    // it.
    const char *options;
    bool pick;   /* the command makes a pick: exit status 1 when it changes nothing */
    bool module; /* the command loads the module: exit status 3 when it cannot */
};

// The order here is the order in the overview. The import and export pages exist only when
// NTV_WITH_MUSICXML is defined; without it, looking them up finds nothing, as for an unknown
// command. The text for --answer also differs by platform, because only Windows opens a window for
// the question.
const Page kPages[] = {
    {"demo", "the bundled score before and after a pick of the command at the middle system",
     "notavia demo [--host-version V] [--svg FILE]",
     "  --svg FILE          write the picture of the system before and after to FILE (default\n"
     "                      build/notavia-demo.svg when there is a build folder, else notavia-demo.svg)\n",
     true, true},
    {"run", "opens a score file, picks a menu item of the module, shows and writes what happened",
     "notavia run SCORE [--host-version V] [--select M[:SLOT][-M[:SLOT]][,...]] [--menu N]\n"
     "            [--answer yes|no|close] [--dont-show-again] [--shift] [--undo]\n"
     "            [--registry FILE] [--out FILE] [--report FILE] [--render text|svg] [--svg FILE]\n"
     "            [--trace] [--fault FUNCTION:K] [--missing FUNCTION] [--musicxml FILE]",
     "  SCORE               the score file (JSON, see docs/score-format.md; at most 256 MiB), or a\n"
     "                      MusicXML file (native builds), known by its content\n"
     "  --menu N            the menu item to pick, 0 (the command) and up; 1 and up are saved settings;\n"
     "                      an item the module does not list is refused\n"
     "  --answer A          answer the question with yes, no or close (its close box); without it\n"
#if defined(_WIN32)
     "                      the question's own window opens and the run waits until it is answered\n"
#else
     "                      a terminal asks, and without a terminal the close box is used\n"
#endif
     "  --dont-show-again   tick the question's \"do not show again\" box before answering\n"
     "  --shift             hold Shift down during the pick, as a user can while choosing the item\n"
     "  --undo              undo the pick's edit afterwards, as the user's Undo would\n"
     "  --registry FILE     the module's settings come from FILE (Registry Editor format, at most\n"
     "                      64 MiB) and are written back to it\n"
     "  --out FILE          save the score as it is at the end, changed or not (may be SCORE itself):\n"
     "                      .mxl and .musicxml/.xml as MusicXML (a MusicXML score comes back whole,\n"
     "                      only the names changed), any other name as a score file\n"
     "  --report FILE       write the report (JSON): result, menu, edit, alerts, questions, systems\n"
     "  --render text|svg   print what the host draws as text or as SVG; what the run says then goes\n"
     "                      to standard error, so standard output holds the listing or picture alone\n"
     "  --svg FILE          write the SVG picture of what the host draws to FILE\n"
     "  --trace             show the module's trace lines on standard error (debug builds), to follow\n"
     "                      what it does\n"
     "  --fault FUNCTION:K  make the K-th call (from 1) of the host function FUNCTION (FX_SaveEData)\n"
     "                      fail during the pick, to see how the module copes\n"
     "  --missing FUNCTION  hide the host function FUNCTION from the module, as an older host lacks it\n"
     "  --musicxml FILE     write the score as it is at the end as MusicXML (native builds): a score\n"
     "                      from MusicXML as that file with the names changed, any other as the host\n"
     "                      draws it, without notes\n",
     true, true},
    {"render", "prints what the host draws for a score file, without the module",
     "notavia render SCORE [--host-version V] [--svg FILE]",
     "  SCORE               the score file (JSON, see docs/score-format.md; at most 256 MiB)\n"
     "  --svg FILE          write the SVG picture to FILE as well\n",
     false, false},
    {"menu", "lists the module's menu items with their status over a built-in score",
     "notavia menu [--host-version V] [--registry FILE] [--select M[:SLOT][-M[:SLOT]]] [--report FILE]",
     "  --registry FILE     the module's settings come from FILE (Registry Editor format, at most\n"
     "                      64 MiB) and are written back to it\n"
     "  --report FILE       write the menu as JSON to FILE\n",
     false, true},
#ifdef NTV_WITH_MUSICXML
    {"import", "reads a MusicXML score into a score file",
     "notavia import SCORE.musicxml|SCORE.mxl [--out FILE]",
     "  SCORE               a MusicXML score (score-partwise), plain or compressed (.mxl); see\n"
     "                      docs/musicxml.md. What the host cannot carry is listed as warnings\n"
     "  --out FILE          write the score file to FILE (default: standard output); it keeps the\n"
     "                      MusicXML file, so that run and export write it back whole\n",
     false, false},
    {"export", "writes a score as MusicXML: the file it came from, with the names changed",
     "notavia export SCORE [--host-version V] [--musicxml FILE]",
     "  SCORE               the score file (JSON, see docs/score-format.md) or a MusicXML file; a\n"
     "                      score file that keeps no MusicXML exports without notes (a warning)\n"
     "  --musicxml FILE     write the MusicXML to FILE, a container when it ends in .mxl (default:\n"
     "                      standard output)\n",
     false, false},
#endif
    {"help", "shows the help of a command", "notavia help [COMMAND]", "", false, false},
};

// Matches the exact name, case included. The pointer refers to the constant table, so it stays
// valid for the whole run.
const Page *Find(const std::string &name) {
    for (const Page &page : kPages) {
        if (name == page.name) {
            return &page;
        }
    }
    return nullptr;
}

// A plain substring search: "FILE" is found inside "[--svg FILE]". An option whose name begins
// another option's name would match that one too.
bool Uses(const Page &page, const char *option) { return std::strstr(page.usage, option) != nullptr; }

} // namespace

std::string NtvHelp::Overview() {
    std::string text = "notavia: the host program of the Longtitle module; it opens scores, picks the module's\n"
                       "menu items as the host would, and shows what the host then draws.\n\nUsage:\n";
    for (const Page &page : kPages) {
        // Keeps the usage up to its first line break, so run is cut after "[--menu N]". Without a
        // line break, find returns npos and substr keeps the whole text.
        text += "  " + std::string(page.usage).substr(0, std::string(page.usage).find('\n')) + "\n";
    }
    text += "\nCommands:\n";
    for (const Page &page : kPages) {
        std::string name = page.name;
        // Pads names to 9 characters so that the summaries line up: "demo" gets 5 spaces and
        // "render" gets 3.
        text += "  " + name + std::string(9 - name.size(), ' ') + page.summary + "\n";
    }
    text += "\n  notavia help COMMAND or notavia COMMAND --help shows a command's options;\n"
            "  notavia --version shows the version.\n\n";
    text += kExitStatus;
    return text;
}

std::string NtvHelp::Usage(const std::string &name)
{
    const Page *page = Find(name);
    // The full usage, line breaks included. NtvAppOptions::Score puts it into the message for a
    // missing score.
    return page ? page->usage : "";
}

// Assembles the page in a fixed order: usage, summary, the page's own options, the shared option
// blocks, --help, the notes on files, and the exit statuses. An unknown name gives an empty
// string, which a caller can tell from a page because a page always begins with "Usage: ".
std::string NtvHelp::Command(const std::string &name) {
    const Page *page = Find(name);
    if (!page) {
        return {};
    }
    std::string summary = page->summary;
    // Turns "opens a score file" into "Opens a score file". The cast is needed because toupper is
    // undefined for a negative char; the summary must not be empty.
    summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    std::string text = "Usage: " + std::string(page->usage) + "\n\n" + summary + ".\n\nOptions:\n";
    text += page->options;
    if (Uses(*page, "--host-version")) {
        text += kHostVersion;
    }
    if (Uses(*page, "--select")) {
        text += kSelect;
        if (page->pick) {
            text += kSeveralSelections;
        }
    }
    text += "  --help, -h          show this help\n";
    if (page->pick) {
        text += "\nThe files a run writes are written only when all of them can be: a failed run\n"
                "leaves every file as it was, and a replaced file keeps its mode.\n";
    }
    // Separate from the note above, since commands that make no pick, such as render and import,
    // also write files.
    if (Uses(*page, "FILE")) {
        text += kFiles;
    }
    if (page->pick) {
        text += std::string("\n") + kExitStatus;
    } else {
        // Left without closing punctuation, because the next statement either goes on with status
        // 3 or ends the sentence.
        text += "\nExit status: 0 done, 2 bad usage or input (or a file that cannot be read or written,\n"
                "standard output included)";
        text += page->module ? ",\n3 the program cannot do its job here (the module does not load).\n" : ".\n";
    }
    return text;
}

std::string NtvHelp::Version() { return std::string("notavia ") + NTV_PROGRAM_VERSION; }

// Serves the message in NtvAppArgs::ParseVersion: 2011 gives "0x10000000", while 2013 is not in
// the table and gives null, so that message points to the help of run instead.
const char *NtvHelp::VersionOfYear(int year) {
    for (const Year &y : kYears) {
        if (y.year == year) {
            return y.version;
        }
    }
    return nullptr;
}
