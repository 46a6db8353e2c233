/*
 * Builds the physics bodies and behaviour records of bullets, nets and fish, and on each update
 * turns shots and nets and runs the records' own work. A record hangs on its node as a raw user
 * data pointer: the Create functions put it there, and Destory, or a new fish body on the same
 * node, calls its onDestory and deletes it. The body belongs to the node. internalUpdate goes from
 * body to node to record, so a body without a record is passed over.
 */
#include "weapons/PhysicsMgr.h"

#include <cmath>
#include <cstring>

#include "data/DataDefine.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Sprite.h"
#include "fish/Fish.h"
#include "weapons/BaseBullet.h"
#include "weapons/Bullet.h"
#include "weapons/FishNetBullet.h"
#include "weapons/FishUserData.h"
#include "weapons/FishingNet.h"
#include "weapons/Launcher.h"
#include "weapons/NormalBullet.h"
#include "weapons/Phaser.h"
#include "weapons/ThunderChainDiffusion.h"

namespace {
// Records attached and not yet deleted, counted over all managers. One thrown away because its
// node has the wrong type is never counted.
int gLiveRecords = 0;

// Density 0, restitution 1, friction 0: shots bounce off the edge at full speed and nothing weighs.
constexpr eng::PhysicsMaterial kMaterial{0.0f, 1.0f, 0.0f};

// onDestory runs while the record still hangs on the node, so it can use both. The pointer is
// cleared at the end, and a further call finds null and does nothing.
void deleteRecord(eng::Node* node) {
    auto* record = static_cast<FishUserData*>(node->getUserData());
    if (!record) return;
    record->onDestory(node);
    delete record;
    --gLiveRecords;
    node->setUserData(nullptr);
}
}  // namespace

eng::RefPtr<PhysicsMgr> PhysicsMgr::create() { return eng::makeRef<PhysicsMgr>(); }

PhysicsMgr::~PhysicsMgr() = default;

int PhysicsMgr::GetLiveRecordCount() { return gLiveRecords; }

// The size argument has no effect: each box is measured from the node's picture, or from the node
// itself when it has none. The returned body is held by the node, not by the caller.
eng::PhysicsBody* PhysicsMgr::Create(int kind, eng::Node* node, const eng::Size& size, int type, int id) {
    (void)size;
    (void)id;
    if (!node) return nullptr;
    switch (kind) {
        case CREATE_BULLET: return CreateBulletBody(node, type, id);
        case CREATE_FISH: return CreateFishBody(node, type);
        case CREATE_NET: return CreateNetBody(node, type, id);
        default: return nullptr;
    }
}

eng::PhysicsBody* PhysicsMgr::CreateBulletBody(eng::Node* node, int bulletType, int bulletId) {
    auto* bullet = dynamic_cast<Bullet*>(node);
    FishUserData* record = FishUserData::createBulletData(bulletType);
    if (!bullet || !record) {
        delete record;
        return nullptr;
    }
    ++gLiveRecords;
    eng::Size box = bullet->getPicture() ? bullet->getPicture()->getContentSize() : node->getContentSize();
    // A shot touches with the middle of its picture only: 100 by 40 gives a box of 30 by 12. The
    // beam starts from its whole picture.
    const float factor = bulletType == BULLET_PHASER ? 1.0f : 0.3f;
    box = eng::Size(box.width * factor, box.height * factor);
    eng::RefPtr<eng::PhysicsBody> body = eng::PhysicsBody::createBox(box, kMaterial);
    body->setGravityEnable(false);
    body->setRotationEnable(false);
    body->setCategoryBitmask(record->getCategoryBitmask());
    body->setContactTestBitmask(record->getContactTestBitmask());
    node->addComponent(body);
    node->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    node->setUserData(record);
    // The casts are done once here, so the per-frame turning needs none.
    record->setTurned({bullet, nullptr, dynamic_cast<BaseBullet*>(record)});
    // Init comes last because a record may look up the body on the node, as the beam does to
    // disable it.
    record->Init(bulletId, bullet->getCannonSN(), node);
    return body.get();
}

eng::PhysicsBody* PhysicsMgr::CreateNetBody(eng::Node* node, int netType, int netId) {
    auto* net = dynamic_cast<FishingNet*>(node);
    FishUserData* record = FishUserData::createFishNetData(netType);
    if (!net || !record) {
        delete record;
        return nullptr;
    }
    ++gLiveRecords;
    eng::Size box = net->getPicture() ? net->getPicture()->getContentSize() : node->getContentSize();
    // A picture 200 wide with a netScale of 0.5 gives 200 * 0.5 * 0.7 = 70. The scale comes from
    // the cannon data, not from the node.
    const float scale = DataDefine::GetInstance()->getCannonData(net->getCannonSN()).netScale * 0.7f;
    box = eng::Size(box.width * scale, box.height * scale);
    eng::RefPtr<eng::PhysicsBody> body = eng::PhysicsBody::createBox(box, eng::PhysicsMaterial{0.0f, 0.0f, 0.0f});
    body->setGravityEnable(false);
    body->setRotationEnable(false);
    body->setCategoryBitmask(record->getCategoryBitmask());
    body->setContactTestBitmask(record->getContactTestBitmask());
    node->addComponent(body);
    body->setVelocity(eng::Vec2::ZERO);
    node->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    node->setUserData(record);
    record->setTurned({nullptr, net, dynamic_cast<BaseBullet*>(record)});
    record->Init(netId, net->getCannonSN(), node);
    // Gathering needs the finished body and an initialised record, so it follows Init.
    if (auto* gatherer = dynamic_cast<FishNetBullet*>(record)) gatherer->GatherFishWith(body.get(), net);
    return body.get();
}

eng::PhysicsBody* PhysicsMgr::CreateFishBody(eng::Node* node, int fishType) {
    auto* fish = dynamic_cast<Fish*>(node);
    eng::Size box =
        fish && fish->getFishSprite() ? fish->getFishSprite()->getContentSize() : node->getContentSize();
    FishUserData* record = FishUserData::createFishData(fishType);
    ++gLiveRecords;

    // A recycled fish keeps its one body; only its shape and record are new.
    eng::PhysicsBody* body = eng::PhysicsBody::of(node);
    if (body) {
        // The old record must go before setUserData below replaces the pointer, or nothing could
        // delete it any more. Its onDestory still sees the old shape.
        deleteRecord(node);
        body->removeAllShapes();
        body->addShape(eng::PhysicsShape::createBox(box, kMaterial));
    } else {
        eng::RefPtr<eng::PhysicsBody> made = eng::PhysicsBody::createBox(box, kMaterial);
        body = made.get();
        node->addComponent(made);
    }
    // A fish is not moved by the physics; shots bouncing off it do not push it.
    body->setDynamic(false);
    body->setGravityEnable(false);
    body->setRotationEnable(false);
    body->setCategoryBitmask(record->getCategoryBitmask());
    body->setContactTestBitmask(record->getContactTestBitmask());
    // Destory leaves a body disabled, so a recycled fish has to be enabled again.
    body->setEnabled(true);
    node->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    node->setUserData(record);
    record->Init(0, 0, node);
    return body;
}

void PhysicsMgr::Destory(eng::Node* node) {
    if (!node) return;
    // The body is only switched off and stays on the node, where CreateFishBody can find it again.
    // It is off before onDestory runs.
    if (eng::PhysicsBody* body = eng::PhysicsBody::of(node)) body->setEnabled(false);
    deleteRecord(node);
}

// Gives the clockwise angle from straight up, in degrees, possibly a full turn lower. A move of
// (1, 1) gives -(45 + 270) = -315, the same as 45; (-1, 1) gives -(-45 + 90) = -45. A vertical
// move is handled apart to avoid dividing by zero, and no move at all gives 0.
bool PhysicsMgr::Get2DRotationAngle(const eng::Vec2& from, const eng::Vec2& to, float& angle) {
    eng::Vec2 d = to - from;
    if (d.x != 0) {
        angle = -(std::atan(d.y / d.x) * 57.29578f + (d.x < 0 ? 90.0f : 270.0f));
    } else {
        angle = d.y < 0 ? 180.0f : 0.0f;
    }
    return true;
}

float PhysicsMgr::ShotTurns::angleFor(const eng::Vec2& from, const eng::Vec2& to) {
    // The angle depends on the move alone.
    const eng::Vec2 d = to - from;
    uint32_t x, y;
    std::memcpy(&x, &d.x, sizeof x);
    std::memcpy(&y, &d.y, sizeof y);
    // The exact bits of both floats form the key, so only an identical move reuses an angle.
    const uint64_t move = uint64_t{x} << 32 | y;
    // The product wraps at 64 bits and its top kSlotBits bits pick the slot. Two moves may share
    // one: the full key is compared and the newer move replaces the older, which costs a
    // recalculation but never gives a wrong angle.
    Entry& e = entries_[(move * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
    if (!e.used || e.move != move) {
        float angle = 0;
        Get2DRotationAngle(from, to, angle);
        e = {move, angle, true};
    }
    return e.angle;
}

namespace {
FishUserData* recordOf(const eng::PhysicsBody* body) {
    eng::Node* node = body->getNode();
    return node ? static_cast<FishUserData*>(node->getUserData()) : nullptr;
}

// A spinning net turns by its angle once a frame, whatever the frame's length.
void turnNet(eng::Node* node, const FishUserData::Turned& turned) {
    // Taking off 360 leaves the picture the same: from 0, an angle of 10 gives -350, which looks
    // like 10.
    if (turned.net && turned.net->getPicture() && turned.data && turned.data->getAniRotAngle() > 0)
        node->setRotation(node->getRotation() + turned.data->getAniRotAngle() - 360);
}

// A spinning shot turns by its angle; any other faces the way it moved since the last frame.
void turnShot(eng::Node* node, const FishUserData::Turned& turned, PhysicsMgr::ShotTurns& turns) {
    Bullet* bullet = turned.shot;
    if (!bullet || !turned.data || !bullet->getPicture()) return;
    if (turned.data->getAniRotAngle() > 0) {
        node->setRotation(node->getRotation() + turned.data->getAniRotAngle() - 360);
    } else {
        // A shot that has not moved keeps its rotation, since a zero move would turn it straight
        // up.
        if (bullet->getLastPosition() != node->getPosition())
            node->setRotation(turns.angleFor(bullet->getLastPosition(), node->getPosition()));
    }
    // Stored for spinning shots too, so the next move is measured from this frame.
    bullet->setLastPosition(node->getPosition());
}

// One body's share of the pass, a record's own per-frame work (beams, chains) included.
void visit(eng::PhysicsBody* body, float dt, PhysicsMgr::ShotTurns& turns) {
    FishUserData* record = recordOf(body);
    if (!record) return;
    eng::Node* node = body->getNode();
    const uint32_t category = body->getCategoryBitmask();
    if (category & FishUserData::kCategoryNet) {
        turnNet(node, record->getTurned());
        return;
    }
    if (record->enableSchedualeLoop()) {
        record->invokeScheduleLoop(node, dt);
        // The work may have ended the shot and its record with it.
        if (body->getNode() != node || recordOf(body) != record) return;
    }
    // An exact match, not a bit test: the beam carries a second category bit and sets its own
    // rotation in its loop.
    if (category == FishUserData::kCategoryShot) turnShot(node, record->getTurned(), turns);
}
}  // namespace

void PhysicsMgr::internalUpdate(eng::PhysicsWorld* world, float dt) {
    if (!world) return;
    // Turning makes and ends no bodies: the walk goes over the world's own list until a record with work of
    // its own, which may fire, catch or end.
    const std::vector<eng::RefPtr<eng::PhysicsBody>>& bodies = world->getBodySlots();
    size_t i = 0;
    // If the first record with its own work is at 6 of 10, places 0 to 5 are turned here and 6 to
    // 9 are left to the held copy below.
    for (; i < bodies.size(); ++i) {
        eng::PhysicsBody* body = bodies[i].get();
        if (!body) continue;  // the place of a body that left
        FishUserData* record = recordOf(body);
        if (!record) continue;
        const uint32_t category = body->getCategoryBitmask();
        if (category & FishUserData::kCategoryNet)
            turnNet(body->getNode(), record->getTurned());
        else if (record->enableSchedualeLoop())
            break;
        else if (category == FishUserData::kCategoryShot)
            turnShot(body->getNode(), record->getTurned(), shotTurns_);
    }
    if (i == bodies.size()) return;
    // From there on the bodies of the walk are those of now, each held until the walk ends; bodies made on
    // the way wait for the next frame.
    std::vector<eng::RefPtr<eng::PhysicsBody>> rest;
    // The member lends its storage so that the copy need not allocate each frame.
    rest.swap(restOfWalk_);
    rest.assign(bodies.begin() + static_cast<std::ptrdiff_t>(i), bodies.end());
    for (const eng::RefPtr<eng::PhysicsBody>& body : rest)
        if (body) visit(body.get(), dt, shotTurns_);
    // Lets go of the bodies now, so those that left during the walk are not kept until the next
    // frame; the emptied storage goes back to the member.
    rest.clear();
    restOfWalk_.swap(rest);
}
