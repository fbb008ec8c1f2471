/*
 * The menu-item record that NotaviaExtensionEnumerate fills: 206 bytes.
 */
#ifndef NTV_SDK_NTVMENUITEM_H
#define NTV_SDK_NTVMENUITEM_H

#include <stdint.h>

#define NTV_MENU_TEXT_SIZE 64

#pragma pack(push, 1)
typedef struct NtvMenuItem {
    char text[NTV_MENU_TEXT_SIZE];        /* menu text, at most 63 characters and a NUL */
    char description[NTV_MENU_TEXT_SIZE]; /* prompt the host shows for the item */
    char text2[NTV_MENU_TEXT_SIZE];       /* a second copy of the menu text */
    int16_t always1;                      /* always 1 */
    int16_t versionFlag;                  /* 1 when the host version is 0x05000000 or higher */
    uint8_t reserved[10];                 /* not written by the module */
} NtvMenuItem;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(NtvMenuItem) == 206, "menu item is 206 bytes");
#endif

#endif
