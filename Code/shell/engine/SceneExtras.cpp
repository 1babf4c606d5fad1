/*
 * Keeps one list of hidden node types for each scene manager in a process-wide map. It also
 * repeats the engine's box and frustum-box culling tests against any camera. The list functions
 * only add, erase and search entries, and the culling test reads the node and camera without
 * changing either.
 */
#include "shell/engine/SceneExtras.h"
#include <algorithm>
#include <unordered_map>
#include <vector>

using namespace irr;

namespace {
std::unordered_map<const scene::ISceneManager*, std::vector<scene::ESCENE_NODE_TYPE>>& hiddenLists()
{
    // Keyed by the manager's address; an entry stays until clearHiddenList erases it.
    static std::unordered_map<const scene::ISceneManager*, std::vector<scene::ESCENE_NODE_TYPE>> lists;
    return lists;
}
}

void addTypeToHiddenList(scene::ISceneManager* smgr, scene::ESCENE_NODE_TYPE type)
{
    if (smgr)
        hiddenLists()[smgr].push_back(type);
}

void clearHiddenList(scene::ISceneManager* smgr) { hiddenLists().erase(smgr); }

bool isTypeHidden(scene::ISceneManager* smgr, scene::ESCENE_NODE_TYPE type)
{
    auto it = hiddenLists().find(smgr);
    if (it == hiddenLists().end())
        return false;
    // This is a linear search, so duplicate entries change nothing but the search length.
    return std::find(it->second.begin(), it->second.end(), type) != it->second.end();
}

bool isCulled(const scene::ISceneNode* node, const scene::ICameraSceneNode* camera)
{
    if (!node || !camera)
        return false;
    const u32 state = node->getAutomaticCulling();
    if (state == scene::EAC_BOX) {
        core::aabbox3df box = node->getBoundingBox();
        node->getAbsoluteTransformation().transformBoxEx(box);
        // The node's box is taken into world space and compared with the frustum's axis-aligned
        // box. The node is culled only when the two boxes do not overlap at all.
        return !box.intersectsWithBox(camera->getViewFrustum()->getBoundingBox());
    }
    if (state == scene::EAC_FRUSTUM_BOX) {
        scene::SViewFrustum frustum(*camera->getViewFrustum());
        core::matrix4 inverse;
        if (!node->getAbsoluteTransformation().getInverse(inverse))
            for (u32 i = 0; i < 16; ++i)
                inverse[i] = 0.f; // a singular transformation tests against a zero matrix
        // The frustum is moved into the node's local space, so the box corners below are tested
        // untransformed.
        frustum.transform(inverse);
        core::vector3df corners[8];
        node->getBoundingBox().getEdges(corners);
        for (u32 i = 0; i < scene::SViewFrustum::VF_PLANE_COUNT; ++i) {
            bool allInFront = true;
            for (u32 j = 0; j < 8 && allInFront; ++j)
                allInFront = frustum.planes[i].classifyPointRelation(corners[j]) == core::ISREL3D_FRONT;
            // Culled as soon as all eight corners lie in front of a single plane.
            if (allInFront)
                return true;
        }
    }
    return false;
}
