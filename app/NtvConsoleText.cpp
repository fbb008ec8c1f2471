/*
 * Switches a Windows console to UTF-8 for the object's lifetime, remembering the old code page
 * only when the switch succeeded.
 */
#include "app/NtvConsoleText.h"

#if defined(_WIN32)
#include <windows.h>
#endif

NtvConsoleText::NtvConsoleText() {
#if defined(_WIN32)
    const UINT current = GetConsoleOutputCP(); // 0 without a console
    if (current != 0 && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        m_saved = current;
    }
#endif
}

NtvConsoleText::~NtvConsoleText() {
#if defined(_WIN32)
    if (m_saved != 0) {
        SetConsoleOutputCP(m_saved);
    }
#endif
}
