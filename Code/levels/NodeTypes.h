/*
 * Declares the codes the game's scene nodes return from getType(), and the names scene files store
 * those types under. The factory's table pairs each code with one of these names, and the scene
 * writer asks the factory for the name of each node's code, so a code and its name must stay
 * paired there.
 */
#pragma once
// The game's node types: the four-character codes getType() answers (first
// character in the lowest byte) and the names scene files store them under.
#include <irrlicht.h>

// Casts the packed 32-bit value to the engine's node-type enumeration so the constants compare
// directly with getType() results. Each code must differ from the engine's codes and from the
// others here, or the factory's switch and its name lookups would confuse two types.
#define TIDE_NODE_ID(a, b, c, d) ((irr::scene::ESCENE_NODE_TYPE)MAKE_IRR_ID(a, b, c, d))

const irr::scene::ESCENE_NODE_TYPE PLAYER_OBJECT_ID = TIDE_NODE_ID('p', 'l', 'r', '1');
const irr::scene::ESCENE_NODE_TYPE PLAYER_ARMS_ID = TIDE_NODE_ID('a', 'r', 'm', 's');
const irr::scene::ESCENE_NODE_TYPE PLAYER_FEET_ID = TIDE_NODE_ID('l', 'e', 'g', 's');
const irr::scene::ESCENE_NODE_TYPE PHYSICS_OBJECT_ID = TIDE_NODE_ID('p', 'h', 's', 'x');
const irr::scene::ESCENE_NODE_TYPE ADVANCED_PHYSICS_OBJECT_ID = TIDE_NODE_ID('a', 'p', 's', 'x');
const irr::scene::ESCENE_NODE_TYPE LEVEL_INFO_ID = TIDE_NODE_ID('l', 'v', 'l', 'i');
const irr::scene::ESCENE_NODE_TYPE SUB_LEVEL_OBJECT_ID = TIDE_NODE_ID('s', 'l', 'v', 'l');
const irr::scene::ESCENE_NODE_TYPE TRIGGER_OBJECT_ID = TIDE_NODE_ID('t', 'r', 'g', 'r');
const irr::scene::ESCENE_NODE_TYPE PARTICLE_OBJECT_ID = TIDE_NODE_ID('p', 't', 'c', '1');
const irr::scene::ESCENE_NODE_TYPE SOUND_OBJECT_ID = TIDE_NODE_ID('s', 'o', 'n', 'd');
const irr::scene::ESCENE_NODE_TYPE GUIDE_OBJECT_ID = TIDE_NODE_ID('g', 'u', 'i', 'd');
const irr::scene::ESCENE_NODE_TYPE SCREEN_OBJECT_ID = TIDE_NODE_ID('s', 'c', 'o', 'i');
const irr::scene::ESCENE_NODE_TYPE SCREEN_INFO_ID = TIDE_NODE_ID('s', 'i', 'i', 'd');
const irr::scene::ESCENE_NODE_TYPE VIDEO_OBJECT_ID = TIDE_NODE_ID('v', 'i', 'd', 'o');

// These names are compared byte for byte, case included, with the type names in scene files.
// Renaming one stops files written under the old name from loading that type.
constexpr const char* PhysicsObjectTypeName = "PhysicsObject";
constexpr const char* AdvancedPhysicsObjectTypeName = "AdvancedPhysicsObject";
constexpr const char* PlayerObjectTypeName = "PlayerObject";
constexpr const char* VideoObjectTypeName = "VideoObject";
constexpr const char* LevelInfoTypeName = "LevelInfo";
constexpr const char* SubLevelObjectTypeName = "SubLevelObject";
constexpr const char* TriggerObjectTypeName = "TriggerObject";
constexpr const char* ParticleObjectTypeName = "ParticleObject";
constexpr const char* SoundObjectTypeName = "SoundObject";
constexpr const char* WayPointObjectTypeName = "WayPointObject";
constexpr const char* PathAgentTypeName = "PathAgent";
constexpr const char* ScreenObjectTypeName = "ScreenObject";
constexpr const char* ScreenInfoTypeName = "ScreenInfo";

// Recognised in scene files, but no node is made for them.
const irr::scene::ESCENE_NODE_TYPE WAY_POINT_CODE = TIDE_NODE_ID('w', 'y', 'p', 't');
const irr::scene::ESCENE_NODE_TYPE PATH_AGENT_CODE = TIDE_NODE_ID('p', 'a', 't', 'h');
