/*
 * The host's windows: a frame window, its "MDIClient" child, and one document window
 * under it that holds control 203 with control 1016 inside; control 1016 is visible
 * exactly in page view. Built with the Windows API (winapi/ on POSIX), so the module
 * can find page view through FindWindowExA, WM_MDIGETACTIVE, GetDlgItem and
 * IsWindowVisible as it would in the real host.
 */
#ifndef NTV_HOST_NTVHOSTWINDOWS_H
#define NTV_HOST_NTVHOSTWINDOWS_H

#include "sdk/NtvHostFunctions.h"

class NtvHostWindows {
public:
    static constexpr int kPageControl = 203;
    static constexpr int kPageViewControl = 1016;

    NtvHostWindows();
    ~NtvHostWindows();
    NtvHostWindows(const NtvHostWindows &) = delete;
    NtvHostWindows &operator=(const NtvHostWindows &) = delete;

    NtvWindow Frame() const { return m_frame; }
    NtvWindow MdiClient() const { return m_client; }
    NtvWindow Document() const { return m_document; }
    void ShowPageView(bool pageView);
    /* False once the windows were destroyed behind the host's back. */
    bool Alive() const;

private:
    NtvWindow m_frame = nullptr;
    NtvWindow m_client = nullptr;
    NtvWindow m_document = nullptr;
    NtvWindow m_pageControl = nullptr;
    NtvWindow m_pageViewControl = nullptr;
};

#endif
