/*
 * A read of a score file's text before it is parsed into a tree: it names the place of
 * each key, refuses a key given twice in one object (which the parser would let the last
 * one win) and refuses nesting deeper than NtvScoreFile::kMaxDepth. It reads as the
 * parser's event handler, which costs what the text's length costs (a callback on the
 * tree parser would rescan each container at every object that ends in it). A syntax
 * fault ends the read; the parse then reports it. Refusals throw NtvScoreJson::Refusal.
 */
#ifndef NTV_HOST_NTVSCOREKEYCHECK_H
#define NTV_HOST_NTVSCOREKEYCHECK_H

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class NtvScoreKeyCheck : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t &) override { return Value(); }
    bool string(string_t &) override { return Value(); }
    bool binary(binary_t &) override { return Value(); }
    bool start_object(std::size_t) override { return Start(true); }
    bool start_array(std::size_t) override { return Start(false); }
    bool end_object() override { return End(); }
    bool end_array() override { return End(); }
    bool key(string_t &key) override;
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    /* An open object or array; its place is built from the frames only for a message,
     * so an open frame costs its own keys and not the length of its place. */
    struct Frame {
        bool object;
        std::set<std::string> keys; /* an object's keys so far */
        std::string key;            /* an object's value being read */
        size_t index;               /* an array's values begun so far */
    };

    bool Start(bool object);
    bool End();
    /* A value of an array takes the next index. */
    bool Value();
    /* The place of the value the outer frames hold open, down to frame depth - 1. */
    std::string Place(size_t depth) const;
    /* The place of a value that starts now. */
    std::string ChildPlace() const;

    std::vector<Frame> m_frames;
};

#endif
