/*
 * The module's version as its Windows version resource states it (product, file
 * version, description). Raise it here with each release; the version resource of
 * both DLLs and the suite's read-back of it use these values.
 */
#ifndef NTV_PLUGIN_RESOURCES_LONGTITLEVERSION_H
#define NTV_PLUGIN_RESOURCES_LONGTITLEVERSION_H

#define LONGTITLE_VERSION_MAJOR 1
#define LONGTITLE_VERSION_MINOR 0
#define LONGTITLE_VERSION_PATCH 0
#define LONGTITLE_VERSION_BUILD 0
#define LONGTITLE_VERSION_TEXT "1.0.0.0"

#define LONGTITLE_PRODUCT_NAME "Longtitle"
#define LONGTITLE_COMPANY_NAME "Tamsel"
#define LONGTITLE_FILE_DESCRIPTION "Longtitle plug-in for Notavia: full staff and group names at a system"
#define LONGTITLE_FILE_NAME "longtitle.dll"

#endif
