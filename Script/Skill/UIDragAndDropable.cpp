/*
 * Turns pointer events on slot views into messages for the player's components. The begin, drag
 * and end handlers run on the slot where the drag started; OnDrop runs on the slot that receives
 * it and takes the source from the event. Either one builds a message name from the slots' tags
 * and reads indices from their object names, and the receiver table maps that name to a component
 * method.
 */
#include "Script/Skill/UIDragAndDropable.h"

#include <charconv>
#include <functional>
#include <map>

#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerEquipment.h"
#include "Script/Skill/PlayerInventory.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace game {
namespace {
using Receiver = std::function<bool(engine::SceneObject&, int, int)>;

// Calls `method` of the player's component C with the message's two numbers.
template <class C>
Receiver to(void (C::*method)(int, int)) {
    // The component is looked up for each message, not when the table is built. The result says
    // that it was there, not that the method changed anything.
    return [method](engine::SceneObject& player, int a, int b) {
        C* c = player.GetComponent<C>();
        if (c) (c->*method)(a, b);
        return c != nullptr;
    };
}
// The form for messages with one index; the second number is dropped.
template <class C>
Receiver to(void (C::*method)(int)) {
    return [method](engine::SceneObject& player, int a, int) {
        C* c = player.GetComponent<C>();
        if (c) (c->*method)(a);
        return c != nullptr;
    };
}

// Every message a slot can send, and who takes it.
const std::map<std::string, Receiver, std::less<>>& receivers() {
    // Built on first use. The transparent std::less<> lets find take a string_view without
    // building a string. Tag pairs not listed, such as equipment to equipment, have no receiver
    // and do nothing.
    static const std::map<std::string, Receiver, std::less<>> table = {
        {"OnDragAndDrop_InventorySlot_InventorySlot", to(&PlayerInventory::OnDragAndDrop_InventorySlot_InventorySlot)},
        {"OnDragAndDrop_InventorySlot_EquipmentSlot", to(&PlayerEquipment::OnDragAndDrop_InventorySlot_EquipmentSlot)},
        {"OnDragAndDrop_EquipmentSlot_InventorySlot", to(&PlayerEquipment::OnDragAndDrop_EquipmentSlot_InventorySlot)},
        {"OnDragAndClear_InventorySlot", to(&PlayerInventory::OnDragAndClear_InventorySlot)},
    };
    return table;
}

// Climbs from each object hit through its parents, since the graphic under the pointer may be a
// child of the slot. Returns null when no hit belongs to a slot.
UIDragAndDropable* slotAt(engine::Vector2 point) {
    for (auto& hit : engine::UiEvents::RaycastAll(point))
        for (engine::SceneObject* o = hit.gameObject.get(); o; o = o->parent())
            if (auto* slot = o->GetComponent<UIDragAndDropable>()) return slot;
    return nullptr;
}
}  // namespace

std::optional<int> UIDragAndDropable::SlotIndex() const {
    const std::string& n = sceneObject().name();
    int value = 0;
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
    // Both tests are needed: "Slot" fails to parse, while "12a" parses as 12 but stops before the
    // end. "12" passes.
    if (ec != std::errc() || end != n.data() + n.size()) return std::nullopt;
    return value;
}

bool UIDragAndDropable::SendMessage(engine::SceneObject& player, std::string_view message, int first, int second) {
    auto it = receivers().find(message);
    return it != receivers().end() && it->second(player, first, second);
}

void UIDragAndDropable::OnBeginDrag(engine::PointerEventData& data) {
    if (!dragable) return;
    // Removes an image left by an earlier drag; overwriting the reference would leave that image
    // on the canvas.
    dropDragImage();
    auto* canvas = sceneObject().GetComponentInParent<engine::Canvas>();
    auto* image = sceneObject().GetComponentInChildren<engine::Image>();
    if (!canvas || !image) return;
    auto& copy = engine::SceneObject::Create("DragImage", &canvas->rootCanvas().sceneObject());
    copy.AddComponent<engine::UiRect>().setSizeDelta(image->rectTransform().rect().size());
    auto& shown = copy.AddComponent<engine::Image>();
    shown.setSprite(image->sprite());
    shown.color = image->color;
    // The image sits under the pointer, so as a raycast target it could hide the slot beneath it
    // from the drop.
    shown.raycastTarget = false;
    copy.transform().setPosition({data.position.x, data.position.y, 0});
    dragImage_ = copy;
}

void UIDragAndDropable::OnDrag(engine::PointerEventData& data) {
    if (dragImage_) dragImage_->transform().setPosition({data.position.x, data.position.y, 0});
}

void UIDragAndDropable::OnEndDrag(engine::PointerEventData& data) {
    dropDragImage();
    // Any slot under the pointer counts, even the source itself or one that takes no drops, so
    // letting go there never clears the item.
    if (!dragable || slotAt(data.position)) return;
    const auto index = SlotIndex();
    if (index && Player::player) SendMessage(*Player::player, "OnDragAndClear_" + sceneObject().tag(), *index);
}

void UIDragAndDropable::OnDrop(engine::PointerEventData& data) {
    if (!dropable || !data.pointerDrag) return;
    auto* source = data.pointerDrag->GetComponent<UIDragAndDropable>();
    // The source's flag is tested here too, because a drag that OnBeginDrag ignored can still end
    // in a drop event.
    if (!source || !source->dragable) return;
    const auto from = source->SlotIndex();
    const auto to = SlotIndex();
    if (!from || !to || !Player::player) return;
    // Inventory slot 2 dropped on equipment slot 0 sends
    // "OnDragAndDrop_InventorySlot_EquipmentSlot" with 2 and 0.
    SendMessage(*Player::player, "OnDragAndDrop_" + source->sceneObject().tag() + "_" + sceneObject().tag(), *from, *to);
}

// A slot disabled in mid-drag may not see the drag end, so its image is removed here.
void UIDragAndDropable::OnDisable() { dropDragImage(); }

void UIDragAndDropable::dropDragImage() {
    if (dragImage_) engine::Destroy(dragImage_.get());
    dragImage_.reset();
}

}  // namespace game
