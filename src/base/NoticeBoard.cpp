/*
 * Raises player notices through one lazily built notifier shared by all callers.
 */
#include "base/NoticeBoard.h"

NoticeBoard* NoticeBoard::GetInstance() {
    static NoticeBoard board;
    return &board;
}

void NoticeBoard::Post(const std::string& text) {
    if (text.empty()) return;
    GetInstance()->Notify(EVENT_SHOW, text);
}
