// Writes the level files described in tools/levels/ into a source tree's
// Content/Levels/, or with --check tells which committed files differ from
// their description (the test suite runs the check).
//   make_levels <source folder> [--check]
#include "Levels.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string();
}

bool writeFile(const std::string& path, const std::string& text)
{
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        if (!out)
            return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <source folder> [--check]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const bool check = argc > 2 && std::string(argv[2]) == "--check";
    int failures = 0;
    for (const lvl::Scene& scene : lvl::allScenes()) {
        const std::string path = root + "/" + scene.file;
        const std::string text = lvl::sceneText(scene);
        if (check) {
            if (readFile(path) != text) {
                std::fprintf(stderr, "%s differs from its description: run make_levels %s\n", path.c_str(),
                             root.c_str());
                ++failures;
            }
        } else if (!writeFile(path, text)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        } else {
            std::printf("wrote %s\n", path.c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}
