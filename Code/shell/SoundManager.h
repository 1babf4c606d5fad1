#pragma once

// Sound events and music.
class SoundManager {
public:
    explicit SoundManager(bool disableSound);
    virtual ~SoundManager();
    virtual void setSFXVolume(float volume);
    virtual void playEvent(int id);
    virtual void update();

protected:
    SoundManager() = default; // for stand-ins in tests
};
