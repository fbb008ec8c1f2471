/*
 * What the fuzz targets share: a fresh host stand-in with the module bound to it, a
 * scratch registry file of the process's own, and a check that ends the run loudly
 * when a property of the code under test does not hold.
 */
#ifndef NTV_FUZZ_SUPPORT_NTVFUZZHOST_H
#define NTV_FUZZ_SUPPORT_NTVFUZZHOST_H

#include <cstdint>
#include <string>

/** A fresh host holding one empty document of version, current; the module bound to
 *  the host's FX_ functions, set to that version, its resources registered. */
void NtvFuzzStartHost(uint32_t version);

/** Empties the registry: points it at the process's scratch file (NOTAVIA_REGISTRY when
 *  set, else a file in /dev/shm or the temporary folder) holding text, a registry file. */
void NtvFuzzResetRegistry(const std::string &text = "Windows Registry Editor Version 5.00\r\n");

/** Prints what and aborts when condition is false: a finding of the fuzzer. */
void NtvFuzzCheck(bool condition, const char *what);

#endif
