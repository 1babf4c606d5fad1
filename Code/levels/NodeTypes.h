#pragma once
#include <irrlicht.h>

// The game's node type codes (what getType answers) and the type names under which
// scene files store the nodes. A code packs four characters, the first in the
// lowest byte, as the engine packs its own.
namespace nodetypes {
constexpr irr::scene::ESCENE_NODE_TYPE code(char a, char b, char c, char d)
{
    return irr::scene::ESCENE_NODE_TYPE(irr::u32(irr::u8(a)) | (irr::u32(irr::u8(b)) << 8) |
                                        (irr::u32(irr::u8(c)) << 16) | (irr::u32(irr::u8(d)) << 24));
}
}

constexpr irr::scene::ESCENE_NODE_TYPE PLAYER_OBJECT_ID = nodetypes::code('p', 'l', 'r', '1');
constexpr irr::scene::ESCENE_NODE_TYPE PLAYER_ARMS_ID = nodetypes::code('a', 'r', 'm', 's');
constexpr irr::scene::ESCENE_NODE_TYPE PLAYER_FEET_ID = nodetypes::code('l', 'e', 'g', 's');
constexpr irr::scene::ESCENE_NODE_TYPE PHYSICS_OBJECT_ID = nodetypes::code('p', 'h', 's', 'x');
constexpr irr::scene::ESCENE_NODE_TYPE LEVEL_INFO_ID = nodetypes::code('l', 'v', 'l', 'i');
constexpr irr::scene::ESCENE_NODE_TYPE SUB_LEVEL_OBJECT_ID = nodetypes::code('s', 'l', 'v', 'l');
constexpr irr::scene::ESCENE_NODE_TYPE TRIGGER_OBJECT_ID = nodetypes::code('t', 'r', 'g', 'r');
constexpr irr::scene::ESCENE_NODE_TYPE PARTICLE_OBJECT_ID = nodetypes::code('p', 't', 'c', '1');
constexpr irr::scene::ESCENE_NODE_TYPE SOUND_OBJECT_ID = nodetypes::code('s', 'o', 'n', 'd');
constexpr irr::scene::ESCENE_NODE_TYPE ADVANCED_PHYSICS_OBJECT_ID = nodetypes::code('a', 'p', 's', 'x');
constexpr irr::scene::ESCENE_NODE_TYPE GUIDE_OBJECT_ID = nodetypes::code('g', 'u', 'i', 'd');
constexpr irr::scene::ESCENE_NODE_TYPE SCREEN_OBJECT_ID = nodetypes::code('s', 'c', 'o', 'i');
constexpr irr::scene::ESCENE_NODE_TYPE SCREEN_INFO_ID = nodetypes::code('s', 'i', 'i', 'd');
constexpr irr::scene::ESCENE_NODE_TYPE VIDEO_OBJECT_ID = nodetypes::code('v', 'i', 'd', 'o');
// Recognised in scene files, but no node is made for them.
constexpr irr::scene::ESCENE_NODE_TYPE WAY_POINT_CODE = nodetypes::code('w', 'y', 'p', 't');
constexpr irr::scene::ESCENE_NODE_TYPE PATH_AGENT_CODE = nodetypes::code('p', 'a', 't', 'h');

constexpr const char* PlayerObjectTypeName = "PlayerObject";
constexpr const char* PhysicsObjectTypeName = "PhysicsObject";
constexpr const char* LevelInfoTypeName = "LevelInfo";
constexpr const char* SubLevelObjectTypeName = "SubLevelObject";
constexpr const char* TriggerObjectTypeName = "TriggerObject";
constexpr const char* ParticleObjectTypeName = "ParticleObject";
constexpr const char* SoundObjectTypeName = "SoundObject";
constexpr const char* WayPointObjectTypeName = "WayPointObject";
constexpr const char* PathAgentTypeName = "PathAgent";
constexpr const char* AdvancedPhysicsObjectTypeName = "AdvancedPhysicsObject";
constexpr const char* ScreenObjectTypeName = "ScreenObject";
constexpr const char* ScreenInfoTypeName = "ScreenInfo";
constexpr const char* VideoObjectTypeName = "VideoObject";
