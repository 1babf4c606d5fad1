// Cost of loading a level of 500 physics objects (boxes, spheres, capsules, convex
// hulls) per object, body creation included, against the same file of plain engine
// mesh nodes loaded in the same process. Headless: the null driver.
#include "BenchUtil.h"
#include "LevelBench.h"
#include "levels/LevelManager.h"
#include "levels/ObjectFactory.h"
#include "levels/PhysicsObject.h"
#include "physics/PhysicsManager.h"
#include "render/EffectHandler.h"
#include "shell/Game.h"
#include "shell/engine/EngineAdditions.h"
#include "triggers/ObjectiveManager.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace irr;

namespace {
const int Objects = 500;
const int Runs = 9;
const char* const Mesh = "Content/Models/Room/Crate.obj";

std::string baseBlock(int i)
{
    // Positions follow the index. For example, i = 60 gives x = 10*3 = 30, y = 1 + (60/25 % 4)*3 =
    // 7, z = 2*3 = 6, and a rotation of 60*37 % 360 = 60 degrees.
    std::ostringstream s;
    // A grid of 25 x 20, one unit of air between neighbours.
    s << "<string name=\"Name\" value=\"object " << i << "\" />\n<int name=\"Id\" value=\"" << i << "\" />\n"
      << "<vector3d name=\"Position\" value=\"" << (i % 25) * 3 << ", " << 1 + (i / 25) % 4 * 3 << ", "
      << (i / 25) * 3 << "\" />\n"
      << "<vector3d name=\"Rotation\" value=\"0, " << (i * 37) % 360 << ", 0\" />\n"
      << "<vector3d name=\"Scale\" value=\"1, 1, 1\" />\n<bool name=\"Visible\" value=\"true\" />\n"
      << "<enum name=\"AutomaticCulling\" value=\"box\" />\n";
    return s.str();
}

std::string level(bool physics)
{
    // Indexed by i % 4, so each shape is used by 125 of the 500 objects.
    const char* bounds[] = {"Box", "Sphere", "Capsule", "Convex"};
    std::ostringstream s;
    s << "<?xml version=\"1.0\"?>\n<irr_scene>\n<attributes>\n<string name=\"Name\" value=\"root\" />\n"
      << "<vector3d name=\"Scale\" value=\"1, 1, 1\" />\n<bool name=\"Visible\" value=\"true\" />\n</attributes>\n";
    for (int i = 0; i < Objects; ++i) {
        if (physics) {
            s << "<node type=\"PhysicsObject\">\n<attributes>\n" << baseBlock(i)
              << "<string name=\"MeshFileName\" value=\"" << Mesh << "\" />\n"
              << "<enum name=\"BoundType\" value=\"" << bounds[i % 4] << "\" />\n"
              << "<float name=\"Radius\" value=\"1\" />\n<float name=\"Height\" value=\"1\" />\n"
              << "<bool name=\"IsStatic\" value=\"false\" />\n<float name=\"Mass\" value=\"10\" />\n"
              << "<enum name=\"SoundMaterial\" value=\"Wood\" />\n</attributes>\n</node>\n";
        } else {
            // The baseline node has the same name, id, transform and mesh as its physics
            // counterpart, so the two files differ only in the node type and its physics
            // attributes.
            s << "<node type=\"animatedMesh\">\n<attributes>\n" << baseBlock(i)
              << "<string name=\"Mesh\" value=\"" << Mesh << "\" />\n</attributes>\n</node>\n";
        }
    }
    s << "</irr_scene>\n";
    return s.str();
}

// Median milliseconds per object over the runs; each run starts from an unloaded
// level with the mesh cache kept, as a restart does.
double perObject(scene::ISceneManager* smgr, const std::string& file)
{
    std::vector<double> ms;
    for (int r = 0; r < Runs; ++r) {
        // Each run first unloads the level left by the previous run, so the objects do not pile up
        // across runs.
        game.m_levelManager->unloadLevel(false);
        double t0 = bench::nowMs();
        smgr->loadScene(file.c_str(), game.m_levelManager->m_dataSerializer);
        // The time is divided by the object count. With 9 runs, the median is the fifth smallest
        // value.
        ms.push_back((bench::nowMs() - t0) / Objects);
    }
    return bench::median(ms);
}
}

int main()
{
    char tmpl[] = "/tmp/tidelin-bench-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string gameFile = dir + "/objects.irr", plainFile = dir + "/plain.irr";
    std::ofstream(gameFile) << level(true);
    std::ofstream(plainFile) << level(false);

    bench::HeadlessWorld world(true, false);
    if (!world.ok())
        return 1;
    IrrlichtDevice* device = world.device;
    scene::ISceneManager* smgr = world.smgr;

    // Warm the mesh cache first.
    perObject(smgr, plainFile);
    double plain = perObject(smgr, plainFile);
    double objects = perObject(smgr, gameFile);
    // The physics file was the last one loaded, so the root's children are its objects. An object
    // counts only if its load gave it an actor.
    int withBody = 0;
    for (scene::ISceneNode* n : smgr->getRootSceneNode()->getChildren())
        if (auto* o = dynamic_cast<PhysicsObject*>(n))
            withBody += o->m_actor != nullptr;

    std::printf("level of %d physics objects (box, sphere, capsule, convex), median of %d loads:\n", Objects, Runs);
    std::printf("  physics objects      %.4f ms per object (%d with a body)\n", objects, withBody);
    std::printf("  engine mesh nodes    %.4f ms per object (baseline)\n", plain);
    // A zero baseline prints a ratio of 0 instead of dividing by zero.
    std::printf("  ratio                %.2f x baseline\n", plain > 0 ? objects / plain : 0.0);
    std::printf("  target               under 0.3 ms per object: %s\n", objects < 0.3 ? "met" : "NOT met");

    // Removes the temporary folder together with both generated level files.
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
