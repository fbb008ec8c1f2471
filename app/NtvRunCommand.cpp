/*
 * Runs one pick of the module on a score file and delivers what the user asked for. Run reads the
 * options, opens the score, sets the selection, lets NtvPick::Run do the pick and prints its
 * summary. The outputs are then staged together and committed, and the exit status tells whether
 * the score changed. OpenScore is also used by the render command, and Selection turns the text of
 * --select into a region checked against the document.
 */
#include "app/NtvRunCommand.h"

#include <cstdio>
#include <optional>

#include "app/NtvAppError.h"
#ifdef NTV_WITH_MUSICXML
#include "app/musicxml/NtvMusicXmlSource.h"
#endif
#include "app/NtvOutputFiles.h"
#include "app/NtvPick.h"
#include "app/NtvReport.h"
#include "app/NtvSelectionSpec.h"
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"

namespace {

std::string Quoted(const std::string &s) { return "\"" + s + "\""; }

} // namespace

NtvHostDocument &NtvRunCommand::OpenScore(NtvHost &host, const std::string &path, uint32_t hostVersion)
{
#ifdef NTV_WITH_MUSICXML
    // The source is dropped on return, so this suits callers that need just the document. Run
    // calls Open itself because it passes the source on when staging outputs.
    std::optional<NtvMusicXmlSource> source;
    return NtvMusicXmlSource::Open(host, path, hostVersion, source);
#else
    std::string error;
    if (!NtvScoreFile::Load(host, path, hostVersion, error))
        throw NtvAppError(error, NtvAppError::kBadInput);
    NtvHostDocument *document = host.Document(host.NextDocument(0));
    if (!document)
        throw NtvAppError(path + ": opened no document", NtvAppError::kBadInput);
    return *document;
#endif
}

// Checks the parsed text against the real document before it becomes a region. Each fault is
// thrown with the option's text in front, so the message shows which selection was wrong.
NtvHostRegion NtvRunCommand::Selection(const NtvHostDocument &document, const std::string &text)
{
    const NtvSelectionSpec selection = NtvSelectionSpec::Parse(text);
    const int16_t measures = document.MeasureCount();
    const std::string where = "--select " + Quoted(text) + ": ";
    // Only the end measure is compared with the score: in a score of 10 measures an end of 12 is
    // refused and an end of 10 passes.
    if (selection.EndMeasure() > measures)
        throw NtvAppError(where + "measure " + std::to_string(selection.EndMeasure()) + " lies outside the score (" +
                              std::to_string(measures) + " measures)",
                          2);
    // The start and the end can name different staff lists, so each slot is checked against the
    // size of its own list.
    const struct {
        int16_t list, slot;
    } ends[2] = {{selection.List(), selection.StartSlot()}, {selection.EndList(), selection.EndSlot()}};
    for (const auto &end : ends) {
        const size_t slots = document.StaffList(end.list).size();
        if (slots == 0)
            throw NtvAppError(where + "staff list " + std::to_string(end.list) + " has no staves", 2);
        // Slots of 0 or below pass this test, and the comparison is made only for positive ones.
        // In a list of 4 slots, 4 is accepted and 5 is refused.
        if (end.slot > 0 && static_cast<size_t>(end.slot) > slots)
            throw NtvAppError(where + "slot " + std::to_string(end.slot) + " lies outside staff list " +
                                  std::to_string(end.list) + " (" + std::to_string(slots) + " slots)",
                              2);
    }
    return selection.ToRegion(measures, static_cast<int16_t>(document.StaffList(selection.EndList()).size()));
}

int NtvRunCommand::Run(NtvAppArgs &args)
{
    NtvPickOptions options;
    std::string score, select, out, report, render, svg, musicxml;
    bool hasSelect = false;
    while (!args.Done()) {
        const std::string word = args.Take();
        if (word == "--host-version") {
            options.hostVersion = NtvAppArgs::ParseVersion(word, args.Value(word));
        } else if (word == "--select") {
            select = args.Value(word);
            // Kept apart from the text so that an empty --select is still parsed and not taken as
            // absent.
            hasSelect = true;
        } else if (word == "--menu") {
            // The host numbers its items from 0; the module would run the command for
            // any index below 1.
            options.menuIndex = NtvAppArgs::ParseInt(word, args.Value(word), 0, 32767);
        } else if (word == "--answer") {
            const std::string a = args.Value(word);
            if (a == "yes")
                options.answer = NtvPickOptions::Answer::Yes;
            else if (a == "no")
                options.answer = NtvPickOptions::Answer::No;
            else if (a == "close")
                options.answer = NtvPickOptions::Answer::Close;
            else
                throw NtvAppError("--answer " + Quoted(a) + ": expected yes, no or close", 2);
        } else if (word == "--dont-show-again") {
            options.dontShowAgain = true;
        } else if (word == "--shift") {
            options.shift = true;
        } else if (word == "--undo") {
            options.undo = true;
        } else if (word == "--registry") {
            options.registry = args.Path(word);
        } else if (word == "--out") {
            out = args.Path(word);
        } else if (word == "--report") {
            report = args.Path(word);
        } else if (word == "--render") {
            render = args.Value(word);
            if (render != "text" && render != "svg")
                throw NtvAppError("--render " + Quoted(render) + ": expected text or svg", 2);
        } else if (word == "--svg") {
            svg = args.Path(word);
        } else if (word == "--musicxml") {
            musicxml = args.Path(word);
#ifndef NTV_WITH_MUSICXML
            throw NtvAppError("--musicxml: this build of notavia has no MusicXML export", 2);
#endif
        } else if (word == "--trace") {
            options.trace = true;
        } else if (word == "--fault") {
            const std::string fault = args.Value(word);
            // The last colon splits the text, so a function name may hold colons itself: "A::B:3"
            // splits at 4 into "A::B" and 3. A missing colon or an empty name is refused, and the
            // number must be at least 1.
            const size_t colon = fault.rfind(':');
            if (colon == std::string::npos || colon == 0)
                throw NtvAppError("--fault " + Quoted(fault) + ": expected FUNCTION:K", 2);
            // Faults are appended, so the option can be given more than once, as --missing can.
            options.faults.emplace_back(fault.substr(0, colon),
                                        NtvAppArgs::ParseInt(word, fault.substr(colon + 1), 1, INT32_MAX));
        } else if (word == "--missing") {
            options.missing.push_back(args.Value(word));
        } else if (word.rfind("--", 0) != 0 && score.empty()) {
            // The first word without a leading "--" is the score. A second one finds score filled
            // and ends in Unknown.
            score = word;
        } else {
            NtvAppArgs::Unknown("run", word);
        }
    }
    if (score.empty())
        throw NtvAppError("run needs a score file: notavia run SCORE [options] (notavia help run)", 2);
    // Runs after all words are read, since options can come in any order, and before the score is
    // opened.
    NtvPick::CheckOptions(options);

    NtvHost &host = NtvHost::Get();
#ifdef NTV_WITH_MUSICXML
    std::optional<NtvMusicXmlSource> source; // a MusicXML file, or the one a score file came from
    NtvHostDocument &document = NtvMusicXmlSource::Open(host, score, options.hostVersion, source);
#else
    NtvHostDocument &document = OpenScore(host, score, options.hostVersion);
#endif
    std::optional<NtvHostRegion> selection;
    if (hasSelect) {
        selection = Selection(document, select);
        // Must come before the pick, which works on the document as it stands in the host. The
        // same region is kept for the report.
        document.SetSelection(*selection);
    }

    const NtvPickOutcome outcome = NtvPick::Run(host, options);
    // Printed before any output is staged, so the user sees what the pick did even when writing a
    // file fails later.
    std::fputs(NtvReport::Summary(outcome).c_str(), stdout);
    std::fflush(stdout);

    // Every output is staged and written at the end, all or none.
    NtvOutputFiles outputs;
#ifdef NTV_WITH_MUSICXML
    if (!out.empty())
        NtvMusicXmlSource::Stage(outputs, out, host, document, source ? &*source : nullptr, score, false);
#else
    if (!out.empty())
        outputs.Add(out, NtvScoreFile::SaveText(host), "score");
#endif
    // Holds a text only when the pick handed one back, so otherwise the registry file is not among
    // the outputs.
    if (outcome.registryText)
        outputs.Add(options.registry, *outcome.registryText, "registry");
    // The systems are drawn only for what shows them.
    std::vector<NtvDrawnSystem> systems;
    // This condition must cover each use of systems below; a new use left out of it would get an
    // empty list.
    if (!report.empty() || !render.empty() || !svg.empty())
        systems = NtvDrawing::Systems(document, host.PageView() && host.PartId() <= 0);
    if (!report.empty())
        outputs.Add(report,
                    NtvReport::Build(options.hostVersion, outcome, selection ? &*selection : nullptr, systems).dump(2) +
                        "\n",
                    "report");
    // Made once for both --svg and --render svg, so the file and the terminal get the same
    // picture.
    const std::string picture = render == "svg" || !svg.empty() ? NtvDrawing::Svg({{score, systems}}) : std::string();
    if (!svg.empty())
        outputs.Add(svg, picture, "picture");
#ifdef NTV_WITH_MUSICXML
    if (!musicxml.empty())
        NtvMusicXmlSource::Stage(outputs, musicxml, host, document, source ? &*source : nullptr, score, true);
#endif
    // The drawing is printed after the commit, so if this throws, standard output holds only the
    // summary.
    outputs.Commit();
    if (render == "text")
        std::fputs(NtvDrawing::Text(systems).c_str(), stdout);
    else if (render == "svg")
        std::fputs(picture.c_str(), stdout);
    std::fflush(stdout);
    // A pick that changed nothing has its own exit status, so a script can tell it from one that
    // changed the score without reading the text.
    return outcome.changed ? NtvAppError::kDone : NtvAppError::kChangedNothing;
}
