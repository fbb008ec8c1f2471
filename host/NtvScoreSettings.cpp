/*
 * Picks two optional keys out of a score object; an absent key leaves its flag and value as they
 * were, and partId must fit in 16 bits.
 */
#include "host/NtvScoreSettings.h"

#include "host/NtvScoreJson.h"

void NtvScoreSettings::Read(const nlohmann::json &score, const std::string &where)
{
    if (const nlohmann::json *p = NtvScoreJson::Opt(score, "pageView")) {
        hasPageView = true;
        pageView = NtvScoreJson::Bool(*p, NtvScoreJson::Join(where, "pageView"));
    }
    if (const nlohmann::json *p = NtvScoreJson::Opt(score, "partId")) {
        hasPart = true;
        part = NtvScoreJson::Int(*p, NtvScoreJson::Join(where, "partId"), INT16_MIN, INT16_MAX);
    }
}
