/*
 * The progress of long work (an import, a run on a large score), on standard error while
 * it is a terminal: after the work has taken longer than a delay (a second), one line
 * that says the step under way and how far it is, rewritten in place at most ten times a
 * second and cleared before anything else is said. A ticker thread shows the line while
 * one long step (reading a large file) tells nothing new; Clear pauses it until the next
 * step. Off a terminal it says nothing, so logs and scripts see what they saw before.
 */
#ifndef NTV_APP_NTVPROGRESS_H
#define NTV_APP_NTVPROGRESS_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

class NtvProgress {
public:
    /* Progress of command ("run") on standard error when it is a terminal. */
    explicit NtvProgress(std::string command);
    /* The same on out, shown when terminal says so, after delay, without the ticker; for
     * tests. */
    NtvProgress(std::string command, std::FILE *out, bool terminal, std::chrono::milliseconds delay);
    NtvProgress(const NtvProgress &) = delete;
    NtvProgress &operator=(const NtvProgress &) = delete;
    ~NtvProgress();

    /* The step begun now ("writing the report"). */
    void Stage(const std::string &what);
    /* How far the step is: done of total (total 0: unknown). */
    void Step(size_t done, size_t total);
    /* Takes the line away, so that what follows starts on a clean line; nothing is shown
     * again until the next Stage. */
    void Clear();

private:
    /* Both with m_mutex held. */
    void Show(bool force);
    void Wipe();
    void Tick();

    std::string m_command;
    std::FILE *m_out;
    bool m_terminal;
    std::chrono::milliseconds m_delay;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_shownAt;
    std::string m_stage;
    size_t m_done = 0;
    size_t m_total = 0;
    size_t m_width = 0;    /* of the line shown, 0 when none is */
    bool m_paused = true;  /* no step under way to show */
    bool m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_ticker;
};

#endif
