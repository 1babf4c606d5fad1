#pragma once
// Small helpers the level objects share.
#include <irrlicht.h>

#include <cmath>

namespace levelmath {

// Each component within 0.000001 of the other's.
inline bool nearEqual(const irr::core::vector3df& a, const irr::core::vector3df& b)
{
    const irr::f32 tol = 0.000001f;
    return std::fabs(a.X - b.X) <= tol && std::fabs(a.Y - b.Y) <= tol && std::fabs(a.Z - b.Z) <= tol;
}

inline bool nearZero(const irr::core::vector3df& v) { return nearEqual(v, irr::core::vector3df(0, 0, 0)); }

// A transformation's rotation in degrees, negative angles raised by 360.
inline irr::core::vector3df rotationDegrees(const irr::core::matrix4& m)
{
    irr::core::vector3df r = m.getRotationDegrees();
    if (r.X < 0.f) r.X += 360.f;
    if (r.Y < 0.f) r.Y += 360.f;
    if (r.Z < 0.f) r.Z += 360.f;
    return r;
}

// True when the node's mesh is animated (more than one frame).
inline bool hasFrames(irr::scene::IAnimatedMeshSceneNode* node)
{
    return node && node->getMesh() && node->getMesh()->getFrameCount() > 1;
}

// An enumeration read by the text of its value: the name's index in the table,
// or -1 for a missing key or a name outside the table.
inline irr::s32 enumFromAttribute(irr::io::IAttributes* in, const char* key, const irr::c8* const* names)
{
    if (!in->existsAttribute(key))
        return -1;
    const irr::core::stringc name = in->getAttributeAsString(key);
    for (irr::s32 i = 0; names[i]; ++i)
        if (name == names[i])
            return i;
    return -1;
}

}
