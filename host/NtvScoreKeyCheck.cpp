/*
 * Follows the parser's events with a stack of open objects and arrays, one frame each. Start
 * pushes and End pops; key records the name under which the next value stands, and Value counts
 * array items. A message's place is put together from the stack when a refusal needs it.
 */
#include "host/NtvScoreKeyCheck.h"

#include "host/NtvScoreFile.h"
#include "host/NtvScoreJson.h"

bool NtvScoreKeyCheck::key(string_t &key)
{
    Frame &top = m_frames.back();
    // Place stops short of the top frame, whose key is still the previous one; the repeated key is
    // joined on instead.
    if (!top.keys.insert(key).second)
        NtvScoreJson::Refuse(NtvScoreJson::Join(Place(m_frames.size() - 1), key),
                             "the key is given twice in one object");
    top.key = key;
    return true;
}

bool NtvScoreKeyCheck::Start(bool object)
{
    // Checked before the parent's index moves on, since ChildPlace uses index as it stands while
    // Place subtracts one. For a third item index is 2 here and 3 once the item is open; both name
    // [2].
    if (m_frames.size() >= NtvScoreFile::kMaxDepth)
        NtvScoreJson::Refuse(ChildPlace(), "nested deeper than " + std::to_string(NtvScoreFile::kMaxDepth) +
                                               " levels, the limit of score files");
    if (!m_frames.empty() && !m_frames.back().object)
        ++m_frames.back().index;
    m_frames.push_back({object, {}, {}, 0});
    return true;
}

bool NtvScoreKeyCheck::End()
{
    if (!m_frames.empty())
        m_frames.pop_back();
    return true;
}

bool NtvScoreKeyCheck::Value()
{
    if (!m_frames.empty() && !m_frames.back().object)
        ++m_frames.back().index;
    return true;
}

std::string NtvScoreKeyCheck::Place(size_t depth) const
{
    std::string where;
    for (size_t i = 0; i < depth; ++i) {
        const Frame &frame = m_frames[i];
        where = frame.object ? NtvScoreJson::Join(where, frame.key) : NtvScoreJson::Index(where, frame.index - 1);
    }
    return where;
}

std::string NtvScoreKeyCheck::ChildPlace() const
{
    if (m_frames.empty())
        return "the file";
    const Frame &top = m_frames.back();
    const std::string where = Place(m_frames.size() - 1);
    return top.object ? NtvScoreJson::Join(where, top.key) : NtvScoreJson::Index(where, top.index);
}
