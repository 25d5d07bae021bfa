/*
 * Runs the measured programs as child processes and collects their results over two channels: text
 * on a pipe, and records in files of the work folder that are mapped shared. For a single program
 * the order is ResetShared, Start, Finish, so that the record is empty before the child exists.
 * Finish and Stop each reap the child and close its pipe, so a child gets one or the other.
 */
#include "Run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace Driver {
namespace {

// A record of the driver's own in the work folder, mapped; Name's file is made anew.
template <class T>
T* MapRecord(const std::string& Work, const std::string& Name) {
    const std::string Path = Work + "/" + Name;
    // Truncated first and then grown, the file holds sizeof(T) zero bytes, so a new record starts
    // empty and the whole mapping has file behind it.
    const int Fd = open(Path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (Fd < 0 || ftruncate(Fd, sizeof(T)) != 0) {
        std::fprintf(stderr, "kadrant_bench: cannot make %s\n", Path.c_str());
        std::exit(1);
    }
    void* P = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
    close(Fd);
    if (P == MAP_FAILED) {
        std::fprintf(stderr, "kadrant_bench: cannot map %s\n", Path.c_str());
        std::exit(1);
    }
    return static_cast<T*>(P);
}

// Zeroes the record in place, so pointers handed out earlier stay valid; the fence keeps the
// zeroing ahead of what is stored afterwards.
template <class T>
T* Emptied(T* Record) {
    std::memset(static_cast<void*>(Record), 0, sizeof(T));
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    return Record;
}

}  // namespace

void SleepMs(double Ms) {
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(Ms * 1000)));
}

bool WaitFor(const std::function<bool()>& Condition, double TimeoutMs) {
    const std::int64_t End = Bench::NowNs() + static_cast<std::int64_t>(TimeoutMs * 1e6);
    while (Bench::NowNs() < End) {
        if (Condition()) return true;
        SleepMs(1);
    }
    // Catches a condition that came true during the last sleep, and gives a timeout of 0 one
    // check.
    return Condition();
}

std::uint64_t FramesOf(const Bench::TShared* Record) {
    return __atomic_load_n(&Record->Frames, __ATOMIC_ACQUIRE);
}

void Stop(TChild& C) {
    kill(C.Pid, SIGTERM);
    // SIGTERM gets 200 polls of 10 ms, about 2 s, to work before SIGKILL; the wait after that may
    // block, since SIGKILL cannot be ignored.
    for (int i = 0; i < 200; ++i) {
        int ExitStatus;
        if (waitpid(C.Pid, &ExitStatus, WNOHANG) == C.Pid) {
            close(C.Out);
            return;
        }
        SleepMs(10);
    }
    kill(C.Pid, SIGKILL);
    waitpid(C.Pid, nullptr, 0);
    close(C.Out);
}

TRun::TRun(const TOptions& Options, XClient::TConnection& X)
    : Options(Options),
      X(X),
      Programs(ChosenPrograms(Options)),
      Report(Programs),
      SharedRecord(MapRecord<Bench::TShared>(Options.Work, "shared.bin")) {}

void TRun::Fail(const std::string& What) {
    std::fprintf(stderr, "kadrant_bench: FAILED: %s\n", What.c_str());
    ++FailureCount;
}

TChild TRun::Start(const std::vector<std::string>& Argv, const std::vector<std::string>& Env,
                   const std::string& Dir) {
    int Pipe[2];
    if (pipe(Pipe) != 0) return {};
    const std::string Log = Options.Work + "/programs.log";
    const std::string SharedPath = Options.Work + "/shared.bin";
    TChild C;
    // Taken before the fork, so that start-up times include fork and exec.
    C.StartedNs = Bench::NowNs();
    C.Pid = fork();
    if (C.Pid == 0) {
        dup2(Pipe[1], 1);
        int Err = open(Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (Err >= 0) dup2(Err, 2);
        close(Pipe[0]);
        close(Pipe[1]);
        if (chdir((Dir.empty() ? Options.Textures : Dir).c_str()) != 0) _exit(126);
        setenv("LD_PRELOAD", (Options.Bin + "/kadrant_benchshim.so").c_str(), 1);
        setenv("KADRANT_BENCH_SHARED", SharedPath.c_str(), 1);
        setenv("KADRANT_TEST_BOX_AUTO", "1", 1);
        // putenv keeps the pointer itself, hence the copy. Env comes last and so overrides the
        // settings above.
        for (const std::string& E : Env) putenv(strdup(E.c_str()));
        std::vector<char*> A;
        for (const std::string& S : Argv) A.push_back(strdup(S.c_str()));
        A.push_back(nullptr);
        execvp(A[0], A.data());
        _exit(127);
    }
    // The read in Finish sees the end of the output only once every write end is closed, this copy
    // included.
    close(Pipe[1]);
    C.Out = Pipe[0];
    return C;
}

std::map<std::string, double> TRun::Finish(TChild& C, const std::string& What) {
    // The pipe is drained before the wait: a child that had filled it would block in its write and
    // never exit.
    std::string Text;
    char Buffer[4096];
    ssize_t N;
    while ((N = read(C.Out, Buffer, sizeof Buffer)) > 0) Text.append(Buffer, static_cast<size_t>(N));
    close(C.Out);
    int ExitStatus = 0;
    rusage Usage{};
    wait4(C.Pid, &ExitStatus, 0, &Usage);
    std::map<std::string, double> Values;
    if (!WIFEXITED(ExitStatus) || WEXITSTATUS(ExitStatus) != 0) {
        Fail(What + " ended with status " + std::to_string(ExitStatus));
        return Values;
    }
    // The most the program ever had resident, in kB.
    Values["peak_rss_kb"] = static_cast<double>(Usage.ru_maxrss);
    std::istringstream In(Text);
    // Parsing stops at the first pair whose second word is not a number; of a repeated key the
    // last value stays.
    std::string Key;
    double Value;
    while (In >> Key >> Value) Values[Key] = Value;
    return Values;
}

const Bench::TShared& TRun::ResetShared() {
    return *Emptied(SharedRecord);
}

const Bench::TShared* TRun::SlotRecord(std::size_t k) {
    // Maps the files in order up to k, so that index and file name agree: a first call for slot 2
    // makes frames.0, frames.1 and frames.2. Later rounds reuse them.
    while (SlotRecords.size() <= k)
        SlotRecords.push_back(
            MapRecord<Bench::TShared>(Options.Work, "frames." + std::to_string(SlotRecords.size())));
    return Emptied(SlotRecords[k]);
}

std::string TRun::SlotPath(std::size_t k) const {
    return Options.Work + "/frames." + std::to_string(k);
}

Bench::TTurns* TRun::ResetTurns() {
    if (!Turns) Turns = MapRecord<Bench::TTurns>(Options.Work, "turns");
    Emptied(Turns);
    // Has to follow the emptying, which would overwrite it with 0.
    __atomic_store_n(&Turns->Turn, Bench::NoTurnYet, __ATOMIC_RELEASE);
    return Turns;
}

std::string TRun::TurnsPath() const {
    return Options.Work + "/turns";
}

}  // namespace Driver
