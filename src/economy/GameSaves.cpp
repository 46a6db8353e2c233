/*
 * Gathers the records of the managers that exist and hands them to SaveFile::SaveTogether in one
 * call. SaveAll writes without comparing, while SaveIfChanged first compares the compact text with
 * that of the last successful save. Two statics carry state between calls: lastWritten() changes
 * only after a success, so a failed save is tried again, and failureTold() limits the notice to
 * one per run of failures.
 */
#include "economy/GameSaves.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <utility>
#include <vector>

#include "base/NoticeBoard.h"
#include "economy/ChanceMgr.h"
#include "economy/SaveFile.h"
#include "economy/UserDataMgr.h"

namespace {
bool& failureTold() {
    static bool told = false;
    return told;
}

// What the last save that went through wrote, compact, to see whether anything changed since.
std::string& lastWritten() {
    static std::string text;
    return text;
}

// An empty result stands for a record the writer refused, such as one holding NaN; SaveTogether
// then refuses it too and gives the reason.
std::string compact(const rapidjson::Document& doc) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    return doc.Accept(writer) ? std::string(buffer.GetString(), buffer.GetSize()) : std::string();
}

bool save(bool onlyWhenChanged) {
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
    // The folder leads the text, so the same records count as changed once the writable path
    // differs.
    std::string now = SaveFile::PathFor("") + "\n";
    for (const auto& s : saves) now += s.first + "\n" + compact(*s.second) + "\n";
    if (onlyWhenChanged && now == lastWritten()) return false;
    if (SaveFile::SaveTogether(saves)) {
        lastWritten() = std::move(now);
        failureTold() = false;
        return true;
    }
    // A save skipped because its file could not be read was told at load; only a failed write is news.
    if (!SaveFile::LastFailure().empty() && !failureTold()) {
        failureTold() = true;
        NoticeBoard::Post(GameSaves::FailureNotice(SaveFile::LastFailure()));
    }
    return false;
}
}  // namespace

bool GameSaves::SaveAll() { return save(false); }

bool GameSaves::SaveIfChanged() { return save(true); }

std::string GameSaves::FailureNotice(const std::string& why) { return "Your progress could not be saved: " + why; }

void GameSaves::Reset() {
    failureTold() = false;
    lastWritten().clear();
}

std::vector<std::string> GameSaves::FileNames() {
    std::vector<std::string> names;
    for (const char* save : {UserDataMgr::kSaveFileName, ChanceMgr::kSaveFileName}) {
        names.emplace_back(save);
        // PathFor("") is the bare folder, so cutting its length off the full backup path leaves a
        // name such as "_0.bak".
        names.push_back(SaveFile::BackupPathFor(save).substr(SaveFile::PathFor("").size()));
    }
    return names;
}
