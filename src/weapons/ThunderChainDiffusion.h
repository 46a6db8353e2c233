#pragma once
// The record of the spreading thunder chain (type 7): the bolts radiate from the struck fish to every
// chained fish at once, stand for two seconds, and then each chained fish pays its own coins.
#include "weapons/ThunderChain.h"

class ThunderChainDiffusion : public ThunderChain {
public:
    // Seconds the bolts stand before the chain is paid.
    static constexpr float STAND_SECONDS = 2.0f;

    void onDestory(eng::Node* node) override;
    void invokeScheduleLoop(eng::Node* node, float dt) override;
};
