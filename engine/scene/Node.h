#pragma once
// The scene graph's element. A node holds its children (ordered by local z-order, then by the order they
// were added), has a transform relative to its parent (position, anchor point, content size, scale,
// rotation in degrees clockwise), a colour and opacity that may cascade to its children, and runs
// timers and actions on a scheduler and an action manager (the Director's unless given its own).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/ActionRunner.h"
#include "engine/scene/NodeComponent.h"
#include "engine/sched/Scheduler.h"

namespace eng {

class Action;
class ActionManager;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // Bits of the flags passed down by visit/draw.
    static constexpr uint32_t kFlagTransformDirty = 1u << 0;  // the world transform changed since last drawn
    static constexpr uint32_t kFlagContentDirty = 1u << 1;    // colour/opacity changed since last drawn

    static RefPtr<Node> create();
    ~Node() override;
    // Subclasses call it first. A node starts on the running engine's scheduler, action runner and event
    // dispatcher (from Runtime).
    virtual bool init();

    // --- children --------------------------------------------------------------------------------
    // The node keeps the child. A child that already has a parent is refused (logged).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup: stop the child's actions, timers and listeners (recursively) as it goes.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // First child with the tag / name; null when none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // In drawing order (sorted by local z-order, then by order of adding).
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Sorts the children by (local z-order, order of arrival) if needed.
    void sortAllChildren() const;

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // Not owned.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // Changing the local z-order moves the node after its new equals among its siblings.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Draw order across the whole frame: the renderer sorts commands by it (stable); default 0.
    virtual void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }

    // --- transform (design units, y up; rotation in degrees, clockwise) ------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Normalised (0,0 bottom left, 1,1 top right); Node's default is (0,0).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const { return anchorPointInPoints_; }
    // When set, the position places the node's bottom-left corner (the anchor still centres scale and
    // rotation).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // scaleX (when scaleX and scaleY differ, the caller should ask for the one it means).
    virtual float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    // The content rectangle (0,0,contentSize) in the parent's space.
    Rect getBoundingBox() const;
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Same, with node coordinates measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- look -------------------------------------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // 0-255. The displayed opacity is this times the parent's displayed opacity when the parent cascades.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    // Whether this node passes its displayed opacity / colour on to its children (default off).
    virtual void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Recomputes the displayed value from the parent's; subclasses that cache vertex colours override
    // (and call the base).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Program this node draws with (kept); null: the default one.
    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* getShaderProgram() const;
    // The program's own uniforms for this node.
    UniformValues& getUniforms() { return uniforms_; }
    const UniformValues& getUniforms() const { return uniforms_; }

    // --- drawing ----------------------------------------------------------------------------------
    // Draws the subtree: children with negative z, then this node, then the rest; nothing when hidden.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint32_t parentFlags);
    // Queues this node's own commands; nodeToWorld is its world transform. Node draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t flags);

    // --- life in the running scene ------------------------------------------------------------
    // Overrides must call the base. onEnter resumes the node's timers, actions and listeners; onExit pauses
    // them.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and all descendants.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Pauses / resumes this node's timers, actions and listeners (not its children's).
    virtual void pause();
    virtual void resume();
    // True after pause() (and while off the running scene) until resume().
    bool isPaused() const { return paused_; }

    // --- timers (seconds); keys are per node ----------------------------------------------------
    using ScheduleCallback = std::function<void(float)>;
    // Every frame.
    void schedule(ScheduleCallback callback, const std::string& key);
    // Every `interval` seconds (0: every frame), until unscheduled.
    void schedule(ScheduleCallback callback, float interval, const std::string& key);
    // Runs repeat + 1 times (Scheduler::kRepeatForever: until unscheduled), first after `delay`.
    void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
    // Once, after `delay` seconds.
    void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame; lower priority values first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // --- actions ------------------------------------------------------------------------------------
    // Starts the action on this node and returns it (null for null).
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Own clocks. Timers and actions already running stay on the old scheduler / manager (they are removed
    // from it), so give a node its own clocks before scheduling or running anything on it.
    void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const;
    // Defined beside ActionManager (the action floor): the scene floor knows only the ActionRunner.
    void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const;
    void setActionRunner(ActionRunner* runner);
    ActionRunner* getActionRunner() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const;

    // --- components ---------------------------------------------------------------------------------
    // False (and a log line) when a component of that name is already attached or it has another owner.
    bool addComponent(RefPtr<NodeComponent> component);
    NodeComponent* getComponent(std::string_view name) const;
    // The component of that name and kind (NodeComponent::kind), or null.
    NodeComponent* getComponent(std::string_view name, const void* kind) const;
    bool removeComponent(const std::string& name);
    void removeAllComponents();

protected:
    Node();
    // Marks the local transform for recomputation (subclasses that change it call this).
    void setTransformDirty();
    bool isTransformUpdated() const { return transformUpdated_; }
    bool isContentDirty() const { return contentDirty_; }
    void setContentDirty() { contentDirty_ = true; }

    // World transform as of the last visit.
    AffineTransform worldTransform_;

private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);
    void updateAnchorInPoints();
    void applyCascadeToChild(Node* child);

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool reorderDirty_ = false;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    float globalZOrder_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchorPoint_;
    Vec2 anchorPointInPoints_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    bool transformUpdated_ = true;
    bool contentDirty_ = true;

    bool visible_ = true;
    uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_ = Color3B::WHITE, displayedColor_ = Color3B::WHITE;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    bool running_ = false;
    bool transitionFinished_ = false;
    bool paused_ = false;
    // Set once any action was handed to the runner for this node: a node that never ran one has nothing
    // there to pause, resume, find or stop, and leaves the runner unasked.
    bool actionsGiven_ = false;

    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionRunner> actionManager_;
    RefPtr<EventDispatcher> eventDispatcher_;
    RefPtr<ShaderProgram> shaderProgram_;
    UniformValues uniforms_;
    std::vector<RefPtr<NodeComponent>> components_;
};

}  // namespace eng
