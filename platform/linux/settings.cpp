/*
 * Turns environment variables into one Settings record. ReadSettings stops at a bad minute length,
 * the one error it reports, before it sets the other fields. The runtime folder is only chosen
 * here, as a path with its origin; RuntimeDir::Open does the opening and checking.
 */
#include "platform/linux/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/linux/minute_clock.h"
#include "platform/linux/printable.h"

namespace linux_services {
namespace {

// An empty variable counts as unset, so callers need to test only for nullptr.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

bool ReadSettings(Settings* settings, std::string* error) {
    if (!ParseMinuteLength(std::getenv("TOLLWICK_MINUTE_MS"), &settings->minuteMs, error)) {
        return false;
    }
    const char* powerSupplyDir = Variable("TOLLWICK_POWER_SUPPLY_DIR");
    settings->powerSupplyDir = powerSupplyDir != nullptr ? powerSupplyDir : "";
    settings->runtimeDir = ChooseRuntimeDir();
    return true;
}

bool ParseMinuteLength(const char* text, host::Millis* minuteMs, std::string* error) {
    if (text == nullptr || text[0] == '\0') {
        *minuteMs = REAL_MINUTE_MS;
        return true;
    }
    const char* end = text + std::strlen(text);
    host::Millis value = 0;
    const auto [stop, problem] = std::from_chars(text, end, value);
    // The whole text must be used up: "250ms" parses as 250 but stops at the "m" and is refused. A
    // number too large for the type comes back in `problem`.
    if (problem != std::errc() || stop != end || value < 1 || value > LONGEST_MINUTE_MS) {
        *error = "TOLLWICK_MINUTE_MS is \"" + Printable(text) +
                 "\"; it must be a whole number of milliseconds from 1 to " + std::to_string(LONGEST_MINUTE_MS);
        return false;
    }
    *minuteMs = value;
    return true;
}

RuntimeDirChoice ChooseRuntimeDir() {
    for (const char* name : {"TOLLWICK_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
        if (const char* value = Variable(name); value != nullptr) {
            return {value, name, false};
        }
    }
    // A relative path is passed over here, and for HOME below, while the two variables above are
    // taken as they stand.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        return {std::string(state) + "/tollwick", "XDG_STATE_HOME", true};
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = getpwuid(geteuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    // With no absolute home from either source, dir stays empty. The path is copied into a string
    // at once, since a later getpwuid call may overwrite what pw_dir points at.
    return {home != nullptr && home[0] == '/' ? std::string(home) + "/.local/state/tollwick" : "",
            "the default in your home folder", true};
}

}  // namespace linux_services
