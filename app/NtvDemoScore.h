/*
 * The bundled demo score (samples/orchestra.json), compiled into the program at build
 * time from NtvDemoScore.cpp.in.
 */
#ifndef NTV_APP_NTVDEMOSCORE_H
#define NTV_APP_NTVDEMOSCORE_H

class NtvDemoScore {
public:
    /* The score file's text. */
    static const char *Text();
    /* Its name in messages and picture titles. */
    static const char *Name();
};

#endif
