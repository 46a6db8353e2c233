#include "engine/render/DrawOrder.h"

#include <cmath>

namespace eng {

void DrawOrder::sort(const std::vector<Key>& keys, std::vector<size_t>& order) {
    order.resize(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    bool clips = false, unordered = false;
    for (const Key& k : keys) {
        clips = clips || k.stencil;
        unordered = unordered || std::isnan(k.z);
    }
    if (!clips) {
        const auto byZ = [&](size_t a, size_t b) { return keys[a].z < keys[b].z; };
        if (unordered) {
            // A NaN z compares with nothing: only the stable sort copes with that.
            std::stable_sort(order.begin(), order.end(), byZ);
            return;
        }
        // Equal z keeps the queued order. Breaking ties by index gives that stable order with a plain sort,
        // which needs no temporary buffer; most frames are in order already and skip the sort.
        const auto byZThenQueued = [&](size_t a, size_t b) {
            return byZ(a, b) || (keys[a].z == keys[b].z && a < b);
        };
        if (!std::is_sorted(order.begin(), order.end(), byZThenQueued))
            std::sort(order.begin(), order.end(), byZThenQueued);
        return;
    }
    keys_ = &keys;
    order_ = &order;
    size_t i = 0;
    std::vector<Unit> top = parseLevel(i, false);
    order.clear();
    emit(top);
    keys_ = nullptr;
    order_ = nullptr;
}

std::vector<DrawOrder::Unit> DrawOrder::parseLevel(size_t& i, bool inGroup) {
    const std::vector<Key>& keys = *keys_;
    std::vector<Unit> units;
    while (i < keys.size()) {
        const Key& k = keys[i];
        if (k.stencil && k.op == StencilOp::BeginWrite) {
            Unit group;
            group.z = k.z;
            group.begin = i++;
            group.shape = parseLevel(i, true);
            if (i < keys.size() && keys[i].op == StencilOp::BeginTest) {
                group.test = i++;
                group.content = parseLevel(i, true);
            }
            if (i < keys.size() && keys[i].op == StencilOp::End) group.end = i++;
            units.push_back(std::move(group));
            continue;
        }
        // The BeginTest or End that closes the enclosing group's part; the caller takes it.
        if (k.stencil && inGroup) return units;
        Unit plain;
        plain.z = k.z;
        plain.command = i++;
        units.push_back(std::move(plain));
    }
    return units;
}

void DrawOrder::emit(std::vector<Unit>& units) {
    const auto byZ = [](const Unit& a, const Unit& b) { return a.z < b.z; };
    if (!std::is_sorted(units.begin(), units.end(), byZ)) std::stable_sort(units.begin(), units.end(), byZ);
    for (Unit& u : units) {
        if (u.begin == kNone) {
            order_->push_back(u.command);
            continue;
        }
        order_->push_back(u.begin);
        emit(u.shape);
        if (u.test != kNone) order_->push_back(u.test);
        emit(u.content);
        if (u.end != kNone) order_->push_back(u.end);
    }
}

}  // namespace eng
