#include "platform/CrashHandler.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <typeinfo>
#include <ucontext.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};
constexpr int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));
constexpr size_t kPathSize = 4096;
constexpr int kModuleCapacity = 250;
constexpr int kMaxFrames = 64;
// Room for the handler, the unwinder and the dynamic linker's lookups, sanitizer frames included.
constexpr size_t kAltStackSize = 256 * 1024;
// A fault this close to the stack pointer is the stack running into its guard page.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;
constexpr size_t kStackWordBytes = 1024;

// Everything the handler reads, prepared outside any crash. Plain arrays: no constructor
// runs, so a crash during static initialisation still finds them zeroed and usable.
struct sCrashState
{
    char logPath[kPathSize];
    char crashDirectory[kPathSize];
    char exePath[kPathSize];
    const char* exeName;
    long utcOffset;
    bool installed;
    struct sigaction previous[kSignalCount];
    std::terminate_handler previousTerminate;
    char cause[512];
    // The program that reads source lines out of our debug information, run after the report's
    // stack is written (empty: none found); and how many descriptors the process may have.
    char symbolizer[kPathSize];
    int descriptorLimit;
};
sCrashState g_state;
// The thread that is writing a report: a second crashing thread waits for the end.
std::atomic<pid_t> g_reportingThread{0};
// A fault inside one step of the report (the unwinder on a broken stack, a damaged module
// list) jumps back here and the report goes on with the next step.
sigjmp_buf g_stepRecovery;
volatile sig_atomic_t g_stepArmed = 0;

// Appends to a fixed buffer and never overflows it: what does not fit is cut.
class cCrashText
{
public:
    cCrashText(char* buffer, size_t size) : m_buffer(buffer), m_size(size) { m_buffer[0] = 0; }

    void Add(const char* text, size_t n)
    {
        for (size_t i = 0; i < n && m_length + 1 < m_size; ++i)
            m_buffer[m_length++] = text[i];
        m_buffer[m_length] = 0;
    }
    void Add(const char* text) { Add(text, std::strlen(text)); }
    // Upper-case hexadecimal, at least digits wide, zero-padded.
    void AddHex(uint64_t value, int digits)
    {
        char text[17];
        int n = 0;
        do
        {
            text[16 - n++] = "0123456789ABCDEF"[value & 15];
            value >>= 4;
        } while (value && n < 16);
        while (n < digits && n < 16)
            text[16 - n++] = '0';
        Add(text + 17 - n, size_t(n));
    }
    void AddDecimal(int64_t value, int digits)
    {
        char text[24];
        int n = 0;
        const bool negative = value < 0;
        uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
        do
        {
            text[23 - n++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        while (n < digits && n < 22)
            text[23 - n++] = '0';
        if (negative)
            text[23 - n++] = '-';
        Add(text + 24 - n, size_t(n));
    }
    const char* Text() const { return m_buffer; }
    size_t Length() const { return m_length; }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_length = 0;
};

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void WriteAll(int fd, const char* text, size_t n)
{
    while (n > 0)
    {
        const ssize_t done = write(fd, text, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return;
        text += done;
        n -= size_t(done);
    }
}

// The places a report goes: the log, stderr and the crash file.
struct sReportOutputs
{
    int fds[3];
    int count = 0;
    int crashFile = -1;

    void Line(const char* text, size_t n)
    {
        for (int i = 0; i < count; ++i)
        {
            WriteAll(fds[i], text, n);
            WriteAll(fds[i], "\n", 1);
        }
    }
    void Line(const cCrashText& text) { Line(text.Text(), text.Length()); }
    void Line(const char* text) { Line(text, std::strlen(text)); }
};

// Seconds since the epoch into a civil date, without the C library's locked time zone code.
sCrashTime CivilTime(int64_t seconds)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0)
    {
        rest += 86400;
        --days;
    }
    // Days since 1970-01-01 into year, month, day (proleptic Gregorian calendar).
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    sCrashTime time;
    time.day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    time.month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    time.year = int(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
    time.hour = int(rest / 3600);
    time.minute = int(rest / 60 % 60);
    time.second = int(rest % 60);
    return time;
}

long LocalUtcOffset()
{
    const time_t now = time(nullptr);
    struct tm local;
    return localtime_r(&now, &local) ? local.tm_gmtoff : 0;
}

// Opens "crash_log_...dmp" in the crash folder; two crashes within one second do not
// overwrite each other: the second name gets "-2" and so on.
int OpenCrashFile(const sCrashTime& time)
{
    char name[64];
    const size_t nameLength = FormatCrashFileName(time, name, sizeof(name));
    for (int attempt = 1; attempt <= 9; ++attempt)
    {
        char path[kPathSize + 80];
        cCrashText text(path, sizeof(path));
        if (g_state.crashDirectory[0])
        {
            text.Add(g_state.crashDirectory);
            text.Add("/");
        }
        if (attempt == 1)
            text.Add(name, nameLength);
        else
        {
            text.Add(name, nameLength - 4); // without ".dmp"
            text.Add("-");
            text.AddDecimal(attempt, 1);
            text.Add(".dmp");
        }
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

struct sModuleWalk
{
    sReportOutputs* outputs;
    int count;
};

int CountModule(dl_phdr_info*, size_t, void* data)
{
    ++static_cast<sModuleWalk*>(data)->count;
    return 0;
}

int WriteModule(dl_phdr_info* info, size_t, void* data)
{
    char line[kPathSize + 64];
    cCrashText text(line, sizeof(line));
    const char* name = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : g_state.exePath;
    text.Add("   0x");
    text.AddHex(info->dlpi_addr, 16);
    text.Add(" - ");
    text.Add(name);
    static_cast<sModuleWalk*>(data)->outputs->Line(text);
    return 0;
}

void WriteModules(sReportOutputs& outputs)
{
    sModuleWalk walk{&outputs, 0};
    dl_iterate_phdr(CountModule, &walk);
    if (walk.count > 0 && walk.count <= kModuleCapacity)
        dl_iterate_phdr(WriteModule, &walk);
    else
        outputs.Line("Failed getting loaded modules for this process!");
    outputs.Line("");
}

// What the dynamic linker knows of an address: its module and, when the module exports it,
// the function. lookup is a return address minus one, so that a call at the very end of a
// function is still found in that function.
struct sCodeLocation
{
    const char* module = nullptr;
    uintptr_t moduleBase = 0;
    const char* symbol = nullptr;
    uintptr_t symbolStart = 0;
};

sCodeLocation LookUpCode(uintptr_t lookup)
{
    sCodeLocation location;
    Dl_info info;
    const ElfW(Sym)* entry = nullptr;
    if (!dladdr1(reinterpret_cast<void*>(lookup), &info,
                 reinterpret_cast<void**>(const_cast<ElfW(Sym)**>(&entry)), RTLD_DL_SYMENT) ||
        !info.dli_fname)
        return location;
    location.module = info.dli_fname[0] ? BaseName(info.dli_fname) : g_state.exeName;
    location.moduleBase = reinterpret_cast<uintptr_t>(info.dli_fbase);
    if (!info.dli_sname || !info.dli_saddr)
        return location;
    const uintptr_t start = reinterpret_cast<uintptr_t>(info.dli_saddr);
    // dladdr names the nearest exported symbol below; one that ends before the address
    // is some other function's and would mislead.
    if (entry && entry->st_size && lookup - start >= entry->st_size)
        return location;
    location.symbol = info.dli_sname;
    location.symbolStart = start;
    return location;
}

// ", name()+0012 byte(s)"
void AddSymbol(cCrashText& text, const sCodeLocation& location, uintptr_t address)
{
    if (!location.symbol)
        return;
    text.Add(", ");
    text.Add(location.symbol);
    text.Add("()+");
    text.AddDecimal(int64_t(address - location.symbolStart), 4);
    text.Add(" byte(s)");
}

struct sRegisters
{
    uint64_t pc = 0;
    uint64_t sp = 0;
    uint64_t fp = 0;
    int codeSegment = 0;
};

sRegisters ReadRegisters(const ucontext_t* context)
{
    sRegisters registers;
#if defined(__x86_64__)
    const greg_t* r = context->uc_mcontext.gregs;
    registers.pc = uint64_t(r[REG_RIP]);
    registers.sp = uint64_t(r[REG_RSP]);
    registers.fp = uint64_t(r[REG_RBP]);
    registers.codeSegment = int(r[REG_CSGSFS] & 0xFFFF);
#elif defined(__aarch64__)
    registers.pc = context->uc_mcontext.pc;
    registers.sp = context->uc_mcontext.sp;
    registers.fp = context->uc_mcontext.regs[29];
#endif
    return registers;
}

void WriteRegisterDump(sReportOutputs& outputs, const ucontext_t* context)
{
#if defined(__x86_64__)
    const greg_t* r = context->uc_mcontext.gregs;
    struct sNamed
    {
        const char* name;
        int index;
    };
    static const sNamed kLines[4][5] = {
        {{"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX}, {"RSI", REG_RSI}},
        {{"RDI", REG_RDI}, {"RBP", REG_RBP}, {"RSP", REG_RSP}, {"RIP", REG_RIP}, {"FLG", REG_EFL}},
        {{"R8 ", REG_R8}, {"R9 ", REG_R9}, {"R10", REG_R10}, {"R11", REG_R11}, {"R12", REG_R12}},
        {{"R13", REG_R13}, {"R14", REG_R14}, {"R15", REG_R15}, {nullptr, 0}, {nullptr, 0}},
    };
    for (const auto& names : kLines)
    {
        char line[256];
        cCrashText text(line, sizeof(line));
        for (const sNamed& named : names)
        {
            if (!named.name)
                break;
            if (text.Length())
                text.Add("  ");
            text.Add(named.name);
            text.Add("=");
            text.AddHex(uint64_t(r[named.index]), 16);
        }
        outputs.Line(text);
    }
    const uint64_t segments = uint64_t(r[REG_CSGSFS]);
    char line[128];
    cCrashText text(line, sizeof(line));
    text.Add("CS=");
    text.AddHex(segments & 0xFFFF, 4);
    text.Add("   FS=");
    text.AddHex((segments >> 32) & 0xFFFF, 4);
    text.Add("  GS=");
    text.AddHex((segments >> 16) & 0xFFFF, 4);
    outputs.Line(text);
#else
    outputs.Line("Registers are not reported on this machine.");
#endif
}

// Runs one step of the report; false when it faulted and was abandoned.
template <typename Step> bool RunStep(Step&& step)
{
    if (sigsetjmp(g_stepRecovery, 1) != 0)
    {
        g_stepArmed = 0;
        return false;
    }
    g_stepArmed = 1;
    step();
    g_stepArmed = 0;
    return true;
}

// The frames of the stack trace as written, for the source lines that follow it.
struct sTraceFrame
{
    uintptr_t lookup;       // the address, or a return address minus one
    const char* modulePath; // null when no module holds it
    uintptr_t bias;         // what the module was moved by when loaded
};
sTraceFrame g_frames[kMaxFrames];
int g_frameCount;

void RecordFrame(uintptr_t lookup)
{
    if (g_frameCount >= kMaxFrames)
        return;
    sTraceFrame& frame = g_frames[g_frameCount++];
    frame = {lookup, nullptr, 0};
    Dl_info info;
    link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(lookup), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) &&
        map)
    {
        frame.modulePath = map->l_name && map->l_name[0] ? map->l_name : g_state.exePath;
        frame.bias = map->l_addr;
    }
}

void WriteFrame(sReportOutputs& outputs, const sRegisters& registers, uintptr_t address, bool returnAddress)
{
    RecordFrame(returnAddress ? address - 1 : address);
    char line[1024];
    cCrashText text(line, sizeof(line));
    text.AddHex(uint64_t(registers.codeSegment), 4);
    text.Add(":");
    text.AddHex(address, 16);
    text.Add(" ");
    const sCodeLocation location = LookUpCode(returnAddress ? address - 1 : address);
    text.Add(location.module ? location.module : "<UNKNOWN>");
    if (location.module)
    {
        text.Add("+0x");
        text.AddHex(address - location.moduleBase, 1);
    }
    AddSymbol(text, location, address);
    outputs.Line(text);
}

bool ReadWords(uint64_t address, uint64_t* words, size_t count)
{
    iovec local{words, count * 8};
    iovec remote{reinterpret_cast<void*>(address), count * 8};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == ssize_t(count * 8);
}

void WriteStackTrace(sReportOutputs& outputs, const sRegisters& registers)
{
    outputs.Line("Stack trace:");
    g_frameCount = 0;
    void* frames[kMaxFrames];
    static volatile int count;
    count = 0;
    RunStep([&] { count = backtrace(frames, kMaxFrames); });
    // The first frames are the handler's own: the trace starts at the faulting instruction.
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
        if (reinterpret_cast<uint64_t>(frames[i]) == registers.pc)
            first = i;
    if (first >= 0)
    {
        for (int i = first; i < count; ++i)
            WriteFrame(outputs, registers, reinterpret_cast<uintptr_t>(frames[i]), i != first);
        return;
    }
    // The unwinder could not pass the signal frame (an overflowed stack, damaged unwind
    // tables): follow the frame-pointer chain, every word read through the kernel.
    WriteFrame(outputs, registers, registers.pc, false);
    uint64_t frame = registers.fp;
    for (int i = 1; i < kMaxFrames && frame; ++i)
    {
        uint64_t link[2]; // the caller's frame pointer, the return address
        if (!ReadWords(frame, link, 2) || !link[1] || link[0] <= frame)
            break;
        WriteFrame(outputs, registers, link[1], true);
        frame = link[0];
    }
}

// Runs the symbolizer with argv in a process of its own and gathers what it prints, for at most
// a few seconds. The process is made by the bare system call: the C library's fork would run
// the atfork handlers, which take locks the crashed thread may hold; the child only execs.
size_t RunSymbolizer(char* const argv[], char* out, size_t capacity)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return 0;
    const long child = syscall(SYS_clone, long(SIGCHLD), 0L, 0L, 0L, 0L);
    if (child == 0)
    {
        dup2(fds[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0)
        {
            dup2(null, STDIN_FILENO);
            dup2(null, STDERR_FILENO);
        }
        // An ignored signal stays ignored across exec: the symbolizer starts as any program.
        signal(SIGPIPE, SIG_DFL);
        static char kLocale[] = "LC_ALL=C";
        static char* const kEnvironment[] = {kLocale, nullptr};
        execve(g_state.symbolizer, argv, kEnvironment);
        _exit(127);
    }
    close(fds[1]);
    if (child < 0)
    {
        close(fds[0]);
        return 0;
    }
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    size_t length = 0;
    bool killed = false;
    while (length + 1 < capacity)
    {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long waited = long(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        constexpr long kPatienceMs = 20000;
        pollfd readable{fds[0], POLLIN, 0};
        const int ready = waited < kPatienceMs ? poll(&readable, 1, int(kPatienceMs - waited)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
        {
            kill(pid_t(child), SIGKILL);
            killed = true;
            break;
        }
        const ssize_t got = read(fds[0], out + length, capacity - 1 - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        length += size_t(got);
    }
    if (!killed && length + 1 >= capacity)
        kill(pid_t(child), SIGKILL);
    close(fds[0]);
    while (waitpid(pid_t(child), nullptr, 0) < 0 && errno == EINTR)
    {
    }
    out[length] = 0;
    return length;
}

// The source file, line and demangled function of each frame, as the debug information of its
// module gives them: one symbolizer run per module, all of the module's addresses at once.
void WriteSourceLines(sReportOutputs& outputs)
{
    if (g_frameCount == 0)
        return;
    if (!g_state.symbolizer[0])
    {
        outputs.Line("Source lines: addr2line was not found to read them");
        return;
    }
    outputs.Line("Source lines:");
    static char output[64 * 1024];
    static char addressTexts[kMaxFrames][24];
    static char* argv[8 + kMaxFrames + 1];
    // Each frame's text in output: its first line and the inlined callers that follow it.
    static const char* texts[kMaxFrames];
    static size_t textLengths[kMaxFrames];
    bool done[kMaxFrames] = {};
    for (int i = 0; i < g_frameCount; ++i)
        texts[i] = nullptr;
    // Module by module; the outputs of the earlier modules are written before the next run.
    for (int first = 0; first < g_frameCount; ++first)
    {
        if (done[first] || !g_frames[first].modulePath)
            continue;
        int argc = 0;
        static char kName[] = "addr2line", kAddresses[] = "-a", kDemangle[] = "-C", kFunctions[] = "-f",
                    kInlines[] = "-i", kPretty[] = "-p", kExecutable[] = "-e";
        for (char* option : {kName, kAddresses, kDemangle, kFunctions, kInlines, kPretty, kExecutable})
            argv[argc++] = option;
        argv[argc++] = const_cast<char*>(g_frames[first].modulePath);
        int members[kMaxFrames];
        int memberCount = 0;
        for (int i = first; i < g_frameCount; ++i)
        {
            if (done[i] || !g_frames[i].modulePath ||
                std::strcmp(g_frames[i].modulePath, g_frames[first].modulePath))
                continue;
            done[i] = true;
            cCrashText text(addressTexts[memberCount], sizeof(addressTexts[memberCount]));
            text.Add("0x");
            text.AddHex(g_frames[i].lookup - g_frames[i].bias, 1);
            argv[argc++] = addressTexts[memberCount];
            members[memberCount++] = i;
        }
        argv[argc] = nullptr;
        const size_t length = RunSymbolizer(argv, output, sizeof(output));
        // "0x...: function at file:line", then " (inlined by) ..." lines; one "0x" line per address.
        int member = -1;
        const char* line = output;
        const char* const end = output + length;
        while (line < end)
        {
            const char* next = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
            if (!next)
                next = end;
            if (line[0] == '0' && line[1] == 'x')
            {
                if (++member >= memberCount)
                    break;
                const char* colon = static_cast<const char*>(std::memchr(line, ':', size_t(next - line)));
                const char* text = colon && colon + 2 <= next ? colon + 2 : next;
                texts[members[member]] = text;
                textLengths[members[member]] = size_t(next - text);
            }
            else if (member >= 0 && member < memberCount && texts[members[member]])
            {
                textLengths[members[member]] = size_t(next - texts[members[member]]);
            }
            line = next + 1;
        }
        for (int m = 0; m < memberCount; ++m)
        {
            const int i = members[m];
            const char* text = texts[i];
            size_t n = textLengths[i];
            // Without a source file the name is only the nearest exported symbol, which the
            // stack trace gives already (and which may well be some other function's).
            const char* firstEnd = text ? static_cast<const char*>(std::memchr(text, '\n', n)) : nullptr;
            const size_t firstLength = firstEnd ? size_t(firstEnd - text) : n;
            if (!text || n == 0 || std::string_view(text, firstLength).find("??:") != std::string_view::npos)
                continue;
            char lineText[2048];
            cCrashText entry(lineText, sizeof(lineText));
            entry.Add("  #");
            entry.AddDecimal(i, 2);
            entry.Add(" ");
            // Inlined callers stay on lines of their own, indented under the frame.
            const char* piece = text;
            const char* const textEnd = text + n;
            while (piece < textEnd)
            {
                const char* pieceEnd =
                    static_cast<const char*>(std::memchr(piece, '\n', size_t(textEnd - piece)));
                if (!pieceEnd)
                    pieceEnd = textEnd;
                entry.Add(piece, size_t(pieceEnd - piece));
                outputs.Line(entry);
                entry = cCrashText(lineText, sizeof(lineText));
                entry.Add("     ");
                piece = pieceEnd + 1;
            }
        }
    }
}

// Every descriptor of the process open on the log file is put in append mode before the report
// goes in: the log goes on writing (another thread, a child sharing the descriptor) at its own
// offset, which would land on the report otherwise.
void AppendOnEveryLogDescriptor()
{
    struct stat log;
    if (!g_state.logPath[0] || stat(g_state.logPath, &log) != 0)
        return;
    for (int fd = 0; fd < g_state.descriptorLimit; ++fd)
    {
        struct stat open;
        if (fstat(fd, &open) != 0 || open.st_dev != log.st_dev || open.st_ino != log.st_ino)
            continue;
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && !(flags & O_APPEND))
            fcntl(fd, F_SETFL, flags | O_APPEND);
    }
}

// "process 4242 (bash) of user 1000": who sent the signal, from the kernel's own record.
void AddSender(cCrashText& text, const siginfo_t* info)
{
    text.Add("process ");
    text.AddDecimal(info->si_pid, 1);
    char path[64];
    cCrashText commPath(path, sizeof(path));
    commPath.Add("/proc/");
    commPath.AddDecimal(info->si_pid, 1);
    commPath.Add("/comm");
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        char name[64];
        const ssize_t got = read(fd, name, sizeof(name) - 1);
        close(fd);
        size_t n = got > 0 ? size_t(got) : 0;
        while (n > 0 && (name[n - 1] == '\n' || name[n - 1] == 0))
            --n;
        if (n > 0)
        {
            text.Add(" (");
            text.Add(name, n);
            text.Add(")");
        }
    }
    text.Add(" of user ");
    text.AddDecimal(info->si_uid, 1);
}

// The crash file ends with the raw words of the crashing stack, read through the kernel so
// that an unreadable stack gives an error instead of a second fault.
void WriteStackWords(int fd, uint64_t sp)
{
    if (fd < 0)
        return;
    uint64_t words[kStackWordBytes / 8];
    // An overflowed stack pointer lies in the guard page: the words start above it.
    ssize_t got = 0;
    for (int page = 0; page < 4 && !got; ++page)
    {
        if (ReadWords(sp, words, kStackWordBytes / 8))
            got = ssize_t(sizeof(words));
        else
            sp = (sp | 4095) + 1;
    }
    char line[256];
    cCrashText header(line, sizeof(line));
    header.Add("\nStack words from 0x");
    header.AddHex(sp, 16);
    header.Add(got > 0 ? ":\n" : ": unreadable\n");
    WriteAll(fd, header.Text(), header.Length());
    for (ssize_t i = 0; i * 8 < got; i += 4)
    {
        cCrashText text(line, sizeof(line));
        text.AddHex(sp + uint64_t(i) * 8, 16);
        text.Add(":");
        for (ssize_t j = i; j < i + 4 && j * 8 < got; ++j)
        {
            text.Add(" ");
            text.AddHex(words[j], 16);
        }
        text.Add("\n");
        WriteAll(fd, text.Text(), text.Length());
    }
}

// A signal another process (or this one) sent with kill, sigqueue or tgkill: no fault happened,
// and the fields of the fault address hold the sender instead.
bool WasSent(const siginfo_t* info)
{
    return info && info->si_code <= 0;
}

bool IsStackOverflow(int signal, const siginfo_t* info, const sRegisters& registers)
{
    if (signal != SIGSEGV || !registers.sp || WasSent(info))
        return false;
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    const uintptr_t distance = address > registers.sp ? address - registers.sp : registers.sp - address;
    return distance <= kStackOverflowReach;
}

void WriteReport(int signal, const siginfo_t* info, const ucontext_t* context)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const sCrashTime time = GetCrashTime(now.tv_sec, g_state.utcOffset);
    const sRegisters registers = ReadRegisters(context);
    const bool overflow = IsStackOverflow(signal, info, registers);

    sReportOutputs outputs;
    outputs.fds[outputs.count++] = STDERR_FILENO;
    AppendOnEveryLogDescriptor();
    if (g_state.logPath[0])
    {
        // As the log itself opens it: never through a link, never waiting on a pipe.
        const int log = open(g_state.logPath, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (log >= 0)
            outputs.fds[outputs.count++] = log;
    }
    outputs.crashFile = OpenCrashFile(time);
    if (outputs.crashFile >= 0)
        outputs.fds[outputs.count++] = outputs.crashFile;

    if (overflow)
    {
        // Announced first, in case the report cannot finish on what is left of the process.
        static const char kNote[] = "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\nEXCEPTION_STACK_OVERFLOW occurred\n"
                                    "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n";
        WriteAll(STDERR_FILENO, kNote, sizeof(kNote) - 1);
    }

    outputs.Line("==========CRASH==========");
    char line[kPathSize + 1024];
    const size_t dateLength = FormatCrashDateLine(time, line, sizeof(line));
    outputs.Line(line, dateLength);
    if (!RunStep([&] { WriteModules(outputs); }))
        outputs.Line("Failed getting loaded modules for this process!\n");

    if (g_state.cause[0])
    {
        cCrashText cause(line, sizeof(line));
        cause.Add("Cause: ");
        cause.Add(g_state.cause);
        outputs.Line(cause);
    }
    cCrashText fault(line, sizeof(line));
    fault.Add(g_state.exeName ? g_state.exeName : "<UNKNOWN>");
    // A signal sent by another process is no fault of this one: say who sent it.
    const bool sentByOther = WasSent(info) && info->si_pid != getpid();
    if (sentByOther)
    {
        fault.Add(" was sent ");
        fault.Add(GetCrashExceptionName(signal, info->si_code, false));
        fault.Add(" by ");
        AddSender(fault, info);
        fault.Add(" while in module ");
    }
    else
    {
        fault.Add(" caused an ");
        fault.Add(GetCrashExceptionName(signal, info ? info->si_code : 0, overflow));
        fault.Add(" in module ");
    }
    const sCodeLocation location = LookUpCode(registers.pc);
    fault.Add(location.module ? location.module : "<UNKNOWN>");
    fault.Add(" at ");
    fault.AddHex(uint64_t(registers.codeSegment), 4);
    fault.Add(":");
    fault.AddHex(registers.pc, 16);
    AddSymbol(fault, location, registers.pc);
    outputs.Line(fault);
    if ((signal == SIGSEGV || signal == SIGBUS) && !WasSent(info))
    {
        cCrashText accessed(line, sizeof(line));
        accessed.Add("Accessed address: 0x");
        accessed.AddHex(reinterpret_cast<uintptr_t>(info->si_addr), 16);
        outputs.Line(accessed);
    }
    WriteRegisterDump(outputs, context);
    WriteStackTrace(outputs, registers);
    // Last, and in a process of its own: reading debug information allocates and may be slow.
    RunStep([&] { WriteSourceLines(outputs); });
    WriteStackWords(outputs.crashFile, registers.sp);

    for (int i = 1; i < outputs.count; ++i)
        close(outputs.fds[i]);
}

[[noreturn]] void EndBySignal(int signal)
{
    struct sigaction standard;
    std::memset(&standard, 0, sizeof(standard));
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void OnSignal(int signal, siginfo_t* info, void* context)
{
    const pid_t self = pid_t(syscall(SYS_gettid));
    pid_t reporting = 0;
    if (!g_reportingThread.compare_exchange_strong(reporting, self))
    {
        if (reporting == self && WasSent(info))
        {
            // A burst of signals from outside (kill -SEGV twice, then -ABRT) reaches the thread that
            // is writing the first one's report: it neither cuts that report short nor abandons a
            // step of it. The first fatal signal's report stands, and ends the process.
            return;
        }
        if (reporting == self)
        {
            if (g_stepArmed)
            {
                g_stepArmed = 0;
                siglongjmp(g_stepRecovery, 1);
            }
            EndBySignal(signal); // a fault inside the report itself
        }
        for (;;)
            pause(); // the first report ends the process
    }
    WriteReport(signal, info, static_cast<const ucontext_t*>(context));
    EndBySignal(signal);
}

void SetCause(const char* text)
{
    size_t n = 0;
    for (; text[n] && n + 1 < sizeof(g_state.cause); ++n)
        g_state.cause[n] = text[n];
    g_state.cause[n] = 0;
}

void OnTerminate()
{
    char cause[sizeof(g_state.cause)];
    if (std::exception_ptr current = std::current_exception())
    {
        const std::type_info* type = abi::__cxa_current_exception_type();
        int status = -1;
        char* demangled = type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
        const char* typeName = demangled ? demangled : type ? type->name() : "?";
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& exception)
        {
            std::snprintf(cause, sizeof(cause), "uncaught exception of type %s: %s", typeName,
                          exception.what());
        }
        catch (...)
        {
            std::snprintf(cause, sizeof(cause), "uncaught exception of type %s", typeName);
        }
        std::free(demangled);
        SetCause(cause);
    }
    else if (!g_state.cause[0])
        SetCause("std::terminate called without an exception");
    std::abort();
}

struct cAlternateStack
{
    void* memory = nullptr;
    ~cAlternateStack()
    {
        if (!memory)
            return;
        // Only our own stack is taken down; one set by somebody else since stays theirs.
        stack_t current;
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory)
        {
            stack_t off;
            std::memset(&off, 0, sizeof(off));
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        }
        munmap(memory, kAltStackSize);
    }
};
thread_local cAlternateStack t_alternateStack;

std::string AbsoluteOsPath(const std::string& path)
{
    if (path.empty())
        return {};
    std::string os = ResolvePath(path);
    if (!os.empty() && os[0] != '/')
    {
        char cwd[kPathSize];
        if (getcwd(cwd, sizeof(cwd)))
            os = std::string(cwd) + "/" + os;
    }
    return os;
}

void CopyPath(char* target, const std::string& path)
{
    const size_t n = std::min(path.size(), kPathSize - 1);
    std::memcpy(target, path.data(), n);
    target[n] = 0;
}
} // namespace

sCrashTime GetCrashTime(int64_t epochSeconds, int64_t utcOffsetSeconds)
{
    return CivilTime(epochSeconds + utcOffsetSeconds);
}

const char* GetCrashExceptionName(int signal, int code, bool stackOverflow)
{
    // Sent with kill and the like: nothing faulted, so the signal goes by its own name.
    if (code <= 0)
    {
        switch (signal)
        {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
        case SIGFPE:
            return "SIGFPE";
        case SIGTRAP:
            return "SIGTRAP";
        case SIGABRT:
            return "SIGABRT";
        }
        return "unknown signal";
    }
    switch (signal)
    {
    case SIGSEGV:
        return stackOverflow ? "EXCEPTION_STACK_OVERFLOW" : "EXCEPTION_ACCESS_VIOLATION";
    case SIGILL:
        return code == ILL_PRVOPC ? "EXCEPTION_PRIV_INSTRUCTION" : "EXCEPTION_ILLEGAL_INSTRUCTION";
    case SIGFPE:
        switch (code)
        {
        case FPE_INTDIV:
            return "EXCEPTION_INT_DIVIDE_BY_ZERO";
        case FPE_INTOVF:
            return "EXCEPTION_INT_OVERFLOW";
        case FPE_FLTDIV:
            return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
        case FPE_FLTOVF:
            return "EXCEPTION_FLT_OVERFLOW";
        case FPE_FLTUND:
            return "EXCEPTION_FLT_UNDERFLOW";
        case FPE_FLTRES:
            return "EXCEPTION_FLT_INEXACT_RESULT";
        case FPE_FLTINV:
            return "EXCEPTION_FLT_INVALID_OPERATION";
        case FPE_FLTSUB:
            return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
        }
        return "SIGFPE";
    case SIGBUS:
        if (code == BUS_ADRALN)
            return "EXCEPTION_DATATYPE_MISALIGNMENT";
        if (code == BUS_ADRERR || code == BUS_OBJERR)
            return "EXCEPTION_IN_PAGE_ERROR";
        return "SIGBUS";
    case SIGTRAP:
        if (code == TRAP_BRKPT)
            return "EXCEPTION_BREAKPOINT";
        if (code == TRAP_TRACE)
            return "EXCEPTION_SINGLE_STEP";
        return "SIGTRAP";
    case SIGABRT:
        return "SIGABRT";
    }
    return "unknown signal";
}

size_t FormatCrashFileName(const sCrashTime& time, char* buffer, size_t size)
{
    cCrashText text(buffer, size);
    text.Add("crash_log_");
    text.AddDecimal(time.year, 4);
    text.AddDecimal(time.month, 2);
    text.AddDecimal(time.day, 2);
    text.Add("-");
    text.AddDecimal(time.hour, 2);
    text.AddDecimal(time.minute, 2);
    text.AddDecimal(time.second, 2);
    text.Add(".dmp");
    return text.Length();
}

size_t FormatCrashDateLine(const sCrashTime& time, char* buffer, size_t size)
{
    cCrashText text(buffer, size);
    text.Add("Date: ");
    text.AddDecimal(time.month, 2);
    text.Add("-");
    text.AddDecimal(time.day, 2);
    text.Add("-");
    text.AddDecimal(time.year % 100, 2);
    text.Add(" ");
    text.AddDecimal(time.hour, 2);
    text.Add(":");
    text.AddDecimal(time.minute, 2);
    text.Add(":");
    text.AddDecimal(time.second, 2);
    return text.Length();
}

void PrepareThreadForCrashReports()
{
    if (t_alternateStack.memory)
        return;
    // A thread that has an alternate stack already (the sanitizers give every thread one, and
    // unmap whatever stack is set when the thread ends) keeps it: it serves the report as well.
    stack_t current;
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= kAltStackSize)
        return;
    void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack;
    std::memset(&stack, 0, sizeof(stack));
    stack.ss_sp = memory;
    stack.ss_size = kAltStackSize;
    if (sigaltstack(&stack, nullptr) != 0)
    {
        munmap(memory, kAltStackSize);
        return;
    }
    t_alternateStack.memory = memory;
}

void SetCrashReportFiles(const std::string& logPath, const std::string& crashDirectory)
{
    CopyPath(g_state.logPath, AbsoluteOsPath(logPath));
    CopyPath(g_state.crashDirectory, AbsoluteOsPath(crashDirectory));
    g_state.utcOffset = LocalUtcOffset();
}

namespace
{
// addr2line on the search path, found now: a crash has no time to look.
void FindSymbolizer()
{
    g_state.symbolizer[0] = 0;
    const char* path = std::getenv("PATH");
    const std::string folders = path && *path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/addr2line";
        if (access(candidate.c_str(), X_OK) == 0)
        {
            CopyPath(g_state.symbolizer, candidate);
            return;
        }
        start = end + 1;
    }
}
} // namespace

bool InstallCrashHandlers()
{
    PrepareThreadForCrashReports();
    if (g_state.installed)
        return true;
    g_state.installed = true;
    const ssize_t n = readlink("/proc/self/exe", g_state.exePath, kPathSize - 1);
    g_state.exePath[n > 0 ? n : 0] = 0;
    g_state.exeName = BaseName(g_state.exePath);
    g_state.utcOffset = LocalUtcOffset();
    FindSymbolizer();
    struct rlimit files;
    g_state.descriptorLimit = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                                  ? int(std::min<rlim_t>(files.rlim_cur, 65536))
                                  : 65536;
    // The exit hook: registered by the first installation, which comes first in main, so it runs
    // after every later exit handler and the handlers of before are back for the last of the exit.
    static bool exitHookRegistered = false;
    if (!exitHookRegistered)
    {
        exitHookRegistered = true;
        std::atexit(UninstallCrashHandlers);
    }
    // The first backtrace loads the unwinder library: done now, not inside a crash.
    void* warm[2];
    backtrace(warm, 2);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = OnSignal;
    // SA_NODEFER: a fault inside the report reaches the handler again (and is stepped
    // over) instead of killing the process before the report is written.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &g_state.previous[i]);
    g_state.previousTerminate = std::set_terminate(OnTerminate);
    return true;
}

void IgnoreBrokenPipes()
{
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof(ignore));
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void UninstallCrashHandlers()
{
    if (!g_state.installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_state.previous[i], nullptr);
    std::set_terminate(g_state.previousTerminate);
    g_state.installed = false;
}
} // namespace platform

// The runtime calls this for a call through a pure virtual entry: the report names the cause.
extern "C" void __cxa_pure_virtual()
{
    static const char kMessage[] = "pure virtual method called\n";
    write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    platform::SetCause("pure virtual function call");
    std::abort();
}
