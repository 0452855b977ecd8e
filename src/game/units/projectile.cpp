/*
 * Moves shots from launch to impact one tick at a time and shows their arrival. Each subclass's
 * Tick advances its own counters and position, and returns true only after Impact has run, so the
 * owner can drop the projectile on that tick. Impact always deals the damage first, then picks
 * sound and particle effect from the ImpactStyle its constructor set. Delayed shots lower their
 * delay through CountDown, stay hidden while it is positive and time their sounds to fixed counter
 * values. SolveLaunchSpeed gives ballistic shots their speed, and a speed not above zero makes
 * BallisticShot fly straight instead.
 */
#include "game/units/projectile.h"

#include <cmath>

#include "engine/core/random_streams.h"
#include "game/battle/battle_context.h"
#include "game/units/unit.h"
#include "game/units/unit_assets.h"
#include "game/units/unit_services.h"

namespace game {

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
// Per-tick flight speed of shells, and of any ballistic shot that falls back to straight flight.
constexpr float kShellSpeed = 8.0f;
constexpr float kFireSpitSpeed = 15.0f;
// Cap on the homing rocket's speed; turning toward the target starts only once the speed reaches
// it.
constexpr float kHomingTopSpeed = 7.0f;
// Counted from the first Tick call: that call raises ticks_ to 1, and the 13th raises it to 13 and
// hits.
constexpr int kBulletHitTick = 13;

// The unit vector of v; false for a zero vector (no direction).
bool UnitVector(const engine::Vec3& v, engine::Vec3& out) {
    const float length = v.Length();
    // Written as a negated comparison so that a NaN length also reports no direction.
    if (!(length > kEpsilon)) return false;
    out = v.Scale(1.0f / length);
    return true;
}

// Translation at `at`, plus a rotation about X only when the angle is nonzero; otherwise the
// matrix keeps its default state.
engine::Matrix44 Placed(const engine::Vec3& at, float xDegrees) {
    engine::Matrix44 matrix;
    if (xDegrees != 0.0f) matrix.InitRotationX(xDegrees);
    matrix.SetRow(3, at);
    return matrix;
}

// Callers pass a unit vector, taken from UnitVector or already normalised, for the basis.
engine::Matrix44 Oriented(const engine::Vec3& forward, const engine::Vec3& at) {
    engine::Matrix44 matrix;
    matrix.SetBasisFromDirection(forward);
    matrix.SetRow(3, at);
    return matrix;
}

}  // namespace

// Solves x = v·c·t, y = v·s·t − g·t²/2 for the flight time t and then the speed v. Example: 45°,
// 10 units away on level ground gives k ≈ 10/9.807 ≈ 1.020, t ≈ 1.428 and v ≈ 10/(1.428·0.707) ≈
// 9.90.
float SolveLaunchSpeed(float elevationDegrees, const engine::Vec3& from, const engine::Vec3& to) {
    const double radians = static_cast<double>(elevationDegrees) * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float h = std::sqrt(dx * dx + dz * dz);
    const float dy = to.y - from.y;
    // No unit fires vertically; such a shot has no solution here.
    if (std::fabs(kGravity * c) < kEpsilon) return -1.0f;
    // k is t²/2. A negative k means the target lies above the line of the elevation, so no speed
    // reaches it.
    const float k = (h * s - dy * c) / (kGravity * c);
    if (k < -kEpsilon) return -1.0f;
    // A k near zero puts the target on the launch line itself, the degenerate case reported as 0.
    if (k < kEpsilon) return 0.0f;
    const float t = std::sqrt(2.0f * k);
    // Solves the horizontal equation for v; the vertical one is the alternative when the cosine is
    // too small to divide by.
    if (std::fabs(c) > kEpsilon) return h / (t * c);
    return (dy + kGravity * k) / (t * s);
}

// --- Projectile ---------------------------------------------------------------------------------------------

Projectile::Projectile(Unit& attacker, Unit& target, float damage, ProjectileModel model, bool trail)
    : attacker_(attacker), target_(target), damage_(damage) {
    // A factory that returns no view still leaves view_ set, because Draw and SetHidden call it
    // unchecked.
    view_ = GetUnitViewFactory().CreateProjectileView(model, trail);
    if (!view_) view_ = std::make_unique<ProjectileView>();
    // The target point is fixed at launch; later flight aims at it even if the target moves.
    target.GetAimPoint(targetPoint_);
}

UnitServices& Projectile::Services() const { return attacker_.Services(); }

bool Projectile::Within(float radius) const {
    // Squared distances avoid a square root; the comparison is strict, so a point exactly on the
    // radius misses.
    return position_.Sub(targetPoint_).LengthSquared() < radius * radius;
}

void Projectile::Impact() {
    // Damage comes before the effects, so `dying` below reads the state this hit caused: a hard
    // target it kills gets no impact sound for shell, mortar, homing rocket or fire spit.
    target_.TakeDamage(damage_, &attacker_);
    UnitServices& services = Services();
    engine::RandomStreams& random = attacker_.Battle().GetRandomStreams();
    engine::Vec3 aim;
    target_.GetAimPoint(aim);
    const bool soft = target_.IsSoftTarget();
    const bool dying = target_.GetState() == kUnitDying;
    const auto blood = [&] { services.AddEffect("Particles/BloodSplatSmall", Placed(aim, -90.0f)); };
    switch (style_) {
        case ImpactStyle::kBullet:
            if (soft) {
                services.PlayLevelSound(12);
                blood();
            } else {
                services.PlayLevelSound(11);
                engine::Vec3 from;
                attacker_.GetAimPoint(from);
                engine::Vec3 back;
                // The ricochet points from the target back toward the shooter's aim point;
                // coincident points leave it unrotated.
                services.AddEffect("Particles/Ricochet",
                                   UnitVector(from.Sub(aim), back) ? Oriented(back, aim) : Placed(aim, 0.0f));
            }
            break;
        case ImpactStyle::kBurst: {
            services.PlayLevelSound(19);
            engine::Matrix44 placement;
            // A random rotation about X and then Y, drawn from stream 0, so each burst spark faces
            // a different way.
            placement.InitRotationX(random.NextFloat(0.0f, 360.0f, 0));
            placement.RotateYWorld(random.NextFloat(0.0f, 360.0f, 0));
            placement.SetRow(3, aim);
            services.AddEffect("Particles/Ricochet", placement);
            break;
        }
        case ImpactStyle::kShell:
            if (soft) {
                services.PlayLevelSound(14);
                blood();
            } else if (!dying) {
                services.PlayLevelSound(13);
            }
            services.AddEffect("Particles/ComboExplosion_missile", Placed(aim, 0.0f));
            break;
        case ImpactStyle::kLobbedRocket:
            services.PlayLevelSound(18);
            services.AddEffect("Particles/ComboExplosion_grenade", Placed(aim, -90.0f));
            break;
        case ImpactStyle::kMortar:
            if (soft) {
                services.PlayLevelSound(14);
                blood();
            } else if (!dying) {
                services.PlayLevelSound(17);
            }
            services.AddEffect("Particles/ComboExplosion_grenade", Placed(aim, 0.0f));
            break;
        case ImpactStyle::kHomingRocket: {
            if (soft) {
                services.PlayLevelSound(14);
                blood();
            } else if (!dying) {
                services.PlayLevelSound(15);
            }
            engine::Vec3 at = aim;
            // Each axis moves by up to 0.2 at random, spreading the rocket explosions of one
            // barrage.
            at.x += random.NextFloat(-0.2f, 0.2f, 0);
            at.y += random.NextFloat(-0.2f, 0.2f, 0);
            at.z += random.NextFloat(-0.2f, 0.2f, 0);
            services.AddEffect("Particles/ComboExplosion_barrage", Placed(at, 0.0f));
            break;
        }
        case ImpactStyle::kFireSpit:
            if (soft) {
                services.PlayLevelSound(14);
                blood();
            } else {
                if (!dying) services.PlayLevelSound(16);
                services.AddEffect("Particles/ComboExplosion_missile", Placed(aim, 0.0f));
            }
            break;
    }
}

// --- Bullet and burst ------------------------------------------------------------------------------------------

Bullet::Bullet(Unit& attacker, Unit& target, float damage)
    : Projectile(attacker, target, damage, ProjectileModel::kNone) {
    style_ = ImpactStyle::kBullet;
}

bool Bullet::Tick() {
    // The shooting animation starts on the first tick, before the hit.
    if (ticks_ == 0) attacker_.PlayShoot();
    if (++ticks_ < kBulletHitTick) return false;
    hitInFlight_ = true;
    Impact();
    return true;
}

BurstShot::BurstShot(Unit& attacker, Unit& target, float damage, int delay)
    : Projectile(attacker, target, damage, ProjectileModel::kNone) {
    style_ = ImpactStyle::kBurst;
    delay_ = delay;
}

bool BurstShot::Tick() {
    // The delay is lowered before it is tested, so a shot built with delay d hits on its d-th
    // tick. A delay of 0 or less never reaches 0 here, and such a shot arrives only when its 80
    // ticks of life run out.
    CountDown();
    // The shoot call comes only when the counter passes 20, that is for shots built with a delay
    // of 21 or more.
    if (delay_ == 20) attacker_.PlayShoot();
    --life_;
    hitInFlight_ = delay_ == 0;
    if (!hitInFlight_ && life_ > 0) return false;
    Impact();
    return true;
}

// --- Straight flight ---------------------------------------------------------------------------------------------

StraightShot::StraightShot(Unit& attacker, Unit& target, float damage, ProjectileModel model,
                           const engine::Vec3& from, float speed, float radius)
    : Projectile(attacker, target, damage, model), speed_(speed), radius_(radius) {
    position_ = from;
    // A launch on the target point has no direction: it hits at once.
    hitAtOnce_ = !UnitVector(targetPoint_.Sub(from), direction_);
    // The starting distance lets Fly notice the first tick on which a shell moves away.
    lastDistanceSquared_ = targetPoint_.Sub(from).LengthSquared();
}

bool StraightShot::Fly() {
    if (hitAtOnce_) return true;
    // Each tick moves by speed × kProjectileTick along the fixed direction; a shell at speed 8
    // covers 0.16.
    position_.AddInPlace(direction_.Scale(kProjectileTick * speed_));
    const float distance = position_.Sub(targetPoint_).LengthSquared();
    // A shell that overshoots hits as soon as the distance grows again.
    const bool receding = style_ == ImpactStyle::kShell && distance > lastDistanceSquared_;
    lastDistanceSquared_ = distance;
    return receding || distance < radius_ * radius_;
}

bool StraightShot::Tick() {
    // Post-increment makes the first call see 0 and start the shooting animation.
    if (ticks_++ == 0) attacker_.PlayShoot();
    --life_;
    hitInFlight_ = Fly();
    if (!hitInFlight_ && life_ > 0) return false;
    Impact();
    return true;
}

void StraightShot::Draw() {
    engine::Matrix44 matrix;
    // Uniform scale and translation only: straight shots are drawn without rotation.
    matrix.SetScale(scale_, scale_, scale_);
    matrix.SetRow(3, position_);
    view_->SetMatrix(matrix);
}

Shell::Shell(Unit& attacker, Unit& target, float damage, const engine::Vec3& from, float size)
    : StraightShot(attacker, target, damage, ProjectileModel::kCanonBall, from, kShellSpeed, 0.25f) {
    style_ = ImpactStyle::kShell;
    scale_ = size;
}

FireSpit::FireSpit(Unit& attacker, Unit& target, float damage, const engine::Vec3& from, int delay)
    : StraightShot(attacker, target, damage, ProjectileModel::kFireSpit, from, kFireSpitSpeed, 0.25f) {
    style_ = ImpactStyle::kFireSpit;
    delay_ = delay;
    // Hidden from launch while the delay is still positive.
    view_->SetHidden(delay_ >= 1);
}

bool FireSpit::Tick() {
    CountDown();
    // The shoot call comes two ticks after the spit first becomes visible, and again just before
    // its impact.
    if (delay_ == -2) attacker_.PlayShoot();
    // The launch sound plays on the tick the delay reaches 0, which is also the first flying tick.
    if (delay_ == 0) Services().PlayLevelSound(8);
    if (delay_ >= 1) return false;
    view_->SetHidden(false);
    --life_;
    hitInFlight_ = Fly();
    if (!hitInFlight_ && life_ > 0) return false;
    attacker_.PlayShoot();
    Impact();
    return true;
}

void FireSpit::Draw() {
    // A spit launched on its target point has no direction: it is drawn as it stands.
    if (hitAtOnce_) {
        StraightShot::Draw();
        return;
    }
    view_->SetMatrix(Oriented(direction_, position_));
}

// --- Ballistic flight ----------------------------------------------------------------------------------------------

BallisticShot::BallisticShot(Unit& attacker, Unit& target, float damage, const BallisticKind& kind,
                             const engine::Matrix44& frame, float speed)
    : Projectile(attacker, target, damage, kind.model), radius_(kind.radius) {
    style_ = kind.style;
    life_ = kind.life;
    position_ = frame.Row(3);
    engine::Vec3 forward;
    if (!UnitVector(frame.Row(2), forward)) forward = {0.0f, 0.0f, 1.0f};
    // step_ is a displacement per tick (speed × tick length), so gravity below lowers it by
    // g·tick² each tick.
    step_ = forward.Scale(speed * kProjectileTick);
    // The negated test sends the -1 and 0 results of SolveLaunchSpeed, and NaN, to straight
    // flight.
    if (!(speed > 0.0f)) {
        // No ballistic solution: straight at the target point, as a shell flies.
        straight_ = true;
        // A zero direction makes the first Tick report a hit at once.
        if (!UnitVector(targetPoint_.Sub(position_), direction_)) direction_ = {};
        lastDistanceSquared_ = targetPoint_.Sub(position_).LengthSquared();
    }
}

bool BallisticShot::Tick() {
    if (ticks_++ == 0) attacker_.PlayShoot();
    --life_;
    bool hit = false;
    if (straight_) {
        position_.AddInPlace(direction_.Scale(kProjectileTick * kShellSpeed));
        const float distance = position_.Sub(targetPoint_).LengthSquared();
        // Hits on a zero direction, on growing distance or within the radius, as a shell does.
        hit = direction_.LengthSquared() == 0.0f || distance > lastDistanceSquared_ || Within(radius_);
        lastDistanceSquared_ = distance;
    } else {
        step_.y -= kGravity * kProjectileTick * kProjectileTick;
        position_.AddInPlace(step_);
        hit = Within(radius_);
    }
    hitInFlight_ = hit;
    if (!hit && life_ > 0) return false;
    Impact();
    return true;
}

void BallisticShot::Draw() {
    engine::Vec3 forward;
    if (!UnitVector(straight_ ? direction_ : step_, forward)) forward = {0.0f, 0.0f, 1.0f};
    view_->SetMatrix(Oriented(forward, position_));
}

// --- Homing rocket ----------------------------------------------------------------------------------------------------

HomingRocket::HomingRocket(Unit& attacker, Unit& target, float damage, const engine::Matrix44& frame, int delay)
    : Projectile(attacker, target, damage, ProjectileModel::kRocket, true) {
    style_ = ImpactStyle::kHomingRocket;
    life_ = 120;
    delay_ = delay;
    position_ = frame.Row(3);
    if (!UnitVector(frame.Row(2), heading_)) heading_ = {0.0f, 0.0f, 1.0f};
    view_->SetHidden(delay_ >= 1);
}

bool HomingRocket::Tick() {
    CountDown();
    if (delay_ == 0) Services().PlayLevelSound(6);
    if (delay_ == -20) attacker_.PlayShoot();
    if (delay_ >= 1) return false;
    view_->SetHidden(false);
    // Acceleration grows by 0.02 each flying tick and speed by the acceleration, so speed reaches
    // the cap of 7 on the 26th flying tick (0.02 × 26 × 27 / 2 = 7.02).
    acceleration_ += kProjectileTick;
    speed_ = std::fmin(speed_ + acceleration_, kHomingTopSpeed);
    if (speed_ >= kHomingTopSpeed) {
        engine::Vec3 toTarget;
        // A rocket on its target point has no way to turn: it hits.
        if (!UnitVector(targetPoint_.Sub(position_), toTarget)) {
            hitInFlight_ = true;
            Impact();
            return true;
        }
        engine::Vec3 turned;
        // The heading moves 35% of the way toward the target each tick and is normalised again; a
        // zero sum keeps the old heading.
        if (UnitVector(heading_.Add(toTarget.Scale(0.35f)), turned)) heading_ = turned;
    }
    // Life counts only flying ticks, not the delay.
    --life_;
    position_.AddInPlace(heading_.Scale(kProjectileTick * speed_));
    hitInFlight_ = Within(0.25f);
    if (!hitInFlight_ && life_ > 0) return false;
    Impact();
    return true;
}

void HomingRocket::Draw() {
    const engine::Matrix44 matrix = Oriented(heading_, position_);
    view_->SetMatrix(matrix);
    engine::Matrix44 trail = matrix;
    // The trail matrix is flipped to face backward and moved 0.3 along its own z axis.
    trail.RotateXLocal(180.0f);
    trail.TranslateLocal(0.0f, 0.0f, 0.3f);
    view_->SetTrailMatrix(trail);
}

}  // namespace game
