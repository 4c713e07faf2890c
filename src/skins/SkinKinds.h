/*
 * Gives each kind of skin a concrete class that adds its own look to the shared TesselSkin data: a
 * sprite for buildings and fighters, a palette for colours. Code that holds a base pointer reads
 * the kind through SkinType() or casts to the class, and makes copies through Clone.
 */
#pragma once
// The three kinds of the game's skins. Sprites are content references (paths under
// the content root) that the renderer resolves.
#include <memory>
#include <string>

#include "skins/ColorPalette.h"
#include "skins/TesselSkin.h"

class BuildingSkin : public TesselSkin {
public:
    BuildingSkin() { _type = ::SkinType::Building; }
    ::SkinType SkinType() const override { return _type; }
    // Changes the tag, not the class. SkinSystem keeps its selection by this tag while SkinManager
    // looks for the class, so the two must agree.
    void SetSkinType(::SkinType type) override { _type = type; }
    std::unique_ptr<Tessel::SkinSystem::Skin> Clone() const override { return std::make_unique<BuildingSkin>(*this); }

    const std::string& SpawnerSkin() const { return _spawnerSkin; }
    void SetSpawnerSkin(std::string sprite) { _spawnerSkin = std::move(sprite); }

    // Public because make_unique in Clone calls it from outside the class; the base keeps its own
    // copy constructor protected.
    BuildingSkin(const BuildingSkin&) = default;

private:
    ::SkinType _type;
    std::string _spawnerSkin;
};

class FighterSkin : public TesselSkin {
public:
    FighterSkin() = default;  // the kind's zero value is Fighter
    ::SkinType SkinType() const override { return _type; }
    void SetSkinType(::SkinType type) override { _type = type; }
    std::unique_ptr<Tessel::SkinSystem::Skin> Clone() const override { return std::make_unique<FighterSkin>(*this); }

    // This accessor hides the base class name Skin inside the class, which is why Clone spells out
    // the full namespace.
    const std::string& Skin() const { return _skin; }
    void SetSprite(std::string sprite) { _skin = std::move(sprite); }

    FighterSkin(const FighterSkin&) = default;

private:
    ::SkinType _type{};
    std::string _skin;
};

class ColorSkin : public TesselSkin {
public:
    ColorSkin() { _type = ::SkinType::Color; }
    ::SkinType SkinType() const override { return _type; }
    void SetSkinType(::SkinType type) override { _type = type; }
    std::unique_ptr<Tessel::SkinSystem::Skin> Clone() const override { return std::make_unique<ColorSkin>(*this); }

    const ColorPalette& Palette() const { return _palette; }
    // Copies the palette, so later changes to the caller's object do not reach the skin.
    void SetPalette(const ColorPalette& palette) { _palette = palette; }

    ColorSkin(const ColorSkin&) = default;

private:
    ::SkinType _type;
    ColorPalette _palette;
};
