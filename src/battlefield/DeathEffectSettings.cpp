/*
 * Builds the effect's settings from JSON, starting from the built-in defaults and replacing a
 * field only when the reader yields a value for it. Complaints go to the caller's problem list, so
 * loading always ends with a usable result. Checks that need finished values, the speed order and
 * the sprite reference, follow the field reads.
 */
#include "battlefield/DeathEffectSettings.h"

#include <fmt/format.h>

#include "platform/AssetCatalogue.h"
#include "platform/ContentReader.h"
#include "platform/JsonText.h"

namespace {

// Upper limits on what a settings file may ask for; they also appear in the problem texts.
constexpr int MAX_COUNT = 64;
constexpr float MAX_SPEED = 50.0f;
constexpr float MAX_LIFETIME = 5.0f;
constexpr float MAX_SIZE = 2.0f;
constexpr float MAX_DRAG = 30.0f;

// Binds one JSON object to its problem list and words the complaints. It keeps a reference to the
// JSON, which has to outlive it.
class Reader {
public:
    Reader(const nlohmann::json& json, const std::string& file, std::vector<std::string>& problems)
        : _json(json), _content(file, problems) {}

    Platform::ContentReader& Content() { return _content; }

    void Int(const char* key, int& value, int minimum, int maximum) {
        const std::string expected = fmt::format("a whole number from {} to {}", minimum, maximum);
        // The fallback is the value already in the field, so a rejected entry leaves the default
        // in place.
        value = _content.Int(_json, key, key, Say(expected), {minimum, maximum}).value_or(value);
    }
    // `above` excludes the minimum itself.
    void Float(const char* key, float& value, float minimum, float maximum, bool above = false) {
        const std::string expected = above ? fmt::format("a number above {} and at most {}", minimum, maximum)
                                           : fmt::format("a number from {} to {}", minimum, maximum);
        value = _content.Float(_json, key, key, Say(expected), {minimum, maximum, above}).value_or(value);
    }
    void Text(const char* key, std::string& value) {
        value = _content.String(_json, key, key, "is not a text").value_or(value);
    }

private:
    static Platform::ContentReader::Say Say(const std::string& expected) {
        // The text is captured by copy because the callable outlives this function's argument. For
        // a count of 100 it yields "100 is not a whole number from 0 to 64".
        return [expected](const nlohmann::json& value) {
            return fmt::format("{} is not {}", Platform::QuoteJson(value), expected);
        };
    }

    const nlohmann::json& _json;
    Platform::ContentReader _content;
};

}  // namespace

DeathEffectSettings DeathEffectSettings::FromJson(const nlohmann::json& json, const std::string& file,
                                                  std::vector<std::string>& problems) {
    DeathEffectSettings settings;
    Reader read(json, file, problems);
    // Without an object there are no keys to read, so one problem is reported for the root and the
    // defaults are returned.
    if (!json.is_object()) {
        read.Content().Problem("(root)", "is not an object; the built-in effect is used");
        return settings;
    }
    read.Int("count", settings.count, 0, MAX_COUNT);
    read.Float("minSpeed", settings.minSpeed, 0.0f, MAX_SPEED);
    read.Float("maxSpeed", settings.maxSpeed, 0.0f, MAX_SPEED);
    // The final true excludes zero itself, so the lifetime is always positive; the speeds above
    // may be 0.
    read.Float("lifetime", settings.lifetime, 0.0f, MAX_LIFETIME, true);
    read.Float("size", settings.size, 0.0f, MAX_SIZE, true);
    read.Float("drag", settings.drag, 0.0f, MAX_DRAG);
    read.Float("whiten", settings.whiten, 0.0f, 1.0f);
    read.Float("flashSize", settings.flashSize, 0.0f, MAX_SIZE);
    read.Float("flashLifetime", settings.flashLifetime, 0.0f, MAX_LIFETIME, true);
    read.Text("sprite", settings.sprite);

    // Compared after both reads, since a given value can also clash with the other's default. A
    // minimum of 8 with a maximum of 3 ends as 8 and 8.
    if (settings.maxSpeed < settings.minSpeed) {
        read.Content().Problem("maxSpeed", fmt::format("{} is below minSpeed {}; using minSpeed",
                                                       settings.maxSpeed, settings.minSpeed));
        settings.maxSpeed = settings.minSpeed;
    }
    std::string unsafe;
    // An empty name means no sprite was chosen and is not a problem. A refused one is cleared,
    // which puts it in that same state.
    if (!settings.sprite.empty() && !Platform::AssetCatalogue::IsSafeReference(settings.sprite, unsafe)) {
        read.Content().Problem("sprite", fmt::format("{}; round sparks are drawn", unsafe));
        settings.sprite.clear();
    }
    return settings;
}
