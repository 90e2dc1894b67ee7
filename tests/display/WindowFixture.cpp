#include "display/WindowFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

// Mesa loads its rasteriser as a plug-in and unloads it before the leak check at exit, so what it keeps
// for the process's lifetime shows as leaks from an unknown module that no suppression can name. The
// leak check is left to the other test programs, which run the same engine and game code; address and
// undefined-behaviour checks stay on here.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace display_test {
namespace {
// One X server for the whole test program.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};
}  // namespace

void WindowTest::SetUp() {
    static Xvfb server;
    // The software rasteriser's threads: two, so that tests running side by side share the machine.
    setenv("LP_NUM_THREADS", "2", 0);
    GameFlow::SetUp();
    soundFile_ = options.dataDir / "sound.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", soundFile_.c_str(), 1);
    std::string problem;
    window_ = engine::Window::Open(rt(), {}, problem);
    ASSERT_TRUE(window_) << problem;
}

void WindowTest::TearDown() {
    window_.reset();
    GameFlow::TearDown();
}

const engine::Texture& WindowTest::Capture() {
    window_->CaptureNextFrame();
    Step();
    return *window_->captured();
}

engine::Color WindowTest::PixelAt(const engine::Texture& frame, engine::Vector2 screen) {
    const int x = static_cast<int>(std::floor(screen.x));
    const int y = frame.height() - 1 - static_cast<int>(std::floor(screen.y));
    return frame.GetPixel(x, y);
}

engine::Vector2 WindowTest::CentreOf(engine::SceneObject& object) {
    auto* rect = object.GetComponent<engine::UiRect>();
    if (!rect) return {};
    const auto c = rect->GetWorldCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

void WindowTest::SavePicture(const engine::Texture& frame, const std::string& name) {
    const char* dir = std::getenv("ANIMALGAME_TEST_PICTURES");
    if (!dir) return;
    const auto png = frame.EncodePng();
    std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

bool SameColour(engine::Color a, engine::Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

}  // namespace display_test
