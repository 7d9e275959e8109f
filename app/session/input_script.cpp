#include "input_script.hpp"

#include "engine/content/content.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vt::app {

namespace {

bool ParseNumber(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && *end == 0 && std::isfinite(out);
}

// Times in a script are at most kMaxSeconds; frame numbers stay far from int's limit whatever dt is.
constexpr float kMaxSeconds = 1e6f;
constexpr double kMaxFrames = 1e9;

int Frames(float seconds, float dt) {
    double f = std::round(double(seconds) / double(dt));
    return int(std::clamp(f, 0.0, kMaxFrames));
}

// Finger ids of scripted touches stay clear of small ids a real device might use.
constexpr int kFinger = 100;

} // namespace

bool InputScript::Parse(const std::string& text, std::string& error) {
    commands_.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty()) continue;
        size_t i = 0;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            commands_.clear();
            Rewind();
            return false;
        };
        auto next = [&]() -> std::string { return i < w.size() ? w[i++] : std::string(); };
        auto number_ = [&](float& out, const char* what) {
            std::string s = next();
            if (!ParseNumber(s, out))
                return fail(std::string("expected ") + what + ", got '" + Excerpt(s, 40) + "'");
            return true;
        };
        auto point = [&](Point& p) {
            std::string s = next();
            size_t comma = s.find(',');
            if (comma == std::string::npos) return fail("expected a point X,Y, got '" + Excerpt(s, 40) + "'");
            std::string xs = s.substr(0, comma), ys = s.substr(comma + 1);
            p.percentX = !xs.empty() && xs.back() == '%';
            p.percentY = !ys.empty() && ys.back() == '%';
            if (p.percentX) xs.pop_back();
            if (p.percentY) ys.pop_back();
            if (!ParseNumber(xs, p.x) || !ParseNumber(ys, p.y))
                return fail("expected a point X,Y, got '" + Excerpt(s, 40) + "'");
            return true;
        };
        auto keyword = [&](const char* k) {
            if (next() != k) return fail(std::string("expected '") + k + "'");
            return true;
        };
        Command c;
        if (!keyword("at") || !number_(c.at, "a time in seconds")) return false;
        if (c.at < 0) return fail("times start at 0");
        if (c.at > kMaxSeconds) return fail("times go up to 1000000 seconds");
        std::string verb = next();
        if (verb == "move") {
            c.kind = Kind::Move;
            if (!point(c.from)) return false;
        } else if (verb == "drag" || verb == "swipe" || verb == "pan") {
            c.kind = verb == "drag" ? Kind::Drag : verb == "swipe" ? Kind::Swipe : Kind::Pan;
            c.amount = 80;
            if (!point(c.from) || !keyword("->") || !point(c.to) || !keyword("over") ||
                !number_(c.over, "a duration in seconds"))
                return false;
            while (i < w.size()) {
                std::string opt = next();
                if (c.kind == Kind::Drag && (opt == "left" || opt == "right" || opt == "middle"))
                    c.button = opt == "left" ? 0 : opt == "right" ? 1 : 2;
                else if (c.kind == Kind::Pan && opt == "apart") {
                    if (!number_(c.amount, "a distance in pixels")) return false;
                } else
                    return fail("unexpected '" + Excerpt(opt, 40) + "'");
            }
        } else if (verb == "wheel") {
            c.kind = Kind::Wheel;
            if (!number_(c.amount, "a number of wheel steps")) return false;
            if (i < w.size()) {
                if (!keyword("at") || !point(c.from)) return false;
                c.hasPoint = true;
            }
        } else if (verb == "key") {
            c.kind = Kind::Key;
            std::string name = next();
            c.key = KeyFromName(name);
            if (c.key == Key::None) return fail("unknown key '" + Excerpt(name, 40) + "'");
            if (i < w.size() && (!keyword("for") || !number_(c.over, "a duration in seconds"))) return false;
        } else if (verb == "tap") {
            c.kind = Kind::Tap;
            if (!point(c.from)) return false;
        } else if (verb == "pinch") {
            c.kind = Kind::Pinch;
            if (!point(c.from) || !keyword("from") || !number_(c.amount, "a distance in pixels") ||
                !keyword("to") || !number_(c.amount2, "a distance in pixels") || !keyword("over") ||
                !number_(c.over, "a duration in seconds"))
                return false;
        } else {
            return fail("unknown command '" + Excerpt(verb, 40) +
                        "' (move, drag, wheel, key, tap, swipe, pan, pinch)");
        }
        if (c.over < 0) return fail("durations are not negative");
        if (c.over > kMaxSeconds) return fail("durations go up to 1000000 seconds");
        if (i < w.size()) return fail("unexpected '" + Excerpt(w[i], 40) + "'");
        commands_.push_back(c);
    }
    Rewind();
    return true;
}

void InputScript::Rewind() {
    progress_.assign(commands_.size(), Progress{});
    frame_ = 0;
    time_ = 0;
}

bool InputScript::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadContentFile(path, text, error)) {
        error = "cannot read input script " + path + ": " + error;
        return false;
    }
    if (!Parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

int InputScript::LastFrame(float dt) const {
    if (!(dt > 0)) dt = 1.0f / 60.0f;
    int last = -1;
    for (const auto& c : commands_) {
        int s = Frames(c.at, dt), n = std::max(1, Frames(c.over, dt));
        switch (c.kind) {
        case Kind::Move:
        case Kind::Wheel:
            last = std::max(last, s);
            break;
        case Kind::Tap:
            last = std::max(last, s + 1);
            break;
        case Kind::Key:
            last = std::max(last, s + std::max(1, Frames(c.over, dt)));
            break;
        case Kind::Drag:
            last = std::max(last, s + n + 2);
            break;
        default:
            last = std::max(last, s + n + 1);
            break;
        }
    }
    return last;
}

// The gesture a command makes: two fingers keep their spacing across a pan and change it across a
// pinch, side by side on a horizontal line.
Gesture InputScript::GestureOf(const Command& c, Vec2 a, Vec2 b) {
    switch (c.kind) {
    case Kind::Drag:
        return Gesture::MouseDrag(c.button, a, b);
    case Kind::Pan:
        return Gesture::TwoFingers(kFinger, a, b, {c.amount * 0.5f, 0}, {c.amount * 0.5f, 0});
    case Kind::Pinch:
        return Gesture::TwoFingers(kFinger, a, a, {c.amount * 0.5f, 0}, {c.amount2 * 0.5f, 0});
    case Kind::Tap:
        return Gesture::Finger(kFinger, a, a);
    default:
        return Gesture::Finger(kFinger, a, b);
    }
}

void InputScript::Feed(float dt, float width, float height, Input& in) {
    // Paused time still replays the script at the usual pace.
    if (!(dt > 0)) dt = 1.0f / 60.0f;
    // This frame begins at time_; the times nearer its start than the next frame's are its own.
    const double t = time_, ownUntil = t + 0.5 * double(dt);
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        Progress& p = progress_[i];
        if (p.start < 0) {
            if (c.at >= ownUntil) continue;
            p.start = frame_;
        }
        int k = frame_ - p.start; // frame within the gesture
        // A drag presses in the frame after the pointer moves there; its movement counts from then.
        int anchor = c.kind == Kind::Drag ? 1 : 0;
        if (k == anchor) p.anchorTime = t;
        if (k > anchor && p.end < 0 && p.anchorTime + double(c.over) < ownUntil) p.end = frame_;
        int after = p.end < 0 ? -1 : frame_ - p.end; // 0 in the frame that reaches the end
        float u = after >= 0 ? 1.0f : k <= anchor ? 0.0f : float((t - p.anchorTime) / double(c.over));
        bool moving = k > anchor && after <= 0, lifting = after == 1;
        Vec2 a = c.from.Resolve(width, height), b = c.to.Resolve(width, height);
        switch (c.kind) {
        case Kind::Move:
            if (k == 0) in.FeedMouseMove(a);
            break;
        case Kind::Wheel:
            if (k == 0) {
                if (c.hasPoint) in.FeedMouseMove(a);
                in.FeedScroll({0, c.amount});
            }
            break;
        case Kind::Key:
            if (k == 0) in.FeedKey(c.key, true);
            if (after == 0) in.FeedKey(c.key, false);
            break;
        case Kind::Drag:
        case Kind::Tap:
        case Kind::Swipe:
        case Kind::Pan:
        case Kind::Pinch: {
            Gesture g = GestureOf(c, a, b);
            GestureEvent events[Gesture::kMaxEvents];
            int n = 0;
            if (k < g.leadFrames())
                n = g.Lead(k, events);
            else if (c.kind == Kind::Tap)
                n = k == 1 ? g.Lift(events) : 0;
            else if (moving)
                n = g.Move(u, events);
            else if (lifting)
                n = g.Lift(events);
            FeedGestureEvents(in, events, n);
            break;
        }
        }
    }
    time_ += double(dt);
    ++frame_;
}

} // namespace vt::app
