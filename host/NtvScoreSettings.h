/*
 * What a score file asks of the host beyond its documents (page view, the part shown);
 * gathered while the documents load and applied once all of them have loaded.
 */
#ifndef NTV_HOST_NTVSCORESETTINGS_H
#define NTV_HOST_NTVSCORESETTINGS_H

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

struct NtvScoreSettings {
    bool hasPageView = false;
    bool pageView = false;
    bool hasPart = false;
    int32_t part = 0;

    /* Takes "pageView" and "partId" of the score at where, when given; a later score's
     * value replaces an earlier one's. Refusals throw NtvScoreJson::Refusal. */
    void Read(const nlohmann::json &score, const std::string &where);
};

#endif
