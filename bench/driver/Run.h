// One run of the driver, handed to every measurement: the options, the X connection, the
// programs compared, the records the swap shim writes, the processes it starts, the tables it
// fills and its failures. Nothing of a run lives outside this object.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchShared.h"
#include "Options.h"
#include "Programs.h"
#include "Report.h"
#include "support/XClient.h"

namespace Driver {

struct TChild {
    pid_t Pid = -1;
    int Out = -1;
    std::int64_t StartedNs = 0;
};

void SleepMs(double Ms);
// Polls Condition every millisecond until it holds or TimeoutMs passed; its last answer.
bool WaitFor(const std::function<bool()>& Condition, double TimeoutMs);
std::uint64_t FramesOf(const Bench::TShared* Record);
void Stop(TChild& C);

class TRun {
public:
    TRun(const TOptions& Options, XClient::TConnection& X);

    const TOptions& Options;
    XClient::TConnection& X;
    const std::vector<TProgram> Programs;
    TReport Report;

    void Fail(const std::string& What);
    int Failures() const { return FailureCount; }

    // Starts Argv (a path, or a name looked up in PATH) in Dir, by default the texture folder,
    // with the shim preloaded and writing to the shared record, boxes answered at once, Env
    // added; stdout is piped back, stderr goes to the work folder's programs.log.
    TChild Start(const std::vector<std::string>& Argv, const std::vector<std::string>& Env,
                 const std::string& Dir = "");
    // Waits for the child to end; its "key value" lines and peak_rss_kb, or an empty map (and a
    // failure) when it did not end well.
    std::map<std::string, double> Finish(TChild& C, const std::string& What);

    // The shared record of the programs run one at a time, emptied.
    const Bench::TShared& ResetShared();
    const Bench::TShared& Shared() const { return *SharedRecord; }
    // Slot k's record (a program of a round that runs side by side), emptied, and its path.
    const Bench::TShared* SlotRecord(std::size_t k);
    std::string SlotPath(std::size_t k) const;
    // The turns of a frame round, emptied, with no turn given yet; and its path.
    Bench::TTurns* ResetTurns();
    std::string TurnsPath() const;

private:
    int FailureCount = 0;
    Bench::TShared* SharedRecord;
    std::vector<Bench::TShared*> SlotRecords;
    Bench::TTurns* Turns = nullptr;
};

}  // namespace Driver
