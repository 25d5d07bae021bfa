// The hooks' storage (core/Hooks.h). The quit state lives with the loop, in Application.cpp.
#include "core/Hooks.h"

#include <utility>

inline namespace KadrantInternal {
namespace Core {

namespace {

THooks& Installed() {
    // A function's static: hooks may be set from other units' static initialisers.
    static THooks Value;
    return Value;
}

}  // namespace

void SetHooks(THooks Hooks) {
    Installed() = std::move(Hooks);
}

const THooks& Hooks() {
    return Installed();
}

bool SetupCallFails(TSetupCall Call, bool FirstUse) {
    // A copy: the hook may replace the hooks while it runs.
    const auto Hook = Installed().SetupCallFails;
    return Hook && Hook(Call, FirstUse);
}

}  // namespace Core
}  // namespace KadrantInternal
