#include "Levels.h"

namespace lvl {

const char* const KnockEvent = "Tidesound/objects/collision";

std::vector<Scene> allScenes() { return {kidsRoom(), tableChairs(), diningRoom(), frontHall()}; }

Physics staticBody(const std::string& modelName, Bound bound, SoundMaterial material)
{
    Physics p;
    p.mesh = model(modelName);
    p.bound = bound;
    p.isStatic = true;
    p.friction = 0.6f;
    p.soundMaterial = material;
    return p;
}

Physics looseBody(const std::string& modelName, Bound bound, SoundMaterial material, float mass, float suspicion)
{
    Physics p = staticBody(modelName, bound, material);
    p.isStatic = false;
    p.mass = mass;
    p.soundEvent = KnockEvent;
    p.suspicion = suspicion;
    p.ifHeight = Respawn::Respawn;
    p.resetHeight = -20.f;
    return p;
}

Physics goalBody(const std::string& modelName, Bound bound, SoundMaterial material, float mass)
{
    Physics p = looseBody(modelName, bound, material, mass, 0.f);
    p.grabbable = true;
    p.hierarchy = 1;
    p.friction = 0.8f;
    return p;
}

std::string id(int number) { return std::to_string(number); }

Trigger when(Condition condition)
{
    Trigger t;
    t.condition = condition;
    return t;
}

Trigger after(const std::string& startExpression, Condition condition)
{
    Trigger t = when(condition);
    t.startExpression = startExpression;
    return t;
}

Trigger once(Trigger trigger)
{
    trigger.onceMetAlwaysMet = true;
    return trigger;
}

Trigger delayed(Trigger trigger, float seconds)
{
    trigger.delay = seconds;
    return trigger;
}

Trigger watching(Condition condition, const std::string& objectIds)
{
    Trigger t = when(condition);
    t.physicsObjectIds = objectIds;
    return t;
}

Trigger feetOnly(Trigger trigger)
{
    trigger.onBody = false;
    trigger.onArm = false;
    trigger.onFoot = true;
    return trigger;
}

}
