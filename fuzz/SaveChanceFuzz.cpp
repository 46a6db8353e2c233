// The odds file "_1" as it lies on disk: loaded, saved again, and loaded once more.
#include <cstdint>
#include <string>

#include "FuzzEnv.h"
#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "economy/DataEncode.h"
#include "economy/SaveFile.h"
#include "economy/UserDataMgr.h"
#include "items/ItemMgr.h"

namespace {
std::string ReadSave() { return eng::FileUtils::getInstance()->getStringFromFile(SaveFile::PathFor("_1")); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::Setup();
    DataDefine::GetInstance();
    UserDataMgr::GetInstance();
    std::filesystem::remove_all(fuzzenv::DataDir());
    std::filesystem::create_directories(fuzzenv::DataDir());
    // Without a first byte there is no choice to read, and size - 1 would wrap around to a huge
    // length.
    if (size == 0) return 0;
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    // An odd first byte has the rest encoded before it is written, an even one leaves it raw: 3
    // encodes, 2 does not.
    if (data[0] & 1) body = DataEncode::GetInstance()->GetEncodeData(body);
    fuzzenv::WriteInput("_1", reinterpret_cast<const uint8_t*>(body.data()), body.size());

    ChanceMgr::DestroyInstance();
    ChanceMgr::GetInstance()->save();
    std::string first = ReadSave();
    ChanceMgr::DestroyInstance();
    ChanceMgr::GetInstance()->save();
    std::string second = ReadSave();
    // The two saves are compared with each other, not with the input, because a damaged input need
    // not come back unchanged from the first save.
    fuzzenv::Expect(first == second, "a saved odds file reads back to the same state");
    ChanceMgr::DestroyInstance();
    return 0;
}
