// A purchase result from the activity against a few open purchases: only a well-formed answer to an
// open purchase reaches the scene, it reaches it once, and what arrives is the checked values.
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzEnv.h"
#include "base/AndroidEventMgr.h"
#include "base/TestBridge.h"
#include "data/DataDefine.h"
#include "economy/UserDataMgr.h"
#include "items/ItemMgr.h"
#include "shop/PaymentMgr.h"

namespace {
class FuzzScene : public PayFinishScene {
public:
    void PayFinish(const std::string& text) override { results.push_back(text); }
    std::vector<std::string> results;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::Setup();
    AndroidEventMgr::SetBridge(std::make_unique<TestBridge>());
    DataDefine::GetInstance();
    PaymentMgr::DestroyInstance();
    UserDataMgr::DestroyInstance();
    std::filesystem::remove_all(fuzzenv::DataDir());
    std::filesystem::create_directories(fuzzenv::DataDir());

    FuzzScene scene;
    PaymentMgr* pay = PaymentMgr::GetInstance();
    pay->SetPayFinishScene(PAYFINISH_GAME, &scene);
    pay->StartPay(PAYMODE_ITEMS, 1, 7, "Torpedo", "code", 8);
    pay->StartPay(PAYMODE_COINS, 24000, 10, "coins", "code", 8);
    std::string text(reinterpret_cast<const char*>(data), size);
    // Twice: the second copy of an answer grants nothing.
    pay->PayFinish(text);
    pay->PayFinish(text);
    fuzzenv::Expect(scene.results.size() <= 1, "one answer reaches the scene at most once");
    for (const std::string& r : scene.results) {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseValidateEncodingFlag>(r.c_str(), r.size());
        fuzzenv::Expect(!doc.HasParseError() && doc.IsObject() && doc.MemberCount() == 4,
                        "the scene gets the four checked members only");
    }
    pay->SetPayFinishScene(PAYFINISH_NONE, nullptr);
    PaymentMgr::DestroyInstance();
    UserDataMgr::DestroyInstance();
    return 0;
}
