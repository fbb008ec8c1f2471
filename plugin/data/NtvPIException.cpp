/*
 * Holds at most one pending failure for the whole process and turns failures into alerts. Raise
 * fills the slot with a heap copy from the virtual Clone, which g_pending then owns, and the
 * static functions test, report or destroy it. Report loads the format text into m_work, formats
 * the location into a local buffer and hands that to Show.
 */
#include "plugin/data/NtvPIException.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "plugin/data/NtvPIHost.h"
#include "plugin/data/NtvPIModule.h"
#include "winapi/NtvWin.h"
#include "sdk/NtvVersion.h"

namespace {
std::unique_ptr<NtvPIException> g_pending;
} // namespace

void NtvPICopyString(char *target, const char *source, size_t capacity)
{
    if (!target || capacity == 0)
        return;
    size_t i = 0;
    if (source)
        for (; i + 1 < capacity && source[i]; ++i)
            target[i] = source[i];
    target[i] = 0;
}

NtvPIException::NtvPIException(int32_t messageID, const char *location) : m_messageID(messageID), m_flag(1)
{
    NtvPICopyString(m_location, location, sizeof(m_location));
    std::memset(m_work, 0, sizeof(m_work));
}

void NtvPIException::Raise() const
{
    if (!g_pending)
        g_pending.reset(Clone());
}

bool NtvPIException::LoadText()
{
    std::memset(m_work, 0, sizeof(m_work));
    const int copied = LoadStringA(NtvPIModule::Instance(), static_cast<UINT>(m_messageID), m_work,
                                   static_cast<int>(sizeof(m_work)));
    m_work[sizeof(m_work) - 1] = 0;
    return copied > 0;
}

void NtvPIException::Show(const char *text)
{
    NtvPIHost::FX_AlertMessage(nullptr, 0, 0, text, NTV_CALL_VERSION);
}

void NtvPIException::Report()
{
    char text[kTextSize] = {};
    // Without a string-table text the bare location is shown, so the alert still tells where it
    // failed.
    if (LoadText())
        std::snprintf(text, sizeof(text), m_work, m_location);
    else
        NtvPICopyString(text, m_location, sizeof(text));
    Show(text);
}

NtvPIException *NtvPIException::Pending()
{
    return g_pending.get();
}

void NtvPIException::ReportPending()
{
    if (g_pending)
        g_pending->Report();
}

void NtvPIException::DiscardPending()
{
    g_pending.reset();
}

void NtvPIException::ReportAndDiscardPending()
{
    ReportPending();
    DiscardPending();
}

bool NtvPIException::FailurePending()
{
    return g_pending && g_pending->MessageID() != 0;
}

void NtvPIException::ReportPendingFailure()
{
    if (FailurePending())
        ReportAndDiscardPending();
}

void NtvPIException::FailStep(const NtvPIException &failure, const NtvPIException *pendingBefore)
{
    // A changed pointer means the step raised its own exception, which is dropped so that failure
    // can take the slot. If one was pending before, the pointer is unchanged and Raise leaves it
    // in place.
    if (g_pending.get() != pendingBefore)
        DiscardPending();
    failure.Raise();
}
