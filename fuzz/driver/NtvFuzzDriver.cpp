/*
 * A plain fuzzing driver for compilers without libFuzzer: the same entry point, the
 * same command line for what the project uses of it, no coverage guidance.
 *
 *   fuzz_NAME [-max_total_time=S] [-runs=N] [-seed=N] [-max_len=N] [-timeout=S]
 *             [-artifact_prefix=P] FILE|DIR...
 *
 * Every file named (directories: the files in them) runs once. Then, unless -runs=0 or
 * only files were named, inputs are made for S seconds (or N runs): random bytes, and the
 * seeds mutated by bit flips, byte changes, inserts, erases, copies of a slice, splices
 * with another seed and numbers of interesting size. An input that crashes, trips a
 * sanitizer or runs past the timeout is written to P + "crash-" (or "timeout-") + its
 * hash before the program ends.
 */
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// The death callback is a function of the sanitizer runtime: it is called only in a
// build that links that runtime (NTV_FUZZ_SANITIZED, set by the build), since the
// header alone is installed on machines whose build links none.
#if defined(NTV_FUZZ_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#define NTV_FUZZ_HAVE_SANITIZER_CALLBACK 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

/* The input being run, kept where the crash handlers can write it out. */
const Bytes *g_current = nullptr;
std::string g_artifactPrefix;

uint64_t Hash(const Bytes &bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

/* Writes the current input with plain system calls (it runs inside signal handlers). */
void WriteArtifact(const char *kind)
{
    if (!g_current)
        return;
    char name[4096];
    const int n = std::snprintf(name, sizeof name, "%s%s-%016llx", g_artifactPrefix.c_str(), kind,
                                static_cast<unsigned long long>(Hash(*g_current)));
    if (n <= 0 || static_cast<size_t>(n) >= sizeof name)
        return;
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < g_current->size()) {
        const ssize_t w = ::write(fd, g_current->data() + done, g_current->size() - done);
        if (w <= 0)
            break;
        done += static_cast<size_t>(w);
    }
    ::close(fd);
    const char note[] = "fuzz driver: input written to ";
    [[maybe_unused]] ssize_t ignored = ::write(2, note, sizeof note - 1);
    ignored = ::write(2, name, std::strlen(name));
    ignored = ::write(2, "\n", 1);
}

#ifdef NTV_FUZZ_HAVE_SANITIZER_CALLBACK
void OnDeath() { WriteArtifact("crash"); }
#endif

void OnSignal(int sig)
{
    WriteArtifact(sig == SIGALRM ? "timeout" : "crash");
    std::signal(sig, SIG_DFL);
    std::raise(sig == SIGALRM ? SIGABRT : sig);
}

bool ReadFile(const std::filesystem::path &path, Bytes &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void RunOne(const Bytes &input, unsigned timeout)
{
    g_current = &input;
    if (timeout)
        ::alarm(timeout);
    // A copy of exactly the input's size, so a read past its end trips the sanitizer.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[input.size() ? input.size() : 1]);
    if (!input.empty())
        std::memcpy(copy.get(), input.data(), input.size());
    LLVMFuzzerTestOneInput(copy.get(), input.size());
    if (timeout)
        ::alarm(0);
    g_current = nullptr;
}

class Mutator {
public:
    Mutator(uint64_t seed, size_t maxLen) : m_random(seed), m_maxLen(maxLen) {}

    Bytes Make(const std::vector<Bytes> &seeds)
    {
        if (seeds.empty() || Below(16) == 0)
            return RandomBytes();
        Bytes b = seeds[Below(seeds.size())];
        const size_t rounds = 1 + Below(Below(8) + 1);
        for (size_t r = 0; r < rounds; ++r)
            MutateOnce(b, seeds);
        if (b.size() > m_maxLen)
            b.resize(m_maxLen);
        return b;
    }

private:
    size_t Below(size_t n) { return n ? static_cast<size_t>(m_random() % n) : 0; }

    Bytes RandomBytes()
    {
        Bytes b(Below(std::min<size_t>(m_maxLen, 256) + 1));
        for (auto &c : b)
            c = static_cast<uint8_t>(m_random());
        return b;
    }

    void MutateOnce(Bytes &b, const std::vector<Bytes> &seeds)
    {
        static const int64_t kInteresting[] = {0, 1, -1, 2, 16, 32, 64, 100, 127, 128, 255, 256, 1000,
                                               1024, 4096, 32767, -32768, 65535, 65536, 0x7fffffff,
                                               -0x7fffffffll - 1, 0xffffffffll};
        static const char kTokens[] = "0123456789-+.,:;\"'\\[]{}@#%=\n\r\t ";
        switch (Below(10)) {
        case 0: // flip a bit
            if (!b.empty())
                b[Below(b.size())] ^= static_cast<uint8_t>(1u << Below(8));
            break;
        case 1: // set a byte
            if (!b.empty())
                b[Below(b.size())] = static_cast<uint8_t>(m_random());
            break;
        case 2: // insert bytes
        {
            const size_t at = Below(b.size() + 1);
            const size_t n = 1 + Below(8);
            Bytes ins(n);
            for (auto &c : ins)
                c = static_cast<uint8_t>(m_random());
            b.insert(b.begin() + static_cast<ptrdiff_t>(at), ins.begin(), ins.end());
            break;
        }
        case 3: // erase a run
            if (!b.empty()) {
                const size_t at = Below(b.size());
                const size_t n = 1 + Below(std::min<size_t>(b.size() - at, 16));
                b.erase(b.begin() + static_cast<ptrdiff_t>(at), b.begin() + static_cast<ptrdiff_t>(at + n));
            }
            break;
        case 4: // copy a slice elsewhere
            if (!b.empty()) {
                const size_t from = Below(b.size());
                const size_t n = 1 + Below(std::min<size_t>(b.size() - from, 64));
                Bytes slice(b.begin() + static_cast<ptrdiff_t>(from), b.begin() + static_cast<ptrdiff_t>(from + n));
                b.insert(b.begin() + static_cast<ptrdiff_t>(Below(b.size() + 1)), slice.begin(), slice.end());
            }
            break;
        case 5: // splice with another seed
            if (!seeds.empty()) {
                const Bytes &other = seeds[Below(seeds.size())];
                const size_t keep = Below(b.size() + 1);
                const size_t from = Below(other.size() + 1);
                b.resize(keep);
                b.insert(b.end(), other.begin() + static_cast<ptrdiff_t>(from), other.end());
            }
            break;
        case 6: // a number of interesting size, little-endian, 1, 2 or 4 bytes
            if (!b.empty()) {
                const int64_t v = kInteresting[Below(std::size(kInteresting))];
                const size_t width = size_t(1) << Below(3);
                const size_t at = Below(b.size());
                for (size_t i = 0; i < width && at + i < b.size(); ++i)
                    b[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
            }
            break;
        case 7: // a number written as text
        {
            const std::string text = std::to_string(kInteresting[Below(std::size(kInteresting))]);
            const size_t at = Below(b.size() + 1);
            b.insert(b.begin() + static_cast<ptrdiff_t>(at), text.begin(), text.end());
            break;
        }
        case 8: // a punctuation character of the text formats
            if (!b.empty())
                b[Below(b.size())] = static_cast<uint8_t>(kTokens[Below(sizeof kTokens - 1)]);
            break;
        default: // cut the input short
            if (!b.empty())
                b.resize(Below(b.size()));
            break;
        }
    }

    std::mt19937_64 m_random;
    size_t m_maxLen;
};

bool StartsWith(const char *arg, const char *flag, const char **value)
{
    const size_t n = std::strlen(flag);
    if (std::strncmp(arg, flag, n) != 0)
        return false;
    *value = arg + n;
    return true;
}

} // namespace

/* The undefined-behaviour checks end the run through abort, so the handler above keeps
 * the input (they would otherwise exit without the sanitizers' death callback). */
extern "C" const char *__ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }

int main(int argc, char **argv)
{
    long long maxTime = 0, runs = -1, maxLen = 4096;
    unsigned timeout = 20;
    uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::vector<Bytes> seeds;
    bool sawDirectory = false;
    for (int i = 1; i < argc; ++i) {
        const char *v = nullptr;
        if (StartsWith(argv[i], "-max_total_time=", &v))
            maxTime = std::atoll(v);
        else if (StartsWith(argv[i], "-runs=", &v))
            runs = std::atoll(v);
        else if (StartsWith(argv[i], "-seed=", &v))
            seed = std::strtoull(v, nullptr, 10);
        else if (StartsWith(argv[i], "-max_len=", &v))
            maxLen = std::max(1ll, std::atoll(v));
        else if (StartsWith(argv[i], "-timeout=", &v))
            timeout = static_cast<unsigned>(std::atoi(v));
        else if (StartsWith(argv[i], "-artifact_prefix=", &v))
            g_artifactPrefix = v;
        else if (argv[i][0] == '-')
            std::fprintf(stderr, "fuzz driver: ignoring %s\n", argv[i]);
        else {
            std::error_code ec;
            const std::filesystem::path path(argv[i]);
            if (std::filesystem::is_directory(path, ec)) {
                sawDirectory = true;
                std::vector<std::filesystem::path> files;
                for (const auto &entry : std::filesystem::directory_iterator(path, ec))
                    if (entry.is_regular_file())
                        files.push_back(entry.path());
                std::sort(files.begin(), files.end());
                for (const auto &f : files) {
                    Bytes b;
                    if (ReadFile(f, b))
                        seeds.push_back(std::move(b));
                }
            } else if (!std::filesystem::exists(path, ec)) {
                // A target without kept findings has no regressions folder yet.
                continue;
            } else {
                Bytes b;
                if (!ReadFile(path, b)) {
                    std::fprintf(stderr, "fuzz driver: cannot read %s\n", argv[i]);
                    return 2;
                }
                seeds.push_back(std::move(b));
            }
        }
    }

#ifdef NTV_FUZZ_HAVE_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(OnDeath);
#endif
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM})
        std::signal(sig, OnSignal);

    for (const Bytes &s : seeds)
        RunOne(s, timeout);
    std::printf("fuzz driver: %zu inputs replayed\n", seeds.size());
    if (runs == 0 || (!sawDirectory && !seeds.empty()) || (maxTime <= 0 && runs < 0))
        return 0;

    std::printf("fuzz driver: seed %llu\n", static_cast<unsigned long long>(seed));
    Mutator mutator(seed, static_cast<size_t>(maxLen));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(maxTime);
    long long done = 0;
    while ((runs < 0 || done < runs) && (maxTime <= 0 || std::chrono::steady_clock::now() < end)) {
        const Bytes input = mutator.Make(seeds);
        RunOne(input, timeout);
        ++done;
    }
    std::printf("fuzz driver: %lld mutated inputs ran, no finding\n", done);
    return 0;
}
