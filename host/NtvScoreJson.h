/*
 * The checked reading of a score file's JSON values: each getter takes a value and the
 * place it stands in the file ("staves[2].id"), and refuses a value of the wrong type or
 * range by throwing a Refusal that names that place. The score file's loaders catch it
 * at their entry points, so nothing is thrown past them.
 */
#ifndef NTV_HOST_NTVSCOREJSON_H
#define NTV_HOST_NTVSCOREJSON_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class NtvScoreJson {
public:
    using json = nlohmann::json;
    using Bytes = std::vector<uint8_t>;

    /* A refusal: the place in the file and what is wrong there. */
    struct Refusal {
        std::string where;
        std::string what;
    };

    [[noreturn]] static void Refuse(const std::string &where, const std::string &what);

    /* The place of key in the object at where, and of item i of the array at where. */
    static std::string Join(const std::string &where, const std::string &key);
    static std::string Index(const std::string &where, size_t i);

    /* "an object", "a string", ... as a message names a value's type. */
    static const char *TypeName(const json &v);

    /* Refuses keys of an object that are not among the allowed ones. */
    static void OnlyKeys(const json &obj, const std::string &where, std::initializer_list<const char *> allowed);

    static const json &Object(const json &v, const std::string &where);
    static const json &Array(const json &v, const std::string &where);
    /* A whole number from lo to hi. */
    static int32_t Int(const json &v, const std::string &where, int64_t lo, int64_t hi);
    static std::string Str(const json &v, const std::string &where);
    /* A readable name (UTF-8 in the file) as the host's bytes; refused, naming the place,
     * where the host's code page cannot hold a character. */
    static std::string HostStr(const json &v, const std::string &where);
    static bool Bool(const json &v, const std::string &where);

    /* obj[key] when present, else null. */
    static const json *Opt(const json &obj, const char *key);
    /* obj[key]; refused as missing (for the reason why, when given) when absent. */
    static const json &Need(const json &obj, const char *key, const std::string &where, const char *why = nullptr);
    /* obj[key] checked as the getter above checks it, or fallback when absent. */
    static int32_t IntOr(const json &obj, const char *key, const std::string &where, int64_t lo, int64_t hi,
                         int32_t fallback);
    static std::string StrOr(const json &obj, const char *key, const std::string &where,
                             const std::string &fallback = {});
    static std::string HostStrOr(const json &obj, const char *key, const std::string &where);
    static bool BoolOr(const json &obj, const char *key, const std::string &where, bool fallback);

    /* A pair of 16-bit numbers written [a, b]. */
    static std::pair<int16_t, int16_t> Pair16(const json &v, const std::string &where);
    /* "0x534F4D53" (or a plain decimal number) as a 32-bit word. */
    static uint32_t Word32(const json &v, const std::string &where);
    /* A record tag: "0x" and eight hex digits, as the format writes it. */
    static uint32_t Tag(const json &v, const std::string &where);
    /* A record's bytes from their hex digits, two a byte. */
    static Bytes FromHex(const std::string &s, const std::string &where);

    /* value as "0x" and eight upper-case hex digits. */
    static std::string Hex8(uint32_t value);
    /* bytes as lower-case hex digits, two a byte. */
    static std::string ToHex(const Bytes &bytes);

    /* Calls each(item, itemWhere, i) for every item of the array v at where, each checked
     * to be an object that holds only the allowed keys. */
    template <class Each>
    static void ForEachObject(const json &v, const std::string &where, std::initializer_list<const char *> allowed,
                              Each each)
    {
        Array(v, where);
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string w = Index(where, i);
            const json &item = Object(v[i], w);
            OnlyKeys(item, w, allowed);
            each(item, w, i);
        }
    }

private:
    [[noreturn]] static void WrongType(const std::string &where, const char *expected, const json &v);
};

#endif
