/*
 * Builds the error line in place and logs it once; a null `message` changes both the opening and
 * the ending.
 */
#include "engine/core/Guard.h"

#include <string>

#include "engine/util/Log.h"

namespace engine {

void LogCaughtException(std::string_view what, std::string_view who, const char* message) {
    std::string line = message ? "Exception in " : "Unknown exception in ";
    line.append(what).append(" of '").append(who).append("'");
    if (message) line.append(": ").append(message);
    Log::Error(line);
}

}  // namespace engine
