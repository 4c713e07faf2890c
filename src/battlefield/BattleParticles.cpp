#include "battlefield/BattleParticles.h"

#include "battlefield/DrawLayers.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/Time.h"

namespace {
// Any fixed seed: the sparks of a seeded run look the same every time.
constexpr std::uint64_t SPARK_SEED = 0x5BA4C5;
}  // namespace

BattleParticles::BattleParticles() : _random(SPARK_SEED) { _emitter.SetCapacity(MAX_PARTICLES); }

void BattleParticles::Awake() { GetEngine().GetContainer().Bind<BattleParticles>(*this); }

void BattleParticles::OnDestroy() {
    Platform::Container& container = GetEngine().GetContainer();
    if (container.Resolve<BattleParticles>() == this) container.Unbind<BattleParticles>();
}

void BattleParticles::OnEnable() {
    Platform::Engine& engine = GetEngine();
    _render.Reset(engine.Phase(Platform::FramePhase::Render), [this, &engine] {
        _emitter.Draw(engine.Service<Platform::RendererService>().Get(),
                      Platform::DrawOrder{DrawLayers::EFFECT, 0, Platform::DrawSpace::World});
    });
}

void BattleParticles::OnDisable() {
    _render.Release();
    _emitter.Clear();
}

void BattleParticles::Update() { _emitter.Update(GetTime().DeltaTime()); }

void BattleParticles::Emit(const Platform::ParticleBurst& burst) {
    if (IsActiveAndEnabled()) _emitter.Burst(burst, _random);
}
