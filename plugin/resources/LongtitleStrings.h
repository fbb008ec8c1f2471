/*
 * The module's string table, one source for both builds: longtitle.rc (the resource
 * compiler runs the C preprocessor) and LongtitleResources.cpp (POSIX) expand it.
 * X(name, id, text): the name of the id constant, the string id, the text.
 * Keep the texts free of backslashes and double quotes: both compilers read them alike.
 */
#ifndef NTV_PLUGIN_RESOURCES_LONGTITLESTRINGS_H
#define NTV_PLUGIN_RESOURCES_LONGTITLESTRINGS_H

/* Lists each string once as an X(...) entry, so that every expansion draws on the same ids and
   texts. X(IDS_ERR_NO_DOCUMENT, 29987, "No open document.") yields the enumerator
   IDS_ERR_NO_DOCUMENT = 29987 in one place and the table entry {29987, "No open document."} in
   another. Texts with % are printf-style formats, so a change to their order or types must be
   matched where they are filled in: IDS_ERR_LOAD takes one string, then four single characters.
   Every line but the last needs its closing backslash, and a // comment inside the list would
   swallow the entries after it. */
#define LONGTITLE_STRINGS(X)                                                                                  \
    X(IDS_ALERT_YES, 20001, "Yes")                                                                            \
    X(IDS_ALERT_NO, 20002, "No")                                                                              \
    X(IDS_SAVED_SETTINGS_PROMPT, 20005, "Applies previously saved settings from %s.")                         \
    X(IDS_LONGTITLE_MENU, 21400, "Longtitle")                                                                 \
    X(IDS_LONGTITLE_STYLE_PREFIX, 21401, "$$$Longtitle$$$ ")                                                  \
    X(IDS_LONGTITLE_NOT_SYSTEM_START, 21402,                                                                  \
      "The first measure you selected is not at the beginning of a system. Do you wish to process the first " \
      "measure of this system?")                                                                              \
    X(IDS_ERR_INVISIBLE_NOTES, 29985,                                                                         \
      "Cannot process notes that are invisible. To avoid this, turn off the Ignore bit (Quick Entry 'O') "    \
      "and/or remove Alternate Notation.")                                                                    \
    X(IDS_ERR_PAGE_VIEW, 29986,                                                                               \
      "Cannot process measures that are not visible in Page View. To avoid this, turn off Special Part "      \
      "Extraction and/or re-optimize your staff systems.")                                                    \
    X(IDS_ERR_NO_DOCUMENT, 29987, "No open document.")                                                        \
    X(IDS_ERR_HOST_VERSION, 29988, "%s->Stored item is not compatible with this version of Notavia.")         \
    X(IDS_ERR_PLUGIN_VERSION, 29989, "%s->Stored item is not compatible with this version of Tamsel Plug-Ins.") \
    X(IDS_ERR_CONFIG_WRITE, 29990, "%s->Unable to write to configuration data.")                              \
    X(IDS_ERR_OUT_OF_MEMORY, 29991, "%s->Out of Memory.")                                                     \
    X(IDS_ERR_ENTRY_METRICS, 29992, "%s->Unable to get Entry Metrics for Entry %d in Inst %d, Meas %d, Layer %d") \
    X(IDS_ERR_MEASURE_METRICS, 29993, "%s->Unable to get Measure Metrics for Inst %d, Meas %d, Layer %d")     \
    X(IDS_ERR_NO_FRAME, 29994, "%s->A frame was expected but no frame was found.")                            \
    X(IDS_ERR_DELETE, 29995, "%s->Unable to delete Score Data. EXTAG is '%c%c%c%c'.")                         \
    X(IDS_ERR_SAVE, 29996, "%s->Unable to save Score Data. EXTAG is '%c%c%c%c'.")                             \
    X(IDS_ERR_CREATE, 29997, "%s->Unable to create Score Data. EXTAG is '%c%c%c%c'.")                         \
    X(IDS_ERR_LOAD, 29998, "%s->Unable to load Score Data. EXTAG is '%c%c%c%c'.")                             \
    X(IDS_ERR_INTERNAL, 29999, "Internal Application Error at %s->%s")

#endif
