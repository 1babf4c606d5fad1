// Our .irr loader against the engine's own on the same generated scene of 1,000
// engine nodes. Runs alternate between the two in one process; medians compared.
#include "BenchUtil.h"
#include "shell/engine/EngineAdditions.h"
#include "shell/engine/SceneLoader.h"
#include <irrlicht.h>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace irr;

namespace {
// The scene text has nodes top-level nodes for each ten nodes requested, so for 1,000 it has 100,
// each with nine children.
std::string generateScene(int nodes)
{
    std::string s = "<?xml version=\"1.0\"?>\n<irr_scene>\n\t<attributes>\n"
                    "\t\t<string name=\"Name\" value=\"root\" />\n\t\t<int name=\"Id\" value=\"-1\" />\n"
                    "\t</attributes>\n";
    // Groups of ten: a parent with nine children, so nesting is exercised too.
    for (int i = 0; i < nodes; ++i) {
        // Every tenth node is a parent, and its node tag stays open.
        const bool parent = i % 10 == 0;
        char buf[1024];
        // The numbers vary per node. i = 23, for example, gets Position "23.5, 1.25, -10" and
        // Rotation "0, 23, 0". Children close their tag inside the same text, and parents close
        // theirs below.
        std::snprintf(buf, sizeof buf,
                      "%s<node type=\"empty\">\n\t\t<attributes>\n"
                      "\t\t\t<string name=\"Name\" value=\"node%d\" />\n"
                      "\t\t\t<int name=\"Id\" value=\"%d\" />\n"
                      "\t\t\t<vector3d name=\"Position\" value=\"%d.5, 1.25, -%d\" />\n"
                      "\t\t\t<vector3d name=\"Rotation\" value=\"0, %d, 0\" />\n"
                      "\t\t\t<vector3d name=\"Scale\" value=\"1, 1, 1\" />\n"
                      "\t\t\t<bool name=\"Visible\" value=\"true\" />\n"
                      "\t\t\t<enum name=\"AutomaticCulling\" value=\"box\" />\n"
                      "\t\t\t<int name=\"DebugDataVisible\" value=\"0\" />\n"
                      "\t\t\t<bool name=\"IsDebugObject\" value=\"false\" />\n"
                      "\t\t</attributes>\n%s",
                      parent ? "\t" : "\t\t", i, i, i % 97, i % 13, i % 360, parent ? "" : "\t</node>\n");
        s += buf;
        // A parent closes after its ninth child, or after the last node when nodes is not a
        // multiple of ten.
        if (i % 10 == 9 || i == nodes - 1)
            s += "\t</node>\n";
    }
    return s + "</irr_scene>\n";
}

// The scene is cleared and the file is opened before the clock starts, so the time covers only
// loadScene.
double timeLoad(IrrlichtDevice* device, scene::ISceneLoader* loader, const char* path)
{
    scene::ISceneManager* smgr = device->getSceneManager();
    smgr->clear();
    io::IReadFile* file = device->getFileSystem()->createAndOpenFile(path);
    const double start = bench::nowMs();
    loader->loadScene(file, 0, 0);
    const double ms = bench::nowMs() - start;
    file->drop();
    return ms;
}
}

int main()
{
    SIrrlichtCreationParameters p;
    // The null driver needs no window or display.
    p.DriverType = video::EDT_NULL;
    p.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = createDeviceEx(p);
    if (!device)
        return 1;
    scene::ISceneManager* smgr = device->getSceneManager();
    // The stock loader is taken before installEngineAdditions runs. Ours is taken as the last
    // loader once it has run.
    scene::ISceneLoader* stock = smgr->getSceneLoader(0);
    installEngineAdditions(device);
    scene::ISceneLoader* ours = smgr->getSceneLoader(smgr->getSceneLoaderCount() - 1);

    // A suffix length of 4 keeps ".irr" at the end of the unique name mkstemps makes.
    char path[] = "/tmp/tidelin-bench-XXXXXX.irr";
    int fd = mkstemps(path, 4);
    const std::string text = generateScene(1000);
    if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size()))
        return 1;
    close(fd);

    // Check both read the same scene before timing.
    timeLoad(device, ours, path);
    const u32 oursCount = smgr->getRootSceneNode()->getChildren().size();
    timeLoad(device, stock, path);
    const u32 stockCount = smgr->getRootSceneNode()->getChildren().size();

    std::vector<double> a, b;
    // Stock and ours alternate across 15 runs each, so a change in the machine's load falls on
    // both.
    for (int run = 0; run < 15; ++run) {
        b.push_back(timeLoad(device, stock, path));
        a.push_back(timeLoad(device, ours, path));
    }
    unlink(path);
    const double mOurs = bench::median(a), mStock = bench::median(b);
    std::printf("scene loader, 1000 engine nodes (%zu bytes), median of %zu runs\n", text.size(), a.size());
    std::printf("  top-level nodes read: ours %u, stock %u\n", oursCount, stockCount);
    std::printf("  stock loader: %8.3f ms\n", mStock);
    std::printf("  our loader:   %8.3f ms\n", mOurs);
    std::printf("  ratio ours/stock: %.3f (target <= 1.10)\n", mOurs / mStock);
    device->drop();
    // The exit status is 1 when the two loaders read different numbers of top-level nodes,
    // whatever the timings.
    return oursCount == stockCount ? 0 : 1;
}
