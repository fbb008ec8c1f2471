/*
 * Registration of the module's resources. On POSIX the string table and the dialog
 * templates are registered with the Windows stand-in under the module's instance, which
 * the module does when it is loaded (and tests do under the instance they use). On
 * Windows the resources are compiled into the binary and this does nothing.
 */
#ifndef NTV_PLUGIN_RESOURCES_LONGTITLERESOURCES_H
#define NTV_PLUGIN_RESOURCES_LONGTITLERESOURCES_H

#include "winapi/NtvWin.h"

void LongtitleRegisterResources(HINSTANCE instance);

#endif
