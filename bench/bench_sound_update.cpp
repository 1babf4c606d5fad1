// Cost of SoundManager::update with the music streaming and 64 voices playing,
// paced like the game's logic steps (60 a second). Baselines in the same
// process: the bare kit update under the same load, and an idle manager update.
#include "BenchUtil.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "shell/audio/EventSystem.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const int kSteps = 240; // four seconds of steps

// Runs work kSteps times against absolute deadlines 16.7 ms apart and times only the work itself.
// Because the deadlines are absolute, a slow step shortens the following sleep instead of shifting
// every later step.
std::vector<double> paced(const std::function<void()>& work)
{
    std::vector<double> ms;
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
        next += std::chrono::microseconds(16700);
        double t0 = bench::nowMs();
        work();
        ms.push_back(bench::nowMs() - t0);
        std::this_thread::sleep_until(next);
    }
    return ms;
}

void report(const char* name, const std::vector<double>& ms)
{
    // The 1.0 percentile is reported as the maximum.
    std::printf("%-44s median %.4f ms  p95 %.4f ms  max %.4f ms\n", name, bench::median(ms),
                bench::percentile(ms, 0.95), bench::percentile(ms, 1.0));
}

// Streams the whole file and returns true only if both streams are still good afterwards.
bool copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return bool(in) && bool(out);
}

}

int main()
{
    // Chooses OpenAL Soft's null backend so the bench runs without an audio device. A driver list
    // the caller already set is kept.
    if (!std::getenv("ALSOFT_DRIVERS"))
        ::setenv("ALSOFT_DRIVERS", "null", 1);
    std::string content = Game::findWorkFolder();
    if (content.empty()) {
        std::fprintf(stderr, "bench_sound_update: no Content folder found\n");
        return 1;
    }
    // A work folder holding the game's project plus one event with enough
    // instances to fill every voice.
    char tmpl[] = "/tmp/tidelin-bench-XXXXXX";
    // mkdtemp overwrites the XXXXXX in tmpl with the new folder's name, so tmpl then holds the
    // path used as work.
    if (!::mkdtemp(tmpl))
        return 1;
    std::string work = tmpl, audio = work + "/Content/Audio/";
    std::string src = content + "/Content/Audio/";
    ::mkdir((work + "/Content").c_str(), 0755);
    ::mkdir(audio.c_str(), 0755);
    std::ifstream project(src + "Tidesound.fev");
    std::stringstream text;
    // Appends one event to the copied project: a looping 3D walk.ogg allowing 64 instances.
    text << project.rdbuf() << "\nevent bench/loop\n    sound walk.ogg\n    loop\n    3d 1 40\n    instances 64\n";
    std::ofstream(audio + "Tidesound.fev") << text.str();
    for (const char* f : {"walk.ogg", "footdrop.ogg", "grab.ogg", "release.ogg", "intohands.ogg",
                          "outofhands.ogg", "staticobject.ogg", "papermenu.ogg", "hover.ogg",
                          "shortclick.ogg", "inksplat.ogg", "bananaslip.ogg", "music_base.ogg",
                          "music_tension.ogg", "music_progress.ogg", "music_area.ogg"})
        copyFile(src + f, audio + f);
    // The working directory becomes the temporary folder before the SoundManager is built.
    if (::chdir(work.c_str()) != 0)
        return 1;

    SoundManager sound(false);
    if (sound.m_disabled) {
        std::fprintf(stderr, "bench_sound_update: sound is off (no OpenAL output?)\n");
        return 1;
    }
    sound.setSFXVolume(1.f);
    tideaudio::Event* music = sound.m_events[SOUND_MUSIC];

    // Idle: nothing plays.
    music->stop(true);
    std::vector<double> idle = paced([&] { sound.update(); });

    // Loaded: the music's layers stream and effects fill the remaining voices.
    sound.playEvent(0);
    // The music's voices are counted first, so the loops fill only what remains up to 64. For
    // example, 4 music layers give i = 4..63, which is 60 loop instances.
    int musicVoices = music->voiceCount();
    std::vector<tideaudio::Event*> loops;
    for (int i = musicVoices; i < 64; ++i) {
        tideaudio::Event* e = sound.initNewEvent("Tidesound/bench/loop");
        // Spreads the sources along x, with z cycling through 0..6.
        irr::core::vector3df p(float(i), 0.f, float(i % 7));
        sound.setEvent3D(e, &p, nullptr, nullptr);
        sound.playEvent(e);
        loops.push_back(e);
    }
    // The voice count before and after the timed runs shows whether any voices stopped during
    // measurement.
    int voices = sound.m_eventSystem->voicesInUse();
    // This baseline calls the event system's update directly, with the same voices playing.
    std::vector<double> kit = paced([&] { sound.m_eventSystem->update(); });
    std::vector<double> loaded = paced([&] {
        sound.setMusicParameter(35.f);
        sound.update();
    });
    int playing = sound.m_eventSystem->voicesInUse();

    std::printf("voices playing: %d at the start, %d at the end (music %d layers streaming)\n", voices,
                playing, musicVoices);
    report("SoundManager::update, idle", idle);
    report("bare kit update, 64 voices", kit);
    report("SoundManager::update, 64 voices + music", loaded);
    double m = bench::median(loaded);
    // The idle median is floored at 1e-6 ms, so a zero idle figure cannot divide by zero.
    std::printf("ratio to the bare kit update: %.2f   ratio to idle: %.2f\n", m / bench::median(kit),
                m / std::max(bench::median(idle), 1e-6));
    std::printf("target: median under 0.2 ms -> %s\n", m < 0.2 ? "met" : "NOT met");

    // Removes the whole temporary folder, with its path in single quotes.
    std::string cmd = "rm -rf '" + work + "'";
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", work.c_str());
    return 0;
}
