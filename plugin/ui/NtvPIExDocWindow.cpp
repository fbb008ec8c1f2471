/*
 * Asks the host for its window information and copies three neighbouring 16-bit values out of the
 * block only when the call answers nonzero, so a failed call leaves the earlier values standing.
 */
#include "plugin/ui/NtvPIExDocWindow.h"

#include <cstring>

#include "plugin/data/NtvPIHost.h"

namespace {
constexpr int32_t kWindowInfoVersion = 0x0C000000;
}

int16_t NtvPIExDocWindow::Fill() {
    uint8_t block[NTV_WINDOW_INFO_SIZE];
    std::memset(block, 0, sizeof block);
    const int32_t result = NtvPIHost::FX_GetCurrentWindowInfo(block, kWindowInfoVersion);
    if (result != 0) {
        std::memcpy(&m_pageView, block + NTV_WINDOW_INFO_PAGE_VIEW, 2);
        std::memcpy(&m_value2, block + NTV_WINDOW_INFO_PAGE_VIEW + 2, 2);
        std::memcpy(&m_value3, block + NTV_WINDOW_INFO_PAGE_VIEW + 4, 2);
    }
    return result != 0 ? 1 : 0;
}
