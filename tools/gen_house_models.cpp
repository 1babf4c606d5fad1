// Writes the house's furniture, props and room shells into "Models/House/":
// one .obj per model (HouseModels.cpp) and the material library House.mtl,
// whose pictures gen_house_textures paints.
#include "HouseMaterials.h"
#include "HouseModels.h"
#include "ToolUtil.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const std::string dir = tool::outputFolder(argc, argv, "Models/House");
    if (dir.empty())
        return 1;
    std::vector<tool::ObjMaterial> materials;
    // Each house material's picture file is its name plus ".png".
    for (const std::string& name : tool::houseMaterials())
        materials.push_back({name, name + ".png"});
    // A failed House.mtl is remembered in ok, and the models are still written.
    bool ok = tool::writeMtl(dir + "/House.mtl", materials);
    for (const tool::HouseModel& model : tool::houseModels()) {
        tool::ObjMesh mesh = tool::buildHouseModel(model.name);
        // An empty mesh writes no .obj and fails the run, but the other models are still written.
        if (mesh.empty()) {
            std::fprintf(stderr, "gen_house_models: %s is empty\n", model.name.c_str());
            ok = false;
            continue;
        }
        for (const std::string& material : mesh.materials())
            if (!tool::isHouseMaterial(material)) {
                std::fprintf(stderr, "gen_house_models: %s uses the unknown material %s\n", model.name.c_str(),
                             material.c_str());
                ok = false;
            }
        // write runs before && ok, so an earlier failure never skips a model's file.
        ok = mesh.write(dir + "/" + model.name + ".obj", "House.mtl", model.name + ", a model of the house.") && ok;
    }
    return ok ? 0 : 1;
}
