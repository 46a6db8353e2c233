// The player file "_0" as it lies on disk: loaded, saved again, and loaded once more. Whatever the file
// holds, loading never crashes, and what the game writes it reads back to the same record.
#include <cstdint>
#include <string>

#include "FuzzEnv.h"
#include "data/DataDefine.h"
#include "economy/DataEncode.h"
#include "economy/SaveFile.h"
#include "economy/UserDataMgr.h"
#include "items/ItemMgr.h"

namespace {
// A fresh run's stock, without building the catalogue again for every input.
void EmptyStock() {
    rapidjson::Document none;
    none.SetObject();
    ItemMgr::GetInstance()->ReadOwnItems(none);
}

std::string ReadSave() { return eng::FileUtils::getInstance()->getStringFromFile(SaveFile::PathFor("_0")); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::Setup();
    DataDefine::GetInstance();
    std::filesystem::remove_all(fuzzenv::DataDir());
    std::filesystem::create_directories(fuzzenv::DataDir());
    // The first byte chooses: the rest as the raw file, or as plain JSON that is scrambled first (so
    // that the fuzzer can find its way into the record's members).
    if (size == 0) return 0;
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) body = DataEncode::GetInstance()->GetEncodeData(body);
    fuzzenv::WriteInput("_0", reinterpret_cast<const uint8_t*>(body.data()), body.size());

    UserDataMgr::DestroyInstance();
    EmptyStock();
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->save();
    std::string first = ReadSave();
    UserDataMgr::DestroyInstance();
    EmptyStock();
    UserDataMgr::GetInstance()->save();
    std::string second = ReadSave();
    fuzzenv::Expect(first == second, "a saved player file reads back to the same record");
    UserDataMgr::DestroyInstance();
    return 0;
}
