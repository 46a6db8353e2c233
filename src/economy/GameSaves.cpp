#include "economy/GameSaves.h"

#include <rapidjson/document.h>

#include <utility>
#include <vector>

#include "app/NoticeBoard.h"
#include "economy/ChanceMgr.h"
#include "economy/SaveFile.h"
#include "economy/UserDataMgr.h"

namespace {
bool& failureTold() {
    static bool told = false;
    return told;
}
}  // namespace

bool GameSaves::SaveAll() {
    rapidjson::Document user, odds;
    std::vector<std::pair<std::string, const rapidjson::Document*>> saves;
    if (UserDataMgr::HasInstance()) {
        UserDataMgr::GetInstance()->WriteDocument(user);
        saves.emplace_back(UserDataMgr::kSaveFileName, &user);
    }
    if (ChanceMgr::HasInstance()) {
        ChanceMgr::GetInstance()->WriteDocument(odds);
        saves.emplace_back(ChanceMgr::kSaveFileName, &odds);
    }
    if (saves.empty()) return false;
    if (SaveFile::SaveTogether(saves)) {
        failureTold() = false;
        return true;
    }
    // A save skipped because its file could not be read was told at load; only a failed write is news.
    if (!SaveFile::LastFailure().empty() && !failureTold()) {
        failureTold() = true;
        NoticeBoard::Post(FailureNotice(SaveFile::LastFailure()));
    }
    return false;
}

std::string GameSaves::FailureNotice(const std::string& why) { return "Your progress could not be saved: " + why; }

void GameSaves::Reset() { failureTold() = false; }
