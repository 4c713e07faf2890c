#include "battlefield/Fighter.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "battlefield/Building.h"
#include "battlefield/FighterDeathEffect.h"
#include "battlefield/FighterMovement.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Random.h"

Fighter::Fighter(FighterSettings settings) : _settings(std::move(settings)) {
    // The movement system drives fighters; per-object frame calls would cost more than the move.
    SetTicks(false, false);
}

Platform::Event<Fighter&>& Fighter::FighterCreated() {
    static Platform::Event<Fighter&> event;
    return event;
}

Platform::Event<Fighter&>& Fighter::FighterDied() {
    static Platform::Event<Fighter&> event;
    return event;
}

void Fighter::RegisterPool(Platform::ObjectPool& pool, const std::string& key, const FighterSettings& settings) {
    pool.Register(key, [settings](Platform::Engine& engine) -> Platform::GameObject& {
        Platform::GameObject& object = engine.CreateGameObject("Fighter");
        object.SetLayer(settings.layer);
        object.AddComponent<Fighter>(settings);
        return object;
    });
}

void Fighter::OnDisable() {
    // Despawned or switched off by anyone: this object no longer carries a live fighter.
    _isDied = true;
    if (_movement) _movement->Remove(*this);
}

void Fighter::Init(PlayerType owner, Building& target, float step, const std::vector<PathNode>& path, int amount,
                   float speed) {
    assert(!FighterMovementSystem::IsMoving() && "fighters must not start during the movement pass");
    if (!_isDied) Platform::Log::Error("Fighter", "DOUBLE INIT");

    _speed = speed;
    _amount = amount;
    _isDied = false;
    _owner = owner;
    // Listeners of a previous life must not hear about this one.
    _died.Clear();
    _path.clear();
    _pathHead = 0;
    for (const PathNode& node : path) _path.push_back(node.GetPointByStep(step));
    _target.Reset(&target);

    if (owner == PlayerType::First) PlaySound("fly");
    FighterCreated().Raise(*this);
}

glm::vec3 Fighter::Position() const {
    return _movement ? _movement->PositionOf(_slot) : GetTransform().Position();
}

namespace {
// atan2 in degrees to within a quarter of a degree, several times cheaper than
// std::atan2: every live fighter is turned by it in every drawn frame.
float Atan2Degrees(float y, float x) {
    const float ax = std::abs(x);
    const float ay = std::abs(y);
    const float big = std::max(ax, ay);
    if (big == 0.0f) return 0.0f;
    const float ratio = std::min(ax, ay) / big;
    // atan(r) ~ r (pi/4 + 0.2733 (1 - r)) radians for r in [0, 1].
    float degrees = ratio * (45.0f + 15.66f * (1.0f - ratio));
    if (ay > ax) degrees = 90.0f - degrees;
    if (x < 0.0f) degrees = 180.0f - degrees;
    return y < 0.0f ? -degrees : degrees;
}
}  // namespace

float Fighter::FacingDegrees() const {
    return FacingDegreesOf(_movement ? _movement->RotationOf(_slot) : GetTransform().Rotation());
}

float Fighter::FacingDegreesOf(const glm::quat& rotation) {
    // Fighters only ever turn about z, so the half angle is atan2(z, w).
    return 2.0f * Atan2Degrees(rotation.z, rotation.w);
}

glm::vec3 Fighter::GetWaypoint() const { return _pathHead < _path.size() ? _path[_pathHead] : Position(); }

float Fighter::ContactRadius() const { return _settings.radius; }

float Fighter::BodyRadius() const {
    const glm::vec3 scale = GetTransform().LossyScale();
    return _settings.radius * std::max(std::abs(scale.x), std::abs(scale.y));
}

void Fighter::PublishWaypoint() {
    if (_movement) _movement->SetDestination(_slot, GetWaypoint());
}

void Fighter::CheckDestination() {
    if (_isDied) return;
    const glm::vec3 position = Position();
    if (_pathHead < _path.size() &&
        glm::distance(position, _path[_pathHead]) <= DISTANCE_TOLERANCE * GetTransform().LocalScale().x) {
        ++_pathHead;
        PublishWaypoint();
    }
    if (_pathHead < _path.size()) return;

    Building* target = _target.Get();
    if (target) target->TryOccupy(*this);
    // TryOccupy may end the target's life; read it again.
    target = _target.Get();
    const bool silent = target && target->Owner() == _owner;
    Die(true, silent);
}

void Fighter::Die(bool withoutEffect, bool isSoundDisabled) {
    if (_isDied) return;
    assert(!FighterMovementSystem::IsMoving() && "fighters must not die during the movement pass");
    _isDied = true;

    if (_owner == PlayerType::First && !isSoundDisabled) PlaySound("hit");

    Platform::Engine& engine = GetEngine();
    auto& pool = engine.Service<Platform::ObjectPool>();
    if (!withoutEffect && !_settings.deathEffectKey.empty()) {
        Platform::GameObject& effect =
            pool.Spawn(_settings.deathEffectKey, Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
        effect.GetTransform().SetLocalScale(GetTransform().LocalScale());
        // The shipped effect plays at once; other templates simply stand where it fell.
        if (auto* played = effect.GetComponent<FighterDeathEffect>()) played->Play(*this);
    }

    _path.clear();
    _pathHead = 0;
    FighterDied().Raise(*this);
    _died.Raise();
    _died.Clear();

    if (pool.IsPooled(GetGameObject()))
        pool.Despawn(GetGameObject());
    else
        GetGameObject().SetActive(false);
}

void Fighter::PlaySound(const char* sound) {
    Platform::Engine& engine = GetEngine();
    auto& random = engine.Service<Platform::Random>();
    Platform::SoundRequest request;
    // Drawn in this order so a seed replays the same sounds.
    request.delay = random.Range(0.0f, 0.2f);
    request.volume = random.Range(0.8f, 1.0f);
    request.pitch = random.Range(0.8f, 1.2f);
    engine.Service<Platform::AudioService>().Get().Play(sound, request);
}
