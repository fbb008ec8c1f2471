/*
 * The options one command takes, each with what reading it does, and the one word that
 * is not an option (the file the command works on). Read takes the command's words in
 * order: a known option is read, the first word that does not begin with "--" is the
 * operand, and any other word is refused as an unknown argument of the command; a
 * command that needs an operand refuses to go without one.
 */
#ifndef NTV_APP_NTVAPPOPTIONS_H
#define NTV_APP_NTVAPPOPTIONS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/NtvAppArgs.h"

class NtvAppOptions {
public:
    /* Reads the option just taken: its value (args.Value, args.Path), or nothing for a
     * flag. Throws NtvAppError on a value it refuses. */
    using Reader = std::function<void(NtvAppArgs &args, const std::string &option)>;

    explicit NtvAppOptions(std::string command) : m_command(std::move(command)) {}

    /* An option read by reader. */
    NtvAppOptions &On(const std::string &option, Reader reader);
    /* An option whose value is kept as written. */
    NtvAppOptions &Value(const std::string &option, std::string &target);
    /* The same, kept with whether the option was given at all. */
    NtvAppOptions &Value(const std::string &option, std::optional<std::string> &target);
    /* An option whose value names a file: refused when empty. */
    NtvAppOptions &Path(const std::string &option, std::string &target);
    /* An option without a value that sets target. */
    NtvAppOptions &Flag(const std::string &option, bool &target);
    /* --host-version V, the host version the score is opened at. */
    NtvAppOptions &HostVersion(uint32_t &target);
    /* The score file a command opens, the operand, and --host-version, the host version
     * it is opened at; a command line without the score is refused with the usage line
     * of the command's help. */
    NtvAppOptions &Score(std::string &path, uint32_t &hostVersion);
    /* The one word that is not an option, refused with whenMissing when not given;
     * without it every such word is unknown. */
    NtvAppOptions &Operand(std::string &target, std::string whenMissing);

    /* Reads every word of args; throws NtvAppError (usage) at the first it refuses. */
    void Read(NtvAppArgs &args) const;

private:
    std::string m_command;
    std::vector<std::pair<std::string, Reader>> m_options;
    std::string *m_operand = nullptr;
    std::string m_whenMissing;
};

#endif
