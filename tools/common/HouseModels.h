#pragma once
#include "ObjMesh.h"

#include <functional>
#include <string>
#include <vector>

// The house's furniture, props and room shells: each model is the mesh
// "Models/House/<name>.obj" built from primitives. gen_house_models writes
// them at build time; the level maker builds them again to learn their sizes.
//
// Conventions: one unit as in the levels (a storage box is 2 wide, a counter
// 3.6 high, a door 7 high); furniture and props are centred on their bounds,
// so a level places them by their centre; room shells keep the level's own
// coordinates and are placed at the origin. Every group is a mesh buffer of
// its own, so a "Convex" object gets one hull per group and a breakable
// falls apart into its groups.
namespace tool {

struct HouseModel {
    std::string name;
    std::function<void(ObjMesh&)> build;
    bool centred = true; // false: a room shell in level coordinates
};

const std::vector<HouseModel>& houseModels();
// The models of the kids' room, the dining room and the front hall, which
// houseModels() lists after the rest.
const std::vector<HouseModel>& secondHalfModels();
// The built mesh of a model; empty when there is no model of that name.
ObjMesh buildHouseModel(const std::string& name);
// The full size of a model (its bounds' extent); zero when unknown.
Vec3 houseModelSize(const std::string& name);
// The file a level names for a model.
std::string houseModelFile(const std::string& name);

}
