#pragma once
// Short messages for the player from anywhere in the game ("No sound device", a save that failed): the
// notifier "NoticeBoard" raises event 1 with the text, and the screen notice (frontend/ScreenNotice) shows
// it over whatever scene runs. Code that must tell the player something includes only this.
#include <string>

#include "base/Notifier.h"

class NoticeBoard : public Notifier {
public:
    static constexpr uint32_t EVENT_SHOW = 1;

    // The board every notice goes through; made on first use.
    static NoticeBoard* GetInstance();
    // Raises the notice. Empty text is ignored.
    static void Post(const std::string& text);

private:
    NoticeBoard() { SetName("NoticeBoard"); }
};
