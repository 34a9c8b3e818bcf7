#pragma once
// The draw list of an engine's screen-space UI: the active, enabled graphics
// under every active root Canvas, in sortingOrder (then creation order), each
// tree depth first with children in sibling order. That is the draw order, so
// later elements are on top: later siblings over earlier ones, children over
// their parents. The UiSystem hit tests it and the renderer paints it.
//
// One list is kept per engine. Its shape -- which graphics, in which order,
// under which groups and buttons -- is rebuilt only when the UI changed; its
// layout -- each element's rectangle, alpha and hit flags -- is worked out
// again, in one flat pass over the listed objects with no lookups and no
// allocation, only for the objects where a field it reads differs from the
// copy kept at the last layout, and for what lies under them.
//
// The shape changes when a UI component (Canvas, RectTransform, Graphic,
// CanvasGroup, Button) is enabled or disabled, which is also what happens
// when an object under a canvas is activated or deactivated, made live with
// one, or destroyed: their OnEnable and OnDisable mark the list (MarkChanged).
// What the engine does without telling components is checked at every read:
// an object on the list marked destroyed (it goes at the frame's end), a
// listed object's children no longer the ones listed (re-parented, re-ordered,
// freed), a root canvas's sortingOrder changed. The children are compared
// only when the engine's TreeStamp moved since they were last found to hold:
// every edit of a child list moves it.
//
// The fields are left out of the shape on purpose: they are public, written
// by game code and also by animation clips through the field visitor, so no
// setter could see every change; comparing them at each read with the kept
// copy sees them all, and the screen size with them.

#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UiElement.h"

namespace eng {

class CanvasGroup;
class Component;
class GameObject;
class Transform;

class UiTree final : public Extension {
  public:
    // Each engine's list is made on first use; made by hand, a list of its own
    // (which nothing marks) is a fresh build on its first read.
    explicit UiTree(Engine& engine) : engine_(engine) {}

    static UiTree& Of(Engine& engine) { return engine.Ext<UiTree>(); }
    // The UI components call this when they are enabled or disabled; it costs
    // nothing while the engine keeps no list.
    static void MarkChanged(const Engine& engine);

    // The list as things stand now: checked, rebuilt if its shape changed,
    // laid out. The graphics it points to are valid until objects change
    // again; read it anew each frame.
    const std::vector<UiElement>& Elements();
    // The list as the last Elements() left it.
    const std::vector<UiElement>& LastElements() const { return elements_; }
    // Shapes built so far.
    uint64_t Rebuilds() const { return rebuilds_; }

    // The topmost element of `elements` that takes pointer hits at `p`, or
    // null.
    static const UiElement* Raycast(const std::vector<UiElement>& elements, Vec2 p);
    // "Canvas/Panel/Button": names from the root down.
    static std::string PathOf(const GameObject& object);

  private:
    // An active object of a canvas tree, in walk order (parents first).
    struct Node {
        GameObject* object = nullptr;
        const Canvas* root = nullptr;         // set for a root canvas's own object
        const RectTransform* rect = nullptr;  // null: the parent's frame
        int parent = -1;
        uint32_t firstChild = 0, childCount = 0;  // its children as listed, in children_
        uint32_t firstGroup = 0, groupCount = 0;  // its enabled CanvasGroups, in groups_
    };
    struct Root {
        const Canvas* canvas;
        int sortingOrder;
    };
    struct Layout {
        UiFrame frame;
        float alpha = 1;
        bool raycast = true;
        bool interactable = true;
    };

    // What a component is to the list, by its dynamic type: worked out once
    // per type with dynamic_cast, then looked up.
    enum Kind : uint8_t {
        kRect = 1,
        kGroup = 2,
        kButton = 4,
        kGraphic = 8,
        kImage = 16,
        kText = 32,
    };
    uint8_t KindOf(const Component& c);
    // Every field the layout reads, as the last layout read it.
    struct NodeInputs {
        Vec2 v[6]{};  // a RectTransform's five and its local scale; a root's canvas fields
    };
    struct GroupInputs {
        float alpha = 0;
        bool interactable = false;
        bool blocksRaycasts = false;
    };
    struct ElementInputs {
        bool raycastTarget = false;
    };
    bool ShapeHolds();
    void Rebuild();
    // Makes room for every object under the root canvases, shown or not, and
    // learns the kinds of all their components, unless nothing was made or
    // freed since the last count: the first build, at the level's load, then
    // holds what any later one needs, and a panel's first show allocates
    // nothing.
    void Ready();
    void Count(const GameObject& object, size_t& nodes, size_t& groups, size_t& graphics);
    void Walk(GameObject& object, int parent, const Button* button, const Canvas& canvas);
    void Lay();

    Engine& engine_;
    bool changed_ = true;
    bool laid_ = false;  // laid out since the last build
    // The TreeStamp at which the listed children were last the objects' own.
    uint64_t childrenStamp_ = 0;
    uint64_t rebuilds_ = 0;
    std::vector<Root> roots_;
    std::vector<Node> nodes_;
    std::vector<Transform*> children_;
    std::vector<const CanvasGroup*> groups_;
    std::vector<Layout> layout_;          // per node
    std::vector<uint32_t> elementNodes_;  // per element, its object's node
    std::vector<UiElement> elements_;
    Rect screen_;
    std::vector<NodeInputs> nodeInputs_;  // per node
    std::vector<GroupInputs> groupInputs_;
    std::vector<ElementInputs> raycastInputs_;  // per element
    // Per node, whether the last layout worked it out again.
    std::vector<uint8_t> nodeStale_;
    std::vector<std::pair<const std::type_info*, uint8_t>> kinds_;
    // The root canvases the last Ready counted, by Sequence, in Canvas::All's order.
    std::vector<uint64_t> readyRoots_;
    size_t readyObjects_ = 0;  // the engine's ObjectCount then
};

}  // namespace eng
