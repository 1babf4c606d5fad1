#pragma once
#include <string>
#include <vector>

namespace tideaudio {

// A piecewise-linear gain over a parameter's value, flat beyond its ends.
struct GainCurve {
    std::string parameter;
    std::vector<float> xs, ys;
    float at(float value) const;
};

struct ParameterDesc {
    std::string name;
    float min = 0.f, max = 1.f;
};

// A streamed layer of a music event; all layers play together.
struct LayerDesc {
    std::string file;
    std::vector<GainCurve> gains;
};

struct EventDesc {
    std::string path;                // full path, "<project>/<event>"
    std::vector<std::string> sounds; // in-memory samples; "select" picks one
    std::string select;              // parameter whose value is the sound's index
    std::vector<LayerDesc> layers;   // streamed layers (music)
    std::vector<GainCurve> gains;    // volume factors over parameters
    std::vector<ParameterDesc> parameters;
    float volume = 1.f;
    bool loop = false;
    bool is3D = false;
    float minDistance = 1.f, maxDistance = 100.f;
    float fadeOut = 0.f; // seconds a non-immediate stop takes
    int instances = 1;   // instances handed out in turn by lookups
    int line = 0;

    bool streamed() const { return !layers.empty(); }
    const ParameterDesc* parameter(const std::string& name) const;
};

struct ProjectDesc {
    std::string name;
    std::vector<EventDesc> events;
};

// Reads the text form of an event project. On failure `error` holds one line
// naming the file, the line and the fault, and `out` is left untouched.
bool parseProject(const std::string& text, const std::string& fileName, ProjectDesc& out,
                  std::string& error);

}
