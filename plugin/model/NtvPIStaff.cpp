/*
 * Keeps a staff record and the records that depend on it in step through loading, writing,
 * deleting and serializing. Loading reads the staff first, widens it if the host uses the old
 * layout, derives the dependents' keys from its link fields and then reads positions, fret
 * instrument and drum staff. Names and shape notes are read on demand, and two marks remember that
 * this was done; the commit methods skip whatever was not read. Commit writes names and fret
 * instrument before the staff, whose record carries their numbers, and positions and shape notes
 * after it. A handle made with a measure above 0 uses other keys and refuses Commit.
 */
#include "plugin/model/NtvPIStaff.h"

#include <cstdio>
#include <cstring>

#include "plugin/data/NtvPIAppError.h"
#include "plugin/data/NtvPICreateEDataFailed.h"
#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPILittleEndian.h"
#include "plugin/data/NtvPILoadEDataFailed.h"
#include "plugin/data/NtvPIModule.h"
#include "plugin/data/NtvPISaveEDataFailed.h"
#include "sdk/NtvVersion.h"

namespace {

// High halves of dependents' tags, used when the staff record supplies a nonzero low half.
constexpr uint32_t kOtherHigh = 0x6F740000u;
constexpr uint32_t kShapeNotesHigh = 0x44150000u;
constexpr uint32_t kOldDrumStaffHigh = 0x4F020000u;

/* Offsets of the fields that link the staff to its dependents. */
constexpr size_t kLinkOffsets[] = {30, 32, 46, 72, 74, 76, 78, 80, 82, 84, 86, 88};

uint16_t Get16(const uint8_t *record, size_t offset)
{
    return TSFX_ReadLE16(record + offset);
}
void Put16(uint8_t *record, size_t offset, uint16_t value)
{
    TSFX_WriteLE16(record + offset, value);
}

bool OldLayoutHost()
{
    return NtvPIModule::HostVersion() < NTV_VERSION_0800;
}

/* A dependent's tag: its default, or high half ORed with the staff's low-half field. */
uint32_t LinkedTag(uint16_t low, uint32_t defaultTag, uint32_t high)
{
    // A low half of 0x1234 with the high half 0x6F740000 gives 0x6F741234; a low half of 0 selects
    // the default tag.
    return low == 0 ? defaultTag : (high | low);
}

} // namespace

// A measure of 0 or less makes an ordinary, modifiable staff handle. The tag has to be switched
// before Load, which runs inside the constructor when asked for.
NtvPIStaff::NtvPIStaff(int16_t staff, int16_t measure, int16_t load)
    : NtvPIOtherTemplate(staff, 0), m_measure(measure > 0 ? measure : 0), m_measurePos(0),
      m_canModify(measure > 0 ? 0 : 1), m_namesLoaded(0), m_fullText(TAG_RAW_TEXT_BL), m_abbrevText(TAG_RAW_TEXT_BL),
      m_fullPos(TAG_STAFF_FULL_POS, staff), m_abbrevPos(TAG_STAFF_ABBREV_POS, staff), m_fretInstrument(-1),
      m_shapeNotesLoaded(0), m_shapeDoubleWhole(staff), m_shapeWhole(staff), m_shapeHalf(staff), m_shapeQuarter(staff),
      m_drumStaff(TAG_DRUM_STAFF, staff)
{
    if (measure > 0)
        m_tag = TAG_STAFF_AT_MEASURE;
    if (load && !Load())
        NtvPILoadEDataFailed("NtvPIStaff::NtvPIStaff", m_tag).Raise();
}

// The index equals the inci of the record returned, 0 for double whole up to 3 for quarter. Any
// index outside 0 to 2 also yields the quarter record.
NtvPIShapeNotes &NtvPIStaff::ShapeNote(int index)
{
    switch (index) {
    case 0:
        return m_shapeDoubleWhole;
    case 1:
        return m_shapeWhole;
    case 2:
        return m_shapeHalf;
    default:
        return m_shapeQuarter;
    }
}

/* ---- keys ---- */

void NtvPIStaff::GetKeys(int16_t *keys) const
{
    if (!m_measure) {
        NtvPIOtherTemplate::GetKeys(keys);
        return;
    }
    // The 32-bit position is split into two 16-bit keys, low half first: 0x00012345 becomes 0x2345
    // and 0x0001. SetKeys joins them in the same order.
    const uint32_t position = static_cast<uint32_t>(m_measurePos);
    keys[0] = m_cmper1;
    keys[1] = m_measure;
    keys[2] = static_cast<int16_t>(position & 0xFFFF);
    keys[3] = static_cast<int16_t>(position >> 16);
}

void NtvPIStaff::SetKeys(const int16_t *keys)
{
    if (!m_measure) {
        NtvPIOtherTemplate::SetKeys(keys);
        return;
    }
    m_cmper1 = keys[0];
    m_measure = keys[1];
    // Each half passes through uint16_t so that a negative key is not sign-extended. Without that,
    // a low half of 0xFFFF would set all the upper bits and drown the high half.
    m_measurePos = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(keys[2])) |
                                        static_cast<uint32_t>(static_cast<uint16_t>(keys[3])) << 16);
}

int16_t NtvPIStaff::KeySize() const
{
    // Eight bytes are the four 16-bit keys that GetKeys fills for a staff at a measure.
    return m_measure ? 8 : NtvPIOtherTemplate::KeySize();
}

int16_t NtvPIStaff::KeysEqual(const int16_t *keys) const
{
    if (!m_measure)
        return NtvPIOtherTemplate::KeysEqual(keys);
    int16_t own[kMaxKeys];
    GetKeys(own);
    return own[0] == keys[0] && own[1] == keys[1] && own[2] == keys[2] && own[3] == keys[3];
}

/* ---- layouts ---- */

void NtvPIStaff::WidenOldLayout(uint8_t *record)
{
    // Bytes 0 to 33 stay in place and old bytes 36 to 65 move up by 36 to 72 to 101. The gap from
    // 34 to 71 gets fixed values and zeros. The buffer must hold 102 bytes and be in the old
    // layout: a second run would overwrite the moved fields with bytes from the gap.
    uint8_t old[kOldSize];
    std::memcpy(old, record, sizeof(old));
    std::memcpy(record + 72, old + 36, 20);
    std::memcpy(record + 92, old + 56, 4);
    std::memcpy(record + 96, old + 60, 2);
    std::memcpy(record + 98, old + 62, 4);
    Put16(record, 34, 0xFDFB);
    TSFX_WriteLE32(record + 36, 0x600);
    TSFX_WriteLE32(record + 40, 0);
    Put16(record, 44, 0x241F);
    std::memset(record + 46, 0, 72 - 46);
}

void NtvPIStaff::NarrowToOldLayout(const uint8_t *record, uint8_t *old)
{
    // The first 66 bytes are copied whole, then 36 to 65 are replaced by the fields from 72 to
    // 101. What the wide record holds from 34 to 71 has no place in the old layout, so it does not
    // survive a write and a new load there.
    std::memcpy(old, record, kOldSize);
    std::memcpy(old + 36, record + 72, 20);
    std::memcpy(old + 56, record + 92, 4);
    std::memcpy(old + 60, record + 96, 2);
    std::memcpy(old + 62, record + 98, 4);
    Put16(old, 34, 0);
}

// The link fields are saved before the record is cleared and put back last, so the copied data
// cannot point this staff at another staff's dependents. A null or empty source leaves a record
// that is zero except for those links.
void NtvPIStaff::SetStruct(const void *source, int32_t length)
{
    uint8_t *record = static_cast<uint8_t *>(DataPtr());
    uint16_t links[sizeof(kLinkOffsets) / sizeof(kLinkOffsets[0])];
    for (size_t i = 0; i < sizeof(links) / sizeof(links[0]); ++i)
        links[i] = Get16(record, kLinkOffsets[i]);
    std::memset(record, 0, sizeof(EDTStaffSpec2003));
    if (source && length > 0) {
        const int32_t n = length < static_cast<int32_t>(sizeof(EDTStaffSpec2003))
                              ? length
                              : static_cast<int32_t>(sizeof(EDTStaffSpec2003));
        std::memcpy(record, source, static_cast<size_t>(n));
        // Any source below 102 bytes is taken as the old layout. One shorter than 66 bytes is
        // widened with zeros in place of the rest, since the record was cleared first.
        if (length < static_cast<int32_t>(sizeof(EDTStaffSpec2003)))
            WidenOldLayout(record);
    }
    for (size_t i = 0; i < sizeof(links) / sizeof(links[0]); ++i)
        Put16(record, kLinkOffsets[i], links[i]);
}

/* ---- loading ---- */

void NtvPIStaff::ComputeDependentKeys()
{
    // A link number of 0 stands for the staff's own number. For staff 5, a field of 0 gives key 5
    // and a field of 12 gives key 12.
    const auto number = [this](uint16_t field) { return field == 0 ? m_cmper1 : static_cast<int16_t>(field); };
    m_fullPos.SetTag(LinkedTag(fullPosTag, TAG_STAFF_FULL_POS, kOtherHigh));
    m_fullPos.SetCmper1(number(fullPosCmper));
    m_abbrevPos.SetTag(LinkedTag(abbrevPosTag, TAG_STAFF_ABBREV_POS, kOtherHigh));
    m_abbrevPos.SetCmper1(number(abbrevPosCmper));
    for (int i = 0; i < kShapeNoteCount; ++i) {
        ShapeNote(i).SetTag(LinkedTag(shapeNotesTag, TAG_SHAPE_NOTES_STAFF, kShapeNotesHigh));
        ShapeNote(i).SetCmper1(number(shapeNotesCmper));
    }
    // The drum staff's high half depends on the host version, unlike those of the positions and
    // shape notes.
    const uint32_t drumHigh = NtvPIModule::HostVersion() < NTV_VERSION_0F00 ? kOldDrumStaffHigh : kOtherHigh;
    m_drumStaff.SetTag(LinkedTag(drumStaffTag, TAG_DRUM_STAFF, drumHigh));
    m_drumStaff.SetCmper1(number(drumStaffCmper));
}

void NtvPIStaff::LoadDependents()
{
    // Widening must come before the keys are computed, because link fields from offset 72 up get
    // their values there. It belongs directly after a read from the host, while the record is
    // still in the old layout.
    if (OldLayoutHost())
        WidenOldLayout(static_cast<uint8_t *>(DataPtr()));
    ComputeDependentKeys();
    // The results of these loads are ignored: a staff without a position, fret instrument or
    // drum-staff record still counts as loaded.
    m_fullPos.Reset(0);
    m_fullPos.Load();
    m_abbrevPos.Reset(0);
    m_abbrevPos.Load();
    // Both the flag and a nonzero number are required before the fret instrument is looked up.
    if ((flags & STAFF_FLAG_FRET_INSTRUMENT) && fretInstrument != 0) {
        m_fretInstrument.SetCmper1(static_cast<int16_t>(fretInstrument));
        m_fretInstrument.Reset(0);
        m_fretInstrument.Load();
    }
    if (flags & STAFF_FLAG_DRUM_STAFF) {
        m_drumStaff.Reset(0);
        m_drumStaff.Load();
    }
}

int16_t NtvPIStaff::Load()
{
    if (m_loaded)
        return m_loaded;
    if (!NtvPIOtherTemplate::Load())
        return 0;
    // This runs only after a real read. A repeated Load returns above, which keeps the record from
    // being widened twice.
    LoadDependents();
    return 1;
}

int16_t NtvPIStaff::LoadNext()
{
    if (!NtvPIOtherTemplate::LoadNext())
        return 0;
    /* The names and shape notes read so far were the previous staff's. */
    m_fullText.Reset(0);
    m_abbrevText.Reset(0);
    m_namesLoaded = 0;
    m_shapeNotesLoaded = 0;
    LoadDependents();
    return 1;
}

// The argument is ignored and the base is reset with 0. Positions, fret instrument and drum staff
// are left to LoadDependents, which resets those it reads.
void NtvPIStaff::Reset(int16_t)
{
    NtvPIOtherTemplate::Reset(0);
    m_fullText.Reset(0);
    m_abbrevText.Reset(0);
    m_namesLoaded = 0;
    m_shapeNotesLoaded = 0;
}

int16_t NtvPIStaff::LoadNames()
{
    if (m_namesLoaded)
        return 1;
    // The mark is set before reading, so a failed read is not repeated until Reset or LoadNext
    // clears it, and a second call answers 1.
    m_namesLoaded = 1;
    int16_t result = 1;
    for (NtvPIText *text : {&m_fullText, &m_abbrevText}) {
        const uint16_t number = text == &m_fullText ? fullName : abbrevName;
        if (number == 0) {
            text->ClearKeys(0);
            continue;
        }
        text->SetCmper1(static_cast<int16_t>(number));
        text->Reset(0);
        result = text->Load();
        // A full name that fails ends the method before the abbreviated one is read. A failure of
        // the abbreviated name, the last in the loop, is reported by the final return.
        if (!result && text == &m_fullText)
            return 0;
    }
    return result ? 1 : 0;
}

int16_t NtvPIStaff::LoadShapeNotes()
{
    if (m_shapeNotesLoaded)
        return 1;
    m_shapeNotesLoaded = 1;
    if (!(flags & STAFF_FLAG_SHAPE_NOTES))
        return 1;
    int16_t all = 1;
    for (int i = 0; i < kShapeNoteCount; ++i) {
        // Each record gets its own inci back on reset, since that key tells the four note values
        // apart.
        ShapeNote(i).Reset(ShapeNote(i).Inci());
        // One missing record lowers the result, but the remaining ones are still read.
        if (!ShapeNote(i).Load())
            all = 0;
    }
    return all;
}

/* ---- writing ---- */

int16_t NtvPIStaff::WriteOldLayout(bool create)
{
    // This path calls the host directly instead of the base Save or Create, so the checks of the
    // loaded state are made here, under the base operations' names.
    const char *location = create ? "NtvPIScoreData::Create" : "NtvPIScoreData::Save";
    if (!create && !m_loaded) {
        NtvPIAppError(location, "Attempted to Save but never Loaded.").Raise();
        return 0;
    }
    if (create && m_loaded) {
        NtvPIAppError(location, "Attempted to Create but already Loaded.").Raise();
        return 0;
    }
    // Narrowing goes into a local buffer, so the handle keeps its wide record after the write.
    uint8_t old[kOldSize];
    NarrowToOldLayout(static_cast<const uint8_t *>(DataPtr()), old);
    int16_t keys[kMaxKeys] = {};
    // The base version is named explicitly to get the ordinary staff keys that go with TAG_STAFF,
    // not the measure form of this class's GetKeys.
    NtvPIOtherTemplate::GetKeys(keys);
    if (!create) {
        if (!NtvPIHost::FX_SaveEData(TAG_STAFF, keys, old, kOldSize, m_version)) {
            NtvPISaveEDataFailed(location, m_tag).Raise();
            return 0;
        }
        return 1;
    }
    // The keys are taken back from the array and the record is read again. m_loaded was 0 on
    // entry, so the test below reports failure both when the host refuses and when the new record
    // cannot be read back.
    if (NtvPIHost::FX_CreateEData(TAG_STAFF, keys, old, kOldSize, m_version)) {
        NtvPIOtherTemplate::SetKeys(keys);
        Reload();
    }
    if (!m_loaded)
        NtvPICreateEDataFailed(location, m_tag).Raise();
    return m_loaded;
}

int16_t NtvPIStaff::Save()
{
    return OldLayoutHost() ? WriteOldLayout(false) : NtvPIOtherTemplate::Save();
}

int16_t NtvPIStaff::Create()
{
    return OldLayoutHost() ? WriteOldLayout(true) : NtvPIOtherTemplate::Create();
}

// Must run before the staff record is written, because it changes fullName and abbrevName in that
// record. Names that were never read are left alone together with their numbers.
int16_t NtvPIStaff::CommitNames()
{
    if (!m_namesLoaded)
        return 1;
    if (!m_fullText.Commit())
        return 0;
    // The number is read after the text's commit, so a number set during it reaches the staff
    // record. A text without a string is recorded as 0, meaning no name.
    fullName = m_fullText.RawText().HasString() ? static_cast<uint16_t>(m_fullText.Cmper1()) : 0;
    if (!m_abbrevText.Commit())
        return 0;
    abbrevName = m_abbrevText.RawText().HasString() ? static_cast<uint16_t>(m_abbrevText.Cmper1()) : 0;
    return 1;
}

int16_t NtvPIStaff::CommitShapeNotes()
{
    if (!m_shapeNotesLoaded)
        return 1;
    // With the flag cleared, the records read earlier are deleted instead of written.
    if (!(flags & STAFF_FLAG_SHAPE_NOTES))
        return DeleteShapeNotes();
    bool any = false;
    for (int i = 0; i < kShapeNoteCount; ++i) {
        if (!ShapeNote(i).Commit())
            return 0;
        any = any || ShapeNote(i).IsLoaded();
    }
    // When none of the four records is loaded after its commit, the flag is withdrawn. Commit has
    // already written the staff record by then, so it is saved once more.
    if (!any) {
        flags = static_cast<uint16_t>(flags & ~STAFF_FLAG_SHAPE_NOTES);
        return Save();
    }
    return 1;
}

int16_t NtvPIStaff::Commit()
{
    if (!m_canModify) {
        NtvPIAppError("NtvPIStaff::Commit", "Cannot modify a virtual staff.").Raise();
        return 0;
    }
    if (!CommitNames())
        return 0;
    // The fret instrument is committed before the staff so that its number can be stored in the
    // record. If no record is loaded afterwards, flag and number are both cleared to keep them
    // consistent.
    if (flags & STAFF_FLAG_FRET_INSTRUMENT) {
        if (!m_fretInstrument.Commit())
            return 0;
        if (m_fretInstrument.IsLoaded()) {
            fretInstrument = static_cast<uint16_t>(m_fretInstrument.Cmper1());
        } else {
            flags = static_cast<uint16_t>(flags & ~STAFF_FLAG_FRET_INSTRUMENT);
            fretInstrument = 0;
        }
    } else {
        fretInstrument = 0;
    }
    if (!NtvPIOtherTemplate::Commit())
        return 0;
    // The keys are computed again from the number and links the staff holds after its own commit,
    // so that the positions and shape notes are written under them.
    ComputeDependentKeys();
    if (!m_fullPos.Commit() || !m_abbrevPos.Commit())
        return 0;
    return CommitShapeNotes();
}

/* ---- deleting ---- */

int16_t NtvPIStaff::DeleteNames()
{
    /* The text block handles address the stored blocks only once the names are read. */
    LoadNames();
    if (fullName != 0 && !m_fullText.Delete())
        return 0;
    if (abbrevName != 0 && !m_abbrevText.Delete())
        return 0;
    return 1;
}

// Shape notes are read first, as IsLoaded decides which are deleted. A failed delete does not stop
// the others but makes the result 0.
int16_t NtvPIStaff::DeleteShapeNotes()
{
    LoadShapeNotes();
    int16_t all = 1;
    for (int i = 0; i < kShapeNoteCount; ++i)
        if (ShapeNote(i).IsLoaded() && !ShapeNote(i).Delete())
            all = 0;
    return all;
}

// The staff record goes last, so a failure among the dependents leaves it in place and the delete
// can be tried again. Dependents already deleted by then stay deleted.
int16_t NtvPIStaff::Delete()
{
    if (!DeleteNames())
        return 0;
    for (NtvPIScoreData *dependent : {static_cast<NtvPIScoreData *>(&m_fullPos),
                                      static_cast<NtvPIScoreData *>(&m_abbrevPos),
                                      static_cast<NtvPIScoreData *>(&m_fretInstrument)})
        if (dependent->IsLoaded() && !dependent->Delete())
            return 0;
    if (!DeleteShapeNotes())
        return 0;
    return NtvPIOtherTemplate::Delete();
}

/* ---- serial form ---- */

uint16_t NtvPIStaff::SerialVersion()
{
    return 1;
}

NtvPIScoreData *NtvPIStaff::FieldRecord(int16_t id)
{
    // Fields 7 to 10 map to shape-note indexes 0 to 3, so field 9 is the half note at index 2.
    switch (id) {
    case 4:
        return &m_fullPos;
    case 5:
        return &m_abbrevPos;
    case 6:
        return &m_fretInstrument;
    case 7:
    case 8:
    case 9:
    case 10:
        return &ShapeNote(id - 7);
    default:
        return nullptr;
    }
}

bool NtvPIStaff::FieldPresent(int16_t id)
{
    NtvPIScoreData *record = FieldRecord(id);
    if (!record)
        return false;
    if (id == 6)
        return (flags & STAFF_FLAG_FRET_INSTRUMENT) && record->IsLoaded();
    if (id >= 7) {
        LoadShapeNotes();
        return (flags & STAFF_FLAG_SHAPE_NOTES) && record->IsLoaded();
    }
    // Fields 4 and 5 count as present whether or not their position records loaded.
    return true;
}

// A size of 1 for an absent field is the single zero byte that GetField writes for it. An unknown
// id gives 0, which GetField turns into a failure.
int32_t NtvPIStaff::GetFieldSize(int16_t id, uint16_t)
{
    switch (id) {
    case 1:
        return DataSize();
    case 2:
    case 3: {
        LoadNames();
        NtvPIText &text = id == 2 ? m_fullText : m_abbrevText;
        return text.RawText().HasString() ? text.GetSerializedSize() : 1;
    }
    case 11:
        return (flags & STAFF_FLAG_DRUM_STAFF) && m_drumStaff.IsLoaded() ? m_drumStaff.GetSerializedSize() : 1;
    case 12:
        return GetFontName(static_cast<int16_t>(fontNumber), nullptr, 0);
    default:
        if (!FieldRecord(id))
            return 0;
        return FieldPresent(id) ? FieldRecord(id)->DataSize() : 1;
    }
}

int16_t NtvPIStaff::GetField(int16_t id, uint16_t serialVersion, void *buffer, int32_t length)
{
    if (!buffer || length <= 0)
        return 0;
    // Besides giving the size, this call reads the names for fields 2 and 3, which the cases below
    // rely on.
    const int32_t size = GetFieldSize(id, serialVersion);
    if (size <= 0)
        return 0;
    char *out = static_cast<char *>(buffer);
    switch (id) {
    case 1:
        GetData(buffer, length);
        return 1;
    case 2:
    case 3: {
        NtvPIText &text = id == 2 ? m_fullText : m_abbrevText;
        if (!text.RawText().HasString()) {
            out[0] = '\0';
            return 1;
        }
        if (!text.GetSerialized(buffer, length)) {
            char message[64];
            std::snprintf(message, sizeof(message), "GetSerialized failed for fieldID %d", id);
            NtvPIAppError("NtvPIStaff::GetField", message).Raise();
            return 0;
        }
        return 1;
    }
    case 11:
        // A size of 1 is how GetFieldSize reports that there is no drum staff to serialize.
        if (size == 1) {
            out[0] = '\0';
            return 1;
        }
        if (!m_drumStaff.GetSerialized(buffer, length)) {
            NtvPIAppError("NtvPIStaff::GetField", "GetSerialized failed for m_drumStaff.").Raise();
            return 0;
        }
        return 1;
    case 12:
        GetFontName(static_cast<int16_t>(fontNumber), out, length);
        // The last byte is forced to zero so that the name is terminated even if it fills the
        // buffer; length is at least 1 here.
        out[length - 1] = '\0';
        return 1;
    default:
        if (!FieldPresent(id)) {
            out[0] = '\0';
            return 1;
        }
        FieldRecord(id)->GetData(buffer, length);
        return 1;
    }
}

// Field 1 has to be put before field 12: it brings in a raw font number, which would otherwise
// overwrite the one found by name.
int16_t NtvPIStaff::PutField(int16_t id, uint16_t, const void *buffer, int32_t length)
{
    switch (id) {
    case 1:
        SetStruct(buffer, length);
        return 1;
    case 2:
    case 3: {
        // Reading the names first sets their mark. CommitNames would otherwise skip the new text,
        // and a later LoadNames would replace it with the stored one.
        LoadNames();
        NtvPIText &text = id == 2 ? m_fullText : m_abbrevText;
        // Short data, such as the one zero byte of an absent name, empties the name.
        if (buffer && length > 11)
            return text.PutSerialized(buffer, length);
        return text.RawText().SetText("");
    }
    case 4:
    case 5:
        FieldRecord(id)->SetData(buffer, length);
        return 1;
    case 6:
        // The flag tested is the one in the handle's current record. Data arriving while it is
        // clear, or too short, is dropped and the call still answers 1.
        if ((flags & STAFF_FLAG_FRET_INSTRUMENT) && length >= m_fretInstrument.DataSize())
            m_fretInstrument.SetData(buffer, length);
        return 1;
    case 7:
    case 8:
    case 9:
    case 10:
        // As with the names, the mark set here lets CommitShapeNotes write the records and keeps a
        // later read from replacing what is put now.
        LoadShapeNotes();
        if ((flags & STAFF_FLAG_SHAPE_NOTES) && length >= FieldRecord(id)->DataSize())
            FieldRecord(id)->SetData(buffer, length);
        return 1;
    case 11:
        if ((flags & STAFF_FLAG_DRUM_STAFF) && buffer && length > 11)
            return m_drumStaff.PutSerialized(buffer, length);
        return 1;
    case 12:
        // A font number of 0 is kept as it is; any other is replaced by the number looked up for
        // the name.
        if (fontNumber != 0 && buffer && length > 0)
            fontNumber = static_cast<uint16_t>(GetFontNumber(static_cast<const char *>(buffer), length));
        return 1;
    default:
        return 0;
    }
}
