/*
 * A command with nothing of its own, for the suites that test what every command
 * has from the command base: its alerts and their remembered answers.
 */
#ifndef NTV_TESTS_SUPPORT_NTVPLAINCOMMAND_H
#define NTV_TESTS_SUPPORT_NTVPLAINCOMMAND_H

#include <cstdint>

#include "plugin/shell/NtvPI.h"

class NtvPlainCommand : public NtvPI {
public:
    explicit NtvPlainCommand(int16_t commandId = 21400) : NtvPI(nullptr, commandId, 0) {}
    const char *GetPluginName() override { return "Probe"; }
};

#endif
