#include "weapons/ThunderChainDiffusion.h"

void ThunderChainDiffusion::onDestory(eng::Node* node) { ThunderChain::onDestory(node); }

void ThunderChainDiffusion::invokeScheduleLoop(eng::Node* node, float dt) {
    ThunderChain::invokeScheduleLoop(node, dt);
}
