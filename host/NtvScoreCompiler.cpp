/*
 * Turns the readable JSON of a score into stored records of one document. Compile runs its steps
 * in a fixed order, because each leaves state that later ones need: the measure count bounds the
 * measure numbers read after it, groups and assignments are checked against the staves and staff
 * lists, and a style must be known before it is assigned. Most steps fill a host struct, copy it
 * to bytes and put it under a tag and keys; others fetch a stored record, change a few fields and
 * put it back. A refusal is an exception and undoes nothing here, so records stored up to then
 * stay in the document.
 */
#include "host/NtvScoreCompiler.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>
#include <vector>

#include "sdk/NtvHostFunctions.h"
#include "sdk/NtvRecords.h"
#include "sdk/NtvVersion.h"

namespace {

using Bytes = NtvScoreJson::Bytes;

/* Why a score without its records needs the keys of the readable part. */
constexpr const char *kReadablePart = "a score needs \"records\", or \"measures\" and \"staves\"";

/* The first size bytes of record (sizeof record at the most; the rest zero). */
template <class T> Bytes BytesOf(const T &record, size_t size = sizeof(T))
{
    Bytes bytes(size, 0);
    // The struct is copied as it lies in memory, so T must be trivially copyable and laid out as
    // the host stores it.
    std::memcpy(bytes.data(), &record, std::min(size, sizeof record));
    return bytes;
}

/* Edits a stored record's bytes as the layout T: bytes past the record's end read as
 * zero, and the record keeps its own length. */
template <class T, class Edit> void EditAs(Bytes &bytes, Edit edit)
{
    T record{};
    // Only the bytes the record really has go back. An older staff record can thus be edited as
    // EDTStaffSpec2003: a change to a field within its length is kept, one past its end is
    // dropped.
    const size_t size = std::min(sizeof record, bytes.size());
    // An empty vector may have a null data(), which memcpy does not accept even for zero bytes.
    if (size != 0)
        std::memcpy(&record, bytes.data(), size);
    edit(record);
    if (size != 0)
        std::memcpy(bytes.data(), &record, size);
}

/* The staff layout before host version 0x08000000 is the later one cut short, as far as
 * the words the compiler writes go: the flag words at 10 and 22 and the names. */
static_assert(offsetof(EDTStaffSpecOld, fullName) == offsetof(EDTStaffSpec2003, fullName) &&
                  offsetof(EDTStaffSpecOld, abbrevName) == offsetof(EDTStaffSpec2003, abbrevName) &&
                  offsetof(EDTStaffSpec2003, flags22) < offsetof(EDTStaffSpecOld, fullName),
              "the older staff layout starts as the later one");
/* The older staff style's common part is the later layout's first bytes, names included. */
static_assert(offsetof(EDTStaffStyle2010, abbrevName) + sizeof(uint16_t) <= sizeof(EDTStaffStyle2003::common),
              "the older staff style starts as the later one");

} // namespace

void NtvScoreCompiler::Compile(const json &score, NtvScoreSettings &settings)
{
    // Keys are checked before anything is stored, so a misspelt key leaves the document as it was.
    // A new key has to be added here too, or each score that uses it is refused.
    OnlyKeys(score, m_where,
             {"measures", "timeSignature", "timeSignatures", "measuresPerSystem", "staves", "staffLists", "groups",
              "styles", "assignments", "measureNumberRegions", "systems", "fullNameMeasures", "pageView",
              "pageViewList", "partId", "defaults", "fonts", "documents", "musicxmlSource"});
    Measures(score);
    Fonts(score);
    Staves(score);
    // Must come before Groups, which asks the document itself for the slot of a staff in a list.
    StaffLists(score);
    Groups(score);
    Styles(score);
    Assignments(score);
    MeasureNumberRegions(score);
    Systems(score);
    DocumentRecords(score, settings);
}

void NtvScoreCompiler::Measures(const json &score)
{
    // The limit is 32766 and not 32767, because the ends of regions and systems are exclusive:
    // with 32766 measures an end can be 32767, which still fits int16_t.
    m_measures =
        static_cast<int16_t>(Int(Need(score, "measures", m_where, kReadablePart), At("measures"), 1, INT16_MAX - 1));
    std::pair<int16_t, int16_t> signature{4, 1024};
    if (const json *ts = Opt(score, "timeSignature"))
        signature = TimeSignature(*ts, At("timeSignature"));
    // Gives the whole document one signature first; the entries below then set their own for the
    // measures they span. They are applied in array order, so where two spans overlap the later
    // entry is set last.
    m_doc.SetMeasureCount(m_measures, signature.first, signature.second);
    // Deduced as a std::initializer_list, whose array lives as long as this variable and so
    // through the whole Entries call.
    const auto keys = {"measure", "through", "timeSignature"};
    Entries(score, "timeSignatures", keys, [&](const json &e, const std::string &w, size_t) {
        // The final 0 makes an entry without "through" cover one measure: "measure": 5 alone gives
        // from = through = 5.
        const auto [from, through] = Span(e, w, "measure", "through", 0);
        const auto [beats, duration] = TimeSignature(Need(e, "timeSignature", w), Join(w, "timeSignature"));
        for (int32_t m = from; m <= through; ++m)
            m_doc.SetTimeSignature(static_cast<int16_t>(m), beats, duration);
    });
    m_doc.SetMeasuresPerSystem(static_cast<int16_t>(IntOr(score, "measuresPerSystem", m_where, 1, INT16_MAX, 4)));
}

void NtvScoreCompiler::Fonts(const json &score)
{
    std::set<int16_t> seen;
    const auto keys = {"number", "name"};
    Entries(score, "fonts", keys, [&](const json &f, const std::string &w, size_t) {
        const int16_t number = static_cast<int16_t>(Int(Need(f, "number", w), Join(w, "number"), 1, INT16_MAX));
        const std::string name = HostStr(Need(f, "name", w), Join(w, "name"));
        // The length is that of the converted host bytes: 200 accented letters take 400 bytes in
        // the UTF-8 file but 200 here, and pass.
        if (name.empty() || name.size() > 255)
            Refuse(Join(w, "name"), "a font name has 1 to 255 characters");
        if (!seen.insert(number).second)
            Refuse(Join(w, "number"), "font " + std::to_string(number) + " is given twice");
        m_doc.AddFont(number, name);
    });
}

void NtvScoreCompiler::Staves(const json &score)
{
    const json &staves = Need(score, "staves", m_where, kReadablePart);
    const bool oldLayout = m_v < NTV_VERSION_0800;
    std::vector<int16_t> list;
    const auto keys = {"id", "full", "abbrev", "fullPosition", "abbrevPosition", "leaveAlone"};
    ForEachObject(staves, At("staves"), keys, [&](const json &s, const std::string &w, size_t) {
        const int16_t id = static_cast<int16_t>(Int(Need(s, "id", w), Join(w, "id"), 1, INT16_MAX));
        // emplace leaves an existing entry alone, so for a repeated id it->second is still the
        // place of the first staff, which the message quotes. StaffLists and Assignments later use
        // the map as the set of known staves.
        const auto [it, inserted] = m_staffWhere.emplace(id, w);
        if (!inserted)
            Refuse(Join(w, "id"), "staff " + std::to_string(id) + " is named twice (first at " + it->second + ")");
        // Filled in the later layout for every host version and cut to the older size when stored.
        // The static_asserts above keep the names at the same offsets and flags22 ahead of them,
        // so the cut loses no field set here.
        EDTStaffSpec2003 staff{};
        staff.fullName = static_cast<uint16_t>(Text(HostStrOr(s, "full", w), Join(w, "full")));
        staff.abbrevName = static_cast<uint16_t>(Text(HostStrOr(s, "abbrev", w), Join(w, "abbrev")));
        if (BoolOr(s, "leaveAlone", w, false))
            staff.flags22 = STAFF_FLAG22_LEAVE_ALONE;
        if (const json *p = Opt(s, "fullPosition"))
            OwnPosition(TAG_STAFF_FULL_POS, id, Pair16(*p, Join(w, "fullPosition")));
        if (const json *p = Opt(s, "abbrevPosition"))
            OwnPosition(TAG_STAFF_ABBREV_POS, id, Pair16(*p, Join(w, "abbrevPosition")));
        m_doc.RawPut(TAG_STAFF, {id, 0}, BytesOf(staff, oldLayout ? sizeof(EDTStaffSpecOld) : sizeof staff));
        list.push_back(id);
    });
    // List 0 holds all staves in file order and is the list Groups takes when an entry names none.
    // Entering 0 in m_lists makes it known there; "staffLists" cannot give it again, as its
    // numbers start at 1.
    m_doc.SetStaffList(0, list);
    m_lists.insert(0);
}

void NtvScoreCompiler::StaffLists(const json &score)
{
    const auto keys = {"list", "staves"};
    Entries(score, "staffLists", keys, [&](const json &l, const std::string &w, size_t) {
        const int16_t number = static_cast<int16_t>(Int(Need(l, "list", w), Join(w, "list"), 1, INT16_MAX));
        if (!m_lists.insert(number).second)
            Refuse(Join(w, "list"), "staff list " + std::to_string(number) + " is given twice");
        const std::string sw = Join(w, "staves");
        const json &staves = Array(Need(l, "staves", w), sw);
        std::vector<int16_t> ids;
        for (size_t k = 0; k < staves.size(); ++k) {
            const int16_t id = static_cast<int16_t>(Int(staves[k], Index(sw, k), 1, INT16_MAX));
            // A list may leave staves out and order them freely, but may not bring in a staff that
            // "staves" does not have.
            if (!m_staffWhere.count(id))
                Refuse(Index(sw, k), "staff " + std::to_string(id) + " is not a staff of the score");
            if (std::find(ids.begin(), ids.end(), id) != ids.end())
                Refuse(Index(sw, k), "staff " + std::to_string(id) + " is named twice in this list");
            ids.push_back(id);
        }
        m_doc.SetStaffList(number, ids);
    });
}

void NtvScoreCompiler::Groups(const json &score)
{
    // The highest id so far in each list, 0 for a new one. Groups without "id" get 1, 2, 3; after
    // a given id 7 the next gets 8, even if a given 3 came in between.
    std::map<int16_t, int16_t> lastNumber;
    std::set<std::pair<int16_t, int16_t>> seen;
    const auto keys = {"list", "id", "first", "last", "full", "abbrev", "fullPosition", "abbrevPosition"};
    Entries(score, "groups", keys, [&](const json &g, const std::string &w, size_t) {
        const int16_t list = static_cast<int16_t>(IntOr(g, "list", w, 0, INT16_MAX, 0));
        if (!m_lists.count(list))
            Refuse(Join(w, "list"), "staff list " + std::to_string(list) + " is not given");
        // The sum is an int and is capped, so after id 32767 the default is 32767 again and the
        // duplicate check refuses it; uncapped, the cast could give a negative key.
        const int16_t id =
            static_cast<int16_t>(IntOr(g, "id", w, 1, INT16_MAX, std::min<int32_t>(lastNumber[list] + 1, INT16_MAX)));
        if (!seen.insert({list, id}).second)
            Refuse(Join(w, "id"),
                   "group " + std::to_string(id) + " of list " + std::to_string(list) + " is given twice");
        lastNumber[list] = std::max(lastNumber[list], id);
        int32_t slots[2];
        int16_t staves[2];
        const char *ends[2] = {"first", "last"};
        for (int e = 0; e < 2; ++e) {
            staves[e] = static_cast<int16_t>(Int(Need(g, ends[e], w), Join(w, ends[e]), 1, INT16_MAX));
            // The order is judged by slot and not by staff number: in a list 5, 2, 9 a group from
            // 5 to 2 is accepted and one from 2 to 5 refused. Slot 0 means that the staff is not
            // in the list.
            slots[e] = m_doc.InstToSlot(staves[e], list);
            if (slots[e] == 0)
                Refuse(Join(w, ends[e]),
                       "staff " + std::to_string(staves[e]) + " is not in staff list " + std::to_string(list));
        }
        if (slots[1] < slots[0])
            Refuse(Join(w, "last"), "staff " + std::to_string(staves[1]) + " stands above staff " +
                                        std::to_string(staves[0]) + " in staff list " + std::to_string(list));
        EDTGroupSpec group{};
        group.startStaff = staves[0];
        group.endStaff = staves[1];
        group.fullName = static_cast<uint16_t>(Text(HostStrOr(g, "full", w), Join(w, "full")));
        group.abbrevName = static_cast<uint16_t>(Text(HostStrOr(g, "abbrev", w), Join(w, "abbrev")));
        // The flag tells a given [0, 0] from a position that was not given, since both leave zeros
        // in the number fields.
        if (const json *p = Opt(g, "fullPosition")) {
            std::tie(group.fullPos1, group.fullPos2) = Pair16(*p, Join(w, "fullPosition"));
            group.flags20 |= GROUP_FLAG_OWN_FULL_POS;
        }
        if (const json *p = Opt(g, "abbrevPosition")) {
            std::tie(group.abbrevPos1, group.abbrevPos2) = Pair16(*p, Join(w, "abbrevPosition"));
            group.flags20 |= GROUP_FLAG_OWN_ABBREV_POS;
        }
        m_doc.RawPut(TAG_STAFF_GROUP, {list, id, 0}, BytesOf(group));
    });
}

void NtvScoreCompiler::Styles(const json &score)
{
    const bool newLayout = m_v >= NTV_VERSION_0F00;
    const auto keys = {"id", "name", "full", "abbrev", "fullPosition", "abbrevPosition"};
    Entries(score, "styles", keys, [&](const json &s, const std::string &w, size_t) {
        const int16_t id = static_cast<int16_t>(Int(Need(s, "id", w), Join(w, "id"), 1, INT16_MAX));
        if (!m_styles.insert(id).second)
            Refuse(Join(w, "id"), "style " + std::to_string(id) + " is given twice");
        const std::string name = HostStrOr(s, "name", w);
        if (name.size() > 47)
            Refuse(Join(w, "name"), "a style name has at most 47 characters");
        EDTStaffStyle2010 style{};
        uint16_t mask = 0;
        // The key's presence sets the mask bit, not its content: "full": "" stores block 0 with
        // the bit set, while without the key the bit stays clear. HostStrOr would hide that
        // difference.
        if (const json *t = Opt(s, "full")) {
            style.fullName = static_cast<uint16_t>(Text(HostStr(*t, Join(w, "full")), Join(w, "full")));
            mask |= STYLE_MASK_FULL_NAME;
        }
        if (const json *t = Opt(s, "abbrev")) {
            style.abbrevName = static_cast<uint16_t>(Text(HostStr(*t, Join(w, "abbrev")), Join(w, "abbrev")));
            mask |= STYLE_MASK_ABBREV_NAME;
        }
        if (const json *p = Opt(s, "fullPosition")) {
            OwnPosition(TAG_STYLE_FULL_POS, id, Pair16(*p, Join(w, "fullPosition")));
            mask |= STYLE_MASK_FULL_POS;
        }
        if (const json *p = Opt(s, "abbrevPosition")) {
            OwnPosition(TAG_STYLE_ABBREV_POS, id, Pair16(*p, Join(w, "abbrevPosition")));
            mask |= STYLE_MASK_ABBREV_POS;
        }
        if (newLayout) {
            style.mask = mask;
            // copy writes no NUL. Stopping one byte short of the field leaves a zero of the
            // initialised struct to end the name.
            name.copy(style.name, sizeof style.name - 1);
            m_doc.RawPut(TAG_STAFF_STYLE, {id, 0}, BytesOf(style));
        } else {
            // The common part takes over the text blocks set above. Mask and name are fields of
            // the older struct's own and are written separately, which is why style.mask is set
            // only for the newer layout.
            EDTStaffStyle2003 older{};
            std::memcpy(older.common, &style, sizeof older.common);
            older.mask = mask;
            name.copy(older.name, sizeof older.name - 1);
            m_doc.RawPut(TAG_STAFF_STYLE_2003, {id, 0}, BytesOf(older));
        }
    });
}

void NtvScoreCompiler::Assignments(const json &score)
{
    // The next last key for each staff, counted from 0 in file order: assignments to staves 1, 2,
    // 1 get 0, 0, 1.
    std::map<int16_t, int16_t> nextInci;
    const auto keys = {"staff", "style", "from", "to", "fromPosition", "toPosition"};
    Entries(score, "assignments", keys, [&](const json &a, const std::string &w, size_t) {
        const int16_t staff = static_cast<int16_t>(Int(Need(a, "staff", w), Join(w, "staff"), 1, INT16_MAX));
        if (!m_staffWhere.count(staff))
            Refuse(Join(w, "staff"), "staff " + std::to_string(staff) + " is not a staff of the score");
        const int16_t style = static_cast<int16_t>(Int(Need(a, "style", w), Join(w, "style"), 1, INT16_MAX));
        if (!m_styles.count(style))
            Refuse(Join(w, "style"), "style " + std::to_string(style) + " is not given in \"styles\"");
        const auto [from, to] = Span(a, w, "from", "to", m_measures);
        EDTStaffStyleAssign assignment{};
        assignment.style = style;
        assignment.span.startMeas = from;
        assignment.span.startPos = IntOr(a, "fromPosition", w, 0, INT32_MAX, 0);
        // The end measure is inclusive here, unlike the end of a number region. Without "to" and
        // "toPosition" the span runs through the end of the score's last measure.
        assignment.span.endMeas = to;
        assignment.span.endPos = IntOr(a, "toPosition", w, 0, INT32_MAX, NTV_END_OF_MEASURE);
        m_doc.RawPut(TAG_STYLE_ASSIGN, {staff, nextInci[staff]++}, BytesOf(assignment));
        /* The staff says it has assignments. */
        EditRecord<EDTStaffSpec2003>(TAG_STAFF, {staff, 0}, [](EDTStaffSpec2003 &staffRecord) {
            // Staves has stored this record, so the edit finds it. The OR keeps the other flags,
            // and a second assignment to the staff changes nothing more.
            staffRecord.flags = static_cast<uint16_t>(staffRecord.flags | STAFF_FLAG_STYLE_ASSIGNS);
        });
    });
}

void NtvScoreCompiler::MeasureNumberRegions(const json &score)
{
    const auto keys = {"first", "last", "offset", "base", "startChar", "zeroBased", "repeated", "prefix", "suffix"};
    Entries(score, "measureNumberRegions", keys, [&](const json &r, const std::string &w, size_t i) {
        const auto [first, last] = Span(r, w, "first", "last", m_measures);
        EDTMeasNumberRegionCurrent region{};
        region.startMeas = first;
        // The stored end is exclusive: first 5 and last 8 become 5 and 9. The sum fits because
        // Measures allows at most 32766 measures.
        region.endMeas = static_cast<int16_t>(last + 1);
        region.offset = static_cast<int16_t>(IntOr(r, "offset", w, INT16_MIN, INT16_MAX, 0));
        region.base = static_cast<int16_t>(IntOr(r, "base", w, 2, 36, 10));
        const std::string startChar = StrOr(r, "startChar", w, "0");
        // StrOr does not convert to host bytes, so this counts UTF-8 bytes: a single character
        // outside ASCII has two or more and is refused as well.
        if (startChar.size() != 1)
            Refuse(Join(w, "startChar"), "expected one character");
        region.startChar = static_cast<unsigned char>(startChar[0]);
        const std::string prefix = HostStrOr(r, "prefix", w), suffix = HostStrOr(r, "suffix", w);
        // A text that fills the whole field is refused too, because the memcpy below adds no NUL
        // and relies on a zero byte left after the text.
        if (prefix.size() >= sizeof region.prefix)
            Refuse(Join(w, "prefix"), "at most 23 characters");
        if (suffix.size() >= sizeof region.suffix)
            Refuse(Join(w, "suffix"), "at most 23 characters");
        std::memcpy(region.prefix, prefix.data(), prefix.size());
        std::memcpy(region.suffix, suffix.data(), suffix.size());
        uint16_t flags = 0;
        if (BoolOr(r, "zeroBased", w, true))
            flags |= MNR_FLAG_ZERO_BASED;
        if (BoolOr(r, "repeated", w, false))
            flags |= MNR_FLAG_REPEATED;
        region.flags = flags;
        // Regions are numbered by their place in the array from 1, and the number is both in the
        // record and its first key.
        region.identifier = static_cast<int16_t>(i + 1);
        int16_t regionKeys[2] = {static_cast<int16_t>(i + 1), 0};
        // The host version decides only the tag; the struct and the version given to Save are the
        // same either way.
        const uint32_t tag = m_v >= NTV_VERSION_0F00 ? TAG_MEAS_NUMBER_REGION_OLD : TAG_MEAS_NUMBER_REGION;
        if (!m_doc.Save(tag, regionKeys, &region, sizeof region, static_cast<int32_t>(NTV_VERSION_0900)))
            Refuse(w, "the host refused the region");
    });
}

void NtvScoreCompiler::Systems(const json &score)
{
    int32_t next = 1;
    const auto keys = {"first", "end", "ownList"};
    Entries(score, "systems", keys, [&](const json &s, const std::string &w, size_t) {
        const int16_t first = Measure(Need(s, "first", w), Join(w, "first"));
        // next is the first measure not yet in a system. As ends are exclusive, 1 to 5 followed by
        // 5 to 9 is accepted; a second system starting at 6 would leave out measure 5 and is
        // refused.
        if (first != next)
            Refuse(Join(w, "first"), "systems run on without gaps: expected measure " + std::to_string(next));
        // The lower bound gives each system at least one measure; the upper one lets the last
        // system end just past the score.
        const int16_t end = static_cast<int16_t>(Int(Need(s, "end", w), Join(w, "end"), first + 1, m_measures + 1));
        m_doc.AddSystem(first, end, BoolOr(s, "ownList", w, false) ? SYSTEM_FLAG_OWN_LIST : 0);
        next = end;
    });
    // Runs after the last AddSystem, and also when the file gives no systems.
    m_doc.UpdateLayout();
}

void NtvScoreCompiler::DocumentRecords(const json &score, NtvScoreSettings &settings)
{
    if (const json *full = Opt(score, "fullNameMeasures")) {
        const std::string where = At("fullNameMeasures");
        Array(*full, where);
        for (size_t i = 0; i < full->size(); ++i) {
            const int16_t m = Measure((*full)[i], Index(where, i));
            EditRecord<EDTMeasureSpec2005>(TAG_MEASURE, {m, 0}, [](EDTMeasureSpec2005 &measure) {
                measure.flags1 = static_cast<uint16_t>(measure.flags1 | MEAS_FLAG1_FULL_NAMES);
                measure.flags2 = static_cast<uint16_t>(measure.flags2 | MEAS_FLAG2_FULL_NAMES);
            });
        }
    }
    if (const json *list = Opt(score, "pageViewList")) {
        const int16_t n = static_cast<int16_t>(Int(*list, At("pageViewList"), 0, INT16_MAX));
        // Other preferences already stored are kept; if the document has no such record, one of
        // zeros is made around this value.
        EditDocumentRecord<EDTMiscDocPrefs>(TAG_MISC_DOC_PREFS,
                                            [&](EDTMiscDocPrefs &prefs) { prefs.pageViewList = n; });
    }
    if (const json *d = Opt(score, "defaults")) {
        const std::string where = At("defaults");
        Object(*d, where);
        OnlyKeys(*d, where, {"staffNamePosition", "groupNamePosition"});
        if (const json *p = Opt(*d, "staffNamePosition")) {
            const auto pos = Pair16(*p, Join(where, "staffNamePosition"));
            EditDocumentRecord<MyEDTNamePos>(TAG_NAME_POS_DEFAULT, [&](MyEDTNamePos &position) {
                std::tie(position.horizontal, position.vertical) = pos;
            });
        }
        if (const json *p = Opt(*d, "groupNamePosition")) {
            const auto pos = Pair16(*p, Join(where, "groupNamePosition"));
            EditDocumentRecord<EDTGroupPosDefault>(TAG_GROUP_POS_DEFAULT, [&](EDTGroupPosDefault &position) {
                std::tie(position.value1, position.value2) = pos;
            });
        }
    }
    settings.Read(score, m_where);
}

int16_t NtvScoreCompiler::Text(const std::string &raw, const std::string &where)
{
    // Block 0 stands for no text, so an empty name takes up no block.
    if (raw.empty())
        return 0;
    // The raw text is one record, with its final NUL.
    if (raw.size() >= NTV_MAX_RECORD_SIZE)
        Refuse(where, "a text of " + std::to_string(raw.size()) + " bytes; the host holds at most " +
                          std::to_string(NTV_MAX_RECORD_SIZE - 1));
    const int16_t block = m_doc.AddTextBlock(raw);
    // Passing the 0 on would store the owner as if it had no name, and the text would be lost
    // unnoticed.
    if (!block)
        Refuse(where, "the host cannot store another text");
    return block;
}

void NtvScoreCompiler::OwnPosition(uint32_t tag, int16_t owner, std::pair<int16_t, int16_t> pos)
{
    MyEDTNamePos position{};
    std::tie(position.horizontal, position.vertical) = pos;
    position.flags = NAMEPOS_FLAG_OWN;
    m_doc.RawPut(tag, {owner, 0}, BytesOf(position));
}

template <class T, class Edit>
void NtvScoreCompiler::EditRecord(uint32_t tag, const std::vector<int16_t> &keys, Edit edit)
{
    // This is a copy, so the edit reaches the document only through the RawPut below.
    std::optional<Bytes> record = m_doc.RawGet(tag, keys);
    if (!record)
        return;
    EditAs<T>(*record, edit);
    m_doc.RawPut(tag, keys, *record);
}

template <class T, class Edit> void NtvScoreCompiler::EditDocumentRecord(uint32_t tag, Edit edit)
{
    Bytes record = m_doc.RawGet(tag, {0}).value_or(Bytes(sizeof(T), 0));
    // Must come before the edit, since EditAs drops changes past the record's end. A record longer
    // than T keeps its extra bytes.
    if (record.size() < sizeof(T))
        record.resize(sizeof(T), 0);
    EditAs<T>(record, edit);
    m_doc.RawPut(tag, {0}, record);
}

std::pair<int16_t, int16_t> NtvScoreCompiler::Span(const json &item, const std::string &where, const char *firstKey,
                                                   const char *lastKey, int16_t lastByDefault) const
{
    const int16_t first = Measure(Need(item, firstKey, where), Join(where, firstKey));
    const json *lastValue = Opt(item, lastKey);
    // Measures start at 1, which leaves 0 free to mean "the first measure". In a score of 120
    // measures "from": 5 alone gives 5 to 120 for an assignment, where the default is the measure
    // count.
    const int16_t last = lastValue ? Measure(*lastValue, Join(where, lastKey)) : lastByDefault ? lastByDefault : first;
    if (last < first)
        Refuse(Join(where, lastKey), std::string("lies before \"") + firstKey + "\"");
    return {first, last};
}

std::pair<int16_t, int16_t> NtvScoreCompiler::TimeSignature(const json &v, const std::string &where)
{
    Array(v, where);
    if (v.size() != 2)
        Refuse(where, "expected [beats, beat duration]");
    return {static_cast<int16_t>(Int(v[0], Index(where, 0), 1, 128)),
            static_cast<int16_t>(Int(v[1], Index(where, 1), 1, 16384))};
}
