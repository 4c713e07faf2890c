#pragma once
// Rasterises the frame's draw list into an SDL_Renderer: the window's (GPU) one or
// a software one over a surface for screenshots. Shapes become triangle geometry,
// sprites textured quads (a batch's copies only what their art covers, see
// SpriteCover), text SDL_ttf runs tinted per colour tag. The renderer clears and
// draws; presenting the frame is the window's job.
#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Renderer.h"
#include "platform/TextureCache.h"

typedef struct _TTF_Font TTF_Font;

namespace Platform {

class SdlRenderer : public Renderer {
public:
    // The system's fonts, used when the content has no fonts/ of its own (the
    // build tree); an installed game carries copies under its content.
    static constexpr const char* DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DEFAULT_BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // content/fonts/<file name of the system font> when present, else the system font.
    static std::string FontPath(bool bold);

    // `renderer` is borrowed and must outlive this object.
    SdlRenderer(SDL_Renderer* renderer, std::filesystem::path artRoot);
    // Uses the art folder under the content root.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;

    void SetFonts(std::string regular, std::string bold);
    // Inline "<sprite=N>" icons; 0 is the currency coin by default.
    void SetInlineSprite(int index, std::string sprite);

    glm::vec2 MeasureText(const std::string& richText, float height, bool bold) override;

    // Clears to the clear colour and draws `commands` in their order; `sprites`
    // holds the copies their Sprites batches name.
    void Rasterise(const std::vector<DrawCommand>& commands, std::span<const SpriteInstance> sprites);
    // What a sprite batch covers of each copy: one triangle around the sprite's
    // drawn texels where it has one, else their rectangle (the default); only
    // their rectangle; or the whole quad. The picture is the same; the last two
    // serve as baselines for checks and measures.
    enum class BatchCover { Triangle, DrawnRect, WholeQuad };
    void SetBatchCover(BatchCover cover) { _batchCover = cover; }
    // Times the static layers were drawn again (a first time included).
    std::int64_t StaticRedraws() const { return _staticRedraws; }

protected:
    void Render(const std::vector<DrawCommand>& commands) override;

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::int64_t lastUsed = 0;
    };

    glm::vec2 MapPoint(const DrawCommand& command, glm::vec2 point) const;
    glm::vec2 MapOffset(const DrawCommand& command, glm::vec2 offset) const;
    float Scale(const DrawCommand& command) const;

    void Draw(const DrawCommand& command);
    // Copies the picture of the leading static commands to the target, drawing it
    // again first when they or the view changed; returns how many it covers (0
    // when there are none, or on a renderer that draws them every frame instead).
    size_t DrawStaticLayers(const std::vector<DrawCommand>& commands);
    std::uint64_t StaticKey(const std::vector<DrawCommand>& commands, size_t count, glm::ivec2 size) const;
    void DrawSpriteCommand(const DrawCommand& command);
    void DrawSpritesCommand(const DrawCommand& command, std::span<const SpriteInstance> copies);
    void DrawLineCommand(const DrawCommand& command);
    void DrawCircleCommand(const DrawCommand& command);
    void DrawArcCommand(const DrawCommand& command, float startAngle, float sweep);
    void DrawRectCommand(const DrawCommand& command);
    void DrawTextCommand(const DrawCommand& command);
    void DrawMeshCommand(const DrawCommand& command);

    void FillFan(glm::vec2 center, const std::vector<glm::vec2>& outline, SDL_Color color);
    void FillStrip(const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner, SDL_Color color,
                   bool closed);
    // Queues two triangles; Flush draws everything queued in one colour.
    void FillQuad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d);
    void Flush(SDL_Color color);

    TTF_Font* Font(bool bold, int pixelHeight);
    CachedTexture* Text(const std::string& text, bool bold, int pixelHeight);
    void EvictUnusedText();
    SDL_Texture* ImageTexture(const Image& image);
    void EvictUnusedImages();

    SDL_Renderer* _renderer;
    TextureCache _textures;
    std::string _fontPaths[2] = {FontPath(false), FontPath(true)};
    std::map<std::pair<bool, int>, TTF_Font*> _fonts;
    std::unordered_map<std::string, CachedTexture> _texts;
    std::unordered_map<std::uint64_t, CachedTexture> _images;  // by Image::Id
    std::map<int, std::string> _inlineSprites{{0, "coin"}};
    // The copies the Sprites batches of the frame being rasterised name.
    std::span<const SpriteInstance> _frameSprites;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::int64_t _frame = 0;
    SDL_Texture* _static = nullptr;
    glm::ivec2 _staticSize{0};
    std::uint64_t _staticKey = 0;
    std::int64_t _staticRedraws = 0;
    bool _keepsStaticLayers = false;
    BatchCover _batchCover = BatchCover::Triangle;
    bool _staticFailed = false;
    bool _fontFailed[2] = {false, false};
    bool _ownsTtf = false;
};

}  // namespace Platform
