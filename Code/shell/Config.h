#pragma once
#include <irrlicht.h>

// The player's settings, kept in "config.xml" in the work folder (or, when that
// folder is read-only, in the user's config folder).
class Config {
public:
    irr::io::IAttributes* m_attributes = nullptr;
    irr::s32 m_lastFps = -1;

    ~Config();

    // True when "config.xml" was read and complete; false when the defaults were written.
    bool load();
    // Writes "config.xml" through a temporary file, so an interrupted write
    // leaves the old file whole. False when it cannot be written.
    bool save() const;
    void drawDiagCaption();
    irr::video::E_DRIVER_TYPE getDriverType() const { return irr::video::EDT_OPENGL; }
    bool getVsync() const { return true; }

    // Fills an empty list with the twelve keys and their defaults, in file order.
    static void addDefaults(irr::io::IAttributes* attributes);
    // Brings values a hand-edited file may hold into the range the game can use.
    static void clampValues(irr::io::IAttributes* attributes);
    // Reads the settings in `file` into `out`, clamped; true when they are all there.
    static bool readSettings(irr::io::IFileSystem* fs, irr::io::IReadFile* file, irr::io::IAttributes* out);
};
