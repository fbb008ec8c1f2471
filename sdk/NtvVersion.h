/*
 * Host interface version words.
 *
 * A version is an unsigned 32-bit word; the high byte is the generation. The host
 * passes its version to NotaviaExtensionVersion; every host call carries a version
 * word as its last argument.
 */
#ifndef NTV_SDK_NTVVERSION_H
#define NTV_SDK_NTVVERSION_H

#include <stdint.h>

#define NTV_VERSION_0500 0x05000000u
#define NTV_VERSION_0600 0x06000000u
#define NTV_VERSION_0601 0x06010000u
#define NTV_VERSION_0800 0x08000000u /* lowest version the module answers */
#define NTV_VERSION_0900 0x09000000u
#define NTV_VERSION_0A01 0x0A010000u
#define NTV_VERSION_0B00 0x0B000000u
#define NTV_VERSION_0C00 0x0C000000u
#define NTV_VERSION_0C01 0x0C010000u
#define NTV_VERSION_0E00 0x0E000000u /* the module's own generation: see the three names below */
#define NTV_VERSION_0F00 0x0F000000u
#define NTV_VERSION_2011 0x10000000u /* Notavia 2011: the measure full-names bits */
#define NTV_VERSION_1100 0x11000000u

/* The version word the module passes as the last argument of every host call. */
#define NTV_CALL_VERSION ((int32_t)NTV_VERSION_0E00)
/* The highest host version the module answers from NotaviaExtensionVersion. */
#define NTV_MODULE_VERSION NTV_VERSION_0E00
/* The host version the module works by until the host passes its own. */
#define NTV_HOST_VERSION_BEFORE_CALL NTV_VERSION_0E00

/* Default host version of the host program when none is given. */
#define NTV_HOST_DEFAULT_VERSION NTV_VERSION_1100

#endif
