#pragma once
// The settings panel: music and sound switches with a volume slider under each, the return and
// customer-service buttons. It keeps the two switch states for display and reports on the notifier
// "SettingLayer" (empty texts but for 7 and 8): 0 return, 1 customer service, 2 close, 3 sound on, 4 sound
// off, 5 music on, 6 music off, 7 music volume and 8 sound volume ("0.00" to "1.00", while the finger
// moves). The owning scene applies them.
#include "base/Notifier.h"
#include "engine/scene/LayerColor.h"

namespace eng {
class Sprite;
}
class VolumeSlider;

class SettingLayer : public eng::LayerColor, public Notifier {
public:
    static eng::RefPtr<SettingLayer> create();

    void Show() { setVisible(true); }
    void Close() { setVisible(false); }
    // Sets both states and switch pictures without raising anything.
    void initMusicSoundSetting(bool music, bool sound);
    // The sliders' positions (0..1), without raising anything.
    void initVolumes(float music, float sound);
    VolumeSlider* getMusicSlider() const { return musicSlider_; }
    VolumeSlider* getSoundSlider() const { return soundSlider_; }
    // Set one state and its picture and raise its event.
    void SetMusicBtn(bool on);
    void SetSoundBtn(bool on);
    // Flip one state, its picture, and raise its event.
    void On_Off_Music();
    void On_Off_Sound();

    bool getIsMusicOn() const { return IsMusicOn; }
    void setIsMusicOn(bool on) { IsMusicOn = on; }
    bool getIsSoundOn() const { return IsSoundOn; }
    void setIsSoundOn(bool on) { IsSoundOn = on; }

    eng::Node* getPanel() const { return panel_; }
    eng::Node* getCloseButton() const { return close_; }
    eng::Node* getReturnButton() const { return return_; }
    eng::Node* getServiceButton() const { return service_; }
    eng::Node* getMusicBox() const { return musicBox_; }
    eng::Node* getSoundBox() const { return soundBox_; }
    eng::Sprite* getMusicSwitch() const { return musicSwitch_; }
    eng::Sprite* getSoundSwitch() const { return soundSwitch_; }
    // Null unless a save transfer is installed (the browser build).
    eng::Node* getExportButton() const { return export_; }
    eng::Node* getImportButton() const { return import_; }

protected:
    SettingLayer() = default;
    bool init() override;

private:
    void showSwitches();
    void addTransferButtons(eng::Node* bar);

    bool IsMusicOn = true;
    bool IsSoundOn = true;
    // Owned by the scene graph.
    eng::Node* panel_ = nullptr;
    eng::Node* close_ = nullptr;
    eng::Node* return_ = nullptr;
    eng::Node* service_ = nullptr;
    eng::Node* musicBox_ = nullptr;
    eng::Node* soundBox_ = nullptr;
    eng::Sprite* musicSwitch_ = nullptr;
    eng::Sprite* soundSwitch_ = nullptr;
    eng::Node* export_ = nullptr;
    eng::Node* import_ = nullptr;
    VolumeSlider* musicSlider_ = nullptr;
    VolumeSlider* soundSlider_ = nullptr;
};
