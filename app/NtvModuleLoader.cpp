/*
 * Finds a plug-in module, loads it, looks up its six entry points by name and forwards calls to
 * them. Load must run first: the function pointers start null and the forwarding methods do not
 * test them. On 32-bit x86 Windows a forwarded call is flattened into 32-bit words and goes
 * through Call, which measures the stack pointer; elsewhere it goes straight through the typed
 * pointer. Failures surface as NtvAppError. The object owns the library handle and releases it on
 * destruction, without calling Terminate, so that is left to the caller.
 */
#include "app/NtvModuleLoader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>

#include "app/NtvAppError.h"
#include "app/NtvModuleLoadError.h"
#include "host/NtvFileNames.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#if defined(_WIN32) && defined(__i386__)
/*
 * NtvCallCalleePops(fn, args, count, spDelta): pushes args[count-1] .. args[0], calls
 * fn, stores in *spDelta how far the stack pointer is from where it was before the
 * pushes (0 when the callee removed its arguments), puts the stack pointer back and
 * returns eax. Written in assembly so that no compiler adjustment hides a mismatch.
 */
extern "C" uint32_t NtvCallCalleePops(const void *fn, const uint32_t *args, uint32_t count, int32_t *spDelta);
// ebx keeps the stack pointer from before the pushes. It and ebp are registers a callee must
// preserve, so both still hold after the call. The difference is negative when arguments were left
// behind: with three arguments, a callee ending in a plain ret gives -12, one ending in ret 12
// gives 0. eax is not touched after the call, so the result passes through.
__asm__(".text\n"
        ".globl _NtvCallCalleePops\n"
        ".def _NtvCallCalleePops; .scl 2; .type 32; .endef\n"
        "_NtvCallCalleePops:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    pushl %ebx\n"
        "    pushl %esi\n"
        "    movl 12(%ebp), %esi\n"
        "    movl 16(%ebp), %ecx\n"
        "    movl %esp, %ebx\n"
        "1:  testl %ecx, %ecx\n"
        "    jz 2f\n"
        "    decl %ecx\n"
        "    pushl (%esi,%ecx,4)\n"
        "    jmp 1b\n"
        "2:  call *8(%ebp)\n"
        "    movl %esp, %ecx\n"
        "    subl %ebx, %ecx\n"
        "    movl %ebx, %esp\n"
        "    movl 20(%ebp), %edx\n"
        "    movl %ecx, (%edx)\n"
        "    popl %esi\n"
        "    popl %ebx\n"
        "    popl %ebp\n"
        "    ret\n");
#endif

namespace {

#if defined(_WIN32)
const char *const kModuleName = "longtitle.dll";
const char kPathSeparator = '\\';
#else
const char *const kModuleName = "liblongtitle.so";
const char kPathSeparator = '/';
#endif

// Turns one argument into a stack word. Pointers need the branch because static_cast cannot
// convert them to an integer; they fit whole only where pointers have 32 bits, as in the x86 calls
// below. A negative int32_t keeps its bits: -1 becomes 0xFFFFFFFF.
template <typename T> uint32_t Word(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
    } else {
        return static_cast<uint32_t>(value);
    }
}

} // namespace

// The handle is null when Load never ran or the library did not load. After the release, Instance
// and the entry points no longer refer to a loaded module, so nothing taken from them may outlive
// this object.
NtvModuleLoader::~NtvModuleLoader() {
    if (!m_library) {
        return;
    }
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(m_library));
#else
    dlclose(m_library);
#endif
}

std::string NtvModuleLoader::DefaultPath() {
    const std::string program = NtvFileNames::ProgramFile();
    // The separator is kept by the + 1 below: /opt/app/host gives /opt/app/liblongtitle.so.
    // Without a separator the bare name is returned, and the system's own library search decides
    // where to look.
    size_t slash = program.find_last_of(kPathSeparator);
    if (slash == std::string::npos) {
        return kModuleName;
    }
    return program.substr(0, slash + 1) + kModuleName;
}

#if defined(_WIN32)
namespace {

/* Why LoadLibrary refused path with error: the file's architecture when it is another
 * than the program's, else the system's message. */
std::string WhyNotLoaded(const std::string &path, DWORD error) {
    // Image headers lie within the first kilobytes of a file; 64 KiB leaves room.
    std::string head;
    if (std::FILE *file = NtvFileNames::Open(path, "rb")) {
        head.resize(64 * 1024);
        // Shrinks the buffer to the bytes really read, so ImageBits never sees padding zeros. If
        // the file cannot be opened, head stays empty.
        head.resize(std::fread(head.data(), 1, head.size(), file));
        std::fclose(file);
    }
    wchar_t *text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast and the
    // LocalFree. Inserts are left unexpanded because no arguments are supplied here; Reason
    // receives the raw text. On failure text stays null and systemText empty.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string systemText;
    if (text) {
        systemText = NtvFileNames::ToUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(text), length));
        LocalFree(text);
    }
    std::string program = NtvFileNames::ProgramFile();
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    program = program.substr(program.find_last_of("\\/") + 1);
    return NtvModuleLoadError::Reason(path, error, systemText, NtvModuleLoadError::ImageBits(head),
                                      static_cast<int>(8 * sizeof(void *)), program.empty() ? "NOTAVIA.EXE" : program);
}

} // namespace
#endif

void NtvModuleLoader::Load() {
    const std::optional<std::string> override = NtvFileNames::Environment("NOTAVIA_MODULE");
    // A variable that is set but empty counts as unset.
    m_path = (override && !override->empty()) ? *override : DefaultPath();
#if defined(_WIN32)
    HMODULE module = LoadLibraryW(NtvFileNames::Path(m_path).c_str());
    if (!module) {
        // Read before anything else, since later system calls, including those in WhyNotLoaded,
        // may overwrite the thread's last error.
        const DWORD error = GetLastError();
        throw NtvAppError("cannot load the module " + m_path + ": " + WhyNotLoaded(m_path, error),
                          NtvExitStatus::kCannotHere);
    }
    // Stored before the entry points are resolved: Resolve reads it, and if a name is missing and
    // Load throws, the destructor still unloads the module.
    m_library = module;
    m_instance = module;
#else
    // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
    // the module's symbols from satisfying libraries loaded afterwards.
    m_library = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        const char *why = dlerror();
        throw NtvAppError("cannot load the module " + m_path + ": " + (why ? why : "unknown error"),
                          NtvExitStatus::kCannotHere);
    }
#endif
    m_version = reinterpret_cast<NtvExtensionVersionFn>(Resolve("NotaviaExtensionVersion"));
    m_init = reinterpret_cast<NtvExtensionInitFn>(Resolve("NotaviaExtensionInit"));
    m_enumerate = reinterpret_cast<NtvExtensionEnumerateFn>(Resolve("NotaviaExtensionEnumerate"));
    m_getMenuStatus = reinterpret_cast<NtvExtensionGetMenuStatusFn>(Resolve("NotaviaExtensionGetMenuStatus"));
    m_invoke = reinterpret_cast<NtvExtensionInvokeFn>(Resolve("NotaviaExtensionInvoke"));
    m_terminate = reinterpret_cast<NtvExtensionTerminateFn>(Resolve("NotaviaExtensionTerminate"));
#if !defined(_WIN32)
    // Any address inside the module would do; m_version is used because it has just been resolved
    // and is not null.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(m_version), &info) || !info.dli_fbase) {
        throw NtvAppError("cannot find the base address of the module " + m_path,
                          NtvExitStatus::kCannotHere);
    }
    m_instance = info.dli_fbase;
#endif
}

void *NtvModuleLoader::Resolve(const char *name) {
#if defined(_WIN32)
    void *fn = reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(m_library), name));
#else
    void *fn = dlsym(m_library, name);
#endif
    if (!fn) {
        throw NtvAppError("the module " + m_path + " does not export " + name, NtvExitStatus::kCannotHere);
    }
    return fn;
}

uint32_t NtvModuleLoader::Call(const char *name, void *fn, const uint32_t *args, uint32_t count) {
#if defined(_WIN32) && defined(__i386__)
    int32_t delta = 0;
    uint32_t result = NtvCallCalleePops(fn, args, count, &delta);
    // The stack pointer is already restored, so throwing works normally, but the entry point has
    // run and its effects remain. If Init leaves its two arguments, the message reports -8 bytes
    // off and 8 bytes expected.
    if (delta != 0) {
        throw NtvAppError(std::string(name) + " left the stack pointer " + std::to_string(delta) +
                              " bytes off (it must remove its own " + std::to_string(4 * count) +
                              " bytes of arguments)",
                          NtvExitStatus::kCannotHere);
    }
    return result;
#else
    (void)name;
    (void)fn;
    (void)args;
    (void)count;
    // Not reached on these platforms, as the methods below call the typed pointers directly.
    return 0;
#endif
}

#if defined(_WIN32) && defined(__i386__)
// Contains the return statement, so it ends the enclosing method. The count comes from the array,
// so it always matches the words listed.
#define NTV_CHECKED_CALL(ret, name, fn, ...)                                                              \
    do {                                                                                                  \
        const uint32_t args[] = {__VA_ARGS__};                                                            \
        return static_cast<ret>(Call(name, reinterpret_cast<void *>(fn), args, sizeof args / sizeof *args)); \
    } while (0)
#endif

uint32_t NtvModuleLoader::Version(uint32_t hostVersion) {
#if defined(_WIN32) && defined(__i386__)
    NTV_CHECKED_CALL(uint32_t, "NotaviaExtensionVersion", m_version, Word(hostVersion));
#else
    return m_version(hostVersion);
#endif
}

int32_t NtvModuleLoader::Init(NtvWindow mainWindow, uint32_t *hostFlags) {
#if defined(_WIN32) && defined(__i386__)
    NTV_CHECKED_CALL(int32_t, "NotaviaExtensionInit", m_init, Word(mainWindow), Word(hostFlags));
#else
    return m_init(mainWindow, hostFlags);
#endif
}

int32_t NtvModuleLoader::Enumerate(NtvWindow window, int32_t index, NtvMenuItem *item) {
#if defined(_WIN32) && defined(__i386__)
    NTV_CHECKED_CALL(int32_t, "NotaviaExtensionEnumerate", m_enumerate, Word(window), Word(index), Word(item));
#else
    return m_enumerate(window, index, item);
#endif
}

int32_t NtvModuleLoader::GetMenuStatus(int32_t index) {
#if defined(_WIN32) && defined(__i386__)
    NTV_CHECKED_CALL(int32_t, "NotaviaExtensionGetMenuStatus", m_getMenuStatus, Word(index));
#else
    return m_getMenuStatus(index);
#endif
}

int32_t NtvModuleLoader::Invoke(NtvWindow window, int32_t index, NtvHostRegion *selection,
                                NtvHostRegion *document) {
#if defined(_WIN32) && defined(__i386__)
    // The words are listed in parameter order; they are pushed from the last to the first, which
    // leaves window on top as the callee expects.
    NTV_CHECKED_CALL(int32_t, "NotaviaExtensionInvoke", m_invoke, Word(window), Word(index), Word(selection),
                     Word(document));
#else
    return m_invoke(window, index, selection, document);
#endif
}

void NtvModuleLoader::Terminate(int32_t unused) {
#if defined(_WIN32) && defined(__i386__)
    // Called without the macro, as there is no result to hand back. The stack check still applies,
    // so Terminate can throw too, which matters to callers in cleanup code.
    const uint32_t args[] = {Word(unused)};
    Call("NotaviaExtensionTerminate", reinterpret_cast<void *>(m_terminate), args, 1);
#else
    m_terminate(unused);
#endif
}
