/*
 * The host program: one command per file, dispatched by the first argument.
 */
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/NtvAppArgs.h"
#include "app/NtvAppError.h"
#include "app/NtvConsoleText.h"
#include "app/commands/NtvDemoCommand.h"
#ifdef NTV_WITH_MUSICXML
#include "app/commands/NtvExportCommand.h"
#include "app/commands/NtvImportCommand.h"
#endif
#include "app/NtvHelp.h"
#include "app/commands/NtvMenuCommand.h"
#include "app/NtvOutputFiles.h"
#include "app/commands/NtvRenderCommand.h"
#include "app/commands/NtvRunCommand.h"
#include "host/NtvFileNames.h"
#include "host/NtvHost.h"

namespace {

using CommandFn = int (*)(NtvAppArgs &);

// The run function returns the exit status or throws; main turns an exception into a message and a
// status.
struct Command {
    const char *name;
    CommandFn run;
};

// A new command needs an entry here to be reachable. Without NTV_WITH_MUSICXML, import and export
// have none and are reported as unknown commands.
const Command kCommands[] = {
    {"menu", &NtvMenuCommand::Run},
    {"run", &NtvRunCommand::Run},
    {"render", &NtvRenderCommand::Run},
    {"demo", &NtvDemoCommand::Run},
#ifdef NTV_WITH_MUSICXML
    {"import", &NtvImportCommand::Run},
    {"export", &NtvExportCommand::Run},
#endif
};

/* What was written to standard output must have arrived: a full disk or a closed pipe is
 * a failed command. Answers status, or 2 with a message when the output was lost. */
int CheckedStatus(int status) {
    try {
        NtvOutputFiles::CheckStandardOutput();
    } catch (const NtvAppError &error) {
        std::fprintf(stderr, "notavia: %s\n", error.what());
        return error.Status();
    }
    return status;
}

int PrintHelp(const std::string &command) {
    const std::string page = command.empty() ? NtvHelp::Overview() : NtvHelp::Command(command);
    if (page.empty()) {
        std::fprintf(stderr, "notavia: help: no command \"%s\" (notavia --help lists them)\n", command.c_str());
        return NtvExitStatus::kBadInput;
    }
    std::fputs(page.c_str(), stdout);
    return NtvExitStatus::kDone;
}

} // namespace

int main(int argc, char **argv) {
#ifdef SIGPIPE
    // A reader that goes away early (a pager quit, "| head") makes a write fail with
    // EPIPE instead of killing the program: the command then ends as a failed one, its
    // staged files removed and its status 2.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // The arguments in UTF-8 (on Windows from the wide command line, so that every name
    // reaches the file operations as typed).
    std::vector<std::string> words = NtvFileNames::Arguments(argc, argv);
    std::vector<char *> utf8Argv;
    for (std::string &word : words) {
        utf8Argv.push_back(word.data());
    }
    utf8Argv.push_back(nullptr);
    argc = static_cast<int>(words.size());
    argv = utf8Argv.data();
    const NtvConsoleText console;
    if (argc < 2) {
        std::fputs(NtvHelp::Overview().c_str(), stderr);
        return NtvExitStatus::kBadInput;
    }
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        return CheckedStatus(PrintHelp(""));
    }
    if (first == "--version") {
        std::printf("%s\n", NtvHelp::Version().c_str());
        return CheckedStatus(NtvExitStatus::kDone);
    }
    if (first == "help") {
        return CheckedStatus(PrintHelp(argc > 2 ? argv[2] : ""));
    }
    for (const Command &command : kCommands) {
        if (first != command.name) {
            continue;
        }
        int status = NtvExitStatus::kCannotHere;
        try {
            NtvAppArgs args(argc, argv, /*first=*/2); // the words after the command
            if (args.AsksForHelp()) {
                return CheckedStatus(PrintHelp(command.name));
            }
            status = command.run(args);
            NtvOutputFiles::CheckStandardOutput();
        } catch (const NtvAppError &error) {
            std::fflush(stdout);
            std::fprintf(stderr, "notavia: %s\n", error.what());
            status = error.Status();
        } catch (const std::exception &error) {
            std::fflush(stdout);
            std::fprintf(stderr, "notavia: %s\n", error.what());
        }
        // The host closes its documents and windows while the window system is still
        // there: both are process-wide, and the order of their destruction at exit is
        // not ours to choose.
        NtvHost::Get().Reset();
        return status;
    }
    std::fprintf(stderr, "notavia: unknown command \"%s\" (notavia --help lists the commands)\n", argv[1]);
    return NtvExitStatus::kBadInput;
}
