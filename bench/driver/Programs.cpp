/*
 * Keeps the fixed list of compared programs and picks a run's set from it. ChosenPrograms
 * preserves the list's order, and a program's position in its result is the index that the series,
 * the peer columns and the plot colours go by.
 */
#include "Programs.h"

namespace Driver {
namespace {

struct TEntry {
    const char *Label, *Binary;
    TRole Role;
};

// --peers must match a Label exactly, case included, and is split at commas, so a Label may not
// contain one.
const TEntry Entries[] = {{"ours", "kadrant_bench_frame", TRole::Ours},
                          {"Qt QWindow (bare loop)", "kadrant_base_frame", TRole::Baseline},
                          {"GLFW", "kadrant_peer_glfw", TRole::Peer},
                          {"SDL2", "kadrant_peer_sdl", TRole::Peer},
                          {"freeglut", "kadrant_peer_glut", TRole::Peer},
                          {"QOpenGLWidget", "kadrant_peer_qwidget", TRole::Peer},
                          {"QOpenGLWindow", "kadrant_peer_qwindow", TRole::Peer}};

}  // namespace

// Ours gets no size on its command line; the input run resizes its window after the first frame.
std::vector<std::string> TProgram::Running(const TOptions& Options, int W, int H) const {
    if (Role == TRole::Ours) return {Options.Demo};
    if (!Interactive) return {Binary};
    return {Binary, "--interactive", std::to_string(W), std::to_string(H)};
}

// The peer filter lets ours and the bare loop through, so IndexOf finds both in the result.
std::vector<TProgram> ChosenPrograms(const TOptions& Options) {
    std::vector<TProgram> Chosen;
    for (const TEntry& E : Entries)
        if (E.Role != TRole::Peer || Options.Peers.empty() || Options.Peers.count(E.Label))
            Chosen.push_back({E.Label, Options.Bin + "/" + E.Binary, E.Role, true});
    return Chosen;
}

std::vector<std::string> PeerLabels() {
    std::vector<std::string> Labels;
    for (const TEntry& E : Entries)
        if (E.Role == TRole::Peer) Labels.push_back(E.Label);
    return Labels;
}

TProgram MinimalProgram(const TOptions& Options) {
    return {"minimal Qt", Options.Bin + "/kadrant_base_start", TRole::Baseline, false};
}

// A role that is absent gives Programs.size(), which is not a valid index.
std::size_t IndexOf(const std::vector<TProgram>& Programs, TRole Role) {
    for (std::size_t p = 0; p < Programs.size(); ++p)
        if (Programs[p].Role == Role) return p;
    return Programs.size();
}

}  // namespace Driver
