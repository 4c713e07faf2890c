/*
 * Shows the consent screen and opens its two links. Awake loads the link addresses over built-in
 * defaults and closes the view unless a consent callback is already waiting. Display opens it for
 * consent with a callback and no back button, while OnOpenViewClicked opens it with the back
 * button. Both links go through Open, which checks the address again before calling the
 * replaceable opener.
 */
#include "services/settings/UIPrivacyView.h"

#include <SDL.h>

#include <fmt/format.h>

#include "platform/AssetCatalogue.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "ui/toolkit/UIView.h"

namespace {

void SetShown(Platform::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

void UIPrivacyView::Awake() {
    Singleton::Awake();
    // The base class may have marked this component for destruction; it must then leave the view
    // and the addresses alone.
    if (IsDestroying()) return;
    _view = GetComponent<UIView>();
    SetShown(_backButton, false);
    LoadAddresses();
    // The view starts closed: it opens for consent or from the settings.
    if (!_acceptCallback && _view) _view->Hide(false);
}

void UIPrivacyView::LoadAddresses() {
    std::string error;
    auto settings = GetEngine().Service<Platform::AssetCatalogue>().Load(STORE_SETTINGS, error);
    if (!settings) {
        Platform::Log::Error(ClassName(), error + "; the publisher's privacy page is used");
        return;
    }
    // Each key stands alone: a missing one keeps its default silently, a bad one keeps it with an
    // error.
    const auto read = [&](const char* key, std::string& into) {
        const auto it = settings->find(key);
        if (it == settings->end()) return;  // the default stands
        if (it->is_string() && IsWebAddress(it->get<std::string>())) {
            into = it->get<std::string>();
            return;
        }
        Platform::Log::Error(ClassName(), fmt::format("{}: \"{}\" is not an http or https address; kept {}",
                                                      STORE_SETTINGS, key, into));
    };
    read("privacy_url", _privacyUrl);
    read("terms_url", _termUrl);
}

// The scheme must be in lower case. Bytes are compared as unsigned, so those from 0x80 up pass
// instead of counting as negative and falling under the space check.
bool UIPrivacyView::IsWebAddress(const std::string& url) {
    if (!StartsWith(url, "https://") && !StartsWith(url, "http://")) return false;
    // Nothing that a shell or a browser could read as more than one address.
    for (const unsigned char c : url)
        if (c <= ' ' || c == 0x7F || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
    return true;
}

bool UIPrivacyView::OpenInBrowser(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

void UIPrivacyView::Show() {
    if (_view)
        _view->Show();
    else
        GetGameObject().SetActive(true);
}

void UIPrivacyView::Hide() {
    if (_view)
        _view->Hide();
    else
        GetGameObject().SetActive(false);
}

bool UIPrivacyView::IsShown() const { return _view ? _view->IsVisible() : GetGameObject().ActiveSelf(); }

void UIPrivacyView::Display(Callback callback) {
    SetShown(_backButton, false);
    // Stored before showing, because Awake hides a view that has no callback.
    _acceptCallback = std::move(callback);
    Show();
}

void UIPrivacyView::OnOpenViewClicked() {
    SetShown(_backButton, true);
    Show();
}

void UIPrivacyView::OnAcceptClick() {
    // Hidden before the callback runs, so this call cannot close something the callback has just
    // shown.
    Hide();
    if (_acceptCallback) _acceptCallback();
}

void UIPrivacyView::OnPrivacyClick() { Open(_privacyUrl); }
void UIPrivacyView::OnTermClick() { Open(_termUrl); }
void UIPrivacyView::OnExitClick() { Hide(); }

void UIPrivacyView::Open(const std::string& url) {
    if (!IsWebAddress(url)) {
        Platform::Log::Error(ClassName(), fmt::format("refused to open \"{}\": not an http or https address", url));
        return;
    }
    // An empty opener is tested first, since calling an empty std::function throws.
    if (!_openUrl || !_openUrl(url)) Platform::Log::Warning(ClassName(), "could not open " + url);
}
