/*
 * Reads and writes whole files, as raw text or as JSON, and logs failures as well as reporting
 * them in the return value. ReadJsonFile parses what ReadTextFile returns, and WriteJsonFile turns
 * the value into text before WriteFileAtomic touches the disk. A write goes to a temporary file
 * that is renamed over the target at the end, so the old content stays in place until the new one
 * is complete.
 */
#include "engine/util/JsonFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/util/Log.h"

namespace engine {
namespace {
std::string Quoted(const std::filesystem::path& file) {
    std::string out(1, '"');
    out += file.string();
    out += '"';
    return out;
}

// write may take fewer bytes than asked, so the rest is sent in another round; on failure errno is
// left for the caller.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        const bool exists = std::filesystem::exists(file, ec);
        Log::Error("Failed to read file " + Quoted(file) + ": " + (exists ? "not a regular file" : "no such file"));
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    // An empty file sets the fail bit on bytes but not on in, so it is returned as an empty text.
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
        Log::Error("Failed to read file " + Quoted(file) + ": " + std::strerror(errno));
        return std::nullopt;
    }
    return std::move(bytes).str();
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file) {
    std::optional<std::string> text = ReadTextFile(file);
    if (!text) return std::nullopt;
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Failed to parse JSON file " + Quoted(file) + ": " + e.what());
        return std::nullopt;
    }
}

bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes) {
    // Unique per process and call, so two writers never share a temporary.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = file;
    // Adding only a suffix keeps the temporary in the target's folder, as rename can't cross file
    // systems.
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Failed to write file " + Quoted(file) + ": " + std::strerror(errno));
        return false;
    }
    // fsync comes before the rename so that the data is flushed before the target's name points to
    // it.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved now, since close and unlink may change errno; a later step overwrites it only if it is
    // the first to fail.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::Error("Failed to write file " + Quoted(file) + ": " + std::strerror(err));
    }
    return ok;
}

bool WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& value) {
    std::string text;
    try {
        text = value.dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        // dump throws on strings that are not valid UTF-8.
        Log::Error("Failed to write JSON file " + Quoted(file) + ": " + e.what());
        return false;
    }
    return WriteFileAtomic(file, text);
}

}  // namespace engine
