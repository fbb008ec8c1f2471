/*
 * Builds a nest of real windows, frame, MDI client, document, page control and page view control,
 * and keeps their handles. The constructor works from the outside in, since each window is the
 * parent of the next, along one of two paths: registered classes and the MDI calls on Windows,
 * plain child windows elsewhere. Destroying the frame takes the rest with it, so the destructor
 * names no other window; it and Alive first ask IsOurFrame whether the handle still stands for our
 * frame.
 */
#include "host/NtvHostWindows.h"

#include <cstring>

#include "winapi/NtvWin.h"
#ifndef _WIN32
#include "winapi/NtvWinStandIn.h"
#endif

namespace {

const char kFrameClass[] = "NotaviaFrame";
const char kDocumentClass[] = "NotaviaDocument";
const char kClientClass[] = "MDIClient";
// FrameProc finds the client again by this id, so the constructor must give the client the same
// one.
constexpr int kClientId = 0xCAC;

HWND Handle(NtvWindow window) { return static_cast<HWND>(window); }

#ifdef _WIN32
/* Window procedures of the frame and the document window: the system defaults. */
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame receives messages before its client exists; GetDlgItem gives null until then, so
    // the client is looked up at each message.
    return DefFrameProcA(window, GetDlgItem(window, kClientId), message, wParam, lParam);
}

LRESULT CALLBACK DocumentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefMDIChildProcA(window, message, wParam, lParam);
}

void RegisterClasses(HINSTANCE instance)
{
    // A class name registers once per process; later NtvHostWindows objects reuse the classes.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA frame{};
    frame.lpfnWndProc = FrameProc;
    frame.hInstance = instance;
    frame.lpszClassName = kFrameClass;
    RegisterClassA(&frame);
    WNDCLASSA document{};
    document.lpfnWndProc = DocumentProc;
    document.hInstance = instance;
    document.lpszClassName = kDocumentClass;
    RegisterClassA(&document);
    registered = true;
}
#endif

bool IsOurFrame(HWND window)
{
    // A handle can outlast its window and be given to another, so the class name is compared as
    // well.
    if (!window || !IsWindow(window))
        return false;
    char name[64] = {0};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, kFrameClass) == 0;
}

} // namespace

NtvHostWindows::NtvHostWindows()
{
    const DWORD visibleChild = WS_CHILD | WS_VISIBLE;
#ifdef _WIN32
    HINSTANCE instance = GetModuleHandleA(nullptr);
    RegisterClasses(instance);
    HWND frame = CreateWindowExA(0, kFrameClass, "Notavia", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                 nullptr, nullptr, instance, nullptr);
    CLIENTCREATESTRUCT client{};
    client.idFirstChild = 0x1000;
    HWND mdi = CreateWindowExA(0, "MDICLIENT", nullptr, visibleChild | WS_CLIPCHILDREN, 0, 0, 800, 560, frame,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kClientId)), instance, &client);
    HWND document = CreateMDIWindowA(kDocumentClass, "Score", WS_VISIBLE | WS_MAXIMIZE, 0, 0, 780, 540, mdi,
                                     instance, 0);
#else
    HWND frame = CreateWindowExA(0, kFrameClass, "Notavia", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND mdi = CreateWindowExA(0, kClientClass, nullptr, visibleChild, 0, 0, 800, 560, frame,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(kClientId)), nullptr, nullptr);
    HWND document = CreateWindowExA(0, kDocumentClass, "Score", visibleChild, 0, 0, 780, 540, mdi, nullptr,
                                    nullptr, nullptr);
    // CreateMDIWindowA activates its document itself; a plain child has to be named to the client.
    NtvWinSetMdiActiveChild(mdi, document);
#endif
    (void)kClientClass;
    HWND page = CreateWindowExA(0, "Static", nullptr, visibleChild, 0, 0, 780, 540, document,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kPageControl)), nullptr, nullptr);
    // Made without WS_VISIBLE, so page view is off until ShowPageView(true).
    HWND pageView = CreateWindowExA(0, "Static", nullptr, WS_CHILD, 0, 0, 10, 10, page,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(kPageViewControl)), nullptr, nullptr);
    m_frame = frame;
    m_client = mdi;
    m_document = document;
    m_pageControl = page;
    m_pageViewControl = pageView;
}

NtvHostWindows::~NtvHostWindows()
{
    if (IsOurFrame(Handle(m_frame)))
        DestroyWindow(Handle(m_frame));
}

bool NtvHostWindows::Alive() const { return IsOurFrame(Handle(m_frame)); }

void NtvHostWindows::ShowPageView(bool pageView)
{
    if (m_pageViewControl)
        ShowWindow(Handle(m_pageViewControl), pageView ? SW_SHOW : SW_HIDE);
}
