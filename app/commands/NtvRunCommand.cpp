#include "app/commands/NtvRunCommand.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "app/NtvAppError.h"
#include "app/NtvAppOptions.h"
#ifdef NTV_WITH_MUSICXML
#include "app/musicxml/NtvMusicXmlSource.h"
#endif
#include "app/NtvOutputFiles.h"
#include "app/NtvPick.h"
#include "app/NtvProgress.h"
#include "app/NtvReport.h"
#include "app/NtvSelectionSpec.h"
#include "app/commands/NtvCommandSteps.h"
#include "host/NtvDrawing.h"
#include "host/NtvHost.h"
#include "host/NtvScoreFile.h"

namespace {

std::string Quoted(const std::string &s) { return "\"" + s + "\""; }

/* The selections of --select, one per comma: "9,33,57" is three picks. */
std::vector<std::string> SelectionTexts(const std::string &text)
{
    std::vector<std::string> texts;
    size_t from = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; from = comma + 1, comma = text.find(',', from))
        texts.push_back(text.substr(from, comma - from));
    texts.push_back(text.substr(from));
    return texts;
}

} // namespace

NtvHostRegion NtvRunCommand::Selection(const NtvHostDocument &document, const std::string &text)
{
    const NtvSelectionSpec selection = NtvSelectionSpec::Parse(text);
    const int16_t measures = document.MeasureCount();
    const std::string where = "--select " + Quoted(text) + ": ";
    if (selection.EndMeasure() > measures)
        throw NtvAppError(where + "measure " + std::to_string(selection.EndMeasure()) + " lies outside the score (" +
                              std::to_string(measures) + " measures)",
                          NtvExitStatus::kBadInput);
    const struct {
        int16_t list, slot;
    } ends[2] = {{selection.List(), selection.StartSlot()}, {selection.EndList(), selection.EndSlot()}};
    for (const auto &end : ends) {
        const size_t slots = document.StaffList(end.list).size();
        if (slots == 0)
            throw NtvAppError(where + "staff list " + std::to_string(end.list) + " has no staves",
                              NtvExitStatus::kBadInput);
        if (end.slot > 0 && static_cast<size_t>(end.slot) > slots)
            throw NtvAppError(where + "slot " + std::to_string(end.slot) + " lies outside staff list " +
                                  std::to_string(end.list) + " (" + std::to_string(slots) + " slots)",
                              NtvExitStatus::kBadInput);
    }
    return selection.ToRegion(measures, static_cast<int16_t>(document.StaffList(selection.EndList()).size()));
}

int NtvRunCommand::Run(NtvAppArgs &args)
{
    NtvPickOptions options;
    std::string score, out, report, render, svg, musicxml;
    std::optional<std::string> select;
    NtvAppOptions("run")
        .HostVersion(options.hostVersion)
        .Value("--select", select)
        // The host numbers its items from 0; the module would run the command for any
        // index below 1.
        .On("--menu",
            [&](NtvAppArgs &args, const std::string &word) {
                options.menuIndex = NtvAppArgs::ParseInt(word, args.Value(word), 0, 32767);
            })
        .On("--answer",
            [&](NtvAppArgs &args, const std::string &word) {
                const std::string a = args.Value(word);
                if (a == "yes")
                    options.answer = NtvPickOptions::Answer::Yes;
                else if (a == "no")
                    options.answer = NtvPickOptions::Answer::No;
                else if (a == "close")
                    options.answer = NtvPickOptions::Answer::Close;
                else
                    throw NtvAppError("--answer " + Quoted(a) + ": expected yes, no or close",
                                      NtvExitStatus::kBadInput);
            })
        .Flag("--dont-show-again", options.dontShowAgain)
        .Flag("--shift", options.shift)
        .Flag("--undo", options.undo)
        .Path("--registry", options.registry)
        .Path("--out", out)
        .Path("--report", report)
        .On("--render",
            [&](NtvAppArgs &args, const std::string &word) {
                render = args.Value(word);
                if (render != "text" && render != "svg")
                    throw NtvAppError("--render " + Quoted(render) + ": expected text or svg",
                                      NtvExitStatus::kBadInput);
            })
        .Path("--svg", svg)
        .On("--musicxml",
            [&](NtvAppArgs &args, const std::string &word) {
                musicxml = args.Path(word);
#ifndef NTV_WITH_MUSICXML
                throw NtvAppError("--musicxml: this build of notavia has no MusicXML export", NtvExitStatus::kBadInput);
#endif
            })
        .Flag("--trace", options.trace)
        .On("--fault",
            [&](NtvAppArgs &args, const std::string &word) {
                const std::string fault = args.Value(word);
                const size_t colon = fault.rfind(':');
                if (colon == std::string::npos || colon == 0)
                    throw NtvAppError("--fault " + Quoted(fault) + ": expected FUNCTION:K", NtvExitStatus::kBadInput);
                options.faults.emplace_back(fault.substr(0, colon),
                                            NtvAppArgs::ParseInt(word, fault.substr(colon + 1), 1, INT32_MAX));
            })
        .On("--missing",
            [&](NtvAppArgs &args, const std::string &word) { options.missing.push_back(args.Value(word)); })
        // Its help's usage runs over several lines: the refusal names the options by the help.
        .Operand(score, "run needs a score file: notavia run SCORE [options] (notavia help run)")
        .Read(args);
    NtvPick::CheckOptions(options);

    NtvProgress progress("run");
    progress.Stage("opening " + score);
    NtvHost &host = NtvHost::Get();
#ifdef NTV_WITH_MUSICXML
    std::optional<NtvMusicXmlSource> source; // a MusicXML file, or the one a score file came from
    NtvHostDocument &document = NtvMusicXmlSource::Open(host, score, options.hostVersion, source);
#else
    NtvHostDocument &document = NtvCommandSteps::OpenScore(host, score, options.hostVersion);
#endif
    const std::vector<std::string> selectTexts = select ? SelectionTexts(*select) : std::vector<std::string>();
    std::vector<NtvHostRegion> selections;
    for (const std::string &text : selectTexts)
        selections.push_back(Selection(document, text));

    // Every output is written a system (or a record) at a time into its staged file and
    // put in place at the end, all or none. Their names are checked before the picks, so
    // that a typo is refused before a question is asked or a change is told.
    NtvOutputFiles outputs;
    outputs.Input(score, "score");
    outputs.Input(options.registry, "registry");
    if (!out.empty())
        outputs.Check(out, "score", NtvOutputFiles::OverInput::Replace);
    if (!report.empty())
        outputs.Check(report, "report");
    if (!svg.empty())
        outputs.Check(svg, "picture");
    if (!musicxml.empty())
        outputs.Check(musicxml, "MusicXML");

    // The question may be asked on the terminal: the line is not left under it.
    progress.Clear();
    const NtvPickSeries series = NtvPick::RunEach(host, options, selections);
    // What a run says is its log; with --render the picture is the product on standard
    // output, and nothing may come before it there.
    std::FILE *log = render.empty() ? stdout : stderr;
    std::fputs(NtvReport::Summary(series, selectTexts).c_str(), log);
    std::fflush(log);

    if (!out.empty()) {
        progress.Stage("saving the score");
#ifdef NTV_WITH_MUSICXML
        NtvMusicXmlSource::Stage(outputs, out, host, document, source ? &*source : nullptr, score, false);
#else
        NtvScoreFile::Save(host, outputs.Open(out, "score", NtvOutputFiles::OverInput::Replace));
#endif
    }
    if (series.registryText)
        outputs.Add(options.registry, *series.registryText, "registry", NtvOutputFiles::OverInput::Replace);
    const bool pageViewOfScore = NtvCommandSteps::PageViewOfScore(host);
    if (!report.empty()) {
        progress.Stage("writing the report, system by system");
        const size_t systems = static_cast<size_t>(document.SystemCount());
        NtvReport::Write(outputs.Open(report, "report"), NtvReport::Head(options.hostVersion, series, selections),
                         document, pageViewOfScore,
                         [&](int16_t number) { progress.Step(static_cast<size_t>(number), systems); });
    }
    if (!svg.empty()) {
        progress.Stage("drawing the picture");
        NtvDrawing::Svg(document, pageViewOfScore, score, outputs.Open(svg, "picture"));
    }
#ifdef NTV_WITH_MUSICXML
    if (!musicxml.empty())
        NtvMusicXmlSource::Stage(outputs, musicxml, host, document, source ? &*source : nullptr, score, true);
#endif
    // The listing or picture may go to the terminal the line is on.
    progress.Clear();
    if (render == "text") {
        NtvCommandSteps::PrintSystems(document, pageViewOfScore);
    } else if (render == "svg") {
        NtvDrawing::Svg(document, pageViewOfScore, score, std::cout);
    }
    // The files are put in place only when standard output took everything.
    NtvOutputFiles::CheckStandardOutput();
    outputs.Commit();
    progress.Clear();
    return series.Changed() ? NtvExitStatus::kDone : NtvExitStatus::kChangedNothing;
}
