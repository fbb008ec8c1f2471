/*
 * The exit statuses of notavia, the four that its help and README list. Every command
 * returns one of them, and every NtvAppError carries one.
 */
#ifndef NTV_APP_NTVEXITSTATUS_H
#define NTV_APP_NTVEXITSTATUS_H

namespace NtvExitStatus {

inline constexpr int kDone = 0;           /* the command did its job; run/demo: the pick changed the score */
inline constexpr int kChangedNothing = 1; /* the pick changed nothing */
inline constexpr int kBadInput = 2;       /* bad usage or input, a file that cannot be read or written */
inline constexpr int kCannotHere = 3;     /* no module, no entry point, no display, a broken convention */

} // namespace NtvExitStatus

#endif
