/*
 * The host program: one command per file, dispatched by the first argument.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/NtvAppArgs.h"
#include "app/NtvAppError.h"
#include "app/NtvDemoCommand.h"
#ifdef NTV_WITH_MUSICXML
#include "app/NtvExportCommand.h"
#include "app/NtvImportCommand.h"
#endif
#include "app/NtvMenuCommand.h"
#include "app/NtvRenderCommand.h"
#include "app/NtvRunCommand.h"
#include "host/NtvHost.h"

namespace {

using CommandFn = int (*)(NtvAppArgs &);

struct Command {
    const char *name;
    CommandFn run;
};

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

const char *const kUsage =
    "usage:\n"
    "  notavia demo [--host-version V] [--svg FILE]\n"
    "  notavia run SCORE [--host-version V] [--select M[:SLOT][-M[:SLOT]]] [--menu N]\n"
    "              [--answer yes|no|close] [--dont-show-again] [--shift] [--undo]\n"
    "              [--registry FILE] [--out FILE] [--report FILE] [--render text|svg] [--svg FILE]\n"
    "              [--trace] [--fault FUNCTION:K] [--missing FUNCTION] [--musicxml FILE]\n"
    "  notavia render SCORE [--host-version V] [--svg FILE]\n"
    "  notavia menu [--host-version V] [--registry FILE] [--select M[:SLOT][-M[:SLOT]]] [--report FILE]\n"
#ifdef NTV_WITH_MUSICXML
    "  notavia import SCORE.musicxml|SCORE.mxl [--out FILE]\n"
    "  notavia export SCORE [--host-version V] [--musicxml FILE]\n"
#endif
    ;

} // namespace

int main(int argc, char **argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const Command &command : kCommands) {
        if (std::strcmp(argv[1], command.name) != 0) {
            continue;
        }
        int status = 3;
        try {
            NtvAppArgs args(argc, argv, 2);
            status = command.run(args);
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
    std::fprintf(stderr, "notavia: unknown command \"%s\"\n%s", argv[1], kUsage);
    return 2;
}
