#pragma once
// The text the content generators drew on their pictures, as they recorded it
// beside the content (build/TextLayout/<picture>.txt): the picture's size and
// the box of every line of text on it, in picture pixels.
#include "TestUtil.h"

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace screentest {

struct TextLine {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // [x0, x1) x [y0, y1)
    bool cut = false;                   // shortened to fit
    std::string text;
};

struct PictureText {
    std::string picture; // under Content/, e.g. "Screens/Backgrounds/Controls1600.jpg"
    int w = 0, h = 0;
    // For a texture of the 3D scene seen flat: the layout fractions it covers on screen.
    float seen[4] = {0, 0, 0, 0};
    std::vector<TextLine> lines;
    // The lines joined by spaces, as a reader takes them in.
    std::string joined() const
    {
        std::string all;
        for (const TextLine& l : lines)
            all += (all.empty() ? "" : " ") + l.text;
        return all;
    }
};

inline std::string textLayoutFolder() { return testutil::buildFolder() + "/TextLayout"; }

inline bool readPictureText(const std::string& picture, PictureText& out)
{
    std::ifstream in(textLayoutFolder() + "/" + picture + ".txt");
    if (!in)
        return false;
    out = PictureText();
    out.picture = picture;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "size") {
            words >> out.w >> out.h;
        } else if (kind == "seen") {
            words >> out.seen[0] >> out.seen[1] >> out.seen[2] >> out.seen[3];
        } else if (kind == "text") {
            TextLine t;
            int cut = 0;
            words >> t.x0 >> t.y0 >> t.x1 >> t.y1 >> cut;
            t.cut = cut != 0;
            std::getline(words >> std::ws, t.text);
            out.lines.push_back(t);
        }
    }
    return out.w > 0 && out.h > 0;
}

inline void findPictureText(const std::string& dir, const std::string& rel, std::vector<PictureText>& out)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (e->d_type == DT_DIR) {
            findPictureText(dir + "/" + name, rel + name + "/", out);
        } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) {
            PictureText p;
            if (readPictureText(rel + name.substr(0, name.size() - 4), p))
                out.push_back(p);
        }
    }
    ::closedir(d);
}

inline std::vector<PictureText> allPictureText()
{
    std::vector<PictureText> all;
    findPictureText(textLayoutFolder(), "", all);
    return all;
}

}
