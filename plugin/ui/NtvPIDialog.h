/*
 * The base of every dialog of the module.
 *
 * A dialog is a template of the module's resources shown through the host's dialog
 * service (FX_Dialog) with DialogProc as its callback. DialogProc turns the window
 * messages into calls of the virtual hooks below, so a concrete dialog overrides only
 * what it needs (HandleCommand at least). The base remembers the dialog's screen
 * position as record "WPOS" of its settings group and puts the dialog back there
 * the next time, provided that spot is still on a screen.
 *
 * Lifecycle: constructed -> Display -> WM_INITDIALOG (start-up sequence) -> commands,
 * timer ticks -> CloseDialog ends it through the host -> WM_DESTROY saves the position
 * -> Display returns. The object must outlive Display.
 */
#ifndef NTV_PLUGIN_UI_NTVPIDIALOG_H
#define NTV_PLUGIN_UI_NTVPIDIALOG_H

#include <cstdint>

#include "sdk/NtvCall.h"
#include "sdk/NtvHostFunctions.h"
#include "winapi/NtvWin.h"

class NtvPI;

class NtvPIDialog {
public:
    static constexpr int32_t kTitleSize = 128;     /* 127 characters and a NUL */
    static constexpr int32_t kGroupSize = 256;     /* 255 characters and a NUL */
    static constexpr int32_t kWPosRecordSize = 28; /* x, y, then 24 reserved bytes */
    static constexpr int16_t kNoPosition = -32768; /* x and y both: no stored position */
    static constexpr int16_t kModal = 1;
    /* The notification code a tab control's selection change reaches HandleCommand with. */
    static constexpr int32_t kTabChangeCmd = -552;

    /* title may be null (the template's caption stays). */
    NtvPIDialog(NtvPI *owner, int16_t resourceId, const char *groupName, const char *title);
    NtvPIDialog(const NtvPIDialog &) = delete;
    NtvPIDialog &operator=(const NtvPIDialog &) = delete;

    /* ---- virtual operations, in slot order ---- */

    virtual ~NtvPIDialog();
    /** Ends the dialog through the host (FX_EndDialog). */
    virtual void CloseDialog(HWND window);
    /** Reads x and y from record "WPOS" of the position number for subIndex; no record
     *  leaves them as they are. */
    virtual void ReadWPos(int16_t subIndex);
    /** 0: the position record is numbered by the resource id. */
    virtual int16_t WPosSubIndex();
    /** 1; a dialog whose start-up answers 0 ignores every command. */
    virtual int32_t OnInitializeWindow(HWND window);
    virtual void OnInitializeWindowSize(HWND window);
    virtual void OnInitializeAfterShowWindow(HWND window);
    virtual int32_t OnActivate(HWND window);
    /** The command of control cmdId; the notification code is in Cmd(). */
    virtual int32_t HandleCommand(HWND window, int32_t cmdId) = 0;
    /** At WM_DESTROY: saves the position (unless minimized), kills the timer; 1. */
    virtual int32_t OnCloseWindow(HWND window);
    virtual void OnTimer(HWND window);
    /** A timer tick of a non-modal dialog saw the host state value change. */
    virtual void OnHostStateChanged(HWND window);
    virtual int32_t OnPaint(HWND window);
    virtual int32_t OnChar(HWND window, int32_t character);
    /** Marks the dialog minimized (its position is then not saved); 0. */
    virtual int32_t OnMinimize(HWND window);
    virtual int32_t OnMaximize(HWND window);
    virtual int32_t OnRestore(HWND window);
    /** Base: reports an internal error at once (a dialog that keeps values overrides it). */
    virtual void CopyDialogToConfigData(HWND window);
    /** The member mirroring control cmdId's value; null when none. */
    virtual int32_t *EditBoxValueHolder(HWND window, int32_t cmdId);
    virtual void OnItemValueSet(HWND window, int32_t cmdId, int16_t value);
    virtual int32_t ItemHook1(HWND window, int32_t cmdId);
    virtual int32_t ItemHook2(HWND window, int32_t cmdId);
    /** The control's numeric value from the host, rounded half away from zero. */
    virtual int32_t GetItemValue(HWND window, int32_t cmdId);

    /* ---- operations ---- */

    /** Shows the dialog through the host and returns when it has ended. */
    void Display(HWND parent, int16_t mode);
    /** The callback given to the host; userData is the dialog (null before WM_INITDIALOG). */
    static intptr_t NTV_CALL DialogProc(NtvWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                        void *userData);
    /** Runs HandleCommand with cmdId and cmd stored; 0 before the dialog is initialized. */
    int32_t DoCommand(HWND window, int32_t cmdId, int32_t cmd);
    /** Reads the stored position and moves the window there when it lies on a screen. */
    void InitializeWPos(HWND window);
    /** Writes x and y as record "WPOS" of the position number for subIndex. */
    void SaveWPos(int16_t subIndex);
    /** Takes x and y from the window's rectangle. */
    void StoreWindowPos(HWND window);
    /** Sets a control's value through the host; calls OnItemValueSet when value or notify is nonzero. */
    void SetItemValue(HWND window, int32_t cmdId, int32_t value, int16_t notify);
    /** Refreshes the holder of cmdId from the control; switches linkedCmdId on when it changed. */
    bool UpdateValueHolder(HWND window, int32_t cmdId, int32_t linkedCmdId, int16_t force);

    /** The record number of the position for subIndex: the resource id, or
     *  subIndex + resource id - 10000 (16-bit arithmetic). */
    int16_t WPosNumber(int16_t subIndex) const;

    NtvPI *Owner() const { return m_owner; }
    int16_t ResourceId() const { return m_resourceId; }
    const char *Title() const { return m_title; }
    const char *GroupName() const { return m_groupName; }
    int32_t CmdId() const { return m_cmdId; }
    int32_t Cmd() const { return m_cmd; }
    int16_t DisplayMode() const { return m_displayMode; }
    bool Initialized() const { return m_initialized != 0; }
    bool Minimized() const { return m_minimized != 0; }
    /** The dialog's window once WM_INITDIALOG reached it (kept after it ended); null
     *  when the host never built the dialog. */
    HWND Window() const { return m_window; }
    int16_t X() const { return m_x; }
    int16_t Y() const { return m_y; }

protected:
    /** The host state value (32-bit field at 30 of preference record pfgp), 0 when unreadable. */
    static int32_t ReadHostState();
    /** Sets the host timer the dialog started; it is killed when the dialog closes. */
    void SetTimerId(int32_t timerId) { m_timerId = timerId; }
    int32_t TimerId() const { return m_timerId; }

private:
    intptr_t Dispatch(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    int32_t StartUp(HWND window);
    void TimerTick(HWND window);

    NtvPI *m_owner;
    int16_t m_resourceId;
    int16_t m_hasTitle;
    char m_title[kTitleSize];
    int32_t m_cmdId;
    int32_t m_cmd;
    int16_t m_displayMode;
    int16_t m_initialized;
    int16_t m_repositionPending;
    int16_t m_minimized;
    HWND m_window;
    int32_t m_timerId;
    char m_groupName[kGroupSize];
    int16_t m_hostState;
    int16_t m_inCommand;
    int16_t m_x;
    int16_t m_y;
};

#endif
