#pragma once
// Loads armature files (ArmatureFormat.md) and their sprite sheets, and delivers sound events.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/base/Ref.h"

namespace eng {

class Armature;

class ArmatureDataManager {
public:
    using SoundEventCallback = std::function<void(Armature* armature, const std::string& soundName)>;

    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    // Loads the sheet into the SpriteFrameCache (empty: none) and the armatures of the file. A file
    // already loaded is not read again. False when the file gives no armature (logged).
    bool addArmatureFileInfo(const std::string& armatureFile, const std::string& sheetPlist = "");
    // Forgets the armatures that came from that file (armatures already built keep their data).
    void removeArmatureFileInfo(const std::string& armatureFile);
    // Parses a document held in memory; `source` names it in log lines. Returns the armatures loaded.
    int addArmaturesFromString(const std::string& xml, const std::string& source);

    // Null when no armature of that name is loaded.
    ArmatureData* getArmatureData(const std::string& name) const;
    size_t getArmatureCount() const { return armatures_.size(); }

    // Sound events of every armature go to these listeners, in the order they were added. Adding a key
    // again replaces its callback; removing is allowed from inside a callback.
    void addSoundEventListener(const std::string& key, SoundEventCallback callback);
    void removeSoundEventListener(const std::string& key);
    bool hasSoundEventListener(const std::string& key) const;
    void dispatchSoundEvent(Armature* armature, const std::string& soundName);

private:
    ArmatureDataManager() = default;
    static ArmatureDataManager* instance_;

    std::map<std::string, RefPtr<ArmatureData>> armatures_;
    std::set<std::string> loadedFiles_;
    struct SoundListener {
        std::string key;
        SoundEventCallback callback;
        uint64_t id;
    };
    std::vector<SoundListener> soundListeners_;
    uint64_t nextListenerId_ = 1;
};

}  // namespace eng
