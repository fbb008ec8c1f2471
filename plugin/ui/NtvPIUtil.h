/*
 * Window, dialog-item and text utilities shared by the dialogs and the score model, and
 * the digit reading of measure numbers.
 *
 * None of them reports an error: a missing item, device context or host answer gives
 * 0, an empty text or no change. Item ids are 16-bit; texts are 8-bit and
 * NUL-terminated; every copy into a caller's buffer is bounded by its length.
 */
#ifndef NTV_PLUGIN_UI_NTVPIUTIL_H
#define NTV_PLUGIN_UI_NTVPIUTIL_H

#include <cstdint>

#include "winapi/NtvWin.h"

/* Nonzero when the host's active document window shows page view (callers test the
 * low 16 bits). Asks the host's window information; a host without that call is
 * answered from the document window's controls 203/1016. */
int16_t TSFX_GetPageView();

/* Loads string id of the module's string table into buffer: at most length - 2
 * characters and a NUL; an unknown id (or length below 2) gives an empty text. */
char *LoadText(char *buffer, int16_t length, int32_t id);

/* Sets the text of a dialog item through the host; the host's result. */
int32_t SetItemText(HWND window, int16_t item, const char *text);

/* Reads the text of a dialog item through the host; always NUL-terminated. */
char *GetItemText(HWND window, int16_t item, char *buffer, int16_t length);

/* Width in pixels of text drawn in "MS Shell Dlg" 8 pt in window's device context;
 * 0 without a context. */
int32_t TextWidth(HWND window, const char *text);

/* Width in pixels of the item's own text (at most 254 characters read). */
int32_t ItemTextWidth(HWND window, int16_t item);

/* Shows (hide 0) or hides (hide nonzero) a dialog item; when stringId is 0 or more,
 * that module string becomes the item's text. */
void ShowItem(HWND window, int16_t item, int32_t stringId, int16_t hide);

/* The item's rectangle in the dialog's client coordinates; rect untouched when the
 * item does not exist. */
void ItemRect(HWND window, int16_t item, RECT *rect);

/* Resizes an item without moving it; a negative height or width keeps that extent,
 * both negative do nothing. */
void SizeItem(HWND window, int16_t item, int32_t height, int32_t width);

/* 1 when Shift is held (the high bit of its key state), else 0. */
int16_t ShiftKeyDown();

/* Reads a window's caption into buffer: at most length - 2 characters and a NUL. */
char *TSFX_GetWindowText(HWND window, char *buffer, int32_t length);

/* Sets a window's caption; the Windows result. */
BOOL TSFX_SetWindowText(HWND window, const char *text);

/**
 * The value of one digit: character - start (as signed characters), plus 1 unless
 * zeroBased. Fails (0, *value untouched) when that lies outside 0 .. base - 1.
 */
int16_t DigitValue(int32_t *value, char character, int16_t base, char start, int16_t zeroBased);

/**
 * The number that length characters of digits stand for, read from the right: "+" is
 * skipped and "-" flips the sign. Fails (0, *value untouched) on a character that is
 * not a digit and on a number that does not fit in 32 bits.
 */
int16_t ParseDigits(int32_t *value, const char *text, int32_t length, int16_t base, char start, int16_t zeroBased);

#endif
