/*
 * Gives fish empty hooks: a touch changes nothing and answers false.
 */
#include "weapons/BaseCreature.h"

void BaseCreature::Init(int, int, eng::Node*) {}

void BaseCreature::onDestory(eng::Node*) {}

bool BaseCreature::onCollision(eng::PhysicsBody*, eng::PhysicsBody*) { return false; }
