#include "app/NtvProgress.h"

#include <algorithm>
#include <utility>

#if defined(_WIN32)
#include <io.h>
#define NTV_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define NTV_ISATTY(fd) isatty(fd)
#endif

namespace {

constexpr std::chrono::milliseconds kInterval{100};

} // namespace

NtvProgress::NtvProgress(std::string command)
    : NtvProgress(std::move(command), stderr, NTV_ISATTY(2) != 0, std::chrono::milliseconds(1000))
{
    if (m_terminal)
        m_ticker = std::thread([this] { Tick(); });
}

NtvProgress::NtvProgress(std::string command, std::FILE *out, bool terminal, std::chrono::milliseconds delay)
    : m_command(std::move(command)), m_out(out), m_terminal(terminal), m_delay(delay),
      m_start(std::chrono::steady_clock::now())
{
}

NtvProgress::~NtvProgress()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        Wipe();
    }
    m_wake.notify_all();
    if (m_ticker.joinable())
        m_ticker.join();
}

void NtvProgress::Stage(const std::string &what)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stage = what;
    m_done = m_total = 0;
    m_paused = false;
    Show(true);
}

void NtvProgress::Step(size_t done, size_t total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = done;
    m_total = total;
    Show(false);
}

void NtvProgress::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paused = true;
    Wipe();
}

void NtvProgress::Tick()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, kInterval);
        if (!m_stop)
            Show(false);
    }
}

void NtvProgress::Wipe()
{
    if (m_width == 0)
        return;
    std::fprintf(m_out, "\r%*s\r", static_cast<int>(m_width), "");
    std::fflush(m_out);
    m_width = 0;
}

void NtvProgress::Show(bool force)
{
    if (!m_terminal || m_paused)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_start < m_delay || (!force && m_width != 0 && now - m_shownAt < kInterval))
        return;
    std::string line = "notavia " + m_command + ": " + m_stage;
    if (m_total > 0)
        line += " (" + std::to_string(m_done) + " of " + std::to_string(m_total) + ")";
    else if (m_done > 0)
        line += " (" + std::to_string(m_done) + ")";
    line += "...";
    // Spaces wipe what a longer line before left.
    const size_t width = line.size();
    if (m_width > width)
        line.append(m_width - width, ' ');
    std::fprintf(m_out, "\r%s", line.c_str());
    std::fflush(m_out);
    m_width = std::max(width, m_width);
    m_shownAt = now;
}
