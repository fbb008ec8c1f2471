/*
 * The base class of every command of the module.
 *
 * A command object lives for one menu pick: NotaviaExtensionInvoke builds it on its
 * stack with the host window, the command's resource id and the menu index, calls
 * Invoke once and destroys it. Invoke runs the fixed sequence
 *   CheckInitialConditions, CheckNoSelection, ReadConfig, DoDialog,
 *   WriteConfig (only when the settings flag is 0), ProcessCommand
 * and answers 0 at the first step that fails or is cancelled, else the processing
 * step's result. A command overrides the hooks it needs; GetPluginName is required.
 *
 * Failures follow the pending-exception rule: the destructor discards, without
 * reporting, whatever is still pending.
 */
#ifndef NTV_PLUGIN_SHELL_NTVPI_H
#define NTV_PLUGIN_SHELL_NTVPI_H

#include <cstdint>

#include "sdk/NtvRegion.h"
#include "winapi/NtvWin.h"

class NtvPI {
public:
    static constexpr int32_t kSettingsNameSize = 128; /* 127 characters and a NUL */
    /* Answers of a yes/no question (type 4). */
    static constexpr int16_t kAnswerYes = 6;
    static constexpr int16_t kAnswerNo = 7;
    static constexpr int16_t kQuestion = 4;

    /* Keeps the host window, the command's resource id and the menu index; zeroes
     * everything else, the work region included. */
    NtvPI(HWND hostWindow, int16_t commandID, int16_t menuIndex);
    NtvPI(const NtvPI &) = delete;
    NtvPI &operator=(const NtvPI &) = delete;

    /* ---- virtual operations, in slot order ---- */

    /** Discards the pending exception, if any. */
    virtual ~NtvPI();
    /** The invocation sequence; 0 when a step fails or the user cancels. */
    virtual int Invoke(NtvHostRegion *selection, NtvHostRegion *document);
    virtual void ReadConfig();
    virtual void WriteConfig();
    /**
     * The text that names the command's undoable edit: string stringID (when not 0),
     * else the saved setting's name or the plug-in name, then a space and the label
     * of the region's start measure, then "-" and the label of its end measure when
     * that differs; each part only while more than 2 characters of room are left.
     * Always terminated within length bytes. Returns buffer.
     */
    virtual char *GetEditDescription(char *buffer, int16_t length, NtvHostRegion *region, int stringID);
    virtual const char *GetPluginName() = 0;
    /** Menu indexes above this are saved settings; 0. */
    virtual int16_t GetLastCommandIndex();
    /** 1: go on (no dialog). */
    virtual int DoDialog(NtvHostRegion *selection, NtvHostRegion *document);
    /** 0: nothing done. */
    virtual int ProcessCommand(NtvHostRegion *selection, NtvHostRegion *document);
    /** Ids of the questions asked when nothing is selected; 0: no such question. */
    virtual int16_t GetNoSelectionOneDocAlertID();
    virtual int16_t GetNoSelectionAllDocsAlertID();
    virtual int16_t GetSelectionAllDocsAlertID();

    /* ---- the steps of Invoke ---- */

    /** Saved setting lookup, Shift, the work region, the measurement cache; 0 stops. */
    int CheckInitialConditions(NtvHostRegion *selection, NtvHostRegion *document);
    /** Takes the work region from the selection (in staff list 0) or the document. */
    void GetWorkRegion(NtvHostRegion *selection, NtvHostRegion *document);
    /** The questions about processing all open documents; 0 stops. */
    int CheckNoSelection();
    int16_t GetNoSelectionAlertID();
    /** True when alertID is not 0, the host is 0x08000000 or later and two or more
     *  documents are open. */
    int CanAllDocumentsBeProcessed(int16_t alertID);

    /* ---- alerts ---- */

    /** Shows alert messageId (a printf format over the arguments) of the given type
     *  unless the user hid it; returns the answer (the remembered one when hidden).
     *  When the host cannot show the dialog, raises an internal application error
     *  (pending, reported later) and returns 0. */
    int16_t AlertUser(int16_t type, int32_t messageId, ...);
    /** True, with the remembered answer in *answer, when the alert is hidden; shows nothing. */
    int16_t GetHiddenAlertAnswer(int16_t type, int32_t messageId, int16_t *answer);

    /* ---- state ---- */

    HWND HostWindow() const { return m_hostWindow; }
    int16_t SettingsIndex() const { return m_settingsIndex; }
    const char *SettingsName() const { return m_settingsName; }
    int16_t CommandID() const { return m_commandID; }
    int16_t SettingsFlag() const { return m_settingsFlag; }
    int16_t MenuIndex() const { return m_menuIndex; }
    int16_t AllMeasures() const { return m_allMeasures; }
    int16_t NoSelection() const { return m_noSelection; }
    int16_t AllDocuments() const { return m_allDocuments; }
    const NtvHostRegion &WorkRegion() const { return m_workRegion; }

protected:
    HWND m_hostWindow;
    int16_t m_settingsIndex;
    char m_settingsName[kSettingsNameSize];
    int16_t m_commandID;
    int16_t m_settingsFlag;
    int16_t m_menuIndex;
    int16_t m_allMeasures;
    int16_t m_noSelection;
    int16_t m_allDocuments;
    NtvHostRegion m_workRegion;
};

#endif
