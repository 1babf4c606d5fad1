/*
 * Parses the line-based event project text into a ProjectDesc. parseProject runs parseLines, which
 * splits each line into words, applies it to the current event, and validates each event once its
 * block ends. Any rule broken anywhere throws ParseError. parseProject catches it and turns it
 * into a "file:line: message" error. The output is assigned only after a full successful parse.
 * GainCurve::at evaluates a parsed curve by linear interpolation between its points.
 */
#include "shell/audio/EventProject.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace tideaudio {

// With xs {0, 1} and ys {0, 2}, a value of 0.5 gives t 0.5 and a gain of 1. Values below the first
// point or above the last are clamped to the end gains, and a curve with no points gives unity
// gain.
float GainCurve::at(float value) const
{
    if (xs.empty())
        return 1.f;
    if (value <= xs.front())
        return ys.front();
    for (size_t i = 1; i < xs.size(); ++i) {
        if (value <= xs[i]) {
            // The parser requires x values to rise strictly, so the divisor is never zero.
            float t = (value - xs[i - 1]) / (xs[i] - xs[i - 1]);
            return ys[i - 1] + t * (ys[i] - ys[i - 1]);
        }
    }
    return ys.back();
}

// Returns the first parameter with a matching name; parseLines rejects duplicate names, so there
// is at most one.
const ParameterDesc* EventDesc::parameter(const std::string& name) const
{
    for (const ParameterDesc& p : parameters)
        if (p.name == name)
            return &p;
    return nullptr;
}

namespace {

// Thrown inside the parser only; parseProject turns it into the error line.
struct ParseError {
    std::string what;
};

[[noreturn]] void fail(const std::string& what) { throw ParseError{what}; }

// Words of a line; double quotes group words with spaces, '#' starts a comment.
std::vector<std::string> tokenize(const std::string& line)
{
    // 'sound "a b.ogg" # note' gives the words sound and a b.ogg. A quote right after a word
    // starts a new word, and "" yields an empty word.
    std::vector<std::string> words;
    size_t i = 0, n = line.size();
    while (i < n) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                fail("unterminated quote");
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"' &&
                   line[i] != '#')
                ++i;
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

float number(const std::string& word)
{
    const char* s = word.c_str();
    char* end = nullptr;
    float v = std::strtof(s, &end);
    // strtof on an empty string leaves end at its terminator, so emptiness is tested on its own. A
    // trailing character, as in "1.5x", fails, and inf and nan are rejected as not finite.
    if (word.empty() || *end != 0 || !std::isfinite(v))
        fail("\"" + word + "\" is not a number");
    return v;
}

void expectArgs(const std::vector<std::string>& w, size_t count)
{
    // The keyword itself is the first word, so "volume 0.5" needs two words for a count of 1.
    if (w.size() != count + 1)
        fail("\"" + w[0] + "\" takes " + std::to_string(count) + " value" + (count == 1 ? "" : "s"));
}

// The one value of a keyword, within a range.
float ranged(const std::vector<std::string>& w, float lo, float hi, const char* rule)
{
    expectArgs(w, 1);
    float v = number(w[1]);
    if (v < lo || v > hi)
        fail(rule);
    return v;
}

// Media names stay inside the media folder.
std::string mediaName(const std::string& word)
{
    // Rejects absolute names and any "..". That includes names such as "a..b", which never leave
    // the folder.
    if (word.empty() || word[0] == '/' || word.find("..") != std::string::npos)
        fail("media file \"" + word + "\" must be a plain name under the media folder");
    return word;
}

// "<parameter> x y [x y ...]" from position `from` of the words.
GainCurve curve(const std::vector<std::string>& w, size_t from)
{
    // "gain p 0 1 1 0.5" has six words. From position 1 that leaves the parameter and four
    // numbers, which is at least one complete pair.
    if (w.size() < from + 3 || (w.size() - from - 1) % 2 != 0)
        fail("a gain curve needs a parameter and pairs of numbers");
    GainCurve c;
    c.parameter = w[from];
    for (size_t i = from + 1; i < w.size(); i += 2) {
        float x = number(w[i]), y = number(w[i + 1]);
        if (!c.xs.empty() && x <= c.xs.back())
            fail("gain curve points must rise in value");
        if (y < 0.f)
            fail("a gain cannot be negative");
        c.xs.push_back(x);
        c.ys.push_back(y);
    }
    return c;
}

// Runs when the next event starts or the text ends, so an event may name its select or gain
// parameter before the line that declares it.
void checkEvent(const EventDesc& e)
{
    if (e.sounds.empty() && e.layers.empty())
        fail("event \"" + e.path + "\" has no sound or layer");
    if (!e.sounds.empty() && !e.layers.empty())
        fail("event \"" + e.path + "\" mixes sounds and layers");
    if (e.sounds.size() > 1 && e.select.empty())
        fail("event \"" + e.path + "\" has several sounds but no select");
    auto known = [&](const std::string& name) {
        if (!e.parameter(name))
            fail("event \"" + e.path + "\" uses undeclared parameter \"" + name + "\"");
    };
    if (!e.select.empty())
        known(e.select);
    for (const GainCurve& g : e.gains)
        known(g.parameter);
    for (const LayerDesc& l : e.layers)
        for (const GainCurve& g : l.gains)
            known(g.parameter);
}

void parseLines(const std::string& text, ProjectDesc& project, int& lineNo)
{
    std::istringstream in(text);
    std::string line;
    std::set<std::string> paths;
    EventDesc* event = nullptr;
    auto finishEvent = [&]() {
        if (event)
            checkEvent(*event);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> w = tokenize(line);
        if (w.empty())
            continue;
        const std::string& key = w[0];
        // The first non-blank, non-comment line must name the project, and every event path is
        // prefixed with that name.
        if (project.name.empty()) {
            if (key != "project")
                fail("the project must begin with \"project <name>\"");
            expectArgs(w, 1);
            if (w[1].empty() || w[1].find('/') != std::string::npos)
                fail("bad project name");
            project.name = w[1];
            continue;
        }
        if (key == "project")
            fail("a second \"project\" line");
        if (key == "event") {
            expectArgs(w, 1);
            // The previous event is checked before emplace_back, because growing the vector can
            // move it and leave the pointer dangling.
            finishEvent();
            if (w[1].empty() || w[1][0] == '/' || w[1].back() == '/')
                fail("bad event path \"" + w[1] + "\"");
            std::string path = project.name + "/" + w[1];
            // The set spans the whole project, so the same path defined twice fails even when the
            // two definitions are far apart.
            if (!paths.insert(path).second)
                fail("event \"" + path + "\" defined twice");
            project.events.emplace_back();
            event = &project.events.back();
            event->path = path;
            event->line = lineNo;
            continue;
        }
        if (!event)
            fail("\"" + key + "\" outside an event");
        EventDesc& e = *event;
        if (key == "sound") {
            expectArgs(w, 1);
            e.sounds.push_back(mediaName(w[1]));
        } else if (key == "layer") {
            if (w.size() < 2)
                fail("\"layer\" needs a file");
            LayerDesc layer;
            layer.file = mediaName(w[1]);
            if (w.size() > 2) {
                if (w[2] != "gain")
                    fail("a layer takes only \"gain <parameter> x y ...\" after its file");
                layer.gains.push_back(curve(w, 3));
            }
            e.layers.push_back(layer);
        } else if (key == "parameter") {
            expectArgs(w, 3);
            // Fields fill in declared order: name, then minimum, then maximum.
            ParameterDesc p{w[1], number(w[2]), number(w[3])};
            if (p.max < p.min)
                fail("parameter \"" + p.name + "\" has its maximum below its minimum");
            if (e.parameter(p.name))
                fail("parameter \"" + p.name + "\" declared twice");
            e.parameters.push_back(p);
        } else if (key == "select") {
            expectArgs(w, 1);
            // A later select replaces an earlier one, while each gain line adds one more curve.
            e.select = w[1];
        } else if (key == "gain") {
            e.gains.push_back(curve(w, 1));
        } else if (key == "volume") {
            e.volume = ranged(w, 0.f, 1.f, "volume must lie between 0 and 1");
        } else if (key == "loop") {
            expectArgs(w, 0);
            e.loop = true;
        } else if (key == "3d") {
            expectArgs(w, 2);
            e.is3D = true;
            e.minDistance = number(w[1]);
            e.maxDistance = number(w[2]);
            // "3d 1 20" is accepted; "3d 0 5" fails because the minimum distance must be above
            // zero.
            if (e.minDistance <= 0.f || e.maxDistance < e.minDistance)
                fail("3d distances must be positive, the maximum not below the minimum");
        } else if (key == "fadeout") {
            e.fadeOut = ranged(w, 0.f, 60.f, "fadeout must lie between 0 and 60 seconds");
        } else if (key == "instances") {
            const char* rule = "instances must be a whole number from 1 to 64";
            float n = ranged(w, 1.f, 64.f, rule);
            // "instances 2.5" lies inside the range but fails this whole-number check.
            if (n != std::floor(n))
                fail(rule);
            e.instances = int(n);
        } else {
            fail("unknown keyword \"" + key + "\"");
        }
    }
    // The last event has no following event line to trigger its check. Text that is empty or holds
    // only comments never sets a name and fails here.
    finishEvent();
    if (project.name.empty())
        fail("the project is empty");
}

}

bool parseProject(const std::string& text, const std::string& fileName, ProjectDesc& out,
                  std::string& error)
{
    ProjectDesc project;
    int lineNo = 0;
    try {
        parseLines(text, project, lineNo);
    } catch (const ParseError& e) {
        // lineNo is the line being parsed when the error was thrown; for failures at the end of
        // the text it is the count of lines read.
        error = fileName + ":" + std::to_string(lineNo) + ": " + e.what;
        return false;
    }
    // out is untouched on failure and fully replaced on success.
    out = std::move(project);
    error.clear();
    return true;
}

}
