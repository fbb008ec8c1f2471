#include "plugin/resources/LongtitleResources.h"

#include <iterator>

#include "plugin/resources/LongtitleDialogs.h"
#include "plugin/resources/LongtitleStrings.h"

#ifdef _WIN32

void LongtitleRegisterResources(HINSTANCE) {}

#else

#include "winapi/NtvWinStandIn.h"

namespace {

// Keeps the id and text and drops the constant's name, which LongtitleResourceIds.h turns into an
// enumerator: IDS_ERR_NO_DOCUMENT becomes {29987, "No open document."} here.
const NtvWinStringEntry kStrings[] = {
#define LONGTITLE_STRING_ENTRY(name, id, text) {id, text},
    LONGTITLE_STRINGS(LONGTITLE_STRING_ENTRY)
#undef LONGTITLE_STRING_ENTRY
};

// Must stay ahead of kAlert, which takes both its address and its element count.
const NtvWinControlTemplate kAlertControls[] = {
#define LONGTITLE_CONTROL_ENTRY(id, cls, text, style, x, y, cx, cy) {id, cls, text, static_cast<DWORD>(style), 0, x, y, cx, cy},
    LONGTITLE_ALERT_CONTROLS(LONGTITLE_CONTROL_ENTRY)
#undef LONGTITLE_CONTROL_ENTRY
};

// Points into kAlertControls rather than copying it; both have static storage, so the pointer
// holds for the life of the module. The count comes from std::size and follows the macro when a
// control is added.
const NtvWinDialogTemplate kAlert = {LONGTITLE_ALERT_ID,
                                     static_cast<DWORD>(LONGTITLE_ALERT_STYLE),
                                     0,
                                     LONGTITLE_ALERT_X,
                                     LONGTITLE_ALERT_Y,
                                     LONGTITLE_ALERT_CX,
                                     LONGTITLE_ALERT_CY,
                                     LONGTITLE_ALERT_CAPTION,
                                     LONGTITLE_ALERT_FONT,
                                     LONGTITLE_ALERT_POINTS,
                                     kAlertControls,
                                     std::size(kAlertControls)};

} // namespace

void LongtitleRegisterResources(HINSTANCE instance) {
    NtvWinRegisterStrings(instance, kStrings, std::size(kStrings));
    NtvWinRegisterDialog(instance, &kAlert);
}

#endif
