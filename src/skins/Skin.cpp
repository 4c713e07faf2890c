/*
 * Turns a skin's state into one line of text for the preferences store and reads it back. Saving
 * starts from the state the derived class reports, adds ownership and writes the whole text anew.
 * Loading parses that text, takes ownership from it and then hands the same entries to the derived
 * class. An owned skin with no other state is stored as "IsAvailable#True|".
 */
#include "skins/Skin.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Preferences.h"

namespace Tessel::SkinSystem {

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool EqualsIgnoreCase(const std::string& a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// An existing key is overwritten in place, so keys stay unique and keep their first position; if
// stored text repeats a key, the last value wins.
void Put(SkinState& state, const std::string& key, std::string value) {
    for (auto& entry : state)
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    state.emplace_back(key, std::move(value));
}

}  // namespace

bool Skin::HasGroup(const std::string& group) const {
    return std::find(_groups.begin(), _groups.end(), group) != _groups.end();
}

std::string Skin::IdPretty() const { return fmt::format("{}_{}", _id, ToString(SkinType())); }

void Skin::SetAvailable(bool isAvailable) {
    _isAvailable = isAvailable;
    SaveInfo();
}

void Skin::SaveInfo() {
    // Written even for skins that ignore stored state: only reading is skipped.
    SkinState state = GetCurrentState();
    Put(state, AVAILABLE_STR, _isAvailable ? "True" : "False");
    SaveSerialized(SerializeInfo(state));
}

// A skin that ignores stored state leaves here with its authored ownership, and SetCurrentState is
// not called either.
void Skin::LoadInfo() {
    if (_isIgnorePrefs) return;
    const SkinState state = DeserializeInfo(LoadSerialized());
    for (const auto& [key, value] : state) {
        if (key != AVAILABLE_STR) continue;
        if (EqualsIgnoreCase(value, "true"))
            _isAvailable = true;
        else if (EqualsIgnoreCase(value, "false"))
            _isAvailable = false;
        else
            Platform::Log::Error("Skin", fmt::format("Stored {} of skin '{}' is not a boolean ('{}'); keeping {}",
                                                     AVAILABLE_STR, _id, value, _isAvailable ? "True" : "False"));
    }
    SetCurrentState(state);
}

std::string Skin::SerializeInfo(const SkinState& state) {
    std::string text;
    for (const auto& [key, value] : state) {
        text += key;
        text += PAIR_SEPARATOR;
        text += value;
        text += VAL_SEPARATOR;
    }
    return text;
}

SkinState Skin::DeserializeInfo(const std::string& text) {
    SkinState state;
    size_t start = 0;
    // When the text ends in '|', start equals the size for one last empty piece, which holds no
    // '#' and is dropped; start then passes the size and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(VAL_SEPARATOR, start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        const size_t pair = piece.find(PAIR_SEPARATOR);
        // Exactly two parts: one separator, so "a#b#c" and pieces without one are skipped.
        if (pair != std::string::npos && piece.find(PAIR_SEPARATOR, pair + 1) == std::string::npos)
            Put(state, piece.substr(0, pair), piece.substr(pair + 1));
        start = end + 1;
    }
    return state;
}

void Skin::SaveSerialized(const std::string& text) {
    if (_prefs) _prefs->SetString(SKIN_PREFIX + _id, text);
}

std::string Skin::LoadSerialized() const { return _prefs ? _prefs->GetString(SKIN_PREFIX + _id, "") : std::string(); }

}  // namespace Tessel::SkinSystem
