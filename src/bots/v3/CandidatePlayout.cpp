#include "bots/v3/CandidatePlayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Tessel::Bot::V3 {

namespace {

bool ValidId(int id, std::size_t count) { return id >= 0 && static_cast<std::size_t>(id) < count; }

// Amounts are compared bit for bit, so that even the sign of a zero carries on as
// the whole-state prediction would carry it.
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool HasSource(const Command& command, int source) {
    return std::any_of(command.Objects.begin(), command.Objects.end(),
                       [source](const BuildingModel& model) { return model.Id == source; });
}

}  // namespace

CandidatePlayout::CandidatePlayout(const GroupTimeline& timeline)
    : _timeline(timeline),
      _current(timeline.Count()),
      _changed(timeline.Count()),
      _marked(timeline.Count()),
      _changedIndex(timeline.Count()) {}

void CandidatePlayout::SetAmount(std::size_t i, float amount, float timeline) {
    if (Same(amount, timeline)) {
        _changed[i] = 0;  // its entry in the list goes at the next compaction
        return;
    }
    _current[i] = amount;
    if (!_changed[i]) {
        _changed[i] = 1;
        _changedList.push_back(static_cast<std::uint32_t>(i));
    }
}

void CandidatePlayout::Compact() {
    std::sort(_changedList.begin(), _changedList.end());
    _changedList.erase(std::unique(_changedList.begin(), _changedList.end()), _changedList.end());
    std::erase_if(_changedList, [this](std::uint32_t i) { return !_changed[i]; });
}

void CandidatePlayout::ForgetChanges() {
    for (std::uint32_t i : _changedList) _changed[i] = 0;
    _changedList.clear();
}

CandidatePlayout::Outcome CandidatePlayout::Play(const BotPrediction& prediction, const State& start,
                                                 const Command& command) {
    _buildings = start.Buildings();
    _own.clear();
    ForgetChanges();
    // The timeline's prediction holds the stored paths for as long as this runs.
    prediction.ExecuteCommandInPlace(_buildings, _own, start.Timestamp(), command, true);
    _ownReach.clear();
    _ownIsolated.assign(_own.size(), 0);
    if (_timeline.HasCollisions())
        for (const GroupModel& group : _own) _ownReach.push_back(Reach(group, prediction.Preset().FightersInSegment()));

    const float step = _timeline.Step();
    Outcome outcome;
    for (int k = 1; k <= _timeline.Steps(); ++k) {
        StepTowers(prediction, k, step);
        for (GroupModel& group : _own) group.AccumPath(group.Speed * step);
        if (_timeline.HasCollisions()) StepCollisions(prediction, k);
        const float t = _timeline.Timestamp(k);
        for (GroupModel& group : _own) BotPrediction::FeedGroup(_buildings, group, t);
        StepArrivals(prediction, k);
        BotPrediction::UpdateSpawnBuildings(_buildings, t, step);
        if (outcome.ReachTime == State::NOT_DEFINED && IsTargetReached(command, k))
            outcome.ReachTime = _timeline.Elapsed(k);
    }

    // Summed in the order of the whole state: buildings, then groups in list order.
    const PlayerType owner = prediction.Owner();
    const int last = _timeline.Steps();
    ScoreTotals& totals = outcome.Totals;
    for (const BuildingModel& building : _buildings) totals.Add(building, owner);
    for (std::uint32_t i : _timeline.Owned()) totals.Forces += Amount(i, _timeline.EndAmount(last, i));
    for (std::uint32_t i : _timeline.Opponents()) totals.OpponentForces += Amount(i, _timeline.EndAmount(last, i));
    for (const GroupModel& group : _own) totals.Add(group, owner);
    outcome.Timestamp = _timeline.Timestamp(last);
    return outcome;
}

void CandidatePlayout::StepTowers(const BotPrediction& prediction, int k, float step) {
    const std::vector<int>& towers = _timeline.Towers();
    // Without towers the timeline's amounts carry over unchanged, and so do the
    // candidate's differences from them.
    if (towers.empty()) return;
    for (GroupModel& group : _own)
        group.Amount = prediction.TowersAmount(_buildings, group, group.Amount, group.AccumulatedLen(), step);

    // A tower the candidate captured (or that changed sides) shoots otherwise than
    // in the timeline: the groups within its reach are recomputed, like every group
    // whose amount already differs.
    _markedList.assign(_changedList.begin(), _changedList.end());
    for (std::size_t t = 0; t < towers.size(); ++t) {
        const BuildingModel& now = _buildings[static_cast<std::size_t>(towers[t])];
        const BuildingModel& before = _timeline.TowerAtStart(t);
        if (now.Owner == before.Owner && Same(now.AttackRate, before.AttackRate) &&
            Same(now.AttackRadius, before.AttackRadius))
            continue;
        const std::span<const std::uint32_t> reach = _timeline.InTowerReach(k, t);
        _markedList.insert(_markedList.end(), reach.begin(), reach.end());
    }
    std::sort(_markedList.begin(), _markedList.end());
    _markedList.erase(std::unique(_markedList.begin(), _markedList.end()), _markedList.end());
    _results.resize(_markedList.size());
    for (std::size_t m = 0; m < _markedList.size(); ++m) {
        const std::uint32_t i = _markedList[m];
        const float before = Amount(i, _timeline.EndAmount(k - 1, i));
        _results[m] = prediction.TowersAmount(_buildings, _timeline.Group(i), before,
                                              _timeline.Accumulated(k - 1, i), step);
    }
    for (std::size_t m = 0; m < _markedList.size(); ++m)
        SetAmount(_markedList[m], _results[m], _timeline.AfterTowers(k, _markedList[m]));
    Compact();
}

void CandidatePlayout::StepCollisions(const BotPrediction& prediction, int k) {
    const ColumnSet& columns = _timeline.Columns(k);
    const ColumnGrid& grid = _timeline.Grid(k);
    const int perSegment = prediction.Preset().FightersInSegment();
    const std::size_t count = _timeline.Count();

    // The columns as they stand in this candidate.
    _changedColumns.Clear();
    for (std::size_t c = 0; c < _changedList.size(); ++c) {
        const std::uint32_t i = _changedList[c];
        _changedIndex[i] = static_cast<std::uint32_t>(c);
        _changedColumns.Add(_timeline.Group(i), _current[i], _timeline.Accumulated(k, i), perSegment);
    }
    // An own group with no enemy anywhere near its path meets nothing: its
    // rectangles are not made at all (an empty column), only their units summed.
    _ownColumns.Clear();
    for (std::size_t j = 0; j < _own.size(); ++j) {
        const GroupModel& group = _own[j];
        _ownIsolated[j] = !AnyEnemyNear(_ownReach[j], group.Owner, j, k);
        _ownColumns.Add(group, _ownIsolated[j] ? 0.0f : group.Amount, group.AccumulatedLen(), perSegment);
    }

    // Recomputed: every changed group, and every enemy of an own or changed group
    // that meets its column now or met it in the timeline. Any other group meets
    // only groups as the timeline has them and loses what the timeline says.
    auto mark = [this](std::uint32_t i) {
        if (!_marked[i]) {
            _marked[i] = 1;
            _markedList.push_back(i);
        }
    };
    _markedList.clear();
    for (std::uint32_t i : _changedList) mark(i);
    for (std::size_t j = 0; j < _own.size(); ++j) {
        grid.Query(_ownColumns.Box(j), _near, _seen);
        for (std::uint32_t o : _near)
            if (_timeline.Group(o).Owner != _own[j].Owner) mark(o);
    }
    for (std::size_t c = 0; c < _changedList.size(); ++c) {
        const std::uint32_t i = _changedList[c];
        ColumnBox box = _changedColumns.Box(c);
        box.Add(columns.Box(i));
        grid.Query(box, _near, _seen);
        for (std::uint32_t o : _near)
            if (_timeline.Group(o).Owner != _timeline.Group(i).Owner) mark(o);
    }
    std::sort(_markedList.begin(), _markedList.end());

    // A changed group as a partner: its rectangles as they stand now.
    auto meetChanged = [&](std::uint32_t i, const ColumnBox& box, PlayerType owner, std::size_t self) {
        if (i == self || _timeline.Group(i).Owner == owner || _current[i] <= 0) return;
        const std::uint32_t c = _changedIndex[i];
        if (_changedColumns.Box(c).Meets(box))
            _tally.Meet(_changedColumns.Rectangles(c), _changedColumns.Box(c), _current[i]);
    };
    // The candidate's own groups, which come after the snapshot's in the list.
    auto meetOwn = [&](const ColumnBox& box, PlayerType owner, std::size_t self) {
        for (std::size_t j = 0; j < _own.size(); ++j) {
            if (count + j == self || _own[j].Owner == owner || _own[j].Amount <= 0) continue;
            if (_ownColumns.Box(j).Meets(box))
                _tally.Meet(_ownColumns.Rectangles(j), _ownColumns.Box(j), _own[j].Amount);
        }
    };
    // A column that changed: tested against every partner near it, unchanged ones
    // as the timeline has them.
    auto fresh = [&](std::span<const ColumnRectangle> mine, const ColumnBox& box, PlayerType owner,
                     std::size_t self) {
        _tally.Start(mine);
        grid.Query(box, _near, _seen);
        std::size_t c = 0;
        for (std::uint32_t o : _near) {
            while (c < _changedList.size() && _changedList[c] < o)
                meetChanged(_changedList[c++], box, owner, self);
            if (c < _changedList.size() && _changedList[c] == o) {
                meetChanged(_changedList[c++], box, owner, self);
                continue;
            }
            const float amount = _timeline.AfterTowers(k, o);
            if (o == self || _timeline.Group(o).Owner == owner || amount <= 0) continue;
            _tally.Meet(columns.Rectangles(o), columns.Box(o), amount);
        }
        while (c < _changedList.size()) meetChanged(_changedList[c++], box, owner, self);
        meetOwn(box, owner, self);
        return _tally.Sum();
    };
    // An unchanged column meets its unchanged partners exactly as in the timeline,
    // so those meetings are replayed; only changed partners and own groups are tested.
    auto replayed = [&](std::uint32_t r) {
        const ColumnBox& box = columns.Box(r);
        const PlayerType owner = _timeline.Group(r).Owner;
        const std::span<const CollisionHit> hits = _timeline.Hits(k, r);
        _tally.Start(columns.Rectangles(r));
        std::size_t h = 0, c = 0;
        constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();
        while (h < hits.size() || c < _changedList.size()) {
            const std::uint32_t hitPartner = h < hits.size() ? hits[h].Partner : NONE;
            const std::uint32_t changed = c < _changedList.size() ? _changedList[c] : NONE;
            if (changed <= hitPartner) {
                meetChanged(changed, box, owner, r);
                ++c;
                while (h < hits.size() && hits[h].Partner == changed) ++h;
                continue;
            }
            const float amount = _timeline.AfterTowers(k, hitPartner);
            while (h < hits.size() && hits[h].Partner == hitPartner) _tally.Replay(hits[h++], amount);
        }
        meetOwn(box, owner, r);
        return _tally.Sum();
    };

    // The losses of a step are simultaneous: all results first, then all stored.
    _results.resize(_markedList.size() + _own.size());
    for (std::size_t m = 0; m < _markedList.size(); ++m) {
        const std::uint32_t i = _markedList[m];
        _results[m] = IsChanged(i) ? fresh(_changedColumns.Rectangles(_changedIndex[i]),
                                           _changedColumns.Box(_changedIndex[i]), _timeline.Group(i).Owner, i)
                                   : replayed(i);
    }
    for (std::size_t j = 0; j < _own.size(); ++j)
        _results[_markedList.size() + j] =
            _ownIsolated[j] ? GroupModel::SegmentAmountSum(perSegment, _own[j].Amount)
                            : fresh(_ownColumns.Rectangles(j), _ownColumns.Box(j), _own[j].Owner, count + j);

    for (std::size_t m = 0; m < _markedList.size(); ++m) {
        const std::uint32_t i = _markedList[m];
        _marked[i] = 0;
        SetAmount(i, _results[m], _timeline.AfterCollisions(k, i));
    }
    for (std::size_t j = 0; j < _own.size(); ++j) _own[j].Amount = _results[_markedList.size() + j];
    Compact();
}

bool CandidatePlayout::AnyEnemyNear(const ColumnBox& reach, PlayerType owner, std::size_t self, int k) {
    _timeline.Grid(k).Query(reach, _near, _seen);
    for (std::uint32_t o : _near)
        if (_timeline.Group(o).Owner != owner) return true;
    for (std::size_t c = 0; c < _changedList.size(); ++c)
        if (_timeline.Group(_changedList[c]).Owner != owner && _changedColumns.Box(c).Meets(reach)) return true;
    for (std::size_t j = 0; j < _own.size(); ++j)
        if (j != self && _own[j].Owner != owner && _ownReach[j].Meets(reach)) return true;
    return false;
}

ColumnBox CandidatePlayout::Reach(const GroupModel& group, int perSegment) {
    // Every rectangle is centred on the path and no wider than a full one, so the
    // path's box grown by a full rectangle's half diagonal (and a little for
    // rounding) holds the column wherever the group is.
    ColumnBox box;
    if (!group.Path) return box;
    for (const glm::vec3& point : *group.Path) box.Add(glm::vec2(point.x, point.y));
    const float units = static_cast<float>(std::max(perSegment, 1));
    const float width = std::fabs(group.Speed * (group.BurstDelay * (units / GroupModel::UNITS_PER_WAVE)));
    const float height = std::fabs(group.SegmentLen * 2);
    const float margin = 0.5f * std::sqrt(width * width + height * height) * 1.01f + 1e-3f;
    box.Min -= glm::vec2(margin);
    box.Max += glm::vec2(margin);
    return box;
}

void CandidatePlayout::StepArrivals(const BotPrediction& prediction, int k) {
    const float t = _timeline.Timestamp(k);
    const std::size_t buildings = _buildings.size();
    // The timeline's arrivals and the changed groups now at the end of their path,
    // in list order.
    const std::span<const std::uint32_t> arrivals = _timeline.Arrivals(k);
    _merged.assign(arrivals.begin(), arrivals.end());
    for (std::uint32_t i : _changedList)
        if (_timeline.ReachedEnd(k, i) && _current[i] > 0 && ValidId(_timeline.Group(i).Target, buildings))
            _merged.push_back(i);
    if (!_changedList.empty()) {
        std::sort(_merged.begin(), _merged.end());
        _merged.erase(std::unique(_merged.begin(), _merged.end()), _merged.end());
    }
    for (std::uint32_t i : _merged) {
        const float amount = Amount(i, _timeline.AfterCollisions(k, i));
        if (amount <= 0) continue;
        const GroupModel& group = _timeline.Group(i);
        const float wave = BotPrediction::WaveOf(amount);
        if (IsChanged(i)) _current[i] = std::max(amount - wave, 0.0f);
        prediction.ReceiveWave(_buildings[static_cast<std::size_t>(group.Target)], group.Target, group.Owner,
                               wave, t);
    }
    for (std::size_t c = 0; c < _changedList.size(); ++c)
        SetAmount(_changedList[c], _current[_changedList[c]], _timeline.EndAmount(k, _changedList[c]));
    Compact();

    for (GroupModel& group : _own) {
        if (!group.IsReachedEnd() || group.Amount <= 0 || !ValidId(group.Target, buildings)) continue;
        const float wave = BotPrediction::WaveOf(group.Amount);
        group.Amount = std::max(group.Amount - wave, 0.0f);
        prediction.ReceiveWave(_buildings[static_cast<std::size_t>(group.Target)], group.Target, group.Owner,
                               wave, t);
    }
}

bool CandidatePlayout::IsTargetReached(const Command& command, int k) const {
    switch (command.Type) {
        case DecisionType::Upgrade:
        case DecisionType::MakeTower:
        case DecisionType::MakeBuilding:
        case DecisionType::Wait:
            return true;
        case DecisionType::Move:
            for (std::uint32_t i : _timeline.OwnedFresh()) {
                const GroupModel& group = _timeline.Group(i);
                if (group.Target == command.Subject.Id && _timeline.ReachedEnd(k, i) &&
                    HasSource(command, group.Source))
                    return true;
            }
            for (const GroupModel& group : _own)
                if (group.Owner == _timeline.Owner() && group.Target == command.Subject.Id &&
                    group.CreationTimestamp == 0 && group.IsReachedEnd() && HasSource(command, group.Source))
                    return true;
            return false;
    }
    throw CalculationError(fmt::format("Decision type {} is out of range", static_cast<int>(command.Type)));
}

}  // namespace Tessel::Bot::V3
