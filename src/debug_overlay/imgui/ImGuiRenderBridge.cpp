/*
 * Translates ImGui's font atlas and draw data into the renderer's image and mesh types.
 * CreateFontTexture stores the atlas in _font and uses the image's address as ImGui's texture id;
 * Convert compares against that address to know which commands draw with the font. It therefore
 * has to run before the first frame is drawn. Draw converts and submits in one step, and submits
 * nothing when Convert returns null.
 */
#include "debug_overlay/imgui/ImGuiRenderBridge.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Renderer.h"

namespace Tessel::DebugTool {

void ImGuiRenderBridge::CreateFontTexture() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // The atlas owns the returned pixels, so they are copied, four bytes each: 512 by 64 makes
    // 131072 bytes.
    std::vector<std::uint8_t> copy(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    auto image = std::make_shared<Platform::Image>(width, height, std::move(copy));
    io.Fonts->SetTexID(static_cast<ImTextureID>(image.get()));
    _font = std::move(image);
}

std::shared_ptr<Platform::Mesh> ImGuiRenderBridge::Convert(const ImDrawData& data) const {
    if (!data.Valid || data.CmdListsCount == 0 || data.TotalIdxCount == 0) return nullptr;
    const ImVec2 origin = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    const ImVec2 limit{data.DisplaySize.x * scale.x, data.DisplaySize.y * scale.y};
    auto mesh = std::make_shared<Platform::Mesh>();
    mesh->Vertices.reserve(static_cast<std::size_t>(data.TotalVtxCount));
    mesh->Indices.reserve(static_cast<std::size_t>(data.TotalIdxCount));
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        // ImGui numbers vertices per list, but the mesh has one array for all lists. With 100
        // vertices already stored, index 5 at VtxOffset 0 becomes 105.
        const auto base = static_cast<std::uint32_t>(mesh->Vertices.size());
        for (const ImDrawVert& vertex : list.VtxBuffer) {
            Platform::MeshVertex out;
            out.Position = {(vertex.pos.x - origin.x) * scale.x, (vertex.pos.y - origin.y) * scale.y};
            out.Uv = {vertex.uv.x, vertex.uv.y};
            // IM_COL32 packs R in the low byte: in memory R, G, B, A, as the mesh wants.
            std::memcpy(&out.Color, &vertex.col, sizeof out.Color);
            mesh->Vertices.push_back(out);
        }
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback || command.ElemCount == 0) continue;  // we add no callbacks
            Platform::MeshBatch batch;
            batch.FirstIndex = static_cast<std::uint32_t>(mesh->Indices.size());
            batch.IndexCount = command.ElemCount;
            // The clip is moved to pixels and cut to the framebuffer: at scale 2 with a zero
            // origin, a left edge of -10 becomes 0 and a right edge of 50 becomes 100.
            batch.Clip = {std::max(0.0f, (command.ClipRect.x - origin.x) * scale.x),
                          std::max(0.0f, (command.ClipRect.y - origin.y) * scale.y),
                          std::min(limit.x, (command.ClipRect.z - origin.x) * scale.x),
                          std::min(limit.y, (command.ClipRect.w - origin.y) * scale.y)};
            if (command.TextureId == static_cast<ImTextureID>(const_cast<Platform::Image*>(_font.get())))
                batch.Texture = _font;
            const ImDrawIdx* indices = list.IdxBuffer.Data + command.IdxOffset;
            for (unsigned int i = 0; i < command.ElemCount; ++i)
                mesh->Indices.push_back(base + command.VtxOffset + indices[i]);
            // A batch clipped to nothing is left out while its indices stay in the mesh. Later
            // batches still line up, because FirstIndex comes from the index array's size.
            if (batch.Clip.z > batch.Clip.x && batch.Clip.w > batch.Clip.y) mesh->Batches.push_back(batch);
        }
    }
    return mesh;
}

void ImGuiRenderBridge::Draw(Platform::Renderer& renderer, const ImDrawData& data, int layer) const {
    if (auto mesh = Convert(data)) renderer.DrawMesh(std::move(mesh), layer);
}

}  // namespace Tessel::DebugTool
