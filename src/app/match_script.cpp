/*
 * Turns a JSON script into a time-sorted list of events and plays it as mouse and key input.
 * LoadMatchScript checks each entry and expands repeats, so the player sees only single events.
 * ScriptPlayer installs its own input source for as long as it lives. Advance, called once a frame
 * with the match time, turns the next due event into queued input, working out screen positions at
 * that moment because the camera and the interface may have moved.
 */
#include "app/match_script.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

#include "platform/core/application.h"
#include "platform/core/object.h"
#include "platform/input/key_names.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace sf {

// `out` is emptied once the file proves to be a list and then filled entry by entry, so after a
// failure it may hold part of the script and must not be played.
bool LoadMatchScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& err) {
    std::ifstream in(path);
    if (!in) {
        err = path + ": cannot be read";
        return false;
    }
    // With exceptions off, bad JSON gives a discarded value, which is not an array and so falls
    // into the same error as a wrong top-level type.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_array()) {
        err = path + ": not a JSON list of events";
        return false;
    }
    out.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        auto bad = [&](const std::string& why) {
            // Entries are numbered from 1 in messages.
            err = fmt::format("{}: event {}: {}", path, i + 1, why);
            return false;
        };
        if (!e.is_object() || !e.contains("at") || !e["at"].is_number() ||
            e["at"].get<double>() < 0)
            return bad("needs \"at\", a number of seconds from 0");
        ScriptEvent ev;
        ev.at = e["at"].get<double>();
        // The first of tap, drag, button and key that matches decides the kind; others in the same
        // entry are ignored.
        if (e.contains("tap")) {
            const auto& t = e["tap"];
            if (!t.is_array() || t.size() != 2 || !t[0].is_number() || !t[1].is_number())
                return bad("\"tap\" takes [x, z]");
            ev.kind = ScriptEvent::Kind::Tap;
            ev.ground = {t[0].get<float>(), t[1].get<float>()};
            ev.mouseButton = e.value("mouse", 0);
            if (ev.mouseButton != 0 && ev.mouseButton != 1) return bad("\"mouse\" is 0 or 1");
        } else if (e.contains("drag")) {
            const auto& d = e["drag"];
            auto point = [](const nlohmann::json& p) {
                return p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number();
            };
            if (!d.is_array() || d.size() != 2 || !point(d[0]) || !point(d[1]))
                return bad("\"drag\" takes [[fx, fy], [fx, fy]], fractions of the screen");
            ev.kind = ScriptEvent::Kind::Drag;
            ev.from = {d[0][0].get<float>(), d[0][1].get<float>()};
            ev.to = {d[1][0].get<float>(), d[1][1].get<float>()};
        } else if (e.contains("button") && e["button"].is_string()) {
            ev.kind = ScriptEvent::Kind::Button;
            ev.name = e["button"].get<std::string>();
        } else if (e.contains("key") && e["key"].is_string()) {
            ev.kind = ScriptEvent::Kind::Key;
            ev.name = e["key"].get<std::string>();
            // Checked while loading, so a misspelt key stops the run at the start and not in
            // mid-match.
            if (KeyIndex(ev.name) == kNoKey) return bad("no key named '" + ev.name + "'");
        } else {
            return bad("needs one of \"tap\", \"drag\", \"button\" or \"key\"");
        }
        const int repeat = e.value("repeat", 1);
        const double every = e.value("every", 1.0);
        if (repeat < 1 || repeat > 10000 || every < 0) return bad("bad \"repeat\" or \"every\"");
        glm::vec2 step{0.0f};
        if (e.contains("step")) {
            const auto& s = e["step"];
            if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number())
                return bad("\"step\" takes [dx, dz]");
            step = {s[0].get<float>(), s[1].get<float>()};
        }
        for (int k = 0; k < repeat; ++k) {
            ScriptEvent copy = ev;
            // For a tap at [-20, 4] from second 2 with "every" 3 and "step" [0, -2], the third
            // copy (k = 2) falls at second 8 on [-20, 0].
            copy.at = ev.at + k * every;
            copy.ground = ev.ground + static_cast<float>(k) * step;
            out.push_back(copy);
        }
    }
    // Repeats of different entries may overlap in time, hence the sort; being stable, it keeps
    // file order for events at the same second.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
    return true;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {
    // Input is given the address of a member, so the player must not be copied or moved while
    // installed.
    Input::SetSource(&input_);
}

ScriptPlayer::~ScriptPlayer() {
    Input::SetSource(nullptr);
}

void ScriptPlayer::Advance(double matchTime) {
    // Nothing new starts while earlier input is still being played, so events due together run one
    // after another; a late event is delayed, not skipped.
    if (input_.queuedFrames() > 0 || next_ >= events_.size()) return;
    const ScriptEvent& e = events_[next_];
    if (e.at > matchTime) return;
    // Moved on before the event is tried: one whose object, camera or ground point is not
    // available is dropped, not retried.
    ++next_;
    switch (e.kind) {
        case ScriptEvent::Kind::Key:
            input_.TapKey(e.name);
            return;
        case ScriptEvent::Kind::Button: {
            // "Parent/child": the parent by name, then the path below it.
            const auto slash = e.name.find('/');
            // Without a slash the whole name is looked up. "Character buttons/1" finds "Character
            // buttons" first and then its child "1".
            Object* o = Object::Find(e.name.substr(0, slash));
            if (o && slash != std::string::npos) {
                Transform* t = o->transform().Find(e.name.substr(slash + 1));
                o = t ? &t->gameObject() : nullptr;
            }
            if (!o) return;
            input_.MoveMouse(ScreenRectOf(*o).center()).Click(0);
            return;
        }
        case ScriptEvent::Kind::Tap: {
            Camera* cam = Camera::main();
            if (!cam) return;
            const glm::vec3 s = cam->WorldToScreenPoint({e.ground.x, 0.0f, e.ground.y});
            // A point that is not in front of the camera has no usable screen position.
            if (s.z <= 0.0f) return;
            input_.MoveMouse({s.x, s.y}).Click(e.mouseButton);
            return;
        }
        case ScriptEvent::Kind::Drag: {
            const glm::vec2 size{static_cast<float>(Screen::width),
                                 static_cast<float>(Screen::height)};
            // Fractions become pixels here: 0.25 across a screen 1280 wide is 320.
            input_.Drag(0, e.from * size, e.to * size, 10);
            return;
        }
    }
}

}  // namespace sf
