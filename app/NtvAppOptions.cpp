/*
 * Keeps a table of option names with a reader callback for each, and runs a command's words
 * through it. The registering methods return the object so that calls can be chained; their
 * callbacks and m_operand refer to the caller's variables, which must therefore outlive Read. Read
 * fills those variables in command-line order, so an option given twice keeps its last value.
 */
#include "app/NtvAppOptions.h"

#include <algorithm>

#include "app/NtvAppError.h"
#include "app/NtvHelp.h"

NtvAppOptions &NtvAppOptions::On(const std::string &option, Reader reader)
{
    m_options.emplace_back(option, std::move(reader));
    return *this;
}

NtvAppOptions &NtvAppOptions::Value(const std::string &option, std::string &target)
{
    return On(option, [&target](NtvAppArgs &args, const std::string &word) { target = args.Value(word); });
}

NtvAppOptions &NtvAppOptions::Value(const std::string &option, std::optional<std::string> &target)
{
    return On(option, [&target](NtvAppArgs &args, const std::string &word) { target = args.Value(word); });
}

NtvAppOptions &NtvAppOptions::Path(const std::string &option, std::string &target)
{
    return On(option, [&target](NtvAppArgs &args, const std::string &word) { target = args.Path(word); });
}

NtvAppOptions &NtvAppOptions::Flag(const std::string &option, bool &target)
{
    // The reader never calls Value, so the value in "--undo=no" stays pending and the next Done
    // throws.
    return On(option, [&target](NtvAppArgs &, const std::string &) { target = true; });
}

NtvAppOptions &NtvAppOptions::HostVersion(uint32_t &target)
{
    return On("--host-version", [&target](NtvAppArgs &args, const std::string &word) {
        target = NtvAppArgs::ParseVersion(word, args.Value(word));
    });
}

NtvAppOptions &NtvAppOptions::Score(std::string &path, uint32_t &hostVersion)
{
    HostVersion(hostVersion);
    return Operand(path, m_command + " needs a score file: " + NtvHelp::Usage(m_command));
}

NtvAppOptions &NtvAppOptions::Operand(std::string &target, std::string whenMissing)
{
    m_operand = &target;
    m_whenMissing = std::move(whenMissing);
    return *this;
}

void NtvAppOptions::Read(NtvAppArgs &args) const
{
    while (!args.Done()) {
        const std::string word = args.Take();
        // The first entry with the name wins, so registering an option again has no effect.
        const auto known = std::find_if(m_options.begin(), m_options.end(),
                                        [&word](const auto &option) { return option.first == word; });
        if (known != m_options.end())
            known->second(args, word);
        else if (m_operand && word.rfind("--", 0) != 0 && m_operand->empty())
            *m_operand = word;
        else
            NtvAppArgs::Unknown(m_command, word);
    }
    // An empty target means that no operand was given, so it must be empty before Read; with text
    // already in it, the first plain word would be refused as unknown.
    if (m_operand && m_operand->empty())
        throw NtvAppError(m_whenMissing, NtvExitStatus::kBadInput);
}
