/*
 * Switches a model button between its selected and normal looks. Both looks go through Look, which
 * sets the picture, colour and model layer, and then the spinning child is started or stopped. The
 * button does not deselect its neighbours; that is left to the page.
 */
#include "effects/ChangeImageClick.h"

#include "effects/RotateZModels.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace {

// Covers the whole subtree, so nested parts of the model change layer along with it.
void SetLayerDeep(zv::GameObject& o, int layer) {
    o.layer = layer;
    for (size_t i = 0; i < o.ChildCount(); ++i) SetLayerDeep(*o.Child(i), layer);
}

}  // namespace

void ChangeImageClick::ButtonClick() {
    // The page routine runs first, so even if it puts every button back to normal, the clicked one
    // still ends up selected.
    if (onClick) onClick(codeObject);
    OpenImageFront();
}

void ChangeImageClick::Look(const std::string& sprite, const glm::vec4& colour, const char* layer) {
    if (auto* image = gameObject().GetComponent<zv::Image>()) {
        if (!sprite.empty()) image->spriteId = sprite;
        image->color = colour;
    }
    // A layer name that is not found gives a negative index, and the model then keeps its layer.
    if (gameObject().ChildCount() > 0)
        if (const int l = engine().layers.NameToLayer(layer); l >= 0) SetLayerDeep(*gameObject().Child(0), l);
}

void ChangeImageClick::OpenImageFront() {
    front = true;
    Look(spriteFrontButton, colorFontButton, kLitLayer);
    if (gameObject().ChildCount() > 1)
        if (auto* spin = gameObject().Child(1)->GetComponent<RotateZModels>()) spin->StartRotate();
}

void ChangeImageClick::CloseImageFront() {
    front = false;
    Look(spriteOriginButton, colorOriginButton, kNightLayer);
    if (gameObject().ChildCount() > 1)
        if (auto* spin = gameObject().Child(1)->GetComponent<RotateZModels>()) spin->StopRotate();
}
