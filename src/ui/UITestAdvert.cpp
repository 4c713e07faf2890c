/*
 * Draws the adverts of the simulated mediation network and sends the player's taps back to it.
 * Build creates the canvas with a full-screen advert and a banner, then adds the component that
 * holds pointers to the changing parts. The network owns the state: button handlers just call it,
 * and Refresh reads the result back in LateUpdate and shows or hides things to match. No advert
 * state is kept here, so the two cannot disagree for longer than a frame.
 */
#include "ui/UITestAdvert.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "services/ads/SimulatedMediationNetwork.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UISlider.h"
#include "ui/toolkit/UIText.h"

using Tessel::Advertisement::SimulatedMediationNetwork;

namespace {

using namespace UIWinLoseParts;

constexpr glm::vec4 BACKDROP{0.04f, 0.05f, 0.11f, 1.0f};
constexpr glm::vec4 CREATIVE{0.12f, 0.16f, 0.3f, 1.0f};
constexpr glm::vec4 DIM{0.7f, 0.75f, 0.88f, 1.0f};
constexpr glm::vec4 SIDE_BLUE{0.0f, 0.45f, 0.7f, 1.0f};
constexpr glm::vec4 SIDE_ORANGE{0.9f, 0.62f, 0.0f, 1.0f};
constexpr glm::vec4 SIDE_GREY{0.78f, 0.8f, 0.84f, 1.0f};
// The banner is placed by its centre, so half of this is taken off the 960 of the layout: 960 - 25
// = 935 puts its lower edge on the bottom of the screen.
constexpr float BANNER_HEIGHT = 50.0f;

// A square panel whose corner radius is half its side, which makes it round. It ignores raycasts,
// so a tap on it reaches the advert's body.
UIImage& Disc(Platform::GameObject& parent, glm::vec2 at, float diameter, glm::vec4 color) {
    UIImage& disc = AddPanel(parent, "Disc", at, {diameter, diameter}, color, diameter * 0.5f);
    disc.SetRaycastTarget(false);
    return disc;
}

// The creative: a small battlefield of three sides, waves under way, the game's name.
void BuildCreative(Platform::GameObject& body) {
    // As large as the body button it lies in, and transparent to raycasts, so the whole picture
    // acts as one click area.
    AddPanel(body, "Creative", {0, 0}, {460, 540}, CREATIVE, 30).SetRaycastTarget(false);
    // Steps of 38 across and 16 down draw a slanting line: the five discs run from (-110, -118) to
    // (42, -54), out from the blue side. The orange line below does the same leftwards with four,
    // from (118, -72) to (10, -114).
    for (int i = 0; i < 5; ++i) Disc(body, {-110.0f + 38.0f * i, -118.0f + 16.0f * i}, 14, SIDE_BLUE);
    for (int i = 0; i < 4; ++i) Disc(body, {118.0f - 36.0f * i, -72.0f - 14.0f * i}, 14, SIDE_ORANGE);
    Disc(body, {-150, -150}, 92, SIDE_BLUE);
    Disc(body, {150, -50}, 92, SIDE_ORANGE);
    Disc(body, {20, -200}, 70, SIDE_GREY);
    AddText(body, "AdvertCaption1", {-150, -150}, "24", 34, WHITE, true).SetRaycastTarget(false);
    AddText(body, "AdvertCaption2", {150, -50}, "17", 34, WHITE, true).SetRaycastTarget(false);
    AddText(body, "AdvertCaption3", {20, -200}, "8", 28, {0.2f, 0.22f, 0.28f, 1.0f}, true)
        .SetRaycastTarget(false);
    AddText(body, "AdvertTitle", {0, 70}, "TESSEL", 84, GOLD, true);
    AddText(body, "AdvertTagline", {0, 140}, "Send your waves. Take the map.", 28, WHITE);
    AddText(body, "AdvertNote", {0, 200}, "Tap to learn more", 22, DIM);
}

}  // namespace

UITestAdvert& UITestAdvert::Build(Platform::Scene& scene, SimulatedMediationNetwork& network) {
    Platform::GameObject& canvas = scene.CreateGameObject("TestAdvertCanvas");
    canvas.AddComponent<UICanvas>(SORT_ORDER);
    Parts parts;

    Platform::GameObject& advert = Anchor(AddObject(canvas, "TestAdvert", {270, 480}), UIAnchorPoint::Center);
    parts.advert = &advert;
    // The backdrop catches every finger: nothing under a full-screen advert can be pressed.
    FillWindow(AddPanel(advert, "AdvertBackdrop", {0, 0}, {540, 960}, BACKDROP, 0));
    // The button has a fully transparent colour of its own; what the player sees is the creative
    // built inside it.
    Button body = AddButton(advert, "AdvertBody", {0, -60}, {460, 540}, {0, 0, 0, 0}, "", 0, false);
    BuildCreative(*body.object);
    parts.body = body.button;
    // The badge and the close button keep to the top corners.
    Platform::GameObject& badgeCorner =
        Anchor(AddObject(advert, "AdvertBadgeCorner", {-270, -480}), UIAnchorPoint::TopLeft);
    UIImage& badge = AddPanel(badgeCorner, "AdvertBadge", {70, 48}, {104, 36}, GOLD, 10);
    badge.SetRaycastTarget(false);
    AddText(badgeCorner, "AdvertBadgeText", {70, 48}, "TEST AD", 20, {0.1f, 0.1f, 0.14f, 1.0f}, true);
    Platform::GameObject& closeCorner =
        Anchor(AddObject(advert, "AdvertCloseCorner", {270, -480}), UIAnchorPoint::TopRight);
    Button close =
        AddButton(closeCorner, "AdvertClose", {-48, 48}, {60, 60}, {1, 1, 1, 0.16f}, "X", 30, false);
    // Half of the button's 60 units, which turns the square into a circle.
    close.image->SetCornerRadius(30);
    parts.closeButton = close.button;
    // Back closes the advert once it may be closed, and is swallowed before.
    advert.AddComponent<UIBackKey>(close.button);
    parts.kind = &AddText(advert, "AdvertKind", {0, 250}, "", 28, WHITE, true);
    parts.kind->SetSize({480, 34});
    parts.unit = &AddText(advert, "AdvertUnit", {0, 284}, "", 20, DIM);
    parts.unit->SetSize({480, 26});
    Platform::GameObject& bar = AddObject(advert, "AdvertProgress", {0, 326});
    parts.progress = &bar.AddComponent<UISlider>();
    parts.progress->SetSize({420, 12});
    parts.progress->SetFillColor(GOLD);
    parts.progress->SetColor({1, 1, 1, 0.15f});
    // The slider is used as a plain progress bar, so it must not take touches.
    parts.progress->SetRaycastTarget(false);
    parts.status = &AddText(advert, "AdvertStatus", {0, 366}, "", 24, DIM);
    parts.status->SetSize({480, 30});

    Platform::GameObject& banner = Anchor(AddObject(canvas, "TestBanner", {270, 960 - BANNER_HEIGHT * 0.5f}),
                                          UIAnchorPoint::Bottom, {0, -BANNER_HEIGHT * 0.5f});
    parts.banner = &banner;
    Button strip = AddButton(banner, "BannerStrip", {0, 0}, {540, BANNER_HEIGHT}, WHITE, "", 0, false);
    strip.image->SetCornerRadius(0);
    parts.bannerButton = strip.button;
    parts.bannerBack = strip.image;
    UIImage& adMark = AddPanel(banner, "BannerMark", {-236, 0}, {44, 24}, GOLD, 6);
    adMark.SetRaycastTarget(false);
    AddText(banner, "BannerMarkText", {-236, 0}, "AD", 16, {0.1f, 0.1f, 0.14f, 1.0f}, true);
    AddText(banner, "BannerText", {20, 0}, "Test banner  |  simulated network", 20, DIM);

    // The component goes on the canvas, not on the advert or the banner, because Refresh switches
    // those two on and off and has to keep running while they are hidden. It stores the network by
    // reference, so the network must outlive it.
    return canvas.AddComponent<UITestAdvert>(network, parts);
}

void UITestAdvert::Awake() {
    // Drawn after every screen's own update, so a just-shown advert is up in the same frame.
    SetTicks(false, true);
    if (_parts.closeButton) _close.Reset(_parts.closeButton->Clicked(), [this] { _network.CloseAdvert(); });
    if (_parts.body) _click.Reset(_parts.body->Clicked(), [this] { _network.ClickAdvert(); });
    if (_parts.bannerButton)
        _bannerClick.Reset(_parts.bannerButton->Clicked(), [this] { _network.ClickBanner(); });
    // Matches the new objects to the network at once, so the empty advert does not wait for the
    // first LateUpdate to be hidden.
    Refresh();
}

// The handlers capture this, so they are dropped before the component goes away.
void UITestAdvert::OnDestroy() {
    _close.Release();
    _click.Release();
    _bannerClick.Release();
}

void UITestAdvert::LateUpdate() { Refresh(); }

void UITestAdvert::Refresh() {
    using Kind = SimulatedMediationNetwork::AdKind;
    // The banner is handled first because it is independent of the full-screen advert: the early
    // return further down would otherwise leave it stale whenever no advert is playing.
    if (_parts.banner) {
        const bool banner = _network.IsBannerVisible();
        // SetActive is called on a change alone, not every frame.
        if (_parts.banner->ActiveSelf() != banner) _parts.banner->SetActive(banner);
        if (_parts.bannerBack) {
            const auto& c = _network.BannerColor();
            _parts.bannerBack->SetColor({c[0], c[1], c[2], c[3]});
        }
    }
    const SimulatedMediationNetwork::ShowingAdvert* showing = _network.Showing();
    if (_parts.advert && _parts.advert->ActiveSelf() != (showing != nullptr))
        _parts.advert->SetActive(showing);
    // The advert has been hidden just above, and everything below reads showing, so this return
    // has to stay between the two.
    if (!showing) return;
    const bool rewarded = showing->kind == Kind::Rewarded;
    const float remaining = _network.Remaining();
    // Rounded up, so 2.3 seconds left reads as 3 and the count reaches 0 only when the time is
    // really up.
    const int seconds = static_cast<int>(std::ceil(remaining));
    const float duration = _network.Settings().advertDuration;
    if (_parts.kind) _parts.kind->SetText(rewarded ? "Rewarded advert" : "Interstitial advert");
    if (_parts.unit) _parts.unit->SetText("ad unit " + showing->adUnitId);
    // The bar fills as time runs out: with 4 of 10 seconds left it stands at 0.6. A duration of
    // zero shows a full bar instead of dividing by it.
    if (_parts.progress) _parts.progress->SetValue(duration > 0 ? 1.0f - remaining / duration : 1.0f);
    if (_parts.closeButton) {
        Platform::GameObject& close = _parts.closeButton->GetGameObject();
        // The button appears when the network allows closing, so the rule for when that is lives
        // in the network and not here.
        if (close.ActiveSelf() != _network.CanClose()) close.SetActive(_network.CanClose());
    }
    if (!_parts.status) return;
    // A rewarded advert reports on the reward. An interstitial first counts down to the moment it
    // may be closed (closeAfter 5 with 1.2 elapsed gives 3.8, shown as 4), then to its end, then
    // asks to be closed.
    if (rewarded)
        _parts.status->SetText(showing->rewarded
                                   ? "Reward earned! Close the advert to collect it"
                                   : fmt::format("Reward in {} s  |  closing now forfeits it", seconds));
    else if (!_network.CanClose())
        _parts.status->SetText(
            fmt::format("You can close the advert in {} s",
                        static_cast<int>(std::ceil(_network.Settings().closeAfter - showing->elapsed))));
    else
        _parts.status->SetText(remaining > 0 ? fmt::format("Ends in {} s", seconds)
                                             : "Close the advert to go on");
}
