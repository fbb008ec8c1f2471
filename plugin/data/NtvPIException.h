/*
 * The failure family of the framework.
 *
 * Operations do not unwind: a failing operation builds an exception object and calls
 * Raise(), which keeps a copy of it as the single process-wide pending exception when
 * none is pending yet (the first failure of a command is the one reported; later ones
 * are dropped); the operation then returns its failure value. The command framework
 * reports and discards the pending exception at fixed points.
 *
 * Report() shows the message through the host's alert: the string-table text of the
 * message id, formatted printf-style with the exception's text arguments.
 */
#ifndef NTV_PLUGIN_DATA_NTVPIEXCEPTION_H
#define NTV_PLUGIN_DATA_NTVPIEXCEPTION_H

#include <cstddef>
#include <cstdint>

class NtvPIException {
public:
    static constexpr int32_t kLocationSize = 50; /* 49 characters and a zero */
    static constexpr int32_t kWorkSize = 512;    /* the string-table text */
    static constexpr int32_t kTextSize = 1024;   /* the formatted text */

    virtual ~NtvPIException() = default;
    /** Shows the formatted message through FX_AlertMessage. */
    virtual void Report();
    /** A heap copy of this exception of its own class; null when out of memory. */
    virtual NtvPIException *Clone() const = 0;

    /** Keeps a copy as the pending exception unless one is pending already. */
    void Raise() const;

    int32_t MessageID() const { return m_messageID; }
    const char *Location() const { return m_location; }
    int16_t Flag() const { return m_flag; }

    /* ---- the pending exception ---- */

    /** The pending exception, or null. */
    static NtvPIException *Pending();
    static bool HasPending() { return Pending() != nullptr; }
    /** Reports the pending exception, if any; it stays pending. */
    static void ReportPending();
    /** Destroys the pending exception, if any, without reporting it. */
    static void DiscardPending();
    /** Reports the pending exception, if any, then destroys it. */
    static void ReportAndDiscardPending();

    /* ---- a command's steps ---- */

    /** Whether an exception with a message is pending (one without a message is not
     *  reported). */
    static bool FailurePending();
    /** Reports and destroys the pending exception when it carries a message. */
    static void ReportPendingFailure();
    /** Raises failure for a step in place of whatever the step's failing call raised
     *  itself; pendingBefore, pending before the step, stays the one reported. */
    static void FailStep(const NtvPIException &failure, const NtvPIException *pendingBefore);

protected:
    NtvPIException(int32_t messageID, const char *location);
    NtvPIException(const NtvPIException &) = default;
    NtvPIException &operator=(const NtvPIException &) = default;

    /** Loads the string-table text of the message id into m_work; false when missing. */
    bool LoadText();
    /** Shows a formatted text through the host's alert (no owner, kind 0). */
    static void Show(const char *text);

    int32_t m_messageID;
    char m_location[kLocationSize];
    int16_t m_flag;
    char m_work[kWorkSize];
};

/** Copies at most capacity - 1 characters of source and a zero into target. */
void NtvPICopyString(char *target, const char *source, size_t capacity);

#endif
