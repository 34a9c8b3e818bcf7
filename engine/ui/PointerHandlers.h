#pragma once
// Pointer events from the UI. A component receives one kind of event by also
// deriving from its interface:
//
//   class Star : public Behaviour, public PointerEnterReceiver, public PointerDownReceiver
//
// Enter and exit go to every object between the one under the pointer and
// the root that the pointer newly reaches or leaves. Down, up and click go to
// the first object, from the one hit upwards, that handles that kind, so a
// press on a button's label reaches the button. Up goes where the press went;
// a click happens when the release is over the same click handler as the
// press. Only active, enabled components receive events.

#include "engine/core/Math.h"

namespace eng {

class GameObject;

struct PointerEvent {
    Vec2 position{0, 0};        // pixels, bottom-left origin
    Vec2 pressPosition{0, 0};   // where the press began
    GameObject* hit = nullptr;  // the topmost raycast target under the pointer, if any
};

class PointerEnterReceiver {
  public:
    virtual ~PointerEnterReceiver() = default;
    virtual void OnPointerEnter(const PointerEvent& e) = 0;
};

class PointerExitReceiver {
  public:
    virtual ~PointerExitReceiver() = default;
    virtual void OnPointerExit(const PointerEvent& e) = 0;
};

class PointerDownReceiver {
  public:
    virtual ~PointerDownReceiver() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};

class PointerUpReceiver {
  public:
    virtual ~PointerUpReceiver() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};

class PointerClickReceiver {
  public:
    virtual ~PointerClickReceiver() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};

}  // namespace eng
