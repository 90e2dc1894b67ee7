/*
 * Turns script text into a list of steps and plays them into InputFeed as real time passes.
 * ParseFile checks and loads a file and hands its text to Parse, which puts each line that is
 * neither blank nor a comment through parseLine and gives up at the first error. Run shares the
 * steps with a feeder, so every poll calls the run's Feed until it has finished. Feed takes each
 * step through begin, a wait for its duration, and end. Taps get their pixel from ScreenPointOf,
 * which asks the resolver held by Resolver() before the main camera.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
using Step = InputScript::Step;

// Frame times summed in float drift a little; a step whose time is this close to done is done.
constexpr float kTimeTolerance = 1e-4f;
// All taps share this finger id, so a finger 0 already held down by another feed would make the
// tap's BeginTouch be ignored.
constexpr int kTapFinger = 0;

// A function-local static is built on first use, so a resolver can be set even from another file's
// static initialisation.
InputScript::TargetResolver& Resolver() {
    static InputScript::TargetResolver resolver;
    return resolver;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The words are views into `s`, so they are valid only while the caller's text lives.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        std::size_t j = i;
        while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        // Trailing spaces bring both indexes to the end with nothing between them; that empty word
        // is not kept.
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word must be a finite number: "1.5" gives 1.5, while "1.5s" fails the end check and
// "inf" or "nan" fails the last one. from_chars ignores the locale, so the decimal sign is always
// a point.
std::optional<float> number(std::string_view w) {
    float v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc{} || end != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<KeyCode> keyNamed(std::string_view w) {
    std::string k(w);
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The codes of letters and digits are their lower-case characters, so "W" becomes 'w' = 119,
    // which is KeyCode::W.
    if (k.size() == 1 && ((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= '0' && k[0] <= '9')))
        return static_cast<KeyCode>(k[0]);
    static const std::pair<const char*, KeyCode> named[] = {
        {"space", KeyCode::Space},           {"return", KeyCode::Return},          {"enter", KeyCode::Return},
        {"escape", KeyCode::Escape},         {"tab", KeyCode::Tab},                {"backspace", KeyCode::Backspace},
        {"up", KeyCode::UpArrow},            {"down", KeyCode::DownArrow},         {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},      {"leftshift", KeyCode::LeftShift},    {"rightshift", KeyCode::RightShift},
        {"leftcontrol", KeyCode::LeftControl}, {"rightcontrol", KeyCode::RightControl},
        {"f11", KeyCode::F11}};
    for (auto& [name, code] : named)
        if (k == name) return code;
    return std::nullopt;
}

// Text in double quotes. (Built by appending: GCC 12 warns falsely on "literal" + std::string.)
std::string quoted(std::string_view s) {
    std::string r;
    r.reserve(s.size() + 2);
    r += '"';
    r.append(s);
    r += '"';
    return r;
}

// Reads one command line into `step`; returns the reason it does not parse, or empty.
std::string parseLine(std::string_view line, Step& step) {
    // Needs a trimmed, non-empty line, which Parse ensures; otherwise w[0] would not exist.
    auto w = words(line);
    std::string_view cmd = w[0];
    // `n` counts the arguments without the command: "wait 1.5" is two words, so n is 1. It has to
    // pass before w[1] and later words are read.
    auto want = [&](std::size_t n, const char* usage) -> std::string {
        return w.size() == n + 1 ? std::string{} : "expected " + quoted(usage);
    };
    auto seconds = [&](std::string_view s, float& out) -> std::string {
        auto v = number(s);
        if (!v || *v < 0) return quoted(s) + " is not a number of seconds";
        out = *v;
        return {};
    };
    auto pixel = [&](std::string_view s, float& out) -> std::string {
        auto v = number(s);
        if (!v) return quoted(s) + " is not a number";
        out = *v;
        return {};
    };
    auto key = [&](std::string_view s) -> std::string {
        auto k = keyNamed(s);
        if (!k) return "unknown key " + quoted(s);
        step.key = *k;
        return {};
    };
    std::string err;
    if (cmd == "wait") {
        step.kind = Step::Wait;
        if (!(err = want(1, "wait SECONDS")).empty()) return err;
        return seconds(w[1], step.seconds);
    }
    if (cmd == "key") {
        step.kind = Step::Key;
        // The || stops at the first failure, so the key is looked up only once the word count is
        // known to be right.
        if (!(err = want(2, "key KEY down|up")).empty() || !(err = key(w[1])).empty()) return err;
        if (w[2] != "down" && w[2] != "up") return quoted(w[2]) + " is neither down nor up";
        step.down = w[2] == "down";
        return {};
    }
    if (cmd == "hold") {
        step.kind = Step::Hold;
        if (!(err = want(2, "hold KEY SECONDS")).empty() || !(err = key(w[1])).empty()) return err;
        return seconds(w[2], step.seconds);
    }
    if (cmd == "move") {
        step.kind = Step::Move;
        if (!(err = want(3, "move HORIZONTAL VERTICAL SECONDS")).empty()) return err;
        for (int i = 0; i < 2; ++i) {
            auto v = number(w[static_cast<std::size_t>(i) + 1]);
            if (!v || *v < -1 || *v > 1) return quoted(w[static_cast<std::size_t>(i) + 1]) + " is not an axis value from -1 to 1";
            (i == 0 ? step.point.x : step.point.y) = *v;
        }
        return seconds(w[3], step.seconds);
    }
    if (cmd == "mouse" || cmd == "click") {
        step.kind = cmd == "mouse" ? Step::Mouse : Step::Click;
        if (!(err = want(2, cmd == "mouse" ? "mouse X Y" : "click X Y")).empty()) return err;
        if (!(err = pixel(w[1], step.point.x)).empty()) return err;
        return pixel(w[2], step.point.y);
    }
    if (cmd == "tap") {
        step.kind = Step::Tap;
        // Takes the rest of the line instead of w[1], so an object name may contain spaces. The
        // line is already trimmed, so the command is exactly its first three characters.
        step.target = std::string(trim(line.substr(3)));
        if (step.target.empty()) return "expected \"tap NAME\"";
        return {};
    }
    return "unknown command " + quoted(cmd);
}
}  // namespace

std::string InputScript::Error::message() const {
    if (line == 0) return "Input script " + text + ": " + reason;
    return "Input script line " + std::to_string(line) + ": " + reason + ": " + text;
}

InputScript::Parsed InputScript::Parse(std::string_view text) {
    Parsed out;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNo = 0;
    std::size_t pos = 0;
    // In "wait 1\nkey w down" (17 characters) the first newline is at 6, so pos becomes 7; the
    // last line finds none and sets pos to 18, which ends the loop.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // Also strips the '\r' of Windows line endings, which the binary read in ParseFile leaves
        // in place.
        std::string_view line = trim(raw);
        // A '#' counts only at the start: "wait 1 # x" has too many words and fails, and after tap
        // it becomes part of the name.
        if (line.empty() || line.front() == '#') continue;
        Step step;
        step.line = lineNo;
        std::string reason = parseLine(line, step);
        if (!reason.empty()) {
            out.steps.clear();
            out.error = Error{lineNo, std::string(line), std::move(reason)};
            return out;
        }
        out.steps.push_back(std::move(step));
    }
    return out;
}

InputScript::Parsed InputScript::ParseFile(const std::filesystem::path& file) {
    Parsed out;
    auto fail = [&](std::string reason) {
        out.error = Error{0, file.string(), std::move(reason)};
        return out;
    };
    // Checked before reading: a folder would read as an empty script and /dev/zero as an endless one.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return fail("the file does not exist");
    if (!std::filesystem::is_regular_file(status)) return fail("it is not a regular file");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("the file cannot be read: " + ec.message());
    // The limit itself is refused: 16777215 bytes pass, 16777216 do not.
    if (size >= kMaxFileBytes)
        return fail("the file is " + std::to_string(size) + " bytes; a script must be under " +
                    std::to_string(kMaxFileBytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("the file cannot be read");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that grew while being read is cut at its size when it was checked.
    text.resize(static_cast<std::size_t>(in.gcount()));
    // Reading fewer bytes than asked sets eofbit and failbit but not badbit, so a file that shrank
    // is parsed as far as it goes.
    if (in.bad()) return fail("the file cannot be read");
    return Parse(text);
}

std::shared_ptr<InputScriptRun> InputScript::Run(std::vector<Step> steps) {
    auto run = std::make_shared<InputScriptRun>(std::move(steps));
    InputSystem& input = InputSystem::Get();
    // The token is known only after AddFeeder has taken the lambda, so both share it through a
    // pointer that is filled in afterwards.
    auto token = std::make_shared<int>(0);
    *token = input.AddFeeder([run, token, &input](float dt) {
        run->Feed(dt);
        if (run->finished()) input.RemoveFeeder(*token);
    });
    return run;
}

void InputScript::SetTargetResolver(TargetResolver resolver) { Resolver() = std::move(resolver); }

std::optional<Vector2> InputScript::ScreenPointOf(const SceneObject& target) {
    // A resolver that answers nullopt falls through to the camera.
    if (auto& r = Resolver())
        if (auto p = r(target)) return p;
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    Vector3 s = cam->WorldToScreenPoint(target.transform().position());
    if (s.z <= 0) return std::nullopt;  // behind the camera
    return Vector2{s.x, s.y};
}

// ---------------------------------------------------------------------------------------------------

int InputScriptRun::currentLine() const { return index_ < steps_.size() ? steps_[index_].line : 0; }

void InputScriptRun::Feed(float dt) {
    if (finished_) return;
    if (stopRequested_) {
        // Only a step that has begun is ended, so a run stopped before its first poll feeds
        // nothing.
        if (started_ && index_ < steps_.size()) end(steps_[index_]);
        finished_ = true;
        return;
    }
    // The first poll starts the first step; time before it does not count.
    float carry = started_ ? dt : 0.0f;
    // One poll may run many steps: those without a duration end as soon as they begin, and the
    // loop goes on until a timed step still has time left.
    while (index_ < steps_.size()) {
        const Step& s = steps_[index_];
        if (!started_) {
            begin(s);
            started_ = true;
            stepTime_ = carry;
        } else {
            stepTime_ += carry;
        }
        // The time is now in stepTime_; clearing it keeps it from being counted twice.
        carry = 0;
        float duration = (s.kind == Step::Wait || s.kind == Step::Hold || s.kind == Step::Move) ? s.seconds : 0.0f;
        if (stepTime_ + kTimeTolerance < duration) return;
        // Time past the end of a step counts toward the next, so waits add up over many frames.
        carry = std::max(0.0f, stepTime_ - duration);
        end(s);
        ++index_;
        started_ = false;
    }
    finished_ = true;
}

void InputScriptRun::begin(const Step& s) {
    switch (s.kind) {
        case Step::Wait: break;
        case Step::Key: InputFeed::SetKey(s.key, s.down); break;
        case Step::Hold: InputFeed::SetKey(s.key, true); break;
        case Step::Move:
            InputFeed::SetAxis("Horizontal", s.point.x);
            InputFeed::SetAxis("Vertical", s.point.y);
            break;
        case Step::Mouse: InputFeed::SetMousePosition(onScreen(s.point)); break;
        case Step::Click:
            // Fed together, the press and release land on consecutive frames.
            InputFeed::SetMousePosition(onScreen(s.point));
            InputFeed::SetMouseButton(0, true);
            InputFeed::SetMouseButton(0, false);
            break;
        case Step::Tap: tap(s); break;
    }
}

// Each axis scales on its own: in a 2560 x 1440 window, (960, 540) becomes (1280, 720).
Vector2 InputScriptRun::onScreen(Vector2 reference) {
    return {reference.x * static_cast<float>(Screen::width()) / InputScript::kReferenceWidth,
            reference.y * static_cast<float>(Screen::height()) / InputScript::kReferenceHeight};
}

// Releases what begin left held. Clicks and taps fed their release in begin, and a key step's
// press stays down until something else feeds its release.
void InputScriptRun::end(const Step& s) {
    if (s.kind == Step::Hold) InputFeed::SetKey(s.key, false);
    if (s.kind == Step::Move) {
        InputFeed::ClearAxis("Horizontal");
        InputFeed::ClearAxis("Vertical");
    }
}

// The object is looked up when the step runs, so earlier steps may have created or activated it. A
// tap that fails is logged and the script carries on.
void InputScriptRun::tap(const Step& s) {
    SceneObject* target = FindObject(s.target);
    if (!target) {
        Log::Error("Input script line " + std::to_string(s.line) + ": tap: no active object \"" + s.target + "\"");
        return;
    }
    auto p = InputScript::ScreenPointOf(*target);
    if (!p) {
        Log::Error("Input script line " + std::to_string(s.line) + ": tap: \"" + s.target +
                   "\" has no point on the screen (no UI rectangle, and no main camera in front of it)");
        return;
    }
    // Changes apply in the order fed, so the pointer is in place before the press. Both a touch
    // and a left click are fed, so code reading either one sees the tap.
    InputFeed::SetMousePosition(*p);
    InputFeed::BeginTouch(kTapFinger, *p);
    InputFeed::SetMouseButton(0, true);
    InputFeed::EndTouch(kTapFinger);
    InputFeed::SetMouseButton(0, false);
}

}  // namespace engine
