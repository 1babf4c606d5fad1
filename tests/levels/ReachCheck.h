#pragma once
// Can a player reach what a level's goals need? The arm's reach comes from the
// player body the level built: the length of its right arm's real chain, from
// the shoulder joint to the far end of the tip segment, and the shoulder's
// height once the body stands. The places the body can stand on come from the
// level's static shapes: floor cells (half a unit apart) with room for the
// torso (the cell and its eight neighbours level), joined by steps of at most
// StepHeight, flooded from the spawn.
#include "physics/PhysicsManager.h"
#include "physics/TideArms.h"
#include "physics/TideBody.h"

#include <cmath>
#include <queue>
#include <vector>

namespace reachcheck {

struct Reach {
    float length = 0.f;         // shoulder to the hand's far end, the arm stretched
    float shoulderHeight = 0.f; // above the surface the body stands on
};

inline NxVec3 anchorOf(NxJoint* j) { return j ? j->getGlobalAnchor() : NxVec3(0, 0, 0); }

// The right arm's chain length in its long (arms mode) form.
inline float chainLength(const TideArms& arms)
{
    int tip = -1;
    for (size_t i = 0; i < arms.m_rightSegments.size(); ++i)
        if (arms.m_rightSegments[i] == arms.m_tipActor)
            tip = int(i);
    if (tip < 1 || size_t(tip) >= arms.m_rightJoints.size())
        return 0.f;
    float length = 0.f;
    for (int i = 1; i <= tip; ++i)
        length += (anchorOf(arms.m_rightJoints[size_t(i)]) - anchorOf(arms.m_rightJoints[size_t(i - 1)])).magnitude();
    // Past the tip's own joint lies one more segment.
    return length + arms.m_segmentLength;
}

// The ground under a point: the first static surface a ray straight down meets.
inline bool groundBelow(NxScene* scene, const NxVec3& from, float& height)
{
    NxRaycastHit hit;
    if (!scene->raycastClosestShape(NxRay(from, NxVec3(0, -1, 0)), NX_STATIC_SHAPES, hit, 0xffffffff, 200.f))
        return false;
    height = hit.worldImpact.y;
    return hit.worldNormal.y > 0.7f;
}

class StandingMap {
public:
    static constexpr float Cell = 0.5f;
    static constexpr float StepHeight = 0.6f;
    // Rays look for the ground from this far above the spawn's: lintels and
    // shelves higher up do not hide the floor under them.
    static constexpr float BodyHeight = 6.f;

    // Floods the places the body can stand on from `spawn`, within `radius` of it.
    StandingMap(NxScene* scene, const NxVec3& spawn, float radius = 40.f) : m_origin(spawn), m_radius(radius)
    {
        m_n = int(std::ceil(2.f * radius / Cell)) + 1;
        float spawnGround = spawn.y;
        groundBelow(scene, spawn, spawnGround);
        std::vector<float> ground(size_t(m_n) * size_t(m_n), NAN);
        for (int i = 0; i < m_n; ++i)
            for (int k = 0; k < m_n; ++k) {
                NxVec3 c = centre(i, k, spawnGround + BodyHeight);
                float h;
                if (groundBelow(scene, c, h))
                    ground[index(i, k)] = h;
            }
        // Standable: level ground under the torso's whole footprint, the cell and its eight neighbours.
        m_height.assign(ground.size(), NAN);
        m_reached.assign(ground.size(), false);
        for (int i = 1; i + 1 < m_n; ++i)
            for (int k = 1; k + 1 < m_n; ++k) {
                const float h = ground[index(i, k)];
                bool level = !std::isnan(h);
                for (int a = i - 1; a <= i + 1 && level; ++a)
                    for (int b = k - 1; b <= k + 1 && level; ++b)
                        level = std::fabs(ground[index(a, b)] - h) <= 0.2f;
                if (level)
                    m_height[index(i, k)] = h;
            }
        std::queue<std::pair<int, int>> open;
        int si = int(std::lround((spawn.x - m_origin.x + m_radius) / Cell));
        int sk = int(std::lround((spawn.z - m_origin.z + m_radius) / Cell));
        // The spawn point itself may stand off the grid: start from the nearest standable cell.
        float best = 1e30f;
        for (int i = std::max(0, si - 4); i <= std::min(m_n - 1, si + 4); ++i)
            for (int k = std::max(0, sk - 4); k <= std::min(m_n - 1, sk + 4); ++k)
                if (!std::isnan(m_height[index(i, k)]) && float((i - si) * (i - si) + (k - sk) * (k - sk)) < best) {
                    best = float((i - si) * (i - si) + (k - sk) * (k - sk));
                    m_start = {i, k};
                }
        if (best > 1e29f)
            return;
        m_reached[index(m_start.first, m_start.second)] = true;
        open.push(m_start);
        while (!open.empty()) {
            auto [i, k] = open.front();
            open.pop();
            const int di[] = {1, -1, 0, 0}, dk[] = {0, 0, 1, -1};
            for (int d = 0; d < 4; ++d) {
                int a = i + di[d], b = k + dk[d];
                if (a < 0 || b < 0 || a >= m_n || b >= m_n || m_reached[index(a, b)] || std::isnan(m_height[index(a, b)]))
                    continue;
                if (std::fabs(m_height[index(a, b)] - m_height[index(i, k)]) > StepHeight)
                    continue;
                m_reached[index(a, b)] = true;
                open.push({a, b});
            }
        }
    }

    size_t reachedCells() const
    {
        size_t n = 0;
        for (bool r : m_reached)
            n += r ? 1 : 0;
        return n;
    }

    // The shortest distance from a shoulder over a reached cell to the box;
    // a huge number when no cell was reached.
    float closest(const irr::core::aabbox3df& box, float shoulderHeight) const
    {
        float best = 1e30f;
        for (int i = 0; i < m_n; ++i)
            for (int k = 0; k < m_n; ++k) {
                if (!m_reached[index(i, k)])
                    continue;
                NxVec3 s = centre(i, k, m_height[index(i, k)] + shoulderHeight);
                float dx = std::max({box.MinEdge.X - s.x, 0.f, s.x - box.MaxEdge.X});
                float dy = std::max({box.MinEdge.Y - s.y, 0.f, s.y - box.MaxEdge.Y});
                float dz = std::max({box.MinEdge.Z - s.z, 0.f, s.z - box.MaxEdge.Z});
                best = std::min(best, std::sqrt(dx * dx + dy * dy + dz * dz));
            }
        return best;
    }

private:
    size_t index(int i, int k) const { return size_t(i) * size_t(m_n) + size_t(k); }
    NxVec3 centre(int i, int k, float y) const
    {
        return NxVec3(m_origin.x - m_radius + float(i) * Cell, y, m_origin.z - m_radius + float(k) * Cell);
    }
    NxVec3 m_origin;
    float m_radius;
    int m_n = 0;
    std::pair<int, int> m_start{0, 0};
    std::vector<float> m_height;
    std::vector<bool> m_reached;
};

}
