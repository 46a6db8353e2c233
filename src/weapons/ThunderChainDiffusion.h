#pragma once
// The record of the spreading thunder chain (type 7). Its spreading belongs to the special weapons.
#include "weapons/ThunderChain.h"

class ThunderChainDiffusion : public ThunderChain {
public:
    void onDestory(eng::Node* node) override;
    void invokeScheduleLoop(eng::Node* node, float dt) override;
};
