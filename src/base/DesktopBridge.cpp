/*
 * Stands in for a phone's activity, chiefly by acting out its store. SendMessageToJava hands a
 * purchase to answerPurchase, which checks it and then asks the player, declines it or calls
 * approve. An approved answer waits in pending_ until Tick has counted down its delay and passes
 * it to deliver_. A declined, cancelled or unreadable purchase ends in a log line, and no message
 * goes back to the game.
 */
#include "base/DesktopBridge.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base/AndroidEventMgr.h"
#include "engine/base/Log.h"

namespace {

// The store's answer: the purchase's numbers, as a phone's store sends them back.
std::string answerText(const rapidjson::Document& doc) {
    const char* keys[] = {"PayMode", "Amount", "ItemID", "Price"};
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const char* key : keys) {
        writer.Key(key);
        // GetInt needs the member to exist and be an int; answerPurchase has checked these same
        // four keys before calling, so the two lists must stay in step.
        writer.Int(doc[key].GetInt());
    }
    writer.EndObject();
    return buffer.GetString();
}

}  // namespace

DesktopBridge::DesktopBridge(const GameSettings& settings, Deliver deliver)
    : settings_(settings), deliver_(std::move(deliver)) {
    if (!deliver_)
        deliver_ = [](int type, const std::string& text) { AndroidEventMgr::OnNativeMessage(type, text); };
}

bool DesktopBridge::InitActivityObj() { return true; }

void DesktopBridge::SendMessageToJava(int event, const std::string& text) {
    switch (event) {
        case TO_ANDROID_PAY: answerPurchase(text); break;
        case TO_ANDROID_EXIT:
            eng::log("desktop activity: exit");
            if (exit_) {
                exit_();
            } else {
                eng::log("desktop activity: no exit handler installed");
            }
            break;
        default: eng::log("desktop activity: message %d \"%s\"", event, text.c_str()); break;
    }
}

void DesktopBridge::OnQ7_Event(const std::string& name, int value) {
    eng::log("event id = %s", name.c_str());
    eng::log("desktop activity: analytics %s value %d", name.c_str(), value);
}

std::string DesktopBridge::GetChannelID() {
    if (settings_.channel.empty()) {
        eng::log("cant find ChannelID");
        return "null";
    }
    eng::log("id = %s", settings_.channel.c_str());
    return settings_.channel;
}

int DesktopBridge::GetCN_SimServiceType() { return settings_.sim; }

void DesktopBridge::answerPurchase(const std::string& purchase) {
    rapidjson::Document doc;
    doc.Parse(purchase.c_str());
    const char* keys[] = {"PayMode", "Amount", "ItemID", "Price"};
    bool valid = !doc.HasParseError() && doc.IsObject();
    // The && chain stops at the first failure, so doc[key] is not evaluated on a non-object or for
    // a missing key. IsInt also turns away 1.5 and numbers too large for an int.
    for (const char* key : keys) valid = valid && doc.HasMember(key) && doc[key].IsInt();
    if (!valid) {
        // Granting anything for a message we cannot read would hand out goods unpaid.
        eng::log("desktop store: unreadable purchase \"%s\", nothing charged", purchase.c_str());
        return;
    }
    const int itemId = doc["ItemID"].GetInt();
    // Asking takes precedence over storeApproves; with no asker installed, the purchase falls
    // through to that fixed answer.
    if (settings_.storeAsks && asker_) {
        const std::string product =
            doc.HasMember("ItemName") && doc["ItemName"].IsString() ? doc["ItemName"].GetString() : "";
        eng::log("desktop store: asking the player about item %d", itemId);
        // Only this bridge holds self_ strongly, so once the bridge is destroyed lock() fails and
        // a late answer is dropped. The answer text is built now because doc is gone by the time
        // the player decides.
        std::weak_ptr<DesktopBridge*> bridge = self_;
        std::string answer = answerText(doc);
        asker_(product, doc["Price"].GetInt(), [bridge, answer, itemId](bool buy) {
            auto alive = bridge.lock();
            if (!alive) return;
            if (buy)
                (*alive)->approve(answer, itemId);
            else
                eng::log("desktop store: purchase of item %d cancelled by the player", itemId);
        });
        return;
    }
    if (!settings_.storeApproves) {
        eng::log("desktop store: purchase of item %d declined", itemId);
        return;
    }
    approve(answerText(doc), itemId);
}

void DesktopBridge::approve(const std::string& answer, int itemId) {
    eng::log("desktop store: purchase of item %d approved", itemId);
    pending_.push_back({kAnswerDelay, 0, answer});
}

void DesktopBridge::Tick(float dt) {
    for (auto& p : pending_) p.remaining -= dt;
    // Due answers leave the queue before delivery: a handler may start another purchase.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Repeated float subtraction may not land exactly on zero, for example after fifty steps
        // of 0.01 from 0.5; the tolerance keeps such an answer from slipping to the next tick.
        if (it->remaining <= 1e-6f) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // A purchase approved inside a handler joins pending_ after the countdown above, so it still
    // waits its full 0.5 seconds.
    for (const Pending& p : due) deliver_(p.type, p.text);
}
