#pragma once
// The billing table: for every product, the code and price each distribution channel bills it with,
// and the analytics event names each channel expects.
#include <list>
#include <map>
#include <string>

struct PayValue {
    std::string code;
    int price = 0;
};

struct PayData {
    int payId = 0;
    std::list<int> itemIds;
    int amount = 0;
    int payMode = 0;
    std::string label;
    std::map<std::string, PayValue> channelValues;
    std::string nameKey;
};

struct EventData {
    std::map<std::string, std::string> names;  // channel id -> event name
};

// What a channel is, for the rules that differ between channels.
enum ChannelRole : unsigned {
    kChannelTerminal = 1u << 0,         // the two terminal channels
    kChannelPlatform = 1u << 1,         // app-store platforms with numeric event names
    kChannelEgame = 1u << 2,            // the e-game channel
    kChannelMixedEgame = 1u << 3,       // the mixed e-game channel
    kChannelGameBase = 1u << 4,         // the game-base channel
    kChannelBestGiftBilling = 1u << 5,  // the best gift goes through billing
    kChannelCarrierExit = 1u << 6,      // the activity runs its own exit
    kChannelNoEvents = 1u << 7,         // no analytics event names
    kChannelHidesPhone = 1u << 8,       // the shop hides the phone picture
};

struct ChannelInfo {
    const char* id;
    unsigned roles;
};

class ChannelPay {
public:
    bool init();
    void initPayData();
    // Adds a product without channel values; an existing pay id is left as it is.
    int AddPayData(int payId, const std::list<int>& itemIds, int amount, int payMode, const std::string& label,
                   const std::string& nameKey);
    // False when the product does not exist; an existing channel entry is kept.
    bool insertPayDataValue(int payId, const std::string& channelId, const std::string& code, int price);
    int AddEventData(int eventId, const std::string& channelId, const std::string& eventName);

    // The first product (by pay id) selling the item in that mode decides; it must carry the running
    // channel, otherwise the lookup fails. On failure the empty product is returned.
    const PayData& getPayData(int payMode, int itemId) const;
    bool getPayData(int payMode, int itemId, std::string& code, int& price) const;
    // The running channel's name for the event; "1" (and a log line) when there is none.
    std::string getEventData(int eventId) const;

    const std::map<int, PayData>& getPayTable() const { return payTable_; }

    static std::string CURRENT_CHANNEL_NAME;
    static const PayData EMPTY_PAY_DATA;

    // The channels this build knows.
    static const ChannelInfo* Channels(size_t& count);
    static bool HasRole(const std::string& channelId, unsigned role);
    static bool IsTerminalChannel(const std::string& channelId) { return HasRole(channelId, kChannelTerminal); }
    static bool IsEgameChannel(const std::string& channelId) { return HasRole(channelId, kChannelEgame); }
    static bool IsMixedEgameChannel(const std::string& channelId) {
        return HasRole(channelId, kChannelMixedEgame);
    }
    static bool IsGameBaseChannel(const std::string& channelId) { return HasRole(channelId, kChannelGameBase); }
    static bool IsBestGiftBillingChannel(const std::string& channelId) {
        return HasRole(channelId, kChannelBestGiftBilling);
    }
    static bool IsCarrierExitChannel(const std::string& channelId) {
        return HasRole(channelId, kChannelCarrierExit);
    }

private:
    const PayData* find(int payMode, int itemId) const;
    std::map<int, PayData> payTable_;
    std::map<int, EventData> eventTable_;
};
