// An armature XML document: parsed from memory, then every armature it names is built and each of its
// animations played for a few frames.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzEnv.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/ArmatureDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::Setup();
    std::string xml(reinterpret_cast<const char*>(data), size);
    auto* manager = eng::ArmatureDataManager::getInstance();
    manager->addArmaturesFromString(xml, "fuzz.xml");
    // The names the document gives, as far as a plain scan finds them.
    std::vector<std::string> names;
    for (size_t at = xml.find("name=\""); at != std::string::npos && names.size() < 4;
         at = xml.find("name=\"", at + 1)) {
        size_t start = at + 6, end = xml.find('"', start);
        if (end == std::string::npos) break;
        names.push_back(xml.substr(start, end - start));
    }
    for (const std::string& name : names) {
        eng::ArmatureData* armatureData = manager->getArmatureData(name);
        if (!armatureData) continue;
        eng::RefPtr<eng::Armature> armature = eng::Armature::create(name);
        if (!armature) continue;
        for (const auto& [animationName, animation] : armatureData->animations) {
            (void)animation;
            armature->getAnimation()->play(animationName);
            for (int i = 0; i < 4; ++i) armature->getAnimation()->update(0.25f);
        }
    }
    eng::ArmatureDataManager::destroyInstance();
    return 0;
}
