/*
 * One pick of the sweeps: the fixture score opened fresh in the host stand-in at a
 * host version, a measure selected, the pick made as the host program makes it (with
 * its faults and missing functions), and what a sound pick must leave behind checked.
 *
 * The fixture: four staves in two named groups, a measure number region, a staff
 * style with names of its own and an assignment of it.
 */
#ifndef NTV_TESTS_SWEEP_NTVSWEEPPICK_H
#define NTV_TESTS_SWEEP_NTVSWEEPPICK_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/NtvPick.h"

namespace sweep {

/* Every stored record of a document, by tag and keys. */
using Dump = std::map<std::pair<uint32_t, std::vector<int16_t>>, std::vector<uint8_t>>;

struct Run {
    NtvPickOutcome outcome;
    bool threw = false;
    std::string error; /* what the host program reported when the pick threw */
    Dump before, after;
    NtvPickOptions options;                 /* the options of the pick checked */
    std::map<std::string, int32_t> callsBefore; /* host calls before it (a first pick's) */
    size_t alertsBefore = 0;                /* messages before it */
    bool messageDue = true;                 /* PickPlan::messageDue */
};

/* A pick of the sweeps: the pick checked comes after picksBefore sound picks of the
 * same measure (a second pick finds the styles and the own list of the first). */
struct PickPlan {
    std::string select = "5";
    int picksBefore = 0;
    bool refuseCreateOver = false; /* the host refuses a create over a stored record */
    bool messageDue = true;        /* a result 0 must say why (a remembered answer need not) */
};

/** The host generations the sweeps cover. */
const std::vector<uint32_t> &Generations();

/** Makes the pick over a fresh copy of the fixture at version, with the measures of
 *  plan.select selected (measure 5 begins a system; 6 makes the module ask), after the
 *  plan's sound picks. */
Run Pick(uint32_t version, const NtvPickOptions &options, const PickPlan &plan = {});

/** The fixture's records at version, as it opens (no pick). */
Dump FixtureRecords(uint32_t version);

/** What is wrong with a run (empty when it is sound): it threw, showed more than one
 *  message, answered 0 but changed records or without a message (unless the message
 *  could not be shown), or answered 1 without ending its edit or leaving a score that
 *  reloads, draws, holds every record its records refer to and keeps BrokenInvariants
 *  empty. */
std::vector<std::string> Problems(const Run &run, uint32_t version);

/** The records a document's records refer to that it does not hold (text blocks of
 *  names, raw texts of text blocks, styles of assignments, staff lists of groups). */
std::vector<std::string> MissingReferences(const Dump &records);

/** What else a sound score keeps that a document breaks: no two assignments of a staff
 *  overlap; a system with its own list has entries in it; every group of a list names
 *  a first and a last staff of that list, the first not after the last. */
std::vector<std::string> BrokenInvariants(const Dump &records);

/* What a pick in a process of its own sends back. */
struct Checked {
    std::vector<std::string> problems;     /* sweep::Problems, or how the process ended */
    std::map<std::string, int32_t> calls;  /* host calls by function */
    std::map<std::string, int32_t> registryCalls; /* the stand-in registry's (POSIX) */
    size_t questions = 0;                  /* dialogs the pick showed */
};

/** Makes the pick and checks it (faults armed in the host or the registry before the
 *  call apply to it; calls counts the pick checked alone) where the module's state is fresh and a crash or a hang
 *  cannot take the sweep down: in a child process on POSIX (a sanitizer report, a leak,
 *  a signal or a run past 60 s is a problem), in this process on Windows, where every
 *  pick loads the module afresh. */
Checked PickChecked(uint32_t version, const NtvPickOptions &options, const PickPlan &plan = {});

/** PickChecked of each of options at version by plan, in order, with up to jobs
 *  picks' processes running at once (POSIX; on Windows one after another). */
std::vector<Checked> PickCheckedEach(uint32_t version, const std::vector<NtvPickOptions> &options,
                                     const PickPlan &plan, unsigned jobs);

std::string Hex(uint32_t value);

} // namespace sweep

#endif
