/*
 * One pick of a menu item, as the host makes it over its current document: the module
 * is loaded and told the host version, its menu is listed with each item's status, the
 * question's responder is set up from the options, the item is invoked with the
 * document's selection (or none) and the document region, an edit the module left
 * open is cancelled, and the pick's edit is undone when asked. What happened is kept
 * for the report.
 *
 * The options mirror the command line of `notavia run`; `notavia demo` uses the same.
 */
#ifndef NTV_APP_NTVPICK_H
#define NTV_APP_NTVPICK_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/NtvHost.h"

struct NtvPickOptions {
    enum class Answer { Ask, Yes, No, Close };

    uint32_t hostVersion = NTV_HOST_DEFAULT_VERSION;
    int32_t menuIndex = 0;
    Answer answer = Answer::Ask; /* Ask: on a terminal the user answers, else the close box */
    bool dontShowAgain = false;  /* click the check box before answering */
    bool shift = false;
    bool undo = false;
    bool trace = false;
    std::string registry; /* empty: the registry as it is */
    std::vector<std::pair<std::string, int32_t>> faults; /* FX_ name, k-th call */
    std::vector<std::string> missing;                    /* FX_ names hidden from the module */
};

/* One menu item as the module listed it. */
struct NtvPickMenuItem {
    int32_t index = 0;
    std::string text;
    std::string description;
    bool enabled = false;
};

struct NtvPickOutcome {
    uint32_t moduleVersion = 0;
    uint32_t hostFlags = 0;
    std::vector<NtvPickMenuItem> menu;
    int32_t menuIndex = 0;
    bool enabled = false; /* the menu status of the item picked */
    bool hadSelection = false;
    int32_t result = 0;
    bool leftOpen = false; /* the module left its edit open; the host cancelled it */
    std::string editDescription;
    std::string editState; /* ended, cancelled, undone or none */
    std::vector<NtvHostAlert> alerts;
    std::vector<NtvHostDialogRecord> questions;

    /* The pick changed the score: its edit ended having changed a record (and may have
     * been undone after). */
    bool changed = false;
    /* The edit ended but left every record as it was. */
    bool unchangedEdit = false;
    /* The selection's first measure and the first measure of its system (0: none). */
    int16_t selectedMeasure = 0;
    int16_t systemFirstMeasure = 0;
    /* The question was due but answered from a remembered choice: "yes" or "no". */
    std::string rememberedAnswer;
    /* Where the module keeps its settings, for messages. */
    std::string settingsPlace;
    /* The registry file's new text with --registry, to be written with the outputs. */
    std::optional<std::string> registryText;
};

/* Several picks made over one load of the module, in order. */
struct NtvPickSeries {
    std::vector<NtvPickOutcome> picks;
    /* The registry file's new text with --registry, to be written with the outputs. */
    std::optional<std::string> registryText;
    /* Some pick changed the score. */
    bool Changed() const;
};

class NtvModuleLoader;

class NtvPick {
public:
    /* The module's menu items with their status, as the host lists them: indexes 0, 1,
     * ... until Enumerate answers 0. Throws NtvAppError when the module lists more than
     * the host takes. */
    static std::vector<NtvPickMenuItem> ListMenu(NtvModuleLoader &module, NtvHost &host);

    /* Checks the fault and missing names against the host's functions; throws
     * NtvAppError (usage) naming an unknown one. */
    static void CheckOptions(const NtvPickOptions &options);

    /* Makes the pick over the host's current document with its selection; throws
     * NtvAppError when the module cannot be loaded or misbehaves, or (usage) when the
     * module lists no item options.menuIndex. */
    static NtvPickOutcome Run(NtvHost &host, const NtvPickOptions &options);
    /* One pick for each selection in turn, as a user selects and picks again: each its
     * own undo step, every question answered as options say; --undo undoes the last pick.
     * Faults are counted from the first pick on. No selections: one pick as Run makes it.
     * Throws as Run does. */
    static NtvPickSeries RunEach(NtvHost &host, const NtvPickOptions &options,
                                 const std::vector<NtvHostRegion> &selections);

    /* The answer given to a dialog: "yes", "no", "ok", "cancel" (the button's text in
     * lower case), or "close" when it ended through its close box. */
    static std::string AnswerText(const NtvHostDialogRecord &dialog);

    /* The registry key and value that remember the answer of the command's question. */
    static const char *const kRememberedKey;
    static const char *const kRememberedValue;
};

#endif
