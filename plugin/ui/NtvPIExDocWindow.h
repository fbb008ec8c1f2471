/*
 * The host's window information about its active document window: three 16-bit
 * values of the host's 1024-byte information block, of which the first is the
 * page-view flag.
 */
#ifndef NTV_PLUGIN_UI_NTVPIEXDOCWINDOW_H
#define NTV_PLUGIN_UI_NTVPIEXDOCWINDOW_H

#include <cstdint>

class NtvPIExDocWindow {
public:
    NtvPIExDocWindow() = default;

    /* Asks the host (FX_GetCurrentWindowInfo) and keeps the values at offsets 268, 270
     * and 272 when it answers. Returns the host's result (0: nothing kept). */
    int16_t Fill();

    int16_t PageView() const { return m_pageView; }
    int16_t Value2() const { return m_value2; }
    int16_t Value3() const { return m_value3; }

private:
    int16_t m_pageView = 0;
    int16_t m_value2 = 0;
    int16_t m_value3 = 0;
};

#endif
