#include "ui/UIWinLoseParts.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "ui/TweenUIElementAnimation.h"
#include "ui/UIClickButton.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UITweenAnimation.h"

namespace UIWinLoseParts {

Platform::GameObject& AddObject(Platform::GameObject& parent, const std::string& name, glm::vec2 position) {
    Platform::GameObject& object = parent.CreateChild(name);
    object.GetTransform().SetLocalPosition({position, 0.0f});
    return object;
}

UIImage& AddPanel(Platform::GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                  glm::vec4 color, float cornerRadius) {
    UIImage& image = AddObject(parent, name, position).AddComponent<UIImage>();
    image.SetSize(size);
    image.SetColor(color);
    image.SetCornerRadius(cornerRadius);
    return image;
}

Platform::GameObject& Anchor(Platform::GameObject& object, UIAnchorPoint point, glm::vec2 offset) {
    object.AddComponent<UIAnchor>(point, offset);
    return object;
}

UIImage& FillWindow(UIImage& panel) {
    panel.GetGameObject().AddComponent<UIAnchor>(UIAnchorPoint::Center, glm::vec2(0.0f), UIAnchorArea::Window,
                                                 UIAnchorFill::Both);
    return panel;
}

UIText& AddText(Platform::GameObject& parent, const std::string& name, glm::vec2 position, const std::string& text,
                float fontSize, glm::vec4 color, bool bold) {
    UIText& label = AddObject(parent, name, position).AddComponent<UIText>(text, fontSize);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetRaycastTarget(false);
    label.SetSize({fontSize * 0.6f * static_cast<float>(text.size() + 2), fontSize * 1.2f});
    return label;
}

Button AddButton(Platform::GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                 glm::vec4 color, const std::string& caption, float fontSize, bool appearance) {
    Button made;
    made.object = &AddObject(parent, name, position);
    made.image = &made.object->AddComponent<UIImage>();
    made.image->SetSize(size);
    made.image->SetColor(color);
    made.image->SetCornerRadius(size.y * 0.3f);
    made.button = &made.object->AddComponent<UIButton>();
    made.object->AddComponent<UIClickButton>();
    if (!caption.empty()) made.caption = &AddText(*made.object, name + "Caption", {0, 0}, caption, fontSize, WHITE, true);
    if (appearance) {
        UITweenSettings pop;
        pop.property = UITweenProperty::Scale;
        pop.from = 0.0f;
        pop.to = 1.0f;
        pop.duration = 0.3f;
        pop.ease = Platform::Ease::OutBack;
        made.object->AddComponent<UITweenAnimation>(pop);
        made.appearance = &made.object->AddComponent<TweenUIElementAnimation>();
    }
    return made;
}

}  // namespace UIWinLoseParts
