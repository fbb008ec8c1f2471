/* Named ids of the module's resources: string ids, dialog ids and the alert's controls. */
#ifndef NTV_PLUGIN_RESOURCES_LONGTITLERESOURCEIDS_H
#define NTV_PLUGIN_RESOURCES_LONGTITLERESOURCEIDS_H

#include "plugin/resources/LongtitleDialogs.h"
#include "plugin/resources/LongtitleStrings.h"

enum LongtitleStringId {
#define LONGTITLE_STRING_ID(name, id, text) name = id,
    LONGTITLE_STRINGS(LONGTITLE_STRING_ID)
#undef LONGTITLE_STRING_ID
};

enum LongtitleDialogId { IDD_ALERT = LONGTITLE_ALERT_ID };

/* Controls of the alert dialog. */
enum LongtitleAlertControl {
    IDC_ALERT_OK = 1,        // OK, or Yes for a question
    IDC_ALERT_CANCEL = 2,    // Cancel, or No for a question
    IDC_ALERT_MESSAGE = 3,   // the message text
    IDC_ALERT_DONT_SHOW = 4, // "Do not show again." (not automatic)
};

#endif
