/*
 * Builds a row of three upgrade cards under a new panel, adds the soft-currency label above them
 * and puts the offer controller on the panel last. Each card is one large button; its texts and
 * its two price groups are children, and pointers to them travel in a Parts struct to the
 * UIUpgradeElement that drives the card. Children therefore come before the component that uses
 * them, and cards before the controller.
 */
#include "ui/UIUpgradePanelLayout.h"

#include <string>

#include "platform/GameObject.h"
#include "services/ads/UIAdvertisementButton.h"
#include "ui/SimpleNotifierPendulum.h"
#include "ui/UIUpgradeElement.h"
#include "ui/UIUpgradeElementsController.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"

namespace {

using namespace UIWinLoseParts;

const char* Title(UpgradeType type) {
    switch (type) {
        case UpgradeType::Start: return "UNITS";
        case UpgradeType::Spawn: return "SPEED";
        case UpgradeType::Offline: return "INCOME";
    }
    // Reached only by a value outside the three cases; it keeps the caption and the object names
    // from being built on a null pointer.
    return "?";
}

UIUpgradeElement& BuildCard(Platform::GameObject& panel, UpgradeType type, glm::vec2 position) {
    // The caption is part of the object names, such as "CardUNITS" and "CardUNITSTitle", so
    // rewording a title renames the card and its children too.
    const std::string name = std::string("Card") + Title(type);
    // With an empty caption and no appearance, AddButton leaves both of those pointers null; the
    // card's texts are added by hand below.
    Button card = AddButton(panel, name, position, {UIUpgradePanelLayout::CARD_WIDTH, UIUpgradePanelLayout::CARD_HEIGHT},
                            BLUE, "", 0.0f, false);
    card.image->SetCornerRadius(20.0f);
    auto& pendulum = card.object->AddComponent<SimpleNotifierPendulum>(glm::vec3(0, 0, 6), 0.35f, false);

    UIUpgradeElement::Parts parts;
    parts.backImage = card.image;
    parts.upgradeButton = card.button;
    parts.notifierPendulum = &pendulum;
    UIText& title = AddText(*card.object, name + "Title", {0, -80}, Title(type), 24, WHITE, true);
    parts.levelText = &AddText(*card.object, name + "Level", {0, -50}, "LVL 1", 20, GOLD);
    parts.valueText = &AddText(*card.object, name + "Value", {0, -8}, "", 40, WHITE, true);
    parts.diffText = &AddText(*card.object, name + "Diff", {0, 30}, "+0", 22, {0.55f, 1.0f, 0.6f, 1.0f}, true);

    Platform::GameObject& buy = AddObject(*card.object, name + "Buy", {0, 70});
    AddPanel(buy, name + "BuyBack", {0, 0}, {130, 40}, {0, 0, 0, 0.25f}, 14);
    parts.costText = &AddText(buy, name + "Cost", {-14, 0}, "0", 24, WHITE, true);
    UIImage& coin = AddObject(buy, name + "Coin", {44, 0}).AddComponent<UIImage>("coin");
    coin.SetSize({26, 26});
    coin.SetRaycastTarget(false);
    parts.buyTextObject = &buy;

    // The advert group sits on the same spot as the buy group, {0, 70}, so just one of the two
    // should be visible at a time. Nothing in this function hides either.
    Platform::GameObject& ads = AddObject(*card.object, name + "Ads", {0, 70});
    AddPanel(ads, name + "AdsBack", {0, 0}, {130, 40}, GREEN, 14);
    AddText(ads, name + "AdsCaption", {0, 0}, "FREE  AD", 22, WHITE, true);
    parts.adsTextObject = &ads;
    // While the card is a free offer, it waits for an advert to be ready.
    ads.AddComponent<Tessel::Advertisement::UIAdvertisementButton>().SetButton(card.button);

    parts.textToRecolor = {&title, parts.valueText, parts.costText};
    // Offline earning is a rate: soft currency per hour while the game is closed.
    if (type == UpgradeType::Offline) parts.valueSuffix = "/h";
    // AddPanel leaves an image's raycast target as it was, so these loops switch it off for a
    // press on the price strip to reach the card's button. They must follow the last image added
    // to either group.
    for (UIImage* back : buy.GetComponentsInChildren<UIImage>(true)) back->SetRaycastTarget(false);
    for (UIImage* back : ads.GetComponentsInChildren<UIImage>(true)) back->SetRaycastTarget(false);
    return card.object->AddComponent<UIUpgradeElement>(type, parts);
}

}  // namespace

UIUpgradePanelLayout UIUpgradePanelLayout::Build(Platform::GameObject& parent, glm::vec2 position) {
    UIUpgradePanelLayout layout;
    layout.panel = &AddObject(parent, "UpgradePanel", position);
    // The step is 160 + 12 = 172, and i - 1 runs from -1 to 1, so the cards sit at x = -172, 0 and
    // 172 with the middle one on the panel's centre.
    const float step = CARD_WIDTH + CARD_SPACING;
    const UpgradeType types[] = {UpgradeType::Start, UpgradeType::Spawn, UpgradeType::Offline};
    for (int i = 0; i < 3; ++i)
        layout.cards[static_cast<std::size_t>(i)] =
            &BuildCard(*layout.panel, types[i], {static_cast<float>(i - 1) * step, 0.0f});
    // The player's soft currency above the cards, counting to every payout and purchase.
    layout.softLabel = &AddWallet(*layout.panel, "SoftWallet", {0, -CARD_HEIGHT * 0.5f - 44});

    // Added last: it collects the cards among its children when it wakes.
    layout.controller = &layout.panel->AddComponent<UIUpgradeElementsController>();
    return layout;
}
