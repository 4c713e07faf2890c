/*
 * Shows how a computer side reached its latest decision: a table of the candidates and, below it,
 * the predicted steps of one of them. Update picks a side and hands it to BotWatch; Draw then
 * reads the watch's last decision. The table and the detail share _selected, an index into the
 * decision's States, where -1 stands for the candidate the bot chose. That index means something
 * for one decision only, so a new decision number or another side resets it.
 */
#include "debug_overlay/imgui/BotWindow.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <string>

#include "debug_overlay/imgui/BattleWindow.h"
#include "debug_overlay/imgui/SideColors.h"
#include "debug_overlay/imgui/WidgetDrawing.h"

namespace Tessel::DebugTool {

namespace {

using Node = Bot::V3::BotV3Debugger::Node;

// "3 Move 0.1234 ACTIVE" names the candidate's number, its kind and its score.
std::string KindOf(const Node& node) {
    std::istringstream words(node.Name);
    std::string number, kind;
    // Extraction splits at white space, so the name above gives "3" and "Move"; a name with fewer
    // than two words gives an empty kind.
    words >> number >> kind;
    return kind;
}

// Goes from the candidate's index to its state and from the state's Container to a child of the
// tree, so the two lists need not share an order. Null when either index is out of range: the
// table then prints "?" and the detail stays empty. The pointer leads into the decision and must
// not outlive it.
const Node* CandidateNode(const BotWatch::Decision& decision, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= decision.States.size()) return nullptr;
    const int container = decision.States[static_cast<std::size_t>(index)].Container;
    if (container < 0 || static_cast<std::size_t>(container) >= decision.Tree.Children.size()) return nullptr;
    return &decision.Tree.Children[static_cast<std::size_t>(container)];
}

void TextLines(const std::string& text) {
    std::istringstream lines(text);
    // The text goes in as an argument of "%s", so percent signs in it are not read as conversions.
    for (std::string line; std::getline(lines, line);) ImGui::BulletText("%s", line.c_str());
}

}  // namespace

void BotWindow::Update(bool active) {
    if (!active || !_shown) {
        // Watching keeps the side's calculation on the main thread, so the watch is let go while
        // the window is hidden or inactive. _side is kept, and the same side is taken up again
        // afterwards.
        _watch.Watch(std::nullopt);
        return;
    }
    // With no sides yet, _side stays empty and the search is repeated on the next active Update.
    if (!_side) {
        // Start with a side that is deciding now, else the first one.
        const std::vector<PlayerType> sides = _watch.Sides();
        for (PlayerType side : sides)
            if (_watch.IsDeciding(side)) {
                _side = side;
                break;
            }
        if (!_side && !sides.empty()) _side = sides.front();
    }
    // Set before the watch updates, and on each active call, which is how a side picked in
    // DrawSidePicker reaches the watch.
    _watch.Watch(_side);
    _watch.Update();
}

void BotWindow::DrawSidePicker() {
    const std::string current = _side ? std::string(ToString(*_side)) : std::string("none");
    ImGui::SetNextItemWidth(220.0f);
    if (ImGui::BeginCombo("Side", current.c_str())) {
        for (PlayerType side : _watch.Sides()) {
            const std::string label =
                fmt::format("{}{}", ToString(side), _watch.IsDeciding(side) ? "  (deciding)" : "");
            ImGui::PushStyleColor(ImGuiCol_Text, SideColor(*_engine, side));
            if (ImGui::Selectable(label.c_str(), _side == side)) {
                _side = side;
                // The old index belonged to the other side's candidates.
                _selected = -1;
            }
            ImGui::PopStyleColor();
        }
        // EndCombo belongs inside the branch: ImGui allows it only after BeginCombo returned true.
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::TextDisabled("(?)");
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "While watched, this side's calculation runs on the main thread so every step is kept.");
}

void BotWindow::DrawCandidates(const BotWatch::Decision& decision) {
    // Sorts indices and leaves States alone, because Chosen, _selected and CandidateNode refer to
    // positions there. Scores of 0.2, 0.9 and 0.5 give the order 1, 2, 0, and equal scores keep
    // their original order, so rows do not swap between frames.
    std::vector<int> order(decision.States.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return decision.States[a].Score > decision.States[b].Score; });
    constexpr ImGuiTableFlags FLAGS = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                      ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit;
    // Room for the rows plus one and a half lines, so 4 candidates ask for 5.5 lines, but at most
    // 55 percent of the space left, so that the detail fits below. The call below raises it to at
    // least 60.
    const float height =
        std::min(ImGui::GetContentRegionAvail().y * 0.55f,
                 ImGui::GetTextLineHeightWithSpacing() * (static_cast<float>(order.size()) + 1.5f));
    // The 8 has to match the column names below and the cells filled per row. EndTable is skipped
    // on this return, as ImGui wants it only after a successful BeginTable.
    if (!ImGui::BeginTable("##candidates", 8, FLAGS, ImVec2(0.0f, std::max(height, 60.0f)))) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const char* column : {"#", "Kind", "Score", "Forces", "Buildings", "Growth", "Reach s", "Boost"})
        ImGui::TableSetupColumn(column);
    ImGui::TableHeadersRow();
    // Taken before the loop, so a click moves the highlight on the next frame, while DrawDetail,
    // which runs later, follows at once.
    const int shown = _selected >= 0 ? _selected : decision.Chosen;
    for (int index : order) {
        const auto& state = decision.States[static_cast<std::size_t>(index)];
        const Node* node = CandidateNode(decision, index);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        const bool chosen = index == decision.Chosen;
        // Popped after the last cell, so the colour covers the whole row.
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Text, OverlayColors::ON_HOVERED);
        // ImGui derives the row's ID from this label; the index in it keeps the rows apart.
        const std::string label = fmt::format("{}{}", index, chosen ? " *" : "");
        if (ImGui::Selectable(label.c_str(), index == shown, ImGuiSelectableFlags_SpanAllColumns))
            _selected = index;
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(node ? KindOf(*node).c_str() : "?");
        ImGui::TableNextColumn();
        ImGui::Text("%.4f", state.Score);
        ImGui::TableNextColumn();
        ImGui::Text("%.2f", state.DeltaForceWithFactor);
        ImGui::TableNextColumn();
        ImGui::Text("%.2f", state.DeltaBuildingsWithFactor);
        ImGui::TableNextColumn();
        ImGui::Text("%.2f", state.DeltaSpawnWithFactor);
        ImGui::TableNextColumn();
        // A negative time is shown as a dash, not as a number.
        if (state.TargetReachTime >= 0.0f)
            ImGui::Text("%.2f", state.TargetReachTime);
        else
            ImGui::TextDisabled("-");
        ImGui::TableNextColumn();
        ImGui::Text("%.2f", state.BoostSum);
        if (chosen) ImGui::PopStyleColor();
    }
    ImGui::EndTable();
}

void BotWindow::DrawDetail(const BotWatch::Decision& decision) {
    const int index = _selected >= 0 ? _selected : decision.Chosen;
    const Node* node = CandidateNode(decision, index);
    // Also guards the next line: a node is returned only for an index within States, so a Chosen
    // of -1 stops here.
    if (!node) return;
    const auto& state = decision.States[static_cast<std::size_t>(index)];
    ImGui::Text("Candidate %s", node->Name.c_str());
    ImGui::PushStyleColor(ImGuiCol_Text, OverlayColors::DIM_TEXT);
    ImGui::TextWrapped(
        "change of forces %.2f (weighted %.2f), of buildings %.2f (%.2f), of growth %.2f (%.2f); sum %.2f",
        state.DeltaForce, state.DeltaForceWithFactor, state.DeltaBuildings, state.DeltaBuildingsWithFactor,
        state.DeltaSpawn, state.DeltaSpawnWithFactor, state.Sum);
    ImGui::PopStyleColor();
    ImGui::BeginChild("##detail");
    int steps = 0;
    for (const Node& child : node->Children) {
        if (child.Active) {  // the target and source markers
            ImGui::Text("%s: %s", child.Name.c_str(), child.Text.c_str());
            continue;
        }
        // All steps use the label "##step", so the counter is what tells them apart. As the time
        // in the caption is not part of the ID, an opened step stays open by position when the
        // next decision brings other times.
        ImGui::PushID(steps++);
        if (ImGui::TreeNode("##step", "Predicted step at %s s", child.Name.c_str())) {
            for (const Node& part : child.Children) {
                // This part is listed directly under its step, while the others get a node of
                // their own, with the part's address as the ID so that equal names do not clash.
                if (part.Name == "BuildingDebug") {
                    TextLines(part.Text);
                    ImGui::Spacing();
                } else if (ImGui::TreeNode(&part, "%s", part.Name.c_str())) {
                    TextLines(part.Text);
                    ImGui::TreePop();
                }
            }
            // TreePop is due only for a node that was open, whereas the PopID below matches the
            // PushID in either case.
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
}

bool BotWindow::Draw() {
    if (!_shown) return false;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Under the main bar and the monitor, above the battle window.
    const float top = 244.0f;
    ImGui::SetNextWindowPos(ImVec2(8.0f, top), ImGuiCond_FirstUseEver);
    // Fills the gap above the battle window, but with no less than 200 points: a height of 1334
    // gives 1334 - 330 - 244 - 16 = 744, and 700 would give 110, so 200 is used.
    ImGui::SetNextWindowSize(
        ImVec2(display.x - 16.0f, std::max(200.0f, display.y - BattleWindow::HEIGHT - top - 16.0f)),
        ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin("Bot reasoning", &open)) {
        DrawSidePicker();
        const auto& last = _watch.Last();
        // The order of the checks matters: without a watched side there is no decision to wait
        // for, and last may be dereferenced only in the final branch.
        if (!_watch.Watched()) {
            ImGui::TextDisabled("No computer side in this scene.");
        } else if (!last) {
            ImGui::TextDisabled("Waiting for this side's next decision...");
        } else {
            // Comes before both drawing calls, as an index kept from a longer list could lie
            // beyond the new States.
            if (_selectedFor != last->Number) {
                _selectedFor = last->Number;
                _selected = -1;
            }
            ImGui::Text("Decision %d at %.1f s, preset %s, %zu candidates", last->Number, last->Time,
                        last->Preset.c_str(), last->States.size());
            DrawCandidates(*last);
            DrawDetail(*last);
        }
    }
    // Called whether or not Begin returned true, as ImGui requires.
    ImGui::End();
    if (!open) _shown = false;
    return _shown;
}

}  // namespace Tessel::DebugTool
